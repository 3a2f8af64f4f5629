// The vehicle model browser against the fake platform server through the real gateway: paging of
// brands and models, which rows the tiles show, the pager at its bounds, sale models, and reads
// that fail.

#include "SupplierLoginFixture.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/ProgressWindow.h"
#include "trading/CarBrowserRules.h"
#include "trading/TFrmCarTypeViewOrigin.h"
#include "trading/VehiclePictures.h"

#include <gtest/gtest.h>

#include <limits>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMutex>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace CarBrowserRules;

namespace {

// Serves three GetDataForMainUI reads. DataAction 3 gives brand counts per origin and attribute
// captions, DataAction 6 pages brands 100 at a time, and DataAction 7 pages models 30 at a time
// with their sale models. brandCount, models and salesPerModel are shared with the handlers under
// lock.
class CarTypeViewOriginTest : public SupplierLoginTest
{
protected:
    void SetUp() override
    {
        SupplierLoginTest::SetUp();
        if (HasFatalFailure())
            return;
        const FakeRoute business = FakeRoute::business(u"GetDataForMainUI"_s);
        // The count arrives as text in the Brand column. The form's constructor already shows
        // "101个汽车品牌" for 中国, so this read happens before any click.
        server.setHandler(business.where(u"DataAction"_s, u"3"_s), [](const FakeRequest &) {
            return FakeReplies::dataSets(
                {FakeReplies::table({{u"Origin"_s, FieldType::Text, 20}, {u"Brand"_s, FieldType::Text, 10}},
                                    {{u"中国"_s, u"101"_s}, {u"德国"_s, u"9"_s}}),
                 FakeReplies::table({{u"Brand"_s, FieldType::Text, 50}, {u"rowid"_s, FieldType::Integer, 0}}, {}),
                 FakeReplies::table({{u"name"_s, FieldType::Text, 30}, {u"cndesc"_s, FieldType::Text, 50}},
                                    {{u"sunroof"_s, u"电动天窗"_s}})});
        });
        // PageNo selects rows page × 100 up to brandCount. With 101 brands, page 0 gives 品牌1 to
        // 品牌100 and page 1 gives only 品牌101, with rowid 101. The second table's "cut" carries the
        // total.
        server.setHandler(business.where(u"DataAction"_s, u"6"_s), [this](const FakeRequest &request) {
            QMutexLocker locked(&lock);
            const int page = request.paramsValue(u"PageNo"_s).toInt();
            QList<QVariantList> rows;
            for (int i = page * 100; i < std::min(brandCount, page * 100 + 100); ++i)
                rows << QVariantList{u"品牌%1"_s.arg(i + 1), i + 1};
            return FakeReplies::dataSets(
                {FakeReplies::table({{u"Brand"_s, FieldType::Text, 50}, {u"rowid"_s, FieldType::Integer, 0}}, rows),
                 FakeReplies::table({{u"cut"_s, FieldType::Integer, 0}}, {{brandCount}})});
        });
        // For each model on the page, salesPerModel sale rows are added with DocEntry
        // "K<index>-<sale>". For example, model index 1, sale 2 gives "K1-2". Sunroof is "0" for
        // even sales and "1" for odd ones, and Navi is always "-1".
        server.setHandler(business.where(u"DataAction"_s, u"7"_s), [this](const FakeRequest &request) {
            QMutexLocker locked(&lock);
            const int page = request.paramsValue(u"PageNo"_s).toInt();
            QList<QVariantList> rows;
            QList<QVariantList> sales;
            for (int i = page * 30; i < std::min(int(models.size()), page * 30 + 30); ++i) {
                rows << QVariantList{models[i], i + 1};
                for (int s = 0; s < salesPerModel; ++s)
                    sales << QVariantList{models[i],
                                          u"%1 款%2"_s.arg(models[i]).arg(s + 1),
                                          u"K%1-%2"_s.arg(i).arg(s),
                                          models[i],
                                          u"2023款"_s,
                                          u"2022"_s,
                                          u"1.5T"_s,
                                          u"自动档"_s,
                                          u"DMB"_s,
                                          u"上汽大众"_s,
                                          s % 2 ? u"1"_s : u"0"_s,
                                          u"-1"_s};
            }
            return FakeReplies::dataSets(
                {FakeReplies::table({{u"CarType"_s, FieldType::Text, 50}, {u"rowid"_s, FieldType::Integer, 0}}, rows),
                 FakeReplies::table({{u"CarTypeName"_s, FieldType::Text, 50},
                                     {u"SaleName"_s, FieldType::Text, 100},
                                     {u"DocEntry"_s, FieldType::Text, 36},
                                     {u"CarType"_s, FieldType::Text, 50},
                                     {u"ModlYear"_s, FieldType::Text, 10},
                                     {u"ProdYear"_s, FieldType::Text, 10},
                                     {u"OutpVolu"_s, FieldType::Text, 10},
                                     {u"GboxTyp"_s, FieldType::Text, 10},
                                     {u"EnginTyp"_s, FieldType::Text, 30},
                                     {u"BrandVed"_s, FieldType::Text, 50},
                                     {u"Sunroof"_s, FieldType::Text, 5},
                                     {u"Navi"_s, FieldType::Text, 5}},
                                    sales),
                 FakeReplies::table({{u"cut"_s, FieldType::Integer, 0}}, {{int(models.size())}})});
        });
    }
    // Takes the handler lock so the next brand read sees the new total.
    void serveBrands(int count)
    {
        QMutexLocker locked(&lock);
        brandCount = count;
    }
    // Replaces the model list and the sale count per model under the handler lock.
    void serveModels(const QStringList &names, int sales)
    {
        QMutexLocker locked(&lock);
        models = names;
        salesPerModel = sales;
    }
    // Counts every request so far on GetDataForMainUI with the given DataAction, so a test can
    // tell whether a click read anything.
    qsizetype reads(const QString &action)
    {
        return server.requests(FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, action)).size();
    }
    // Collects the texts of all labels with the given object name inside the scroll area's widget,
    // in the order the search returns them.
    static QStringList labelTexts(QScrollArea *area, const QString &name)
    {
        QStringList texts;
        for (QLabel *label : area->widget()->findChildren<QLabel *>(name))
            texts << label->text();
        return texts;
    }

