// Building a panel grid from a master table: placement, chains, sub-bands by key fields, sums,
// events, paging, the current band, live refresh and the master table's resets.

#include "GridFixture.h"
#include "controls/TQvSpeedButton.h"
#include "controls/TqvBtnPanel.h"
#include "controls/TqvCheckBox.h"
#include "controls/TqvImage.h"
#include "controls/TqvLine.h"
#include "controls/TqvScrollBox.h"
#include "support/ScriptedMessageBoxes.h"

#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

#include <stdexcept>

using namespace ControlsTest;
using namespace Qt::StringLiterals;

namespace {

using GridBuildTest = GridFixture;

TEST_F(GridBuildTest, OneBandPerRecordAtTheTemplatesDesignPlace)
{
    // Three master records give three bands, one row apart: 43 - 9 = 34, which is the template
    // height 30 plus the spacing 4.
    setMaster(groups(3));
    templ->spacing = 4;
    build();
    const QList<TqvBand *> bands = grid->masterBands();
    ASSERT_EQ(bands.size(), 3);
    EXPECT_EQ(names(bands), (QStringList{u"G1"_s, u"G2"_s, u"G3"_s}));
    EXPECT_EQ(bands[0]->geometry(), QRect(10, 9, 280, 30));
    EXPECT_EQ(bands[1]->geometry(), QRect(10, 43, 280, 30));
    EXPECT_EQ(bands[2]->geometry(), QRect(10, 77, 280, 30));
    // The build moves the template itself so that its bottom edge is above the grid's top, which
    // keeps it from showing beside its copies.
    EXPECT_LT(templ->y() + templ->height(), 1) << "the template is out of sight";
    // The grid's height is the last band's bottom, 77 + 30 = 107, plus a further 21.
    EXPECT_EQ(grid->height(), 77 + 30 + 21);

    // Rebuilding does not move the first band.
    build();
    // A second rebuild in a row would show any offset that builds up from the positions of the
    // previous build.
    build();
    EXPECT_EQ(grid->masterBands().first()->geometry(), QRect(10, 9, 280, 30));
}

// The template is 100 wide and the grid is 350. Three bands fit in a row, ending at 300, while a
// fourth would end at 400. So the fourth band wraps to y 30, the template's height.
TEST_F(GridBuildTest, BandsFlowLeftToRightAndWrap)
{
    setMaster(groups(5));
    grid->resize(350, 800);
    templ->setGeometry(0, 0, 100, 30);
    build();
    QList<QPoint> places;
    for (TqvBand *band : grid->masterBands())
        places << band->pos();
    EXPECT_EQ(places, (QList<QPoint>{{0, 0}, {100, 0}, {200, 0}, {0, 30}, {100, 30}}));
}

TEST_F(GridBuildTest, ChainsIndexesAndNumbers)
{
    // Each detail row has the form {key, name, price}. The rows with key 1 go under G1 and the row
    // with key 2 goes under G2.
    setMaster(groups(2));
    addDetail({{u"1"_s, u"a"_s, u"1"_s}, {u"2"_s, u"b"_s, u"2"_s}, {u"1"_s, u"c"_s, u"3"_s}});
    build();
    const QList<TqvBand *> created = grid->createdBands();
    // Depth first: G1, a, c, G2, b.
    EXPECT_EQ(names(created), (QStringList{u"G1"_s, u"a"_s, u"c"_s, u"G2"_s, u"b"_s}));
    // The chain starts at the template, so following IndexNextBand from the template reaches every
    // created band in creation order.
    EXPECT_EQ(templ->IndexNextBand, created.first());
    for (int i = 1; i < created.size(); ++i)
        EXPECT_EQ(created[i]->IndexPriorBand, created[i - 1]);
    EXPECT_EQ(created.last()->IndexNextBand, nullptr);
    QList<int> indexes;
    for (TqvBand *band : created)
        indexes << band->BandIndex;
    // BandIndex counts every created band, sub-bands included, from 0 in creation order.
    EXPECT_EQ(indexes, (QList<int>{0, 1, 2, 3, 4}));
    // BandSubIndex counts from 1 among the sub-bands of one master band.
    EXPECT_EQ(created[1]->BandSubIndex, 1);
    EXPECT_EQ(created[2]->BandSubIndex, 2);
    EXPECT_EQ(created[1]->BParentBand, created[0]);
    EXPECT_EQ(created[0]->BParentBand, nullptr);
    // SubCount is the number of sub-bands under a master band: G1 has a and c, and G2 has only b.
    EXPECT_EQ(created[0]->SubCount, 2);
    EXPECT_EQ(created[3]->SubCount, 1);
    EXPECT_EQ(names(subBands(created[0])), (QStringList{u"a"_s, u"c"_s}));
    EXPECT_EQ(grid->GetItems(0), created[0]) << "band 0 is the first created band, not the template";
    EXPECT_EQ(grid->GetItems(4), created[4]);
    // GetItems looks a band up by its BandIndex. With five bands, 5 is past the end and gives
    // nullptr.
    EXPECT_EQ(grid->GetItems(5), nullptr);
    EXPECT_FALSE(created[0]->numberLabel() && !created[0]->numberLabel()->isHidden());

    // With ShowID the number label shows the BandIndex. Band 3 is G2, so its label reads "3".
    grid->ShowID = true;
    build();
    ASSERT_TRUE(grid->GetItems(3)->numberLabel());
    EXPECT_EQ(grid->GetItems(3)->numberLabel()->text(), u"3"_s);
    EXPECT_FALSE(grid->GetItems(3)->numberLabel()->isHidden());
}

TEST_F(GridBuildTest, SubBandsStackUnderTheirBandAndTheNextMasterStartsANewRow)
{
    setMaster(groups(2));
    addDetail({{u"1"_s, u"a"_s, u"1"_s}, {u"1"_s, u"b"_s, u"2"_s}});
    build();
    const QList<TqvBand *> created = grid->createdBands();
    ASSERT_EQ(created.size(), 4);
    // The sub-bands take the sub template's x 20 and width 260 and stack straight under their
    // band: 5 + 30 = 35, then 35 + 20 = 55. The next master band starts at 55 + 20 = 75, back at
    // the template's x 10.
    EXPECT_EQ(created[0]->geometry(), QRect(10, 5, 280, 30));
    EXPECT_EQ(created[1]->geometry(), QRect(20, 35, 260, 20));
    EXPECT_EQ(created[2]->geometry(), QRect(20, 55, 260, 20));
    EXPECT_EQ(created[3]->geometry(), QRect(10, 75, 280, 30));
    // The sub template is moved out of sight in the same way as the master template.
    EXPECT_LT(sub->y() + sub->height(), 1);
}

// Each case gives detail key fields and the matching master key fields, joined by ";", with the
// sub-band names expected under the single master record.
struct KeyCase
{
    const char *keys;
    const char *parentKeys;
    QStringList expected; // sub-band names under the master band A=1, B=x
};

class SubBandKeyTest : public GridFixture, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(SubBandKeyTest, DetailRowsMatchEveryKeyPair)
{
    const KeyCase c = GetParam();
    master = textTable({u"PA"_s, u"PB"_s, u"Name"_s}, {{u"1"_s, u"x"_s, u"M"_s}});
    grid->SetMasterDataSource(master.get());
    detail = textTable({u"A"_s, u"B"_s, u"Name"_s}, {{u"1"_s, u"x"_s, u"both"_s},
                                                     {u"1"_s, u"y"_s, u"A only"_s},
                                                     {u"2"_s, u"x"_s, u"B only"_s},
                                                     {u"1"_s, u"x"_s, u"both again"_s}});
    // The detail table is put on record 3 before the build so that the check at the end can show
    // the build left its position alone.
    detail->setRecNo(3);
    sub = grid->ItemsAppen();
    sub->setGeometry(20, 200, 260, 20);
    sub->DataSource = detail.get();
    sub->KeyField = QString::fromUtf8(c.keys);
    sub->KeyFieldParent = QString::fromUtf8(c.parentKeys);
    subLabel = sub->ItemsAppen(grid->LBNameNum);
    subLabel->qvFieldName = u"Name"_s;
    // Setting BSubBand links the hand-made sub template to the master template, so each master
    // band gets sub-bands from the detail table.
    templ->BSubBand = sub;
    build();
    ASSERT_EQ(grid->masterBands().size(), 1);
    EXPECT_EQ(names(subBands(grid->masterBands().first())), c.expected);
    // The detail table is read, not filtered or moved.
    EXPECT_FALSE(detail->isFiltered());
    EXPECT_EQ(detail->recordCount(), 4);
    EXPECT_EQ(detail->recNo(), 3);
}

// The one-key cases keep every row whose A (or B) matches the master's value, three rows each. The
// two-key cases keep only the rows where both A=1 and B=x. The order of the sub-bands always
// follows the detail table's own row order.
INSTANTIATE_TEST_SUITE_P(KeyForms, SubBandKeyTest,
                         ::testing::Values(KeyCase{"A", "PA", {u"both"_s, u"A only"_s, u"both again"_s}},
                                           KeyCase{"A;", "PA;", {u"both"_s, u"A only"_s, u"both again"_s}},
                                           KeyCase{"A;B;", "PA;PB;", {u"both"_s, u"both again"_s}},
                                           // A last key without ";" is used too.
                                           KeyCase{"A;B", "PA;PB", {u"both"_s, u"both again"_s}},
                                           KeyCase{"B", "PB", {u"both"_s, u"B only"_s, u"both again"_s}}));

// Matching is cached between builds; every change of the detail table is seen by the next build.
TEST_F(GridBuildTest, DetailChangesBetweenBuildsAreSeen)
{
    setMaster(groups(2));
    addDetail({{u"1"_s, u"a"_s, u"1"_s}, {u"2"_s, u"b"_s, u"1"_s}});
    build();
    // The appended row has key 1, so the next build puts c under G1 even though the match was
    // cached.
    detail->appendRecord({u"1"_s, u"c"_s, u"1"_s});
    build();
    EXPECT_EQ(names(grid->createdBands()), (QStringList{u"G1"_s, u"a"_s, u"c"_s, u"G2"_s, u"b"_s}));
    detail->first();
    detail->edit();
    // Moving row a to key 2 takes it from G1 to G2. Under G2 it comes before b because a is the
    // first detail row.
    detail->setValue(u"DepID"_s, u"2"_s);
    detail->post();
    build();
    EXPECT_EQ(names(grid->createdBands()), (QStringList{u"G1"_s, u"c"_s, u"G2"_s, u"a"_s, u"b"_s}));
    // After the descending sort by name the detail order is c, b, a, so G2 now lists b before a.
    detail->sortBy({{u"Name"_s, Qt::DescendingOrder}});
    build();
    EXPECT_EQ(names(grid->createdBands()), (QStringList{u"G1"_s, u"c"_s, u"G2"_s, u"b"_s, u"a"_s}));
    // With Name as the key field, none of the values a, b or c equals a master key, so both groups
    // lose all their sub-bands.
    sub->KeyField = u"Name"_s;
    build();
    EXPECT_EQ(names(grid->createdBands()), (QStringList{u"G1"_s, u"G2"_s}));
}

TEST_F(GridBuildTest, UserFilterNarrowsTheKeyMatch)
{
    setMaster(groups(1));
    addDetail({{u"1"_s, u"a"_s, u"1"_s}, {u"1"_s, u"b"_s, u"2"_s}, {u"1"_s, u"c"_s, u"3"_s}});
    // The filter drops the row with price 2, which is b. The rows that still match are a and c,
    // and SubCount counts only these.
    sub->UserFilter = [](const MemRow &row) { return row.asString(u"Price"_s) != u"2"_s; };
    build();
    EXPECT_EQ(names(subBands(grid->masterBands().first())), (QStringList{u"a"_s, u"c"_s}));
    EXPECT_EQ(grid->masterBands().first()->SubCount, 2);
}

TEST_F(GridBuildTest, KeyIndexAndScanFindTheSameSubBands)
{
    setMaster(groups(3));
    // The detail order is x(3), y(1), z(3). So G1 gets y, G2 gets nothing, and G3 gets x and then
    // z.
    addDetail({{u"3"_s, u"x"_s, u"1"_s}, {u"1"_s, u"y"_s, u"2"_s}, {u"3"_s, u"z"_s, u"3"_s}});
    build();
    const QStringList indexed = names(grid->createdBands());
    // With the key index off, matching falls back to scanning the detail table. This must give the
    // same bands in the same order as the indexed build.
    grid->setKeyIndexEnabled(false);
    build();
    EXPECT_EQ(names(grid->createdBands()), indexed);
    EXPECT_EQ(indexed, (QStringList{u"G1"_s, u"y"_s, u"G2"_s, u"G3"_s, u"x"_s, u"z"_s}));
}

// Two keys are matched as two values, never as one joined text: "a:b" + "c" is not "a" + "b:c".
TEST_F(GridBuildTest, KeysHoldingTheSeparatorMatchOnlyTheirOwnValues)
{
    master = textTable({u"PA"_s, u"PB"_s, u"Name"_s}, {{u"a:b"_s, u"c"_s, u"M1"_s}, {u"a"_s, u"b:c"_s, u"M2"_s}});
    grid->SetMasterDataSource(master.get());
    // The detail rows are listed in reverse order of their masters, so a match cannot come from
    // row position.
    detail = textTable({u"A"_s, u"B"_s, u"Name"_s}, {{u"a"_s, u"b:c"_s, u"D2"_s}, {u"a:b"_s, u"c"_s, u"D1"_s}});
    sub = grid->ItemsAppen();
    sub->setGeometry(20, 200, 260, 20);
    sub->DataSource = detail.get();
    sub->KeyField = u"A;B"_s;
    sub->KeyFieldParent = u"PA;PB"_s;
    subLabel = sub->ItemsAppen(grid->LBNameNum);
    subLabel->qvFieldName = u"Name"_s;
    templ->BSubBand = sub;
    // Each mode is built and checked in turn. SCOPED_TRACE names the mode in any failure message.
    for (const bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "indexed" : "scanned");
        grid->setKeyIndexEnabled(indexed);
        build();
        ASSERT_EQ(grid->masterBands().size(), 2);
        EXPECT_EQ(names(subBands(grid->masterBands().at(0))), QStringList{u"D1"_s});
        EXPECT_EQ(names(subBands(grid->masterBands().at(1))), QStringList{u"D2"_s});
    }
}

