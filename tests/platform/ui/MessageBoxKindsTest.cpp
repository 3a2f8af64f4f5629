// Every message box carries the icon of its kind.

#include "platform/ui/MessageBoxService.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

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

} // namespace