    // Records progress windows. A failed read is expected to open none.
    ProgressWindowRecorder progress;
    QMutex lock;
    int brandCount = 101;
    QStringList models;
    int salesPerModel = 0;
};

TEST(CarBrowserRulesTest, PagesSlicesAndTiles)
{
    // PageCount rounds up and gives 0 pages for 0 rows: 101 rows at 100 per page give 2 pages, and
    // 31 at 30 give 2.
    const struct
    {
        int total, size, pages;
    } counts[] = {{0, 100, 0}, {1, 100, 1}, {100, 100, 1}, {101, 100, 2}, {200, 100, 2}, {31, 30, 2}};
    for (const auto &c : counts)
        EXPECT_EQ(PageCount(c.total, c.size), c.pages) << c.total;
    // The arguments are tile row, page, tiles per row and page size. (2, 1, 4, 100) gives ids 109
    // to 112, that is 100 + 2 × 4 + 1 onward for four ids.
    EXPECT_EQ(TileRowIds(0, 0, 4, 100), (std::pair{1, 4}));
    EXPECT_EQ(TileRowIds(2, 1, 4, 100), (std::pair{109, 112}));
    EXPECT_EQ(TileRowIds(1, 2, 3, 30), (std::pair{64, 66}));
    // TileRows rounds up: the single brand on page two needs one row, and 8 tiles at 4 per row
    // need 2.
    EXPECT_EQ(TileRows(101 - 100, 4), 1);
    EXPECT_EQ(TileRows(8, 4), 2);
    // The arguments are row, then column: brand tiles step 252 across and 139 down, and model
    // tiles step 332 across and 137 down, each with the offsets shown.
    EXPECT_EQ(BrandTile(1, 3), QRect(3 * 252 + 24, 139 + 24, 206, 128));
    EXPECT_EQ(ModelTile(2, 1), QRect(332 + 12, 2 * 137 + 24, 315, 125));
}