TEST_F(GridBuildTest, SumsAndCountsOverSubRecords)
{
    setMaster(groups(2));
    // The G1 prices are 1.25 and 2.5, so the qvSum label shows 3.75. The qvCount label shows the
    // record count, 2.
    addDetail({{u"1"_s, u"a"_s, u"1.25"_s}, {u"1"_s, u"b"_s, u"2.5"_s}});
    auto *sum = templ->ItemsAppen(grid->LBNameNum);
    sum->sumUsed = true;
    sum->sumType = TsumType::qvSum;
    sum->sumSubField = u"Price"_s;
    sum->FieldCaption = u"合计:"_s;
    auto *count = templ->ItemsAppen(grid->LBNameNum);
    count->sumUsed = true;
    count->sumType = TsumType::qvCount;
    build();
    const QList<TqvBand *> bands = grid->masterBands();
    ASSERT_EQ(bands.size(), 2);
    // The labels form a chain in the order they were appended: FristLB is the name label, its
    // NextLB is the sum, and the one after that is the count.
    const TqvDBLable *sum1 = bands[0]->FristLB->NextLB;
    EXPECT_EQ(sum1->Caption(), u"合计:3.75"_s);
    EXPECT_EQ(sum1->NextLB->Caption(), u"2"_s);
    // A band without sub-records shows the empty sum, never a placeholder name.
    const TqvDBLable *sum2 = bands[1]->FristLB->NextLB;
    EXPECT_EQ(sum2->Caption(), u"合计:0"_s);
    EXPECT_EQ(sum2->NextLB->Caption(), u"0"_s);
}

