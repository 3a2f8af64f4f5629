// Every message box carries the icon of its kind, and a caption the user can read.

#include "platform/ui/MessageBoxService.h"
#include "platform/ui/TitleRoom.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <functional>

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
        request.text = u"好"_s;
        request.icon = QMessageBox::Information;
        EXPECT_EQ(WidgetMessageBoxService().show(request), QMessageBox::Ok);
        EXPECT_EQ(title, c.expected);
        EXPECT_GE(width, needed);
    }
    MessageBoxes::setProgramCaption(QString());
}

} // namespace