TEST_F(CarTypeViewOriginTest, BrandPagesFromAnOrigin)
{
    TFrmCarTypeViewOrigin form;
    EXPECT_EQ(form.CountLabel(u"中国"_s)->text(), u"101个汽车品牌"_s);

    form.OriginClicked(u"中国"_s);
    // The brand read asks for 100 rows from page 0 of the chosen origin.
    EXPECT_EQ(
        server.requests(FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"6"_s)).last().paramsLines,
        (QStringList{u"DataAction=6"_s, u"ResultDataset=1"_s, u"Origin=中国"_s, u"PageNum=100"_s, u"PageNo=0"_s}));
    EXPECT_EQ(form.pages->currentWidget(), form.tsBrand);
    EXPECT_FALSE(form.brandPager->isHidden());
    EXPECT_EQ(form.cmbBrandPage->count(), 2);
    EXPECT_EQ(form.cmbBrandPage->currentText(), u"1"_s);
    EXPECT_EQ(labelTexts(form.scrBrand, u"brandName"_s).size(), 100);
    // 100 brands at four per row give 25 tile rows. Row 1 holds brands 5 to 8.
    ASSERT_EQ(form.myBrandArray.size(), 25);
    EXPECT_EQ(form.myBrandArray[1], (QStringList{u"品牌5"_s, u"品牌6"_s, u"品牌7"_s, u"品牌8"_s}));

    // At the first page the first-page buttons say so and read nothing.
    const qsizetype before = reads(u"6"_s);
    // On page 1, Prior and First each show the same message and send no read.
    form.PagerClicked(true, PagerButton::Prior);
    form.PagerClicked(true, PagerButton::First);
    EXPECT_EQ(boxes.texts(), (QStringList{u"已经是第一页了"_s, u"已经是第一页了"_s}));
    EXPECT_EQ(reads(u"6"_s), before);

    // Next reads page 2, which holds only 品牌101. On that last page, Next and Last only show the
    // end-of-pages message.
    form.PagerClicked(true, PagerButton::Next);
    EXPECT_EQ(reads(u"6"_s), before + 1);
    EXPECT_EQ(labelTexts(form.scrBrand, u"brandName"_s), QStringList{u"品牌101"_s});
    boxes.clear();
    form.PagerClicked(true, PagerButton::Next);
    form.PagerClicked(true, PagerButton::Last);
    EXPECT_EQ(boxes.texts(), (QStringList{u"已经是尾页了"_s, u"已经是尾页了"_s}));
    EXPECT_EQ(reads(u"6"_s), before + 1);

    // Exactly a page: no pager.
    serveBrands(100);
    form.OriginClicked(u"德国"_s);
    EXPECT_TRUE(form.brandPager->isHidden());
    EXPECT_EQ(labelTexts(form.scrBrand, u"brandName"_s).size(), 100);
}

