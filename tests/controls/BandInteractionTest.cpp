// What screens and users do with built bands: tree toggles, marks, the word filter and the
// cascading check boxes.

#include "GridFixture.h"
#include "controls/PanelGlyphs.h"
#include "controls/TQvSpeedButton.h"
#include "controls/TqvCheckBox.h"
#include "controls/TqvScrollBox.h"

#include <QScrollBar>

using namespace ControlsTest;
using namespace Qt::StringLiterals;

namespace {

// Groups G1 (a, b), G2 (c), G3 (d, e).
class BandTreeTest : public GridFixture
{
protected:
    // The template bands are configured first and turned into created bands only by build(), so a
    // test that changes templ or sub afterwards calls build() again. The expected tops below show
    // masters 30 high and sub-bands 20 high, starting at y 5.
    void SetUp() override
    {
        GridFixture::SetUp();
        // Three master rows give the captions G1, G2 and G3. Each detail row's first field ties it
        // to a group, as the grouping above the class shows, and its second field becomes the
        // sub-band's caption.
        setMaster(groups(3));
        addDetail({{u"1"_s, u"a"_s, u"1"_s},
                   {u"1"_s, u"b"_s, u"1"_s},
                   {u"2"_s, u"c"_s, u"1"_s},
                   {u"3"_s, u"d"_s, u"1"_s},
                   {u"3"_s, u"e"_s, u"1"_s}});
        templ->ShowTreeBtn = true;
        templ->showCheckBtn = true;
        sub->showCheckBtn = true;
        // The callback logs "caption:flag", with the bool printed as 0 or 1. The expected lists
        // show that the flag is the band's state before the change: checking an unchecked G1 logs
        // "G1:0". Sharing the callback with sub puts sub-band changes in the same list, in the
        // order they happen.
        templ->OnCheck = [this](TqvBand *band, bool perCheck) { checks << u"%1:%2"_s.arg(label(band)).arg(perCheck); };
        sub->OnCheck = templ->OnCheck;
        build();
    }

    // A band is named by the caption of its first label, which is the group name for a master and
    // the second detail field for a sub-band.
    static QString label(TqvBand *band) { return band->FristLB->Caption(); }

    // Linear search over the created bands in order: the first band with that caption wins, and
    // nullptr means no band has it. Callers that dereference the result directly rely on the name
    // existing.
    TqvBand *band(const QString &name) const
    {
        for (TqvBand *b : grid->createdBands()) {
            if (label(b) == name)
                return b;
        }
        return nullptr;
    }

    // Tops come in creation order G1, a, b, G2, c, G3, d, e. The expected lists here and in
    // shown() use the same order.
    QList<int> tops() const
    {
        QList<int> result;
        for (TqvBand *b : grid->createdBands())
            result << b->y();
        return result;
    }

    QStringList shown() const
    {
        QStringList result;
        for (TqvBand *b : grid->createdBands()) {
            if (!b->isHidden())
                result << label(b);
        }
        return result;
    }

    static void click(TqvCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 8)); }

    QStringList checks;
};

// Worked numbers: G1 at 5 is 30 high, so a starts at 35, b at 55 and G2 at 75. Collapsing G1 hides
// a and b and pulls every later band up by their 20 + 20. That puts G2 at 35 and moves e from 175
// to 135.
TEST_F(BandTreeTest, CollapseMovesTheFollowingBandsAndExpandRestoresThem)
{
    const QList<int> before = tops();
    EXPECT_EQ(before, (QList<int>{5, 35, 55, 75, 105, 125, 155, 175}));
    TqvBand *g1 = band(u"G1"_s);
    ASSERT_TRUE(g1->treeButton());
    QTest::mouseClick(g1->treeButton(), Qt::LeftButton);
    EXPECT_EQ(g1->TreeState, TTreeState::qvClose);
    EXPECT_EQ(g1->treeButton()->PngImage(), PanelGlyphs::glyph(PanelGlyphs::TreeCollapsed));
    EXPECT_EQ(shown(), (QStringList{u"G1"_s, u"G2"_s, u"c"_s, u"G3"_s, u"d"_s, u"e"_s}));
    EXPECT_EQ(band(u"G2"_s)->y(), 35);
    EXPECT_EQ(band(u"e"_s)->y(), 135);

    // DoCtlLBclick toggles the tree the same way the button does, so the second toggle must
    // restore every top exactly and switch the glyph back.
    g1->DoCtlLBclick();
    EXPECT_EQ(tops(), before);
    EXPECT_EQ(shown().size(), 8);
    EXPECT_EQ(g1->treeButton()->PngImage(), PanelGlyphs::glyph(PanelGlyphs::TreeExpanded));
}

