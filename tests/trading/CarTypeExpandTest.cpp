// The vehicle type details against the fake platform server through the real gateway: the VIN
// history that names a standard type's catalogue identifier, the custom page, the base grid and the
// extended attributes two to a row, and the opener the other screens use.

#include "SupplierLoginFixture.h"
#include "trading/TFrmCarTypeExpand.h"
#include "trading/TradingScreens.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMutex>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the type table with one row per key. Every row carries the same vehicle values. The key
// is the DocEntry and is also appended to QVSelNam, so each card's sale name differs: "T-1" yields
// "... 自动舒适版 T-1". CarType is padded as " 朗逸 " so the tests can check trimming.
RemoteDataSet typeTable(const QStringList &keys)
{
    QList<QVariantList> rows;
    for (const QString &key : keys)
        rows << QVariantList{key,
                             QString(u"大众朗逸 2019款 1.5L 自动舒适版 "_s + key),
                             u"朗逸 1.5L"_s,
                             u" 朗逸 "_s,
                             u"2019款"_s,
                             u"DMB"_s,
                             u"1.5L"_s,
                             u"自动档"_s,
                             u"2018"_s,
                             u"上汽大众"_s,
                             u"大众"_s,
                             u"珍珠白"_s};
    // The twelve field definitions must stay in the same order as the values in each row above.
    // For example, the eleventh value "大众" is Brand and the tenth, "上汽大众", is BrandVed.
    return FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                               {u"QVSelNam"_s, FieldType::Text, 100},
                               {u"Name"_s, FieldType::Text, 100},
                               {u"CarType"_s, FieldType::Text, 50},
                               {u"ModlYear"_s, FieldType::Text, 10},
                               {u"EnginTyp"_s, FieldType::Text, 30},
                               {u"OutpVolu"_s, FieldType::Text, 10},
                               {u"GboxTyp"_s, FieldType::Text, 10},
                               {u"ProdYear"_s, FieldType::Text, 10},
                               {u"BrandVed"_s, FieldType::Text, 50},
                               {u"Brand"_s, FieldType::Text, 50},
                               {u"CarColor"_s, FieldType::Text, 20}},
                              rows);
}

// Extended attributes: bookkeeping and skipped columns around five kept ones for "T-1", and two
// kept ones for "T-2".
RemoteDataSet expandTable()
{
    QList<RemoteField> fields;
    for (const char16_t *name : {u"ObjectID", u"DocEntry", u"ABS", u"id", u"Sunroof", u"man", u"Airbag", u"Cruise",
                                 u"Empty", u"Colour", u"Seats", u"CreDate", u"LiYangID"})
        fields << RemoteField{QString::fromUtf16(name), FieldType::Text, 20};
    // DocEntry ties row one to "T-1" and row two to "T-2". For T-1 the kept columns are ABS "1",
    // Sunroof "0", Airbag "2", Colour " 红色 " and Seats "5". For T-2 only ABS "0" and Cruise "1"
    // survive, because its other values are "-1", empty, or in skipped columns. The expected grid
    // rows below rely on exactly these values.
    return FakeReplies::table(fields, {{u"O-1"_s, u"T-1"_s, u"1"_s, u"1"_s, u"0"_s, u"1"_s, u"2"_s, u" -1 "_s,
                                        QString(), u" 红色 "_s, u"5"_s, u"2024-01-01"_s, u"L-1"_s},
                                       {u"O-2"_s, u"T-2"_s, u"0"_s, u"1"_s, u"-1"_s, u"1"_s, u"-1"_s, u"1"_s, QString(),
                                        QString(), QString(), u"2024-01-01"_s, u"L-1"_s}});
}

RemoteDataSet captionTable()
{
    // The caption names differ in case from the column names ("abs", "SUNROOF", "cruise"), and the
    // ABS caption is padded. The grid still labels those three columns with these captions.
    // Airbag, Colour and Seats have no caption, so they show their column name.
    return FakeReplies::table(
        {{u"name"_s, FieldType::Text, 20}, {u"cndesc"_s, FieldType::Text, 20}},
        {{u"abs"_s, u" ABS防抱死 "_s}, {u"SUNROOF"_s, u"电动天窗"_s}, {u"cruise"_s, u"定速巡航"_s}});
}

