// A large panel grid in a small view: every band is created, but only the bands in or near the
// view are shown and painted, no widget holds more than a block of bands, and the mouse, the tree,
// marks and check-all still reach the right bands.

#include "GridFixture.h"
#include "controls/TqvCheckBox.h"
#include "controls/TqvScrollBox.h"

#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

using namespace ControlsTest;

// Counts the paint events bands receive.
class BandPaints : public QObject
{
public:
    BandPaints() { qApp->installEventFilter(this); }
    ~BandPaints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<TqvBand *>(watched))
            ++count;
        return false;
    }
};

TqvBand *bandAt(QWidget *viewport, QPoint pos)
{
    for (QWidget *w = viewport->childAt(pos); w; w = w->parentWidget()) {
        if (auto *band = qobject_cast<TqvBand *>(w))
            return band;
    }
    return nullptr;
}

int shownBands(const QList<TqvBand *> &bands)
{
    return int(std::count_if(bands.cbegin(), bands.cend(), [](const TqvBand *b) { return b->isVisible(); }));
}

// 2,500 groups of 3 members each (10,000 bands) in a scroll box 400 x 300.
class BandBlocksTest : public GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        box = new TqvScrollBox(&window);
        box->setGeometry(0, 0, 400, 300);
        grid->setParent(box->content());
        box->PanelGrid = grid;
        box->show();
        setMaster(groups(Groups));
        QList<QStringList> members;
        for (int m = 1; m <= 3; ++m) {
            for (int g = 1; g <= Groups; ++g)
                members << QStringList{QString::number(g), u"M%1-%2"_s.arg(g).arg(m), u"1"_s};
        }
        addDetail(members);
        templ->ShowTreeBtn = true;
        templ->showCheckBtn = true;
        sub->showCheckBtn = true;
        grid->OnAppenBand = [this](TqvBand *) { ++appended; };
        build();
        QApplication::processEvents();
        bands = grid->createdBands();
    }

    void scrollTo(int y)
    {
        box->verticalScrollBar()->setValue(y);
        QApplication::processEvents();
    }

    // The band's top in the viewport's coordinates.
    int viewTop(TqvBand *band) const { return band->mapTo(box->viewport(), QPoint(0, 0)).y(); }

    static constexpr int Groups = 2500;
    TqvScrollBox *box = nullptr;
    int appended = 0;
    QList<TqvBand *> bands;
};

TEST_F(BandBlocksTest, EveryBandIsCreatedButOnlyTheBandsNearTheViewAreShownAndPainted)
{
    ASSERT_EQ(bands.size(), 4 * Groups);
    EXPECT_EQ(appended, 4 * Groups);
    EXPECT_EQ(bands.last()->FristLB->Caption(), u"M2500-3"_s);
    EXPECT_FALSE(bands.last()->isHidden()) << "shown as far as the band goes";
    for (TqvBand *band : std::as_const(bands))
        ASSERT_LE(band->parentWidget()->children().size(), TqvPanelGrid::BandsPerBlock);
    EXPECT_GE(grid->height(), bands.last()->y() + bands.last()->height());

    // The view is 300 high: the first bands are shown, a few blocks at most.
    EXPECT_TRUE(bands.first()->isVisible());
    EXPECT_LE(shownBands(bands), 4 * TqvPanelGrid::BandsPerBlock);
    EXPECT_FALSE(bands.last()->isVisible());

    BandPaints paints;
    grab(box->viewport());
    EXPECT_GT(paints.count, 0);
    EXPECT_LE(paints.count, 4 * TqvPanelGrid::BandsPerBlock);

    // Scrolled to the end, the last bands are shown and painted, the first ones no longer.
    paints.count = 0;
    scrollTo(box->verticalScrollBar()->maximum());
    grab(box->viewport());
    EXPECT_TRUE(bands.last()->isVisible());
    EXPECT_FALSE(bands.first()->isVisible());
    EXPECT_LE(shownBands(bands), 4 * TqvPanelGrid::BandsPerBlock);
    EXPECT_LE(paints.count, 4 * TqvPanelGrid::BandsPerBlock);
}

