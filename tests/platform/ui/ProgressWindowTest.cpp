// The progress window: title and scale, positions step by step, closed on every way out.

#include "platform/ui/ProgressWindow.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDialog>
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

// A progress window stays on top of every window, and the read behind it waits until a box or
// dialog shown meanwhile is answered: each is shown with the progress windows hidden, and they come
// back afterwards, all but one closed meanwhile.
TEST(ProgressWindowTest, BoxesAndDialogsAreShownWithTheProgressWindowsHidden)
{
    ProgressWindow reading(u"正在加载数据："_s, 100);
    QPointer<QWidget> window = reading.window();
    ASSERT_TRUE(window && window->isVisible());
    ScriptedMessageBoxes boxes;

    struct Recorder : MessageBoxService
    {
        QPointer<QWidget> watched;
        QList<bool> visible;
        QMessageBox::StandardButton show(const MessageBoxRequest &) override
        {
            visible << (watched && watched->isVisible());
            return QMessageBox::Yes;
        }
    } recorder;
    recorder.watched = window;
    MessageBoxes::setService(&recorder);
    MessageBoxes::show(u"信息"_s, u"您确定要退出吗？"_s, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    MessageBoxes::setService(&boxes);
    EXPECT_EQ(recorder.visible, QList<bool>{false});
    EXPECT_TRUE(window->isVisible());

    bool visibleInDialog = true;
    ModalDialogs::setHandler([&](QDialog &dialog) {
        visibleInDialog = window && window->isVisible();
        dialog.reject();
    });
    QDialog dialog;
    ModalDialogs::exec(dialog);
    EXPECT_FALSE(visibleInDialog);
    EXPECT_TRUE(window->isVisible());

    // The read ends while a dialog is open (its window is deleted later): it is not shown again.
    ProgressWindow other(u"查询"_s, 10);
    QPointer<QWidget> otherWindow = other.window();
    ModalDialogs::setHandler([&](QDialog &shown) {
        other.close();
        shown.reject();
    });
    ModalDialogs::exec(dialog);
    ModalDialogs::setHandler({});
    EXPECT_TRUE(!otherWindow || !otherWindow->isVisible());
    EXPECT_TRUE(window->isVisible());
}

} // namespace