// The history, type keys and result count below are read by the server handlers under the
// inherited lock. A test must take that lock before changing them after a dialog has started
// reading.
class CarTypeExpandTest : public CarTypeTest
{
protected:
    void SetUp() override
    {
        CarTypeTest::SetUp();
        if (HasFatalFailure())
            return;
        // Each history entry becomes one row with the same DocEntry "E-1". The dialog sends only
        // the first row's CarTypeID, trimmed: "  'CT-1','CT-2'  " becomes "'CT-1','CT-2'", and
        // "'CT-9'" is never sent.
        server.setHandler(route.where(u"DataAction"_s, u"8"_s), [this](const FakeRequest &) {
            QMutexLocker locked(&lock);
            QList<QVariantList> rows;
            for (const QString &id : std::as_const(history))
                rows << QVariantList{u"E-1"_s, id};
            return FakeReplies::dataSets({FakeReplies::table(
                {{u"DocEntry"_s, FieldType::Text, 36}, {u"CarTypeID"_s, FieldType::Text, 400}}, rows)});
        });
        // The type read answers with ResultCount and three tables: types, extended attributes and
        // captions. A ResultCount of 1 makes the dialog build only the base grid rows, as the
        // tests near the end show.
        server.setHandler(route.where(u"DataAction"_s, u"6"_s), [this](const FakeRequest &) {
            QMutexLocker locked(&lock);
            return FakeReplies::result(true, {{u"ResultCount"_s, RemoteValue(resultCount)},
                                              {u"Dataset0"_s, RemoteValue(typeTable(types))},
                                              {u"Dataset1"_s, RemoteValue(expandTable())},
                                              {u"Dataset2"_s, RemoteValue(captionTable())}});
        });
    }
    // Returns the parameter lines of every request on the GetCarType route, in the order they were
    // sent.
    QList<QStringList> sent() const { return linesSent(route); }
    // Trims each cell and uses an empty string for a missing item, so blank halves of a two-pair
    // row compare equal to QString().
    static QStringList rowTexts(const QTableWidget *grid, int row)
    {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(row, c) ? grid->item(row, c)->text().trimmed() : QString());
        return cells;
    }

    FakeRoute route = FakeRoute::business(u"GetCarType"_s);
    // The first entry's padding checks that the key is trimmed before it is sent. The second entry
    // checks that only the first row is used.
    QStringList history{u"  'CT-1','CT-2'  "_s, u"'CT-9'"_s};
    QStringList types{u"T-1"_s, u"T-2"_s};
    // The value 3 makes the dialog read the attribute and caption tables as well as the types.
    int resultCount = 3;
};