TEST_F(CarTypeViewOriginTest, ModelTilesShowAtMostFourSaleModels)
{
    // Four models at three per row give tile rows of 3 and 1. Six sale models each, capped at four
    // links per tile, give 16 links.
    serveModels({u"朗逸"_s, u"O'Neil"_s, u"途观L"_s, u"Polo"_s}, 6);
    TFrmCarTypeViewOrigin form;
    form.OriginClicked(u"德国"_s);
    form.BrandClicked(u"大众"_s);
    EXPECT_EQ(form.pages->currentWidget(), form.tsModel);
    EXPECT_TRUE(form.modelPager->isHidden());
    EXPECT_EQ(form.myCarTypeArray, (QList<QStringList>{{u"朗逸"_s, u"O'Neil"_s, u"途观L"_s}, {u"Polo"_s}}));
    const QStringList links = labelTexts(form.scrModel, u"saleLink"_s);
    EXPECT_EQ(links.size(), 16);
    // A name with an apostrophe finds its own sale models.
    EXPECT_TRUE(links.contains(u"> O'Neil 款4"_s));
    // Only the first four sale names appear, so "款5" is absent. The apostrophe must not stop the
    // name from matching its own sale rows.
    EXPECT_FALSE(links.contains(u"> O'Neil 款5"_s));

    // The argument is model name and DocEntry joined by "|". "K1-2" is the third sale of O'Neil,
    // so the list selects row 2 of its six.
    form.SaleModelClicked(u"O'Neil|K1-2"_s);
    EXPECT_EQ(form.pages->currentWidget(), form.tsSale);
    EXPECT_EQ(form.lstSale->count(), 6);
    EXPECT_EQ(form.lstSale->currentRow(), 2);
    EXPECT_EQ(form.grdAttributes->item(0, 1)->text(), u" O'Neil"_s);
    // Base rows, then the equipment: "Sunroof" 0 with its caption, "Navi" -1 hidden.
    ASSERT_EQ(form.grdAttributes->rowCount(), 5);
    // Sale 2 has Sunroof "0", shown as 无 under the caption from the DataAction 3 table. Navi "-1"
    // adds no row, so the grid has four base rows plus one.
    EXPECT_EQ(form.grdAttributes->item(4, 0)->text(), u"电动天窗 "_s);
    EXPECT_EQ(form.grdAttributes->item(4, 1)->text(), u" 无"_s);
}

TEST_F(CarTypeViewOriginTest, AModelWithoutSaleModelsAndFailedReads)
{
    // A model without sale rows still gets its tile but no sale links.
    serveModels({u"揽境"_s}, 0);
    TFrmCarTypeViewOrigin form;
    form.OriginClicked(u"德国"_s);
    form.BrandClicked(u"大众"_s);
    EXPECT_EQ(labelTexts(form.scrModel, u"modelName"_s), QStringList{u"揽境"_s});
    EXPECT_TRUE(labelTexts(form.scrModel, u"saleLink"_s).isEmpty());

    // A failed read says so and leaves the page as it was.
    form.pages->setCurrentWidget(form.tsBrand);
    // The refused model read shows the query error text. It keeps the brand page, the previous
    // brand in pBrand, and opens no progress window.
    server.queueReply(FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"7"_s),
                      FakeReplies::result(false));
    form.BrandClicked(u"奥迪"_s);
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_EQ(form.pages->currentWidget(), form.tsBrand);
    EXPECT_EQ(form.pBrand, u"大众"_s);
    EXPECT_EQ(progress.openCount(), 0);

    boxes.clear();
    // An error text from the server is shown as sent, and the previous origin stays in pOrigin.
    server.queueError(FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"6"_s), u"品牌数据维护中"_s);
    form.OriginClicked(u"日本"_s);
    EXPECT_EQ(boxes.texts(), QStringList{u"品牌数据维护中"_s});
    EXPECT_EQ(form.pOrigin, u"德国"_s);
}

// ---------------------------------------------------------------------------------------------
// The page box after a failed read, the server's count, and the width of the tile pages.

// A pager button of the brand page (brands) or of the model page.
QToolButton *pagerButton(TFrmCarTypeViewOrigin &form, bool brands, PagerButton button)
{
    // Pager buttons are found by object name: the page name followed by the button's enum value.
    return form.findChild<QToolButton *>((brands ? u"tsBrand"_s : u"tsModel"_s) + QString::number(int(button)));
}

// A brand page of three brands whose count table names `cut`.
RemoteValue brandPageWithCut(qint64 cut)
{
    // Three brands whose count table carries whatever cut the test chooses, so the count is
    // independent of the rows sent.
    return FakeReplies::dataSets(
        {FakeReplies::table({{u"Brand"_s, FieldType::Text, 50}, {u"rowid"_s, FieldType::Integer, 0}},
                            {{u"红旗"_s, 1}, {u"长城"_s, 2}, {u"吉利"_s, 3}}),
         FakeReplies::table({{u"cut"_s, FieldType::Integer, 0}}, {{cut}})});
}