TEST_F(BandBlocksTest, TheMouseFindsEachBandAcrossTheBorderOfTwoBlocks)
{
    // The first band of the fortieth block and the last band of the block before it.
    TqvBand *after = bands.at(40 * TqvPanelGrid::BandsPerBlock);
    TqvBand *before = bands.at(40 * TqvPanelGrid::BandsPerBlock - 1);
    ASSERT_NE(after->parentWidget(), before->parentWidget());
    scrollTo(before->mapTo(box->content(), QPoint(0, 0)).y() - 100);
    ASSERT_TRUE(before->isVisible());
    ASSERT_TRUE(after->isVisible());
    for (TqvBand *band : {before, after}) {
        const QPoint middle = band->mapTo(box->viewport(), QPoint(band->width() / 2, band->height() / 2));
        EXPECT_EQ(bandAt(box->viewport(), middle), band) << band->BandIndex;
    }
}

TEST_F(BandBlocksTest, CollapsingAndMarkingShowTheBandsThatCameIntoView)
{
    // The first master band of the second block lies below the view; collapsing the groups above
    // it brings it up into the view.
    TqvBand *comingUp = bands.at(TqvPanelGrid::BandsPerBlock);
    ASSERT_EQ(comingUp->BParentBand, nullptr);
    ASSERT_FALSE(comingUp->isVisible());
    for (TqvBand *g = bands.first(); g != comingUp; g = g->BNextBand)
        g->DoCtlLBclick();
    ASSERT_LT(viewTop(comingUp) + comingUp->height(), box->viewport()->height());
    EXPECT_TRUE(comingUp->isVisible());
    EXPECT_FALSE(bands.at(1)->isVisible()) << "a collapsed group's members stay hidden";
    const QPoint middle = comingUp->mapTo(box->viewport(), QPoint(comingUp->width() / 2, 5));
    EXPECT_EQ(bandAt(box->viewport(), middle), comingUp);

    // A mark far down scrolls there and shows the band.
    grid->Mark(nullptr, u"M2400-2"_s, false);
    ASSERT_EQ(grid->markedLabels().size(), 1);
    auto *marked = qobject_cast<TqvBand *>(grid->markedLabels().first()->parentWidget());
    ASSERT_NE(marked, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(marked->isVisible());
    EXPECT_GE(viewTop(marked), 0);
    EXPECT_LE(viewTop(marked) + marked->height(), box->viewport()->height());
}

TEST_F(BandBlocksTest, ABandAScreenResizesIsFollowedOnceTheEventsAreProcessed)
{
    // A member band of the first block grows to the right, where nothing else lies: once the events
    // are processed, the mouse finds it there.
    TqvBand *band = bands.at(TqvPanelGrid::BandsPerBlock - 1);
    ASSERT_NE(band->BParentBand, nullptr);
    scrollTo(band->mapTo(box->content(), QPoint(0, 0)).y() - 50);
    ASSERT_TRUE(band->isVisible());
    const int oldWidth = band->width();
    band->resize(oldWidth + 15, band->height());
    QApplication::processEvents();
    const QPoint grown = band->mapTo(box->viewport(), QPoint(oldWidth + 7, band->height() / 2));
    EXPECT_EQ(bandAt(box->viewport(), grown), band);
}

TEST_F(BandBlocksTest, CheckAllReachesEveryBandAndRepaintsOnlyTheShownOnes)
{
    auto *all = new TqvCheckBox(&window);
    all->show();
    grid->qvCheckBox = all;
    build();
    QApplication::processEvents();
    bands = grid->createdBands();
    int raised = 0;
    for (TqvBand *band : std::as_const(bands))
        band->OnCheck = [&raised](TqvBand *, bool) { ++raised; };

    BandPaints paints;
    all->SetChecked(true);
    grid->gridCheckClicked();
    QApplication::processEvents();
    grab(box->viewport());
    EXPECT_TRUE(std::all_of(bands.cbegin(), bands.cend(), [](const TqvBand *b) { return b->isChecked(); }));
    EXPECT_EQ(raised, int(bands.size()));
    EXPECT_GT(paints.count, 0);
    EXPECT_LE(paints.count, 4 * TqvPanelGrid::BandsPerBlock);
}

} // namespace