TEST_F(GridBuildTest, SumsOfSumsAcrossThreeLevels)
{
    setMaster(groups(1));
    addDetail({{u"1"_s, u"a"_s, u"1"_s}, {u"1"_s, u"b"_s, u"2"_s}});
    // The third level is keyed by Owner against the sub-band's Name. Owner a holds quantities 2
    // and 3, and Owner b holds 4.
    auto parts = textTable({u"Owner"_s, u"Qty"_s}, {{u"a"_s, u"2"_s}, {u"a"_s, u"3"_s}, {u"b"_s, u"4"_s}});
    auto *third = grid->ItemsAppen();
    third->setGeometry(30, 300, 240, 18);
    third->BandLevel = 2;
    third->DataSource = parts.get();
    third->KeyField = u"Owner"_s;
    third->KeyFieldParent = u"Name"_s;
    sub->BSubBand = third;
    auto *qty = sub->ItemsAppen(grid->LBNameNum);
    qty->sumUsed = true;
    qty->sumType = TsumType::qvSum;
    qty->sumSubField = u"Qty"_s;
    auto *total = templ->ItemsAppen(grid->LBNameNum);
    total->sumUsed = true;
    total->sumType = TsumType::qvSubsSum;
    total->sumSubField = u"Qty"_s;
    auto *grandChildren = templ->ItemsAppen(grid->LBNameNum);
    grandChildren->sumUsed = true;
    grandChildren->sumType = TsumType::qvSubsCount;
    build();
    TqvBand *band = grid->masterBands().first();
    EXPECT_EQ(names(subBands(band)), (QStringList{u"a"_s, u"b"_s}));
    // The level-two label sums the Qty values of its own third-level records: 2 + 3 = 5.00 for a.
    EXPECT_EQ(subBands(band)[0]->FristLB->NextLB->Caption(), u"5.00"_s);
    // qvSubsSum on the master band adds Qty over every grandchild: 2 + 3 + 4 = 9.00. qvSubsCount
    // counts those three records.
    EXPECT_EQ(band->FristLB->NextLB->Caption(), u"9.00"_s);
    EXPECT_EQ(band->FristLB->NextLB->NextLB->Caption(), u"3"_s);
    parts.reset();
}

