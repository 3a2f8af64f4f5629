// Hover and press of the painted panels: the look properties never change; the painted colours
// follow the state, and the panel always shrinks back to its bounds.

#include "ControlsTestSupport.h"
#include "controls/TqvCustomPanel.h"
#include "controls/TqvDBLable.h"

#include <QDialog>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace ControlsTest;

namespace {

// The colours are BGR values, one per gradient role, so each painted colour shows which role it
// came from.
constexpr BgrColor Start = 0x0000FF;
constexpr BgrColor End = 0xFF0000;
constexpr BgrColor OnClick = 0x00FF00;

class HoverPressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 200);
        // The panel rests at (50, 50, 40, 20). Every check compares against these bounds or the
        // pressed ones.
        panel = new TqvCustomPanel(&window);
        panel->setGeometry(50, 50, 40, 20);
        panel->Gradient = true;
        panel->GradientStartColor = Start;
        panel->GradientEndColor = End;
        panel->GradientOnClickColor = OnClick;
        // Without ClickColorChange a press does nothing (see the last press case).
        panel->ClickColorChange = true;
        panel->BottomLime = true;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The colour properties must keep their set values whatever hover or press state the panel is
    // in.
    void expectPropertiesUnchanged() const
    {
        EXPECT_EQ(panel->GradientStartColor, Start);
        EXPECT_EQ(panel->GradientEndColor, End);
        EXPECT_EQ(panel->GradientOnClickColor, OnClick);
    }

    QWidget window;
    TqvCustomPanel *panel = nullptr;
};

// The enum order makes the sorted array Enter, Leave, Press, Release.
enum Step { Enter, Leave, Press, Release };

TEST_F(HoverPressTest, EveryInterleavingLeavesThePropertiesAlone)
{
    std::array<Step, 4> steps{Enter, Leave, Press, Release};
    // Sorting gives the first permutation, so next_permutation goes through all 24 orders.
    std::sort(steps.begin(), steps.end());
    auto before = [&](Step a, Step b) {
        // A step comes before another when std::find returns an earlier position for it.
        return std::find(steps.begin(), steps.end(), a) < std::find(steps.begin(), steps.end(), b);
    };
    int sequences = 0;
    do {
        // The interleavings of a hover (enter, then leave) with a click (press, then release).
        if (!before(Enter, Leave) || !before(Press, Release))
            continue;
        for (Step step : steps) {
            switch (step) {
            case Enter:
                panel->DoMouseEnter();
                break;
            case Leave:
                panel->DoMouseLeave();
                break;
            case Press:
                panel->DoMouseDown(Qt::LeftButton, Qt::NoModifier, 5, 5);
                break;
            case Release:
                panel->doMouseUp(Qt::LeftButton, Qt::NoModifier, 5, 5);
                break;
            }
            // The properties are checked after every single step, not only at the end of a
            // sequence.
            expectPropertiesUnchanged();
        }
        // After every sequence the panel is back at rest, whatever the order was.
        EXPECT_EQ(panel->geometry(), QRect(50, 50, 40, 20));
        EXPECT_FALSE(panel->isPressed());
        EXPECT_FALSE(panel->isHot());
        EXPECT_EQ(panel->paintedGradientStart(), Start);
        EXPECT_EQ(panel->paintedGradientEnd(), End);
        ++sequences;
    } while (std::next_permutation(steps.begin(), steps.end()));
    EXPECT_EQ(sequences, 6);
}

TEST_F(HoverPressTest, PaintedColoursFollowHoverAndPress)
{
    panel->DoMouseEnter();
    // While hovered, the panel paints the gradient reversed, End to Start.
    EXPECT_EQ(panel->paintedGradientStart(), End);
    EXPECT_EQ(panel->paintedGradientEnd(), Start);
    EXPECT_TRUE(panel->bottomLimeHot());
    panel->DoMouseDown(Qt::LeftButton, Qt::NoModifier, 1, 1);
    EXPECT_EQ(panel->paintedGradientStart(), OnClick);
    // The press paints OnClick and grows the panel by 2 px on each side: 40×20 at 50,50 becomes
    // 44×24 at 48,48.
    EXPECT_EQ(panel->geometry(), QRect(48, 48, 44, 24));
    panel->doMouseUp(Qt::LeftButton, Qt::NoModifier, 1, 1);
    // After the release the hover is still on, so the start colour goes back to End.
    EXPECT_EQ(panel->paintedGradientStart(), End);
    EXPECT_EQ(panel->geometry(), QRect(50, 50, 40, 20));
}