TEST(CarBrowserRulesTest, TheServersCountIsBoundedToThePagesTheBoxOffers)
{
    const struct
    {
        qint64 cut;
        int pageSize, count;
    } cases[] = {{-7, 100, 0},
                 {0, 100, 0},
                 {101, 100, 101},
                 {qint64(MaxPages) * 100, 100, MaxPages * 100},
                 {qint64(MaxPages) * 100 + 1, 100, MaxPages * 100},
                 {5'000'000'000'000, 100, MaxPages * 100},
                 {std::numeric_limits<qint64>::max(), 30, MaxPages * 30}};
    for (const auto &c : cases) {
        // CountFromCut turns negatives into 0 and caps the total at MaxPages × pageSize: 101 stays
        // 101, and MaxPages × 100 + 1 falls back to MaxPages × 100. The second check makes sure
        // every case stays within the pages the box can offer.
        EXPECT_EQ(CountFromCut(c.cut, c.pageSize), c.count) << c.cut;
        EXPECT_LE(PageCount(CountFromCut(c.cut, c.pageSize), c.pageSize), MaxPages) << c.cut;
    }
}

// "1" and "0" read as 有 and 无: as sent in the catalogue browser, trimmed first in the vehicle
// panel; any other value is shown trimmed.
TEST(CarBrowserRulesTest, YesAndNoAreReadFromTheValueAsSentOrTrimmed)
{
    MemTable table;
    table.defineFields({{u"ABS"_s, FieldType::Text, 10},
                        {u"Roof"_s, FieldType::Text, 10},
                        {u"Cruise"_s, FieldType::Text, 10},
                        {u"Seats"_s, FieldType::Text, 10}});
    // Values are padded on purpose: " 1" and "0 " are "1" and "0" only after trimming.
    table.appendRecord({u" 1"_s, u"0 "_s, u"1"_s, u" 5 "_s});
    table.first();
    auto shown = [&](YesNoOf yesNo) {
        QStringList values;
        // Each attribute becomes caption=value. With no caption table and an empty skip string,
        // captions are the column names.
        for (const Attribute &attribute : ExtendedAttributes(table, nullptr, QString(), yesNo))
            values << attribute.caption + u'=' + attribute.value;
        return values;
    };
    // With SentValue, " 1" is not exactly "1", so it shows as trimmed "1" rather than 有. Exact "1"
    // still reads as 有, and " 5 " shows as "5".
    EXPECT_EQ(shown(YesNoOf::SentValue), (QStringList{u"ABS=1"_s, u"Roof=0"_s, u"Cruise=有"_s, u"Seats=5"_s}));
    EXPECT_EQ(shown(YesNoOf::TrimmedValue), (QStringList{u"ABS=有"_s, u"Roof=无"_s, u"Cruise=有"_s, u"Seats=5"_s}));
}