TEST_F(GridBuildTest, SumWithoutFieldNameIsReported)
{
    // boxes collects the text of each message box shown while it exists, so the check reads them
    // back with texts().
    ScriptedMessageBoxes boxes;
    setMaster(groups(1));
    addDetail({{u"1"_s, u"a"_s, u"1"_s}});
    auto *sum = templ->ItemsAppen(grid->LBNameNum);
    sum->sumUsed = true;
    // sumUsed is set without a sumSubField, and the build reports this with a single message box.
    build();
    EXPECT_EQ(boxes.texts(), QStringList{u"sumSubField 为空时不能使用汇总功能"_s});
}

TEST_F(GridBuildTest, EventsForEveryBandAndItemInOrder)
{
    setMaster(groups(2));
    auto *button = templ->ItemsAppenButton(grid->ButtonNameNum);
    templ->ItemsAppenButton(grid->ButtonNameNum);
    templ->ItemsAppenButton(grid->ButtonNameNum);
    templ->ItemsAppenImage(grid->ImageNameNum);
    templ->ItemsAppenLine(grid->LineNameNum);
    button->UserData2 = u"tag"_s;
    // CountUserData1 is carried to every band, while UserData1 stays on the template only (checked
    // below).
    templ->CountUserData1 = u"3"_s;
    templ->UserData1 = u"template only"_s;
    QStringList log;
    // This handler runs before the band's items are copied, so FristLB is still empty at that
    // point.
    grid->OnAppenBandWithOutItems = [&](TqvBand *band) {
        log << u"band %1 empty, labels: %2"_s.arg(band->BandIndex).arg(band->FristLB ? 1 : 0);
    };
    grid->OnAppenBand = [&](TqvBand *band) { log << u"band %1 done"_s.arg(band->BandIndex); };
    templ->OnAppenLabel = [&](TqvDBLable *label, TqvBand *band) {
        log << u"label %1 of %2"_s.arg(label->Caption()).arg(band->BandIndex);
    };
    templ->OnAppenBtn = [&](TQvSpeedButton *b) { log << u"button "_s + b->UserData2; };
    templ->OnAppenImg = [&](TqvImage *) { log << u"image"_s; };
    build();
    const QStringList once{u"label G1 of 0"_s, u"button tag"_s, u"button "_s, u"button "_s, u"image"_s};
    // Each band logs 7 entries: the empty-band event, one label, three buttons, the image, and
    // "done". The line raises no event here. Two bands give 14 entries.
    EXPECT_EQ(log.mid(0, 7), QStringList{u"band 0 empty, labels: 0"_s} + once + QStringList{u"band 0 done"_s});
    EXPECT_EQ(log.size(), 14);
    TqvBand *band = grid->masterBands().first();
    int buttons = 0;
    for (TQvSpeedButton *b = band->FristButton; b; b = b->NextButton)
        ++buttons;
    EXPECT_EQ(buttons, 3);
    EXPECT_EQ(band->CountUserData1, u"3"_s);
    EXPECT_TRUE(band->UserData1.isEmpty());
    // ButtonNameNum counts every button made: 3 on the template plus 3 copies for each of the two
    // bands.
    EXPECT_EQ(grid->ButtonNameNum, 3 + 6);
    // Lines are fitted to the band: full height, as wide as the border.
    ASSERT_TRUE(band->FristLine);
    EXPECT_EQ(band->FristLine->y(), 0);
    EXPECT_EQ(band->FristLine->height(), band->height());
}