// With IDSign 0 and a VIN, the VIN history is read before the type. The type read then carries the
// history's key and CarTpOrg=0, and the standard page shows one card per type row.
TEST_F(CarTypeExpandTest, StandardTypeReadsTheVinHistoryFirst)
{
    TFrmCarTypeExpand dialog;
    dialog.cartypeid = u"CAR-7"_s;
    dialog.IDSign = 0;
    dialog.SVIN = u"LSVNV2182K2123456"_s;
    dialog.getcartype();

    EXPECT_EQ(sent(), (QList<QStringList>{
                          {u"DataAction=8"_s, u"VIN=LSVNV2182K2123456"_s, u"ResultDataset=1"_s},
                          {u"DataAction=6"_s, u"CarTypeID=CAR-7"_s, u"LiYangID='CT-1','CT-2'"_s, u"CarTpOrg=0"_s,
                           u"ResultDataset=1"_s},
                      }));
    EXPECT_EQ(dialog.LiYangID, u"'CT-1','CT-2'"_s);
    EXPECT_EQ(dialog.pgcCarType->currentWidget(), dialog.tsStandard);
    ASSERT_EQ(dialog.cardList->count(), 2);
    EXPECT_TRUE(dialog.cardList->item(0)->text().contains(u"销售名称：大众朗逸 2019款 1.5L 自动舒适版 T-1"_s));
    EXPECT_TRUE(dialog.cardList->item(1)->text().contains(u"品牌（生产厂）：上汽大众"_s));
    // The trailing newline shows that " 朗逸 " is shown trimmed and that the 车型 line is followed by
    // another line.
    EXPECT_TRUE(dialog.cardList->item(0)->text().contains(u"车型：朗逸\n"_s)); // trimmed
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// The lines of ink in one column band of an image: runs of pixel rows that hold a dark pixel.
int inkLines(const QImage &image, const QRect &band)
{
    int lines = 0;
    bool inLine = false;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        bool dark = false;
        for (int x = band.left(); x <= band.right() && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 110;
        if (dark && !inLine)
            ++lines;
        inLine = dark;
    }
    return lines;
}

TEST_F(CarTypeExpandTest, EveryCardDrawsItsNineRows)
{
    TFrmCarTypeExpand dialog;
    dialog.cartypeid = u"CAR-7"_s;
    dialog.IDSign = 0;
    dialog.SVIN = u"LSVNV2182K2123456"_s;
    dialog.getcartype();
    dialog.show();
    ASSERT_EQ(dialog.cardList->count(), 2);

    // The lower bound on card height is nine font lines, one for each row a card draws.
    const int lineHeight = QFontMetrics(dialog.cardList->font()).height();
    const QImage drawn = dialog.cardList->viewport()->grab().toImage();
    for (int i = 0; i < dialog.cardList->count(); ++i) {
        const QRect card = dialog.cardList->visualItemRect(dialog.cardList->item(i));
        EXPECT_GE(card.height(), 9 * lineHeight) << "card " << i;
        const QRect visible = card.intersected(drawn.rect());
        // Only fully visible cards are counted. A card clipped by the viewport would show fewer
        // than nine ink runs even if it drew correctly.
        if (visible.height() == card.height()) {
            EXPECT_EQ(inkLines(drawn, visible), 9) << "card " << i;
        }
    }
}

TEST_F(CarTypeExpandTest, VinWithoutHistorySendsAnEmptyCatalogueKey)
{
    // With an empty history the type read is still sent, and its LiYangID parameter is empty
    // rather than missing. That parameter is the third line of the second request.
    history.clear();
    TFrmCarTypeExpand dialog;
    dialog.cartypeid = u"CAR-7"_s;
    dialog.SVIN = u"LSVNV2182K2123456"_s;
    dialog.getcartype();
    ASSERT_EQ(sent().size(), 2);
    EXPECT_EQ(sent().at(1).at(2), u"LiYangID="_s);
}

// IDSign 1 skips the history read even though a VIN is set. It sends CarTpOrg=1 with an empty
// LiYangID and switches to the custom page.
TEST_F(CarTypeExpandTest, CustomTypeSkipsTheHistoryAndShowsTheCustomPage)
{
    TFrmCarTypeExpand dialog;
    dialog.cartypeid = u"CUST-1"_s;
    dialog.IDSign = 1;
    dialog.SVIN = u"LHGCV1658L8034567"_s;
    dialog.getcartype();
    EXPECT_EQ(sent(), (QList<QStringList>{{u"DataAction=6"_s, u"CarTypeID=CUST-1"_s, u"LiYangID="_s, u"CarTpOrg=1"_s,
                                           u"ResultDataset=1"_s}}));
    EXPECT_EQ(dialog.pgcCarType->currentWidget(), dialog.tsCustom);
    QStringList values;
    for (const QLabel *label : std::as_const(dialog.customValues))
        values << label->text();
    // The eight labels are, in order: CarType (trimmed), ModlYear, EnginTyp, OutpVolu, Brand (not
    // BrandVed), ProdYear, GboxTyp and CarColor.
    EXPECT_EQ(values, (QStringList{u"朗逸"_s, u"2019款"_s, u"DMB"_s, u"1.5L"_s, u"大众"_s, u"2018"_s, u"自动档"_s,
                                   u"珍珠白"_s}));
}

TEST_F(CarTypeExpandTest, BaseGridAndExtendedAttributesTwoToARow)
{
    TFrmCarTypeExpand dialog;
    dialog.cartypeid = u"CAR-7"_s;
    dialog.getcartype();
    const QTableWidget *grid = dialog.grdAttributes;
    // Five kept for T-1 ("id", "man", "-1", empty and the bookkeeping columns skipped): 4 + 3 rows.
    ASSERT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(rowTexts(grid, 0), (QStringList{u"车型"_s, u"朗逸"_s, u"变速箱种类"_s, u"自动档"_s}));
    EXPECT_EQ(rowTexts(grid, 1), (QStringList{u"年款"_s, u"2019款"_s, u"发动机型号"_s, u"DMB"_s}));
    EXPECT_EQ(rowTexts(grid, 2), (QStringList{u"生产年份"_s, u"2018"_s, u"品牌生产厂"_s, u"上汽大众"_s}));
    EXPECT_EQ(rowTexts(grid, 3), (QStringList{u"排量"_s, u"1.5L"_s, QString(), QString()}));
    EXPECT_EQ(rowTexts(grid, 4), (QStringList{u"ABS防抱死"_s, u"有"_s, u"电动天窗"_s, u"无"_s}));
    EXPECT_EQ(rowTexts(grid, 5), (QStringList{u"Airbag"_s, u"2"_s, u"Colour"_s, u"红色"_s}));
    EXPECT_EQ(rowTexts(grid, 6), (QStringList{u"Seats"_s, u"5"_s, QString(), QString()}));
    // The green background marks the caption cells of the extended rows; row 4 is the first of
    // them.
    EXPECT_EQ(grid->item(4, 0)->background().color(), QColor(128, 195, 105));
    // The captions keep their width; the values share the rest, so the grid never scrolls sideways.
    EXPECT_EQ(grid->columnWidth(0), 100);
    EXPECT_EQ(grid->columnWidth(2), 100);
    EXPECT_LE(qAbs(grid->columnWidth(1) - grid->columnWidth(3)), 1);
    EXPECT_LE(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2) + grid->columnWidth(3),
              grid->viewport()->width());

    // Another card shows its own extended rows (two kept: one row) and leaves the base rows.
    dialog.cardList->setCurrentRow(1);
    emit dialog.cardList->itemClicked(dialog.cardList->item(1));
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(rowTexts(grid, 0).at(1), u"朗逸"_s);
    EXPECT_EQ(rowTexts(grid, 4), (QStringList{u"ABS防抱死"_s, u"无"_s, u"定速巡航"_s, u"有"_s}));
}

