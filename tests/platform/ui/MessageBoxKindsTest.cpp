// Every message box carries the icon of its kind, and a caption the user can read.

#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/TitleRoom.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

TEST(MessageBoxKinds, EveryBoxShowsTheIconOfItsKind)
{
    const struct
    {
        const char *name;
        std::function<void()> show;
        QMessageBox::Icon expected;
    } cases[] = {
        {"a plain message informs", [] { MessageBoxes::showMessage(u"保存成功！"_s); }, QMessageBox::Information},
        {"a failure is an error", [] { MessageBoxes::showError(u"查询失败"_s); }, QMessageBox::Critical},
        {"an iconless yes/no box asks",
         [] { MessageBoxes::show(u"信息"_s, u"确定吗？"_s, QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No); },
         QMessageBox::Question},
        {"an iconless OK box informs",
         [] { MessageBoxes::show(u"信息"_s, u"完成"_s, QMessageBox::NoIcon, QMessageBox::Ok); },
         QMessageBox::Information},
        {"a box with its own icon keeps it",
         [] { MessageBoxes::show(u"信息"_s, u"确定吗？"_s, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No); },
         QMessageBox::Warning},
    };
    for (const auto &c : cases) {
        // A fresh instance for each case means shown() holds only that case's box.
        ScriptedMessageBoxes boxes;
        c.show();
        ASSERT_EQ(boxes.shown().size(), 1) << c.name;
        EXPECT_EQ(boxes.shown().first().icon, c.expected) << c.name;
    }
}

// The real box: a box asked for without a caption is captioned with the program's title (not the
// executable's name), and even with a one-word text it is wide enough for its whole caption.
TEST(MessageBoxKinds, ARealBoxShowsItsCaptionOrTheProgramsTitleWhole)
{
    const QString program = u"Tollan系统 - 供应商端"_s;
    // The caption is process-wide state, so it is cleared at the end for the tests that follow.
    MessageBoxes::setProgramCaption(program);
    const struct
    {
        const char *name;
        QString caption, expected;
    } cases[] = {
        {"no caption", QString(), program},
        {"a caption of its own", u"信息"_s, u"信息"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        int width = 0;
        int needed = 0;
        // Runs inside the box's modal loop. It reads the title, the width and the width the
        // caption needs, then clicks Ok so that show returns.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            width = box->width();
            needed = TitleRoom::neededWidth(box);
            box->button(QMessageBox::Ok)->click();
        });
        MessageBoxRequest request;
        request.caption = c.caption;
        // A one-character text keeps the text from setting the width, so only the caption decides
        // whether the box is wide enough.
        request.text = u"好"_s;
        request.icon = QMessageBox::Information;
        EXPECT_EQ(WidgetMessageBoxService().show(request), QMessageBox::Ok);
        EXPECT_EQ(title, c.expected);
        EXPECT_GE(width, needed);
    }
    MessageBoxes::setProgramCaption(QString());
}

// Once the program is ending no box is shown, whatever asks for it: it is answered with the button
// that lets nothing go on. What the leaving itself says is still shown; a mere refusal of calls
// (a screen being taken down) silences only the failure of a call, not other boxes.
TEST(MessageBoxKinds, NoBoxIsShownOnceTheProgramIsEndingExceptWhatTheLeavingSays)
{
    // Quitting means beginQuitting was called. QuittingLeaving adds a Leaving scope on top of it.
    // Refusing holds only a Refusal and never begins quitting.
    enum class State { Quitting, QuittingLeaving, Refusing };
    const struct
    {
        const char *name;
        State state;
        std::function<QMessageBox::StandardButton()> show;
        bool shown;
        // The button that lets nothing go on: No for Yes/No, Cancel for OK/Cancel, and Ok when Ok
        // is the only button.
        QMessageBox::StandardButton answer; // when not shown
    } cases[] = {
        {"a failure while quitting", State::Quitting,
         [] {
             MessageBoxes::showError(u"保存失败"_s);
             return QMessageBox::NoButton;
         },
         false, QMessageBox::NoButton},
        {"a yes/no question while quitting", State::Quitting,
         [] {
             return MessageBoxes::show(u"信息"_s, u"确定吗？"_s, QMessageBox::Question,
                                       QMessageBox::Yes | QMessageBox::No);
         },
         false, QMessageBox::No},
        {"an OK/Cancel question while quitting", State::Quitting,
         [] {
             return MessageBoxes::show(u"信息"_s, u"继续吗？"_s, QMessageBox::Question,
                                       QMessageBox::Ok | QMessageBox::Cancel);
         },
         false, QMessageBox::Cancel},
        {"an OK box while quitting", State::Quitting,
         [] { return MessageBoxes::show(u"信息"_s, u"完成"_s, QMessageBox::Information, QMessageBox::Ok); }, false,
         QMessageBox::Ok},
        {"a call's failure while quitting", State::Quitting,
         [] {
             MessageBoxes::showCallFailure(u"读取失败"_s);
             return QMessageBox::NoButton;
         },
         false, QMessageBox::NoButton},
        {"the leaving's own notice", State::QuittingLeaving,
         [] { return MessageBoxes::show(u"下线通知"_s, u"已在别处登录"_s, QMessageBox::Warning, QMessageBox::Ok); },
         true, QMessageBox::NoButton},
        {"a message while a screen is taken down", State::Refusing,
         [] {
             MessageBoxes::showMessage(u"文件已经保存到本地。"_s);
             return QMessageBox::NoButton;
         },
         true, QMessageBox::NoButton},
        {"a call's failure while a screen is taken down", State::Refusing,
         [] {
             MessageBoxes::showCallFailure(u"读取失败"_s);
             return QMessageBox::NoButton;
         },
         false, QMessageBox::NoButton},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        // Yes is queued so that a box shown when it should not be would answer Yes, which differs
        // from every expected suppressed answer.
        boxes.queueAnswer(QMessageBox::Yes);
        std::optional<RemoteCallGuard::Refusal> refusal;
        std::optional<MessageBoxes::Leaving> leaving;
        if (c.state == State::Refusing)
            refusal.emplace();
        else
            RemoteCallGuard::beginQuitting();
        if (c.state == State::QuittingLeaving)
            leaving.emplace();
        const QMessageBox::StandardButton answer = c.show();
        // The scopes are dropped and quitting is reset before the checks, so an early assertion
        // cannot leave the next case quitting.
        leaving.reset();
        refusal.reset();
        RemoteCallGuard::reset();
        // Shown cases are not checked for an answer; for those the table's answer is only a
        // placeholder.
        EXPECT_EQ(boxes.shown().size(), c.shown ? 1 : 0);
        if (!c.shown) {
            EXPECT_EQ(answer, c.answer);
        }
    }
}

} // namespace