// Refreshing a band's own items runs the screen's handlers again; a failing one is named and
// ends the refresh.
TEST_F(GridBuildTest, RefreshOfOwnItemsReportsAFailingHandler)
{
    ScriptedMessageBoxes boxes;
    setMaster(groups(2));
    templ->ItemsAppenButton(grid->ButtonNameNum);
    build();
    // The band belongs to G2, but the master is moved to record 1 (G1). This shows that refreshing
    // reads the table's current record, not the band's own.
    TqvBand *band = grid->masterBands()[1];
    master->setRecNo(1);
    int buttons = 0;
    // The label handler throws. The message box then names the label by its objectName, which is
    // why the name is set first.
    band->OnAppenLabel = [](TqvDBLable *, TqvBand *) { throw std::runtime_error("screen fault"); };
    band->OnAppenBtn = [&](TQvSpeedButton *) { ++buttons; };
    band->FristLB->setObjectName(u"nameLabel"_s);
    int lb = 0, btn = 0, img = 0, line = 0;
    band->ItemsDynamicAppen(band, band, lb, btn, img, line);
    EXPECT_EQ(band->FristLB->Caption(), u"G1"_s) << "the label shows the current record";
    EXPECT_EQ(boxes.texts(), QStringList{u"nameLabel OnAppenLabel 里的代码出错"_s});
    // The refresh stops at the failing label handler, so the button handler never runs.
    EXPECT_EQ(buttons, 0);
}