TEST_F(CarTypeViewOriginTest, AFailedPageReadPutsThePageBoxBackOnTheShownPage)
{
    serveModels({u"朗逸"_s, u"途观L"_s}, 1);
    TFrmCarTypeViewOrigin form;
    form.show();
    form.OriginClicked(u"中国"_s);
    ASSERT_EQ(form.cmbBrandPage->count(), 2);
    const FakeRoute brandPages = FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"6"_s);

    // "下一页" whose read the server refuses: the box shows page 1 again, beside page 1's tiles.
    server.queueReply(brandPages, FakeReplies::result(false));
    QTest::mouseClick(pagerButton(form, true, PagerButton::Next), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_EQ(server.requests(brandPages).last().paramsValue(u"PageNo"_s), u"1"_s);
    EXPECT_EQ(form.cmbBrandPage->currentText(), u"1"_s);
    EXPECT_EQ(labelTexts(form.scrBrand, u"brandName"_s).size(), 100);

    // Page 2 chosen in the box by hand, answered with an error text: the same.
    boxes.clear();
    server.queueError(brandPages, u"品牌数据维护中"_s);
    form.cmbBrandPage->setFocus();
    // Key_Down on the focused box chooses page 2 just as a user would. The error text then sends
    // the box back to 1.
    QTest::keyClick(form.cmbBrandPage, Qt::Key_Down);
    EXPECT_EQ(boxes.texts(), QStringList{u"品牌数据维护中"_s});
    EXPECT_EQ(form.cmbBrandPage->currentText(), u"1"_s);

    // Once the server answers, the box and the tiles move on together.
    boxes.clear();
    QTest::mouseClick(pagerButton(form, true, PagerButton::Last), Qt::LeftButton);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(form.cmbBrandPage->currentText(), u"2"_s);
    EXPECT_EQ(labelTexts(form.scrBrand, u"brandName"_s), QStringList{u"品牌101"_s});

    // A failure on the second page goes back to the second page, not to the first.
    server.queueReply(brandPages, FakeReplies::result(false));
    // After Last succeeded, a refused First read restores page 2, the page whose tiles are still
    // shown.
    QTest::mouseClick(pagerButton(form, true, PagerButton::First), Qt::LeftButton);
    EXPECT_EQ(form.cmbBrandPage->currentText(), u"2"_s);
    EXPECT_EQ(labelTexts(form.scrBrand, u"brandName"_s), QStringList{u"品牌101"_s});

    // The model pager follows the same rule.
    QStringList many;
    // 31 models at 30 per page give a two-page model pager.
    for (int i = 1; i <= 31; ++i)
        many << u"车型%1"_s.arg(i);
    serveModels(many, 0);
    form.BrandClicked(u"红旗"_s);
    ASSERT_EQ(form.cmbModelPage->count(), 2);
    boxes.clear();
    server.queueReply(FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"7"_s),
                      FakeReplies::result(false));
    QTest::mouseClick(pagerButton(form, false, PagerButton::Next), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_EQ(form.cmbModelPage->currentText(), u"1"_s);
    // The refused model read leaves the box on page 1 and keeps its 30 model tiles.
    EXPECT_EQ(labelTexts(form.scrModel, u"modelName"_s).size(), 30);
}

TEST_F(CarTypeViewOriginTest, TheCountAServerSendsIsBoundedBeforeItFillsThePageBox)
{
    TFrmCarTypeViewOrigin form;
    const FakeRoute brandPages = FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"6"_s);
    // A cut of ten million is capped to MaxPages pages, and the brand total becomes MaxPages ×
    // BrandsPerPage. The tiles still come from the three rows sent.
    server.queueReply(brandPages, brandPageWithCut(10'000'000));
    form.OriginClicked(u"中国"_s);
    EXPECT_FALSE(form.brandPager->isHidden());
    EXPECT_EQ(form.cmbBrandPage->count(), MaxPages);
    EXPECT_EQ(form.pCountBrand, MaxPages * BrandsPerPage);
    EXPECT_EQ(labelTexts(form.scrBrand, u"brandName"_s), (QStringList{u"红旗"_s, u"长城"_s, u"吉利"_s}));

    // A negative count is no count: one page, no pager, the tiles the page brought.
    server.queueReply(brandPages, brandPageWithCut(-40));
    form.OriginClicked(u"日本"_s);
    EXPECT_TRUE(form.brandPager->isHidden());
    EXPECT_EQ(form.cmbBrandPage->count(), 0);
    EXPECT_EQ(labelTexts(form.scrBrand, u"brandName"_s).size(), 3);
}

