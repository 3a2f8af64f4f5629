// The progress window: title and scale, positions step by step, closed on every way out.

#include "platform/ui/ProgressWindow.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

TEST(ProgressWindowTest, ShowsItsStepsAndClosesWhenItGoesOutOfScope)
{
    ProgressWindowRecorder recorder;
    QPointer<QWidget> window;
    {
        ProgressWindow progress(u"正在加载数据："_s, 100);
        window = progress.window();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(recorder.openCount(), 1);
        progress.setPosition(50);
        progress.setPosition(150); // clamped
        EXPECT_EQ(window->findChild<QProgressBar *>()->value(), 100);
        progress.setPosition(-3);
        EXPECT_EQ(progress.position(), 0);
    }
    EXPECT_TRUE(!window || !window->isVisible());
    EXPECT_EQ(recorder.openCount(), 0);
    EXPECT_EQ(recorder.events(), (QStringList{u"open 正在加载数据： 100"_s, u"position 50"_s, u"position 100"_s,
                                              u"position 0"_s, u"close"_s}));
}

TEST(ProgressWindowTest, ClosesOnceWhetherClosedEarlyOrLeftByAnException)
{
    ProgressWindowRecorder recorder;
    {
        ProgressWindow progress(u"查询"_s, 10);
        progress.close();
        EXPECT_FALSE(progress.isOpen());
        progress.setPosition(5); // ignored once closed
    }
    EXPECT_THROW(
        {
            ProgressWindow progress(u"查询"_s, 10);
            throw std::runtime_error("read failed");
        },
        std::runtime_error);
    EXPECT_EQ(recorder.openCount(), 0);
    EXPECT_EQ(recorder.events(), (QStringList{u"open 查询 10"_s, u"close"_s, u"open 查询 10"_s, u"close"_s}));
}

} // namespace
