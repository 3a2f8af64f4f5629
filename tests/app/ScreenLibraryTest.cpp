// The screen library loaded into a program made as the real one: it links none of the screens, so
// whatever shows up in the registries came from the library, and reached the program's own copy.

#include "core/CompanyRegisterScreen.h"
#include "core/FormRegistry.h"
#include "core/MessagingFacade.h"
#include "core/ScreenModule.h"
#include "platform/ui/MessageBoxService.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class RecordingBoxes : public MessageBoxService
{
public:
    RecordingBoxes() { MessageBoxes::setService(this); }
    ~RecordingBoxes() override { MessageBoxes::setService(nullptr); }
    QMessageBox::StandardButton show(const MessageBoxRequest &request) override
    {
        texts << request.text;
        return QMessageBox::Ok;
    }
    QStringList texts;
};

const QString LibraryPath = QString::fromUtf8(VARNO_SCREEN_LIBRARY);

} // namespace

TEST(ScreenLibrary, LoadsIntoTheProgramAndRegistersTheScreensThere)
{
    RecordingBoxes boxes;
    ASSERT_FALSE(FormRegistry::contains(QString::fromUtf16(FormNames::OfferPrice)));
    ASSERT_EQ(CompanyRegisterScreen::create()->objectName(), u"companyRegisterStandIn"_s);

    // Asked by a program of another interface or version, the entry registers nothing.
    QLibrary library(LibraryPath);
    const auto entry = reinterpret_cast<ScreenModule::Entry>(library.resolve(ScreenModule::EntryName));
    ASSERT_NE(entry, nullptr) << qPrintable(library.errorString());
    const QByteArray version = ScreenModule::ProgramVersion().toUtf8();
    EXPECT_FALSE(entry(ScreenModule::InterfaceVersion + 1, version.constData()));
    EXPECT_FALSE(entry(ScreenModule::InterfaceVersion, QByteArray(version + ".1").constData()));
    EXPECT_FALSE(entry(ScreenModule::InterfaceVersion, nullptr));
    EXPECT_FALSE(FormRegistry::contains(QString::fromUtf16(FormNames::OfferPrice)));

    EXPECT_FALSE(Messaging::factory()) << "the program alone has no messaging client to make";

    ScreenModule::setLoader(ScreenModule::libraryLoader(LibraryPath));
    ASSERT_TRUE(ScreenModule::ensureLoaded()) << qPrintable(boxes.texts.join(u'\n'));
    // The library installs the real messaging client: made after log-in, it is the client the
    // screens reach.
    ASSERT_TRUE(Messaging::factory());
    {
        std::unique_ptr<MessagingFacade> made(Messaging::factory()());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Messaging::client(), made.get());
        EXPECT_EQ(dynamic_cast<RecordingMessagingFacade *>(made.get()), nullptr);
        const auto *object = dynamic_cast<QObject *>(made.get());
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->objectName(), u"IVLK"_s);
    }
    EXPECT_EQ(Messaging::client(), nullptr);
    EXPECT_TRUE(boxes.texts.isEmpty());
    for (const char16_t *name : {FormNames::OfferPrice, FormNames::PurchaseSP, FormNames::SpStock,
                                 FormNames::VINFastSearch, FormNames::CarTypeViewOrigin, FormNames::CompanyStaff,
                                 FormNames::UserManagement, FormNames::EnquiryDistribution, FormNames::EnquirySolution})
        EXPECT_TRUE(FormRegistry::contains(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
    const std::unique_ptr<QDialog> registration = CompanyRegisterScreen::create();
    ASSERT_NE(registration, nullptr);
    EXPECT_NE(registration->objectName(), u"companyRegisterStandIn"_s);
    EXPECT_TRUE(ScreenModule::ensureLoaded());
    EXPECT_FALSE(ScreenModule::hasFailed());
    ScreenModule::setLoader({});
}

TEST(ScreenLibrary, ALibraryThatCannotBeLoadedIsToldEveryTimeAndNotTriedAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notALibrary = folder.filePath(u"libvarno_screens.so"_s);
    QFile file(notALibrary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x7f"
               "ELF not really");
    file.close();

    for (const QString &path : {folder.filePath(u"missing.so"_s), notALibrary}) {
        SCOPED_TRACE(path.toStdString());
        RecordingBoxes boxes;
        ScreenModule::setLoader(ScreenModule::libraryLoader(path));
        EXPECT_FALSE(ScreenModule::ensureLoaded());
        EXPECT_TRUE(ScreenModule::hasFailed());
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].startsWith(MessageBoxes::normalizeLineBreaks(ScreenModule::LoadFailedText({}))));
        EXPECT_TRUE(boxes.texts[0].contains(path));
        if (!QFileInfo::exists(path)) {
            EXPECT_TRUE(boxes.texts[0].endsWith(path + u"：找不到文件"_s));
        }
        // Asked again: told again, the same reason.
        EXPECT_FALSE(ScreenModule::ensureLoaded());
        EXPECT_EQ(boxes.texts.size(), 2);
        EXPECT_EQ(boxes.texts[1], boxes.texts[0]);
    }
    ScreenModule::setLoader({});
}

// The program made as the real one, left at its log-in window while each start-up read waits: the
// process ends with code 0 once the application is freed after the run.
TEST(ProgramEnd, TheLogInLeftDuringEachStartUpReadEndsTheProcessWithCodeZero)
{
    for (const QString &read : {u"GetCompanyInfo"_s, u"GetRightsList"_s, u"GetDataForMainUI"_s}) {
        SCOPED_TRACE(read.toStdString());
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QString::fromUtf8(VARNO_PROGRAM_END_PROBE), {read});
        ASSERT_TRUE(probe.waitForFinished(60000)) << "still running";
        const QString output = QString::fromUtf8(probe.readAll());
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
        EXPECT_FALSE(output.contains(u"box: "_s)) << output.toStdString();
    }
}