TEST_F(HoverPressTest, SecondPressKeepsTheFirstBounds)
{
    panel->DoMouseDown(Qt::LeftButton, Qt::NoModifier, 1, 1);
    panel->DoMouseDown(Qt::LeftButton, Qt::NoModifier, 1, 1);
    // A second press keeps 44×24. It does not grow again from the already enlarged bounds.
    EXPECT_EQ(panel->geometry(), QRect(48, 48, 44, 24));
    panel->doMouseUp(Qt::LeftButton, Qt::NoModifier, 1, 1);
    EXPECT_EQ(panel->geometry(), QRect(50, 50, 40, 20));
}

TEST_F(HoverPressTest, RealMouseClickEnlargesOnlyWhilePressed)
{
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(panel->geometry(), QRect(48, 48, 44, 24));
    EXPECT_TRUE(panel->isPressed());
    // The release is at a different point from the press, and it still restores the bounds.
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_EQ(panel->geometry(), QRect(50, 50, 40, 20));
    expectPropertiesUnchanged();
}

// Releases that never reach the panel: the press came from a child that does not forward the
// release, the panel is hidden while pressed, or a dialog takes the window's activation.
TEST_F(HoverPressTest, LostReleaseDoesNotLeaveThePanelEnlarged)
{
    auto *label = new TqvDBLable(panel);
    label->setGeometry(2, 2, 20, 10);
    label->show();
    panel->DoMouseDown(Qt::LeftButton, Qt::NoModifier, 1, 1);
    // The press on the panel is followed by a click on the label. The panel must give up its
    // pressed state even though the release never reaches it.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_FALSE(panel->isPressed());
    EXPECT_EQ(panel->geometry(), QRect(50, 50, 40, 20));

    panel->DoMouseDown(Qt::LeftButton, Qt::NoModifier, 1, 1);
    // Hiding the panel while it is pressed clears the press.
    panel->hide();
    EXPECT_FALSE(panel->isPressed());
    EXPECT_EQ(panel->geometry(), QRect(50, 50, 40, 20));
    panel->show();

    panel->DoMouseDown(Qt::LeftButton, Qt::NoModifier, 1, 1);
    // Disabling the panel also restores the bounds.
    panel->setEnabled(false);
    EXPECT_EQ(panel->geometry(), QRect(50, 50, 40, 20));
    expectPropertiesUnchanged();
}

TEST_F(HoverPressTest, WithoutClickColorChangeThePressDoesNothing)
{
    panel->ClickColorChange = false;
    panel->DoMouseDown(Qt::LeftButton, Qt::NoModifier, 1, 1);
    EXPECT_FALSE(panel->isPressed());
    EXPECT_EQ(panel->geometry(), QRect(50, 50, 40, 20));
    EXPECT_EQ(panel->paintedGradientStart(), Start);
}

TEST_F(HoverPressTest, PanelRaisesNoEnterLeaveOrMoveEvents)
{
    int raised = 0;
    // The panel raises none of these handlers for enter, move or leave.
    panel->events.OnMouseEnter = [&](QObject *) { ++raised; };
    panel->events.OnMouseLeave = [&](QObject *) { ++raised; };
    panel->events.OnMouseMove = [&](QObject *, Qt::KeyboardModifiers, QPoint) { ++raised; };
    enter(panel);
    QTest::mouseMove(panel, QPoint(3, 3));
    leave(panel);
    EXPECT_EQ(raised, 0);
}

// A child label that passes the hover on keeps the panel's hover while the mouse moves from the
// panel onto the label and back.
TEST_F(HoverPressTest, ParentHotLabelKeepsTheBandHover)
{
    auto *label = new TqvDBLable(panel);
    label->setGeometry(2, 2, 20, 10);
    label->SetParentHot(true);
    label->show();
    QTest::mouseMove(panel, QPoint(30, 15));
    // qWaitFor processes events until hover is reported or 1000 ms pass.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isHot(); }, 1000));
    QTest::mouseMove(label, QPoint(3, 3));
    // Moving onto the label keeps the panel hot, because the label passes the hover on to its
    // parent.
    EXPECT_TRUE(panel->isHot());
    QTest::mouseMove(panel, QPoint(30, 15));
    EXPECT_TRUE(panel->isHot());
    QTest::mouseMove(&window, QPoint(150, 150));
    // Leaving onto the window clears the hover within the same 1000 ms wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isHot(); }, 1000));
    expectPropertiesUnchanged();
}

} // namespace