// A collapse takes up the gap below the band and both its footer lines, which its sub-bands no longer need.
TEST_F(BandTreeTest, CollapseAlsoTakesUpTheFooterLines)
{
    struct Case
    {
        const char *name;
        bool line1;
        bool line2;
        int g2Top; // G1 at 5, 30 high
    };
    // Each footer line adds its height below G1's sub-bands, and a collapse removes that height
    // too. G2 therefore moves up from 35 by 2, by 3 or by 2 + 3 = 5.
    const Case cases[] = {
        {"no footer", false, false, 35},
        {"first footer 2", true, false, 33},
        {"second footer 3", false, true, 32},
        {"both", true, true, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        templ->FooterLine1 = c.line1;
        templ->FooterLineHeight1 = 2;
        templ->FooterLine2 = c.line2;
        templ->FooterLineHeight2 = 3;
        // Rebuilding for each case is needed because footer settings on the template reach the
        // created bands only through build().
        build();
        const QList<int> before = tops();
        TqvBand *g1 = band(u"G1"_s);
        ASSERT_NE(g1, nullptr);
        g1->DoCtlLBclick();
        ASSERT_EQ(g1->TreeState, TTreeState::qvClose);
        EXPECT_EQ(band(u"G2"_s)->y(), c.g2Top);
        g1->DoCtlLBclick();
        EXPECT_EQ(tops(), before);
    }
}

TEST_F(BandTreeTest, CollapsingTheLastBandMovesNothing)
{
    const QList<int> before = tops();
    // G3's sub-bands d and e are the last bands, so nothing below them moves, and hidden bands
    // keep their own tops.
    band(u"G3"_s)->DoCtlLBclick();
    EXPECT_EQ(tops(), before);
    EXPECT_TRUE(band(u"d"_s)->isHidden());
}

TEST_F(BandTreeTest, ExpandAllRestoresEveryBandButNotTheTemplates)
{
    const QList<int> before = tops();
    const int templateTop = templ->y();
    band(u"G2"_s)->DoCtlLBclick();
    band(u"G1"_s)->DoCtlLBclick();
    // TreeExtendedALL must reopen both collapsed masters and put every band back, while the
    // template band keeps its position.
    grid->TreeExtendedALL();
    EXPECT_EQ(tops(), before);
    EXPECT_EQ(shown().size(), 8);
    EXPECT_EQ(templ->y(), templateTop);
}

TEST_F(BandTreeTest, MarkFindsLabelsBandByBandAndExpandsWhatHidesThem)
{
    band(u"G3"_s)->DoCtlLBclick();
    // "e" only in a collapsed sub-band: its band is expanded and the label marked.
    grid->Mark(nullptr, u"e"_s, false);
    TqvBand *e = band(u"e"_s);
    EXPECT_EQ(band(u"G3"_s)->TreeState, TTreeState::qvExtended);
    EXPECT_FALSE(e->isHidden());
    EXPECT_EQ(grid->markedLabels(), QList<TqvDBLable *>{e->FristLB});
    // A marked label becomes opaque and is painted in QvColors::Mark instead of taking its
    // parent's colour.
    EXPECT_FALSE(e->FristLB->Transparent());
    EXPECT_FALSE(e->FristLB->ParentColor());
    EXPECT_EQ(e->FristLB->Color(), QvColors::Mark);
    // e is the last band: nothing comes after it.
    grid->Mark(nullptr, u"e"_s, true);
    // The search with next set starts after e, finds nothing, and leaves the one existing mark as
    // it is.
    EXPECT_EQ(grid->markedLabels().size(), 1);
}

TEST_F(BandTreeTest, MarkNextContinuesAfterTheLastMatchAndStopsAtTheEnd)
{
    // The first call marks the first match, G1. Each call with next set marks the following match
    // and keeps the earlier marks. After G2 and G3, the remaining calls find nothing, so the count
    // stops at 3.
    grid->Mark(nullptr, u"G"_s, false);
    grid->Mark(nullptr, u"G"_s, true);
    EXPECT_EQ(grid->markedLabels(), (QList<TqvDBLable *>{band(u"G1"_s)->FristLB, band(u"G2"_s)->FristLB}));
    grid->Mark(nullptr, u"G"_s, true);
    grid->Mark(nullptr, u"G"_s, true);
    grid->Mark(nullptr, u"G"_s, true);
    EXPECT_EQ(grid->markedLabels().size(), 3);

    // MarkCanel clears the mark list, gives every label its parent colour back and resets the
    // search position to the first band.
    grid->MarkCanel();
    EXPECT_TRUE(grid->markedLabels().isEmpty());
    for (TqvBand *b : grid->createdBands()) {
        EXPECT_TRUE(b->FristLB->ParentColor());
        EXPECT_FALSE(b->FristLB->Transparent()) << "marks give back the label's own look";
    }
    // After a cancel the search starts from the first band again.
    grid->Mark(nullptr, u"G"_s, true);
    EXPECT_EQ(grid->markedLabels(), QList<TqvDBLable *>{band(u"G1"_s)->FristLB});
}

TEST_F(BandTreeTest, EmptyTextAndTemplatesAreNeverMarked)
{
    // The text is put only on the template's name label. Mark must find nothing there and leave
    // that label's colour alone; an empty search text marks nothing either.
    nameLabel->SetCaption(u"模板"_s);
    grid->Mark(nullptr, QString(), false);
    EXPECT_TRUE(grid->markedLabels().isEmpty());
    grid->Mark(nullptr, u"模板"_s, false);
    EXPECT_TRUE(grid->markedLabels().isEmpty());
    EXPECT_TRUE(nameLabel->ParentColor());
}

TEST_F(BandTreeTest, MarkScrollsTheHitIntoView)
{
    // The grid is placed in the scroll box's content and registered as PanelGrid so that Mark can
    // scroll the box. Forty groups make the content far taller than the 100-pixel viewport.
    auto *box = new TqvScrollBox(&window);
    box->setGeometry(0, 0, 320, 100);
    grid->setParent(box->content());
    box->PanelGrid = grid;
    box->show();
    setMaster(groups(40));
    build();
    ASSERT_GT(box->content()->height(), 1000) << "the content follows the grid";
    ASSERT_EQ(box->verticalScrollBar()->value(), 0);
    grid->Mark(nullptr, u"G35"_s, false);
    const TqvBand *hit = band(u"G35"_s);
    // The hit's rectangle in viewport coordinates must lie fully inside the viewport, which can
    // only hold once the scroll bar has moved down.
    const QPoint inViewport = hit->mapTo(box->viewport(), QPoint(0, 0));
    EXPECT_GT(box->verticalScrollBar()->value(), 0);
    EXPECT_GE(inViewport.y(), 0);
    EXPECT_LE(inViewport.y() + hit->height(), box->viewport()->height());
}

// Three levels: a collapsed master hides an expanded sub-band and its own sub-band.
TEST_F(BandTreeTest, MarkExpandsOnlyCollapsedAncestors)
{
    auto parts = textTable({u"Owner"_s, u"Name"_s}, {{u"a"_s, u"piston"_s}});
    // A level-2 band over a table whose Owner field is keyed against the parent's Name field; the
    // only row has Owner "a", so the part "piston" hangs under sub-band "a". Linking it through
    // sub->BSubBand makes it a child of the detail bands at build.
    auto *third = grid->ItemsAppen();
    third->setGeometry(30, 300, 240, 18);
    third->BandLevel = 2;
    third->DataSource = parts.get();
    third->KeyField = u"Owner"_s;
    third->KeyFieldParent = u"Name"_s;
    auto *partLabel = third->ItemsAppen(grid->LBNameNum);
    partLabel->qvFieldName = u"Name"_s;
    sub->BSubBand = third;
    build();
    TqvBand *a = band(u"a"_s);
    // Collapsing G1 hides a and, through it, piston, while a keeps its expanded state. Mark must
    // open G1 and leave a as it was.
    band(u"G1"_s)->DoCtlLBclick();
    ASSERT_TRUE(band(u"piston"_s)->isHidden());
    grid->Mark(nullptr, u"piston"_s, false);
    EXPECT_EQ(band(u"G1"_s)->TreeState, TTreeState::qvExtended);
    EXPECT_EQ(a->TreeState, TTreeState::qvExtended);
    EXPECT_FALSE(band(u"piston"_s)->isHidden());
    grid->close();
}

TEST_F(BandTreeTest, CheckCascadesDownAndUpWithOnCheckPerChangedBand)
{
    auto *all = new TqvCheckBox(&window);
    // The outside box is attached before build() so that the build connects it to the bands.
    grid->qvCheckBox = all;
    build();
    checks.clear();

    // G1 is logged first, then its sub-bands in order. The outside box stays unchecked because G2
    // and G3 are not checked.
    click(band(u"G1"_s)->FCtlCheckBtn());
    EXPECT_EQ(checks, (QStringList{u"G1:0"_s, u"a:0"_s, u"b:0"_s}));
    EXPECT_TRUE(band(u"a"_s)->isChecked());
    EXPECT_TRUE(band(u"b"_s)->FCtlCheckBtn()->Checked());
    EXPECT_FALSE(all->Checked());

    checks.clear();
    // Unchecking a sub-band unchecks its parent, logged after the sub-band. Checking it again
    // makes all of G1's sub-bands checked, so the parent is checked again too.
    click(band(u"a"_s)->FCtlCheckBtn());
    EXPECT_EQ(checks, (QStringList{u"a:1"_s, u"G1:1"_s}));
    EXPECT_FALSE(band(u"G1"_s)->isChecked());

    checks.clear();
    click(band(u"a"_s)->FCtlCheckBtn());
    EXPECT_EQ(checks, (QStringList{u"a:0"_s, u"G1:0"_s}));
    EXPECT_TRUE(band(u"G1"_s)->isChecked());

    // The outside box checks every master band and what is under it, never the templates.
    checks.clear();
    click(all);
    // One entry for each of the eight created bands, beginning with G1; the templates take no part
    // in the cascade.
    EXPECT_EQ(checks.size(), 8);
    EXPECT_EQ(checks.first(), u"G1:0"_s);
    for (TqvBand *b : grid->createdBands())
        EXPECT_TRUE(b->isChecked()) << label(b).toStdString();
    EXPECT_FALSE(templ->isChecked());
    EXPECT_FALSE(sub->isChecked());
    EXPECT_TRUE(all->Checked());

    // Unchecking one sub-band unchecks its parent and the outside box.
    checks.clear();
    click(band(u"d"_s)->FCtlCheckBtn());
    EXPECT_EQ(checks, (QStringList{u"d:1"_s, u"G3:1"_s}));
    EXPECT_FALSE(all->Checked());
    click(band(u"d"_s)->FCtlCheckBtn());
    EXPECT_TRUE(all->Checked());
}

TEST_F(BandTreeTest, FilterKeepsMatchingBandsAndClosesTheGaps)
{
    // DoFilter hides the masters and sub-bands without a match and closes the gaps. G2 moves up to
    // the first top, 5, and c follows directly at 5 + 30 = 35.
    grid->DoFilter(u"c"_s, 0);
    EXPECT_EQ(shown(), (QStringList{u"G2"_s, u"c"_s}));
    EXPECT_EQ(band(u"G2"_s)->y(), 5);
    EXPECT_EQ(band(u"c"_s)->y(), 35);

    // The filter text is split at commas and blanks, and a band matches any word. "x" matches
    // nothing, while "e" and "d" both fall under G3.
    grid->DoFilter(u"x, e d"_s, 0);
    EXPECT_EQ(shown(), (QStringList{u"G3"_s, u"d"_s, u"e"_s}));
}

TEST_F(BandTreeTest, EmptyFilterShowsEverything)
{
    const QList<int> before = tops();
    // Both a null string and one holding only separators give no words. That means no filtering,
    // no moved band and no strip.
    for (const QString &filter : {QString(), u" , "_s}) {
        grid->DoFilter(filter, 0);
        EXPECT_EQ(shown().size(), 8);
        EXPECT_EQ(tops(), before);
        EXPECT_FALSE(band(u"G1"_s)->filterClickPanel());
    }
}

TEST_F(BandTreeTest, FilterStripShowsAllAgainForItsBand)
{
    templ->ClickPanelHeight = 20;
    templ->ClickPanelColor = 0xFFFFFF;
    build();
    const QList<int> before = tops();
    grid->DoFilter(u"a"_s, 0);
    TqvBand *g1 = band(u"G1"_s);
    EXPECT_EQ(shown(), (QStringList{u"G1"_s, u"a"_s}));
    auto *strip = qobject_cast<TqvBasePanel *>(g1->filterClickPanel());
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->Caption(), u"[ 显示所有信息 ]"_s);
    // G1 grows from 30 to 30 + 20. The strip sits at G1's old bottom, y 30, across the band's full
    // 280 width, and a now starts at 5 + 50 = 55.
    EXPECT_EQ(g1->height(), 50);
    EXPECT_EQ(strip->geometry(), QRect(0, 30, 280, 20));
    EXPECT_EQ(band(u"a"_s)->y(), 55);

    // Under the filter a collapse and expand shows only the matching sub-band.
    g1->DoCtlLBclick();
    g1->DoCtlLBclick();
    EXPECT_EQ(shown(), (QStringList{u"G1"_s, u"a"_s}));

    // Clicking the strip lifts the filter for this band only: b comes back, G1 shrinks to 30 and
    // its strip is removed. As a result the first three tops match the unfiltered layout again.
    QTest::mouseClick(strip, Qt::LeftButton);
    EXPECT_EQ(shown(), (QStringList{u"G1"_s, u"a"_s, u"b"_s}));
    EXPECT_EQ(g1->height(), 30);
    EXPECT_EQ(tops().mid(0, 3), before.mid(0, 3));
    EXPECT_FALSE(g1->filterClickPanel());
}