TEST_F(CarTypeViewOriginTest, TheAttributeGridFitsItsViewWithoutScrollingSideways)
{
    serveModels({u"朗逸"_s}, 2);
    TFrmCarTypeViewOrigin form;
    form.resize(900, form.height());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.OriginClicked(u"德国"_s);
    form.BrandClicked(u"大众"_s);
    form.SaleModelClicked(u"朗逸|K0-1"_s);
    ASSERT_EQ(form.pages->currentWidget(), form.tsSale);
    QCoreApplication::processEvents();
    const QTableWidget *grid = form.grdAttributes;
    // The width 900 keeps the grid's viewport narrower than the columns' natural 780. That forces
    // the value columns to shrink instead of scrolling sideways.
    ASSERT_LT(grid->viewport()->width(), 120 + 270 + 120 + 270) << "narrower than the columns' own widths";
    int used = 0;
    for (int c = 0; c < 4; ++c)
        used += grid->columnWidth(c);
    EXPECT_LE(used, grid->viewport()->width());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    // The captions keep their width; the values share the rest.
    EXPECT_EQ(grid->columnWidth(0), 120);
    EXPECT_EQ(grid->columnWidth(2), 120);
    EXPECT_EQ(grid->columnWidth(1), grid->columnWidth(3));
}

TEST_F(CarTypeViewOriginTest, TilePagesScrollDownButNeverSideways)
{
    QStringList many;
    for (int i = 1; i <= 30; ++i)
        many << u"车型%1"_s.arg(i);
    serveModels(many, 2);
    TFrmCarTypeViewOrigin form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.OriginClicked(u"中国"_s);
    form.BrandClicked(u"品牌1"_s);
    // Both pages are checked the same way: 100 brand tiles and 30 model tiles each need more rows
    // than fit.
    for (QScrollArea *area : {form.scrBrand, form.scrModel}) {
        SCOPED_TRACE(area->objectName().toStdString());
        form.pages->setCurrentWidget(area == form.scrBrand ? form.tsBrand : form.tsModel);
        // What the event loop does before the user sees the page.
        QCoreApplication::processEvents();
        // Many tile rows: the page scrolls down, and the tiles still fit across the view.
        EXPECT_TRUE(area->verticalScrollBar()->isVisible());
        EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
        int right = 0;
        for (QFrame *tile : area->widget()->findChildren<QFrame *>(QRegularExpression(u"^(brand|model)Tile$"_s)))
            right = std::max(right, tile->geometry().right());
        // The rightmost tile edge beyond 900 but inside the viewport means the tiles span the
        // width without overflowing it.
        EXPECT_GT(right, 900);
        EXPECT_LT(right, area->viewport()->width());
    }
}

} // namespace

namespace {

// Every country of origin is named on the map, Europe's crowded ones too, and no name covers
// another name or a marker, at the map's usual size and at its smallest.
TEST(OriginMapLabels, EveryCountryIsNamedWithoutCoveringAnotherOrAMarker)
{
    // Both the usual size and the smallest size must place labels without collisions.
    for (const QSize size : {QSize(620, 330), QSize(480, 260)}) {
        SCOPED_TRACE(QString(u"%1×%2"_s.arg(size.width()).arg(size.height())).toStdString());
        OriginMap map;
        map.resize(size);
        const QList<OriginMap::Label> labels = map.Labels();
        QStringList named;
        for (const OriginMap::Label &label : labels)
            named << label.country;
        QStringList countries = OriginMap::Countries();
        named.sort();
        countries.sort();
        // The sorted lists match, so each country is labelled exactly once and no label names an
        // unknown country.
        EXPECT_EQ(named, countries);
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const OriginMap::Label &label = labels[i];
            // Each label must lie inside the map and must not overlap any later label, so each
            // pair is tested once.
            EXPECT_TRUE(QRectF(map.rect()).contains(label.rect)) << label.country.toStdString();
            for (qsizetype j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(label.rect.intersects(labels[j].rect))
                    << label.country.toStdString() << " / " << labels[j].country.toStdString();
            for (const QString &country : OriginMap::Countries()) {
                const QPointF at = map.MarkerAt(country);
                // Each marker is treated as a 12 × 12 square centred on MarkerAt. The label's own
                // country is included in the check.
                EXPECT_FALSE(label.rect.intersects(QRectF(at - QPointF(6, 6), QSizeF(12, 12))))
                    << label.country.toStdString() << " covers the marker of " << country.toStdString();
            }
        }
    }
}

} // namespace