TEST_F(CarTypeExpandTest, OneResultCountShowsOnlyTheBaseRows)
{
    // With ResultCount 1 the attribute and caption tables are not read, so only the four base rows
    // appear, even without a type id.
    resultCount = 1;
    TFrmCarTypeExpand dialog;
    dialog.getcartype();
    EXPECT_EQ(dialog.grdAttributes->rowCount(), 4);
    EXPECT_EQ(rowTexts(dialog.grdAttributes, 0).at(1), u"朗逸"_s);
}

TEST_F(CarTypeExpandTest, NoTypeRowsOrAFailedReadLeaveTheDialogEmptyAndSilent)
{
    // With no type rows, IDSign 1 still leaves the standard page showing, with no cards and the
    // no-cards label visible.
    types.clear();
    TFrmCarTypeExpand empty;
    empty.IDSign = 1;
    empty.getcartype();
    EXPECT_EQ(empty.pgcCarType->currentWidget(), empty.tsStandard);
    EXPECT_EQ(empty.cardList->count(), 0);
    EXPECT_FALSE(empty.lblNoCards->isHidden());

    // A failed type read ends the same way. Neither case raises a message box.
    server.queueReply(route.where(u"DataAction"_s, u"6"_s), FakeReplies::result(false));
    TFrmCarTypeExpand failed;
    failed.IDSign = 1;
    failed.getcartype();
    EXPECT_EQ(failed.cardList->count(), 0);
    EXPECT_EQ(failed.pgcCarType->currentWidget(), failed.tsStandard);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CarTypeExpandTest, TheOtherScreensOpenTheDialogModally)
{
    QString title;
    int cards = -1;
    // The queued handler runs when the dialog is shown modally. It records the title and the card
    // count, then rejects. The count stays -1 if the dialog is not a TFrmCarTypeExpand.
    modals.queue([&](QDialog &dialog) {
        title = dialog.windowTitle();
        if (auto *details = qobject_cast<TFrmCarTypeExpand *>(&dialog))
            cards = details->cardList->count();
        dialog.reject();
    });
    // The three values are the type id, the IDSign and the VIN. IDSign 0 with a VIN accounts for
    // the two requests checked below.
    TradingScreens::showCarTypeDetails(nullptr, {u"CAR-7"_s, 0, u"LSVNV2182K2123456"_s});
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_EQ(title, u"车型基本信息"_s);
    EXPECT_EQ(cards, 2);
    EXPECT_EQ(sent().size(), 2);
}

TEST_F(CarTypeExpandTest, AReplyWithoutAttributeTablesKeepsThoseHeldForTheirOwnType)
{
    TFrmCarTypeExpand dialog;
    dialog.cartypeid = u"CAR-7"_s;
    dialog.getcartype();
    ASSERT_EQ(dialog.grdAttributes->rowCount(), 7);

    // The same type again, answered with "ResultCount" 1: its attributes are still the ones held.
    resultCount = 1;
    dialog.getcartype();
    ASSERT_EQ(dialog.grdAttributes->rowCount(), 7);
    EXPECT_EQ(rowTexts(dialog.grdAttributes, 4), (QStringList{u"ABS防抱死"_s, u"有"_s, u"电动天窗"_s, u"无"_s}));

    // Another type answered so: the attributes held belong to other types, and none show.
    {
        // The handler reads the type keys under the same lock, so the change is made while holding
        // it.
        QMutexLocker locked(&lock);
        types = {u"T-9"_s};
    }
    dialog.getcartype();
    ASSERT_EQ(dialog.cardList->count(), 1);
    // The only card is now T-9. The held attributes belong to T-1 and T-2, so only the four base
    // rows show.
    EXPECT_EQ(dialog.grdAttributes->rowCount(), 4);
    EXPECT_EQ(rowTexts(dialog.grdAttributes, 0).at(1), u"朗逸"_s);
}

} // namespace
