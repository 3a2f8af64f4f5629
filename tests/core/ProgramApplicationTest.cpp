// The last line behind the handlers: an exception that leaves an event handler ends the
// operation, not the program; it is logged with the business of the call and told to the user.

#include "core/ProgramApplication.h"
#include "support/GatewayFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutex>
#include <QObject>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A receiver whose handler of user events fails; it counts what it handled.
class FailingReceiver : public QObject
{
public:
    int handled = 0;
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Field 'FileID' not found");
        if (event->type() == QEvent::Type(QEvent::User + 1)) {
            ++handled;
            return true;
        }
        return QObject::event(event);
    }
};

QStringList logged;
QtMessageHandler previousHandler = nullptr;

void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && QByteArrayView(context.category) == QByteArrayView("varno.events"))
        logged << text;
    else if (previousHandler)
        previousHandler(type, context, text);
}

class ProgramApplicationTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        logged.clear();
        previousHandler = qInstallMessageHandler(keepLog);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        GatewayTest::TearDown();
    }
    // Delivers an event as the program's application object does.
    static bool deliver(QObject &receiver, QEvent::Type type)
    {
        QEvent event(type);
        return ProgramApplication::Guarded([&] { return QCoreApplication::instance()->notify(&receiver, &event); },
                                           &receiver);
    }
};

TEST_F(ProgramApplicationTest, AFailingHandlerIsLoggedWithItsBusinessToldOnceAndTheProgramGoesOn)
{
    logIn();
    server.setHandler(FakeRoute::business(u"GetImageListSP"_s),
                      [](const FakeRequest &) { return FakeReplies::dataSets({}); });
    RemoteValue reply;
    ASSERT_TRUE(read(reply, u"GetImageListSP"_s));

    FailingReceiver receiver;
    receiver.setObjectName(u"FrmImageManage"_s);
    EXPECT_FALSE(deliver(receiver, QEvent::User));

    EXPECT_EQ(boxes.texts(), QStringList{ProgramApplication::FailedOperationText()});
    EXPECT_EQ(boxes.shown().first().icon, QMessageBox::Critical);
    EXPECT_TRUE(ProgramApplication::FailedOperationText().startsWith(u"操作未能完成"_s));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(u"Field 'FileID' not found"_s)) << logged.first().toStdString();
    EXPECT_TRUE(logged.first().contains(u"GetImageListSP"_s)) << logged.first().toStdString();
    EXPECT_TRUE(logged.first().contains(u"FrmImageManage"_s)) << logged.first().toStdString();
    EXPECT_FALSE(exits.ended());

    // The program goes on: the next event is handled as usual, and nothing more is said.
    EXPECT_TRUE(deliver(receiver, QEvent::Type(QEvent::User + 1)));
    EXPECT_EQ(receiver.handled, 1);
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST_F(ProgramApplicationTest, BeforeAnyCallTheLogSaysSo)
{
    FailingReceiver receiver;
    EXPECT_FALSE(deliver(receiver, QEvent::User));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().contains(u"(none)"_s)) << logged.first().toStdString();
    EXPECT_EQ(boxes.shown().size(), 1);
}

} // namespace