TEST_F(BandTreeTest, WithoutAStripHeightTheBandStillGrowsByTwentyAndTheStripStaysInvisible)
{
    // The default strip height is 0, yet the band still reserves 20 pixels and places a hidden
    // strip at y 30.
    ASSERT_EQ(templ->ClickPanelHeight, 0);
    grid->DoFilter(u"a"_s, 0);
    TqvBand *g1 = band(u"G1"_s);
    EXPECT_EQ(shown(), (QStringList{u"G1"_s, u"a"_s}));
    EXPECT_EQ(g1->height(), 50);
    ASSERT_TRUE(g1->filterClickPanel());
    EXPECT_TRUE(g1->filterClickPanel()->isHidden());
    EXPECT_EQ(g1->filterClickPanel()->geometry(), QRect(0, 30, 280, 20));
    // Its sub-band and the bands below keep their place below the grown band.
    EXPECT_EQ(band(u"a"_s)->y(), 55);
    EXPECT_EQ(band(u"G2"_s)->y(), band(u"a"_s)->y() + band(u"a"_s)->height() + band(u"G2"_s)->spacing);

    // A band that lost nothing gets no strip and keeps its height.
    grid->DoFilter(u"c"_s, 0);
    // G2's only sub-band, c, matches, so G2 loses nothing and gets no strip.
    EXPECT_FALSE(band(u"G2"_s)->filterClickPanel());
    EXPECT_EQ(band(u"G2"_s)->height(), 30);
}

TEST_F(BandTreeTest, ShowSubBandOnFilterKeepsTheSubBandsOfAMatch)
{
    // Without this flag only matching sub-bands survive. With it, a match on the master keeps all
    // of that master's sub-bands.
    templ->ShowSubBandOnFilter = true;
    build();
    grid->DoFilter(u"G1"_s, 0);
    EXPECT_EQ(shown(), (QStringList{u"G1"_s, u"a"_s, u"b"_s}));
}

} // namespace