TEST_F(GridBuildTest, ExceptionDuringBuildStillShowsTheGrid)
{
    setMaster(groups(3));
    // The exception from the second band leaves build(). The grid must still end up visible.
    grid->OnAppenBand = [](TqvBand *band) {
        if (band->BandIndex == 1)
            throw std::runtime_error("screen fault");
    };
    EXPECT_THROW(build(), std::runtime_error);
    EXPECT_FALSE(grid->isHidden());

    grid->OnAppenBand = nullptr;
    // An unknown field name makes the table throw MemTableError out of the build, and the grid
    // stays visible here too.
    nameLabel->qvFieldName = u"NoSuchField"_s;
    EXPECT_THROW(build(), MemTableError);
    EXPECT_FALSE(grid->isHidden());
}

TEST_F(GridBuildTest, EmptyMasterMakesNoBand)
{
    setMaster({});
    auto *pager = new TqvBtnPanel(&window);
    grid->gBottomBtn = pager;
    pager->PanelGrid = grid;
    grid->MaxRow = 4;
    build();
    EXPECT_TRUE(grid->createdBands().isEmpty());
    // With no bands, the grid keeps only the 21 added below the last band.
    EXPECT_EQ(grid->height(), 21);
    EXPECT_EQ(pager->PageCount(), 0);
    EXPECT_TRUE(pager->isHidden());
}

// A build that starts in the middle of a page shows the whole page.
TEST_F(GridBuildTest, PageStartsAtItsFirstRecord)
{
    // MaxRow 4 over 10 records gives 3 pages of 4, 4 and 2 records. Record 6 lies on page 2, which
    // covers records 5 to 8.
    setMaster(groups(10));
    auto *pager = new TqvBtnPanel(&window);
    grid->gBottomBtn = pager;
    pager->PanelGrid = grid;
    grid->MaxRow = 4;
    master->setRecNo(6);
    build();
    EXPECT_EQ(names(grid->masterBands()), (QStringList{u"G5"_s, u"G6"_s, u"G7"_s, u"G8"_s}));
    EXPECT_EQ(pager->PageIndex(), 2);
    EXPECT_EQ(pager->PageCount(), 3);
    EXPECT_FALSE(pager->isHidden());
    // Page 2 is a middle page, so first, prior, next and last are all enabled.
    for (QWidget *button : {pager->FirstBtn, pager->PriorBtn, pager->NextBtn, pager->LastBtn})
        EXPECT_TRUE(button->isEnabled());
    // The caption carries the page count, 3.
    EXPECT_EQ(pager->NoLabel1->Caption(), u"页/共3页"_s);
}

