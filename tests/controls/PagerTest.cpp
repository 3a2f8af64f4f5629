// The pager bar: layout arithmetic, page steps, going to a typed page.

#include "GridFixture.h"
#include "controls/TQvSpeedButton.h"
#include "controls/TqvBtnPanel.h"

#include <QFontMetrics>
#include <QLineEdit>

using namespace ControlsTest;
using namespace Qt::StringLiterals;

namespace {

// One parameter set for the layout test: a bar size and the eight part rectangles expected at that
// size, listed left to right.
struct LayoutCase
{
    QSize size;
    QList<QRect> expected; // First, Prior, NoLabel, NoEdit, Jump, NoLabel1, Next, Last
};

class PagerLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

// With width 360 a ninth is 40: First, Prior and the "第" label take one ninth each from x 0, the
// edit box is a fixed 20 x 18, the jump button is 18 wide, and the count label takes two ninths
// (80) from x 158. Next starts 5 pixels after the label, at 243. At height 24 the four step
// buttons take the full height, while the labels and the edit box stay 20 or 18 high.
TEST_P(PagerLayoutTest, PartsSpreadByNinthsOfTheWidth)
{
    const LayoutCase c = GetParam();
    TqvBtnPanel pager;
    pager.resize(c.size);
    pager.show();
    const QList<QRect> got{pager.FirstBtn->geometry(), pager.PriorBtn->geometry(), pager.NoLabel->geometry(),
                           pager.NoEdit->geometry(),   pager.JumpBtn->geometry(),  pager.NoLabel1->geometry(),
                           pager.NextBtn->geometry(),  pager.LastBtn->geometry()};
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Widths, PagerLayoutTest,
                         ::testing::Values(LayoutCase{QSize(360, 20),
                                                      {{0, 0, 40, 20},
                                                       {40, 0, 40, 20},
                                                       {80, 0, 40, 20},
                                                       {120, 0, 20, 18},
                                                       {140, 0, 18, 20},
                                                       {158, 0, 80, 20},
                                                       {243, 0, 40, 20},
                                                       {283, 0, 40, 20}}},
                                           LayoutCase{QSize(450, 24),
                                                      {{0, 0, 50, 24},
                                                       {50, 0, 50, 24},
                                                       {100, 0, 50, 20},
                                                       {150, 0, 20, 18},
                                                       {170, 0, 18, 20},
                                                       {188, 0, 100, 20},
                                                       {293, 0, 50, 24},
                                                       {343, 0, 50, 24}}}));

// Where two ninths are too narrow for the count, it takes what its text needs from the parts
// around it: nothing cut, nothing overlapping, the glyphs whole.
TEST(PagerTest, NarrowBarsStillShowTheWholeCount)
{
    // At these widths two ninths is only about 41 to 53 pixels, which may be narrower than the
    // count text. Each width is tried with a one-, two- and three-digit page count.
    for (const int width : {185, 200, 240}) {
        TqvBtnPanel pager;
        pager.resize(width, 20);
        pager.show();
        for (const int count : {2, 10, 999}) {
            pager.SetPageCount(count);
            const QString at = QString::number(width) + u" px, "_s + pager.NoLabel1->Caption();
            const QFontMetrics metrics(pager.NoLabel1->font());
            EXPECT_GE(pager.NoLabel1->width(), metrics.horizontalAdvance(pager.NoLabel1->Caption()))
                << at.toStdString();
            EXPECT_GE(pager.NoLabel->width(), metrics.horizontalAdvance(pager.NoLabel->Caption())) << at.toStdString();
            const QList<QWidget *> parts{pager.FirstBtn, pager.PriorBtn, pager.NoLabel, pager.NoEdit,
                                         pager.JumpBtn,  pager.NoLabel1, pager.NextBtn, pager.LastBtn};
            // Each part must end left of where the next one begins, so neighbours in the listed
            // order never share a pixel column.
            for (qsizetype i = 1; i < parts.size(); ++i)
                EXPECT_LE(parts.at(i - 1)->geometry().right(), parts.at(i)->x() - 1)
                    << at.toStdString() << " part " << i;
            // geometry().right() is x + width - 1, so the last button must end inside the bar's
            // own pixels.
            EXPECT_LE(pager.LastBtn->geometry().right(), width - 1) << at.toStdString();
            // The step buttons may give up width to the count label, but never drop below 16
            // pixels.
            for (const QWidget *button : {pager.FirstBtn, pager.PriorBtn, pager.NextBtn, pager.LastBtn})
                EXPECT_GE(button->width(), 16) << at.toStdString();
        }
    }
}

TEST(PagerTest, ConstructionTextsAndCount)
{
    TqvBtnPanel pager;
    // A bare pager starts at 200 x 20, and its count label shows a count of 10 until SetPageCount
    // replaces it. SetPageIndex writes the page number into the edit box.
    EXPECT_EQ(pager.size(), QSize(200, 20));
    EXPECT_EQ(pager.NoLabel->Caption(), u"第"_s);
    EXPECT_EQ(pager.NoLabel1->Caption(), u"页/共10页"_s);
    pager.SetPageCount(3);
    EXPECT_EQ(pager.NoLabel1->Caption(), u"页/共3页"_s);
    pager.SetPageIndex(2);
    EXPECT_EQ(pager.NoEdit->text(), u"2"_s);
}

TEST(PagerTest, SitsAtTheBottomOfItsParent)
{
    // With a 300 x 100 parent, the 20-high bar sits at y = 100 - 20 = 80 and spans the full width.
    // After the parent grows to 360 x 200 it moves to y 180 and widens, so it follows the parent's
    // size.
    QWidget parent;
    parent.resize(300, 100);
    TqvBtnPanel pager(&parent);
    parent.show();
    EXPECT_EQ(pager.geometry(), QRect(0, 80, 300, 20));
    parent.resize(360, 200);
    EXPECT_EQ(pager.geometry(), QRect(0, 180, 360, 20));
}

enum class Step { First, Prior, Next, Last };

// records is the number of master rows, maxRow the rows per page, startPage the page shown before
// the step, step the button pressed, and shown the master band names expected afterwards.
struct StepCase
{
    int records;
    int maxRow;
    int startPage;
    Step step;
    QStringList shown;
};

class PagerStepTest : public GridFixture, public ::testing::WithParamInterface<StepCase>
{
protected:
    // The pager and the grid are linked both ways: PanelGrid lets the pager's steps drive the
    // grid, and gBottomBtn lets the grid update the pager.
    void SetUp() override
    {
        GridFixture::SetUp();
        pager = new TqvBtnPanel(&window);
        pager->PanelGrid = grid;
        grid->gBottomBtn = pager;
    }
    // The page is chosen by placing the master cursor on that page's first record before building.
    // For example, page 3 at 4 rows per page puts it on record (3 - 1) * 4 + 1 = 9. The assertion
    // stops the test if the built grid reports any other page.
    void startAt(int records, int maxRow, int page)
    {
        setMaster(groups(records));
        grid->MaxRow = maxRow;
        master->setRecNo((page - 1) * maxRow + 1);
        build();
        ASSERT_EQ(pager->PageIndex(), page);
    }
    TqvBtnPanel *pager = nullptr;
};

TEST_P(PagerStepTest, StepShowsThePage)
{
    const StepCase c = GetParam();
    startAt(c.records, c.maxRow, c.startPage);
    switch (c.step) {
    case Step::First:
        pager->FirstClick();
        break;
    case Step::Prior:
        pager->PriorClick();
        break;
    case Step::Next:
        pager->NextClick();
        break;
    case Step::Last:
        pager->LastClick();
        break;
    }
    EXPECT_EQ(names(grid->masterBands()), c.shown);
}

// Names G<from> to G<to>, with both ends included.
QStringList groupNames(int from, int to)
{
    QStringList result;
    for (int i = from; i <= to; ++i)
        result << u"G%1"_s.arg(i);
    return result;
}

// Ten records at four per page make three pages, and the last one holds only G9 and G10. Next on
// the last page stays there. With eight records, Next on page 2 still shows G5 to G8. With one row
// per page over three records, Last shows G3 alone.
INSTANTIATE_TEST_SUITE_P(Steps, PagerStepTest,
                         ::testing::Values(StepCase{10, 4, 1, Step::Next, groupNames(5, 8)},
                                           StepCase{10, 4, 2, Step::Next, groupNames(9, 10)},
                                           StepCase{10, 4, 3, Step::Next, groupNames(9, 10)},
                                           StepCase{10, 4, 1, Step::Last, groupNames(9, 10)},
                                           StepCase{10, 4, 3, Step::Prior, groupNames(5, 8)},
                                           StepCase{10, 4, 2, Step::Prior, groupNames(1, 4)},
                                           StepCase{10, 4, 3, Step::First, groupNames(1, 4)},
                                           StepCase{8, 4, 1, Step::Last, groupNames(5, 8)},
                                           StepCase{8, 4, 1, Step::Next, groupNames(5, 8)},
                                           StepCase{8, 4, 2, Step::Next, groupNames(5, 8)},
                                           StepCase{3, 1, 1, Step::Last, groupNames(3, 3)}));

using PagerGoTest = PagerStepTest;

// On the first page, First and Prior are disabled. Two real mouse clicks on Next reach page 3, the
// last of three, where Next and Last turn off and First turns on.
TEST_F(PagerGoTest, ButtonsFollowThePageAndDriveTheGrid)
{
    startAt(10, 4, 1);
    EXPECT_FALSE(pager->FirstBtn->isEnabled());
    EXPECT_FALSE(pager->PriorBtn->isEnabled());
    EXPECT_TRUE(pager->NextBtn->isEnabled());
    QTest::mouseClick(pager->NextBtn, Qt::LeftButton);
    QTest::mouseClick(pager->NextBtn, Qt::LeftButton);
    EXPECT_EQ(pager->PageIndex(), 3);
    EXPECT_FALSE(pager->NextBtn->isEnabled());
    EXPECT_FALSE(pager->LastBtn->isEnabled());
    EXPECT_TRUE(pager->FirstBtn->isEnabled());
}

TEST_F(PagerGoTest, TypedPageIsCappedAndTheCurrentPageDoesNothing)
{
    startAt(10, 4, 1);
    int builds = 0;
    // OnAppenBand counts each band the grid appends, so a count of zero means no rebuild happened.
    grid->OnAppenBand = [&](TqvBand *) { ++builds; };
    // Page 7 is beyond the three pages, so the jump is capped at the last page, 3.
    pager->NoEdit->setText(u"7"_s);
    QTest::mouseClick(pager->JumpBtn, Qt::LeftButton);
    EXPECT_EQ(names(grid->masterBands()), groupNames(9, 10));
    EXPECT_EQ(pager->PageIndex(), 3);
    builds = 0;
    // Jumping to the page already shown must not rebuild anything.
    pager->NoEdit->setText(u"3"_s);
    pager->JumpClick();
    EXPECT_EQ(builds, 0);
    pager->NoEdit->setText(u"2"_s);
    pager->JumpClick();
    EXPECT_EQ(names(grid->masterBands()), groupNames(5, 8));
}

TEST_F(PagerGoTest, EmptyOrZeroEntryIsIgnored)
{
    startAt(10, 4, 2);
    int builds = 0;
    grid->OnAppenBand = [&](TqvBand *) { ++builds; };
    // Empty text and zeros of any length are not pages. The grid keeps page 2, and the master
    // cursor stays on that page's first record, 5.
    for (const QString &typed : {QString(), u"0"_s, u"000"_s}) {
        pager->NoEdit->setText(typed);
        pager->JumpClick();
    }
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(names(grid->masterBands()), groupNames(5, 8));
    EXPECT_EQ(master->recNo(), 5);
}

TEST_F(PagerGoTest, NoPagingMeansNoSteps)
{
    startAt(10, 4, 2);
    // A MaxRow of zero, or a negative one set further down, turns paging off, so no step or jump
    // rebuilds the grid.
    grid->MaxRow = 0;
    int builds = 0;
    grid->OnAppenBand = [&](TqvBand *) { ++builds; };
    pager->NextClick();
    pager->LastClick();
    pager->PriorClick();
    pager->FirstClick();
    pager->NoEdit->setText(u"1"_s);
    pager->JumpClick();
    grid->MaxRow = -3;
    pager->NextClick();
    EXPECT_EQ(builds, 0);

    // Without a linked grid the steps do nothing, even after MaxRow is valid again.
    pager->PanelGrid = nullptr;
    grid->MaxRow = 4;
    pager->NextClick();
    EXPECT_EQ(builds, 0);
}

} // namespace