// Clicking a band makes it current and puts the table on its record, on any page.
TEST_F(GridBuildTest, ClickedBandSelectsItsOwnRecord)
{
    setMaster(groups(10));
    // Sub-bands before it make the band's number differ from its place on the page.
    addDetail({{u"5"_s, u"x"_s, u"1"_s}, {u"6"_s, u"y"_s, u"1"_s}});
    templ->isCurrently = true;
    templ->isCurrentlyColor = 0x00FFFF;
    templ->DEFAULTCOLOR = 0xFFFFFF;
    auto *pager = new TqvBtnPanel(&window);
    grid->gBottomBtn = pager;
    pager->PanelGrid = grid;
    grid->MaxRow = 4;
    // Record 7 puts the build on page 2: G5 to G8. Here G5 and G6 each get one sub-band.
    master->setRecNo(7);
    build();
    TqvBand *third = grid->masterBands()[2];
    // The created order is G5 0, x 1, G6 2, y 3, G7 4. So the third master band on the page has
    // BandIndex 4, and the click must still reach record 7.
    ASSERT_EQ(third->BandIndex, 4);
    QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(grid->gCurrentlyBand, third);
    EXPECT_EQ(master->asString(u"Name"_s), u"G7"_s);
    // The current band is painted isCurrentlyColor, while the other bands keep DEFAULTCOLOR.
    EXPECT_EQ(pixel(grab(third), 250, 20), qvColor(0x00FFFF));
    EXPECT_EQ(pixel(grab(grid->masterBands()[0]), 250, 20), qvColor(0xFFFFFF));

    // With a key field the record is found by its key.
    templ->GuidField = u"DocEntry"_s;
    build();
    QTest::mouseClick(grid->masterBands()[1], Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(master->asString(u"Name"_s), u"G6"_s);
    EXPECT_EQ(grid->masterBands()[1]->DataRecordGuid, u"6"_s);
}

// Sub-band click without key field, in an unpaged grid with sub-bands.
TEST_F(GridBuildTest, ClickedSubBandSelectsItsDetailRecord)
{
    setMaster(groups(2));
    // G2's sub-bands are x and z. z is the third detail row but the second sub-band of G2, so its
    // place in the list differs from its row.
    addDetail({{u"2"_s, u"x"_s, u"1"_s}, {u"1"_s, u"y"_s, u"2"_s}, {u"2"_s, u"z"_s, u"3"_s}});
    sub->isCurrently = true;
    build();
    TqvBand *z = subBands(grid->masterBands()[1])[1];
    QTest::mouseClick(z, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(detail->asString(u"Name"_s), u"z"_s);
}

// The template's exclusive right and bottom edges, as painted in the grid.
TEST_F(GridBuildTest, BandRectanglesPaintWithExclusiveEdges)
{
    setMaster(groups(2));
    grid->SetColor(0xFFFFFF);
    templ->SetColor(0xEEEEEE);
    // The border is 1 px wide on the right and bottom, drawn inside the band.
    templ->BorderLine = blRight | blBottom;
    templ->BorderColor = 0x0000FF;
    templ->BorderLineWidthst = 1;
    build();
    const QImage image = grab(grid);
    // First band: x 10..289, y 5..34.
    EXPECT_EQ(pixel(image, 289, 20), qvColor(0x0000FF));
    // x 290 lies past the band's exclusive right edge, so it shows the grid colour.
    EXPECT_EQ(pixel(image, 290, 20), qvColor(0xFFFFFF));
    EXPECT_EQ(pixel(image, 288, 20), qvColor(0xEEEEEE));
    EXPECT_EQ(pixel(image, 150, 34), qvColor(0x0000FF));
    EXPECT_EQ(pixel(image, 150, 33), qvColor(0xEEEEEE));
    // x 9 lies left of the band, so it shows the grid colour.
    EXPECT_EQ(pixel(image, 9, 20), qvColor(0xFFFFFF));
    // The second band follows at y 35.
    EXPECT_EQ(pixel(image, 150, 35), qvColor(0xEEEEEE));
}

TEST_F(GridBuildTest, TreeButtonAndCheckBoxLayout)
{
    setMaster(groups(2));
    addDetail({{u"1"_s, u"a"_s, u"1"_s}});
    templ->ShowTreeBtn = true;
    templ->showCheckBtn = true;
    // The border width, head line and both footer lines all shrink the area left for the tree
    // button. The worked geometry is in the comment below.
    templ->BorderLineWidthst = 1;
    templ->HeadLine1 = true;
    templ->HeadLineHeight1 = 3;
    templ->BottomLimeBig = true;
    templ->FooterLine1 = true;
    templ->FooterLineHeight1 = 1;
    templ->FooterLine2 = true;
    templ->FooterLineHeight2 = 2;
    build();
    const QList<TqvBand *> bands = grid->masterBands();
    // G1 has a sub-record, so its band shows a tree button.
    ASSERT_TRUE(bands[0]->treeButton());
    EXPECT_FALSE(bands[0]->treeButton()->isHidden());
    // Left w + 1, Width 20, Top h1 + w + 1, Height 30 - 2 - 3 - 1 - 2 less both footers (1 + 2).
    EXPECT_EQ(bands[0]->treeButton()->geometry(), QRect(2, 5, 20, 19));
    ASSERT_TRUE(bands[0]->FCtlCheckBtn());
    // The check box starts at x 22, where the 20-wide tree button ending at 2 + 20 begins to be
    // followed.
    EXPECT_EQ(bands[0]->FCtlCheckBtn()->geometry(), QRect(22, 4, 20, 21));
    // Without sub-bands there is no tree button to show.
    EXPECT_TRUE(!bands[1]->treeButton() || bands[1]->treeButton()->isHidden());
}

TEST_F(GridBuildTest, AutoHeightAndFullWidthRules)
{
    setMaster(groups(2));
    grid->resize(600, 800);
    // These margins set the full width that a band without sub-records spans: 600 - 5 - 15 = 580.
    grid->Leftwidth = 5;
    grid->Rightwidth = 15;
    addDetail({{u"1"_s, u"a"_s, u"1"_s}, {u"1"_s, u"b"_s, u"1"_s}});
    // Sub-bands to the right of their band: two stacked rows of 20 make a block of 40, taller
    // than the band's 30.
    templ->setGeometry(0, 0, 200, 30);
    sub->setGeometry(200, 200, 300, 20);
    templ->AutoHeightWihtSub = true;
    templ->NextLineOnSubIsEmpty = true;
    build();
    const QList<TqvBand *> bands = grid->masterBands();
    const QList<TqvBand *> subs = subBands(bands[0]);
    // The sub-bands sit at the sub template's x 200, stacked from the band's top at 0 and then 20.
    EXPECT_EQ(subs[0]->geometry(), QRect(200, 0, 300, 20));
    EXPECT_EQ(subs[1]->geometry(), QRect(200, 20, 300, 20));
    EXPECT_EQ(bands[0]->height(), 40) << "the band stretches to its block";
    EXPECT_EQ(bands[1]->width(), 600 - 5 - 15) << "a band without sub-records spans the grid";
}

// Live refresh after the master table's own reset: a changed detail row updates its sub-band and
// the sums above it.
TEST_F(GridBuildTest, ChangedDetailRowRefreshesItsSubBandAndTheSums)
{
    setMaster(groups(1));
    addDetail({{u"1"_s, u"a"_s, u"1.5"_s}, {u"1"_s, u"b"_s, u"2"_s}});
    // With this flag, editing a detail row refreshes its sub-band without a new build.
    sub->UpdateOnDataSetChanged = true;
    auto *price = sub->ItemsAppen(grid->LBNameNum);
    price->qvFieldName = u"Price"_s;
    auto *sum = templ->ItemsAppen(grid->LBNameNum);
    sum->sumUsed = true;
    // No sumType is set, yet the label shows the total 1.5 + 2 = 3.50.
    sum->sumSubField = u"Price"_s;
    master->disableControls();
    master->enableControls(); // a reload: the grid rebuilds by itself
    TqvBand *band = grid->masterBands().first();
    ASSERT_EQ(band->FristLB->NextLB->Caption(), u"3.50"_s);

    detail->setRecNo(2);
    detail->edit();
    // Row 2 is b. Its price goes from 2 to 4, so its sub-band shows 4 and the sum becomes 1.5 + 4
    // = 5.50.
    detail->setValue(u"Price"_s, u"4"_s);
    detail->post();
    const TqvBand *b = subBands(band)[1];
    EXPECT_EQ(b->FristLB->NextLB->Caption(), u"4"_s);
    EXPECT_EQ(band->FristLB->NextLB->Caption(), u"5.50"_s);
}

TEST_F(GridBuildTest, MasterTableResetsRebuildAndAGoneTableFreesTheBands)
{
    setMaster(groups(2));
    build();
    master->appendRecord({u"3"_s, u"G3"_s});
    EXPECT_EQ(grid->masterBands().size(), 2) << "appending alone does not rebuild";
    // Setting a filter resets the table, which rebuilds the grid. G1 is filtered out and the G3
    // appended earlier now shows.
    master->setFilter([](const MemRow &row) { return row.asString(1) != u"G1"_s; });
    EXPECT_EQ(names(grid->masterBands()), (QStringList{u"G2"_s, u"G3"_s}));
    // Destroying the master table frees every band created from it.
    master.reset();
    EXPECT_TRUE(grid->createdBands().isEmpty());
}

TEST_F(GridBuildTest, ScrollBoxCentresTheGridAndFollowsIt)
{
    auto *box = new TqvScrollBox(&window);
    box->setGeometry(0, 0, 400, 200);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The grid lives inside the scroll box's content widget, and the head and footer are placed
    // next to it.
    grid->setParent(box->content());
    box->PanelGrid = grid;
    QWidget *head = box->ItemsAppenHead();
    QWidget *footer = box->ItemsAppenFooter();
    grid->move(grid->x(), 30);
    box->show();
    setMaster(groups(20));
    master->disableControls();
    master->enableControls(); // the master table's reset builds and places the footer
    const int viewportWidth = box->viewport()->width();
    // The grid is 300 wide and centred in the viewport.
    EXPECT_EQ(grid->x(), (viewportWidth - 300) / 2);
    // The head sits above the grid, 30 high, filling the 30 px the grid was moved down.
    EXPECT_EQ(head->geometry(), QRect(grid->x(), 0, 300, 30));
    EXPECT_EQ(footer->x(), grid->x());
    // The footer follows 1 px below the grid, and the content grows to hold it.
    EXPECT_EQ(footer->y(), grid->y() + grid->height() + 1);
    EXPECT_GE(box->content()->height(), footer->y() + footer->height());

    // The wheel scrolls by its distance in pixels.
    QWheelEvent wheel(QPointF(10, 10), box->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box->viewport(), &wheel);
    EXPECT_EQ(box->verticalScrollBar()->value(), 120);
}

} // namespace
