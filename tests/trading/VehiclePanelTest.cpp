// The workbench's vehicle panel against the fake platform server: which focused lines cost a
// request, the rows it shows, and a failed read that must not leave the previous vehicle behind.

#include "trading/VehiclePanel.h"
#include "FakeReplyShapes.h"
#include "OfferPriceFixture.h"
#include "support/HeldReply.h"
#include "support/WhileHeld.h"

#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include <QTableView>

#include <QComboBox>
#include <QGroupBox>
#include <QTableView>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// Fixture for the workbench's vehicle panel. It serves three pending lines and makes the workbench
// build a VehiclePanel as its commands. It answers the two GetCarTypePT reads the panel sends:
// DataAction 8 gives a VIN's type keys and DataAction 6 gives the vehicle's types and attributes.
// The fields after the methods change those replies per test.
class VehiclePanelTest : public OfferPriceTest
{
protected:
    // The order matters: the base SetUp runs first, and the lines, the panel factory and both
    // handlers are in place before a test calls openAndLoad(), so the first line's vehicle is
    // already read through them.
    void SetUp() override
    {
        OfferPriceTest::SetUp();
        serve(OfferPriceData::threeLines());
        OfferPriceCommands::setFactory([] { return std::make_unique<VehiclePanel>(); });
        // History read: only VIN LSVNV2182K2123456 gets a row, whose CarTypeID is "'CT-1','CT-2'".
        // Any other VIN gets an empty table. This is why CatalogueRead carries
        // LiYangID='CT-1','CT-2' while CAR-INQ-2 is read with an empty LiYangID.
        server.setHandler(route.where(u"DataAction"_s, u"8"_s), [this](const FakeRequest &request) {
            QList<QVariantList> rows;
            if (request.paramsValue(u"VIN"_s) == u"LSVNV2182K2123456"_s)
                rows << QVariantList{u"'CT-1','CT-2'"_s};
            QMutexLocker locked(&lock);
            return shaped(historyShape,
                          FakeReplies::dataSets({FakeReplies::table({{u"CarTypeID"_s, FieldType::Text, 400}}, rows)}));
        });
        // Vehicle read: the reply is built from the requested CarTypeID, reshaped when a test has
        // set vehicleShape.
        server.setHandler(route.where(u"DataAction"_s, u"6"_s), [this](const FakeRequest &request) {
            QMutexLocker locked(&lock);
            return shaped(vehicleShape, vehicleReply(request));
        });
    }
    // With no shape the reply goes out unchanged. Otherwise FakeReplyShapes::apply rewrites it,
    // for example by dropping one field or one table.
    static RemoteValue shaped(const std::optional<FakeReplyShapes::Variant> &shape, const RemoteValue &reply)
    {
        return shape ? FakeReplyShapes::apply(reply, *shape) : reply;
    }
    // The reply has three tables. Dataset0 holds typeCount types: the first is keyed by the
    // requested CarTypeID and each later one by that key plus "-B". For CAR-INQ-2 with typeCount 2
    // that gives CAR-INQ-2 and CAR-INQ-2-B. Dataset1 holds a single attribute row keyed by the
    // requested key only, so any "-B" type has no attributes. Dataset2 gives the captions for abs
    // and sunroof.
    RemoteValue vehicleReply(const FakeRequest &request) const
    {
        {
            const QString key = request.paramsValue(u"CarTypeID"_s);
            QList<QVariantList> types;
            for (int i = 0; i < typeCount; ++i)
                types << QVariantList{i == 0 ? key : QString(key + u"-B"_s),
                                      QString(u"销售名 "_s + QString::number(i + 1)),
                                      u" 朗逸 "_s,
                                      u"2019款"_s,
                                      u"2018"_s,
                                      u"1.5L"_s,
                                      u"自动档"_s,
                                      u"DMB"_s,
                                      u"上汽大众"_s};
            // The attribute columns of Dataset1. Of these, the expected grid in
            // BaseRowsAttributesAndTheTypeSelector shows only ABS, SUNROOF and Seats. ABS and
            // SUNROOF get the captions from Dataset2; Seats is shown by its field name.
            QList<RemoteField> expandFields;
            for (const char16_t *name :
                 {u"ObjectID", u"DocEntry", u"ABS", u"id", u"SUNROOF", u"man", u"Cruise", u"Blank", u"Seats"})
                expandFields << RemoteField{QString::fromUtf16(name), FieldType::Text, 20};
            // ResultCount comes from the resultCount field.
            // AResultCountOfOneKeepsTheAttributeTables lowers it to 1 and expects the attribute
            // table to stay as it was.
            return FakeReplies::result(
                true,
                {{u"ResultCount"_s, RemoteValue(resultCount)},
                 {u"Dataset0"_s, RemoteValue(FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                                                 {u"QVSelNam"_s, FieldType::Text, 100},
                                                                 {u"CarType"_s, FieldType::Text, 50},
                                                                 {u"ModlYear"_s, FieldType::Text, 10},
                                                                 {u"ProdYear"_s, FieldType::Text, 10},
                                                                 {u"OutpVolu"_s, FieldType::Text, 10},
                                                                 {u"GboxTyp"_s, FieldType::Text, 10},
                                                                 {u"EnginTyp"_s, FieldType::Text, 30},
                                                                 {u"BrandVed"_s, FieldType::Text, 50}},
                                                                types))},
                 {u"Dataset1"_s, RemoteValue(FakeReplies::table(expandFields, {{u"O"_s, key, u" 1 "_s, u"1"_s, u"0 "_s,
                                                                                u"1"_s, u"-1"_s, QString(), u"5"_s}}))},
                 {u"Dataset2"_s,
                  RemoteValue(FakeReplies::table({{u"name"_s, FieldType::Text, 20}, {u"cndesc"_s, FieldType::Text, 20}},
                                                 {{u"abs"_s, u"ABS防抱死"_s}, {u"sunroof"_s, u"电动天窗"_s}}))}});
        }
    }
    void TearDown() override
    {
        // The factory is cleared before the base tears down, so a later test that does not set it
        // gets no VehiclePanel from this one.
        OfferPriceCommands::setFactory({});
        OfferPriceTest::TearDown();
    }
    // Gives the parameter lines of every GetCarTypePT request, history reads and vehicle reads
    // alike, in the order they were sent. Tests clear the requests between steps so each
    // comparison covers one step only.
    QList<QStringList> vehicleReads() const
    {
        QList<QStringList> lines;
        for (const FakeRequest &request : server.requests(route))
            lines << request.paramsLines;
        return lines;
    }
    // Each grid row becomes "caption|value", with both cells trimmed. A missing cell counts as
    // empty, so row texts can be compared without null checks.
    static QStringList rows(const QTableWidget *grid)
    {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << ((grid->item(r, 0) ? grid->item(r, 0)->text().trimmed() : QString()) + u'|'
                      + (grid->item(r, 1) ? grid->item(r, 1)->text().trimmed() : QString()));
        return texts;
    }
    // The cast holds only because SetUp's factory makes the workbench's commands a VehiclePanel.
    VehiclePanel &panel(TFrmOfferPrice &f) { return static_cast<VehiclePanel &>(f.Commands()); }

    // Every vehicle request goes to this business route. The route.where(...) filters tell the
    // history reads (DataAction 8) from the vehicle reads (DataAction 6).
    FakeRoute route = FakeRoute::business(u"GetCarTypePT"_s);
    // Guards the fields below while the handlers read them. Test bodies that change the shapes
    // take it as well.
    QMutex lock;
    // Number of types in Dataset0. At 2 the panel's type selector appears with two entries.
    int typeCount = 1;
    // Value of ResultCount in the vehicle reply.
    int resultCount = 3;
    // Reshapes the history reply; std::nullopt leaves it whole.
    std::optional<FakeReplyShapes::Variant> historyShape;
    std::optional<FakeReplyShapes::Variant> vehicleShape;
};

// The vehicle read for the first line's vehicle. LiYangID is the CarTypeID that the history
// handler returns for LSVNV2182K2123456, and CarTpOrg=0 marks a catalogue type.
const QStringList CatalogueRead{u"DataAction=6"_s, u"CarTypeID=CAR-INQ-1"_s, u"LiYangID='CT-1','CT-2'"_s,
                                u"CarTpOrg=0"_s, u"ResultDataset=1"_s};

// Steps through focus changes and records what each one sends. A request goes out only when the
// focused vehicle, that is its type and VIN, differs from the one already shown.
TEST_F(VehiclePanelTest, OnlyANewVehicleCostsRequests)
{
    TFrmOfferPrice &f = openAndLoad();
    const struct
    {
        const char *what;
        std::function<void()> focus;
        QList<QStringList> sent;
    } steps[] = {
        {"first line (catalogue type)",
         [] {},
         {{u"DataAction=8"_s, u"VIN=LSVNV2182K2123456"_s, u"ResultDataset=1"_s}, CatalogueRead}},
        {"same vehicle on the next line", [&] { f.pending()->kbmtblQVPart->setRecNo(2); }, {}},
        {"another enquiry's vehicle, VIN without history",
         [&] { f.pending()->kbmtblQVPart->setRecNo(3); },
         {{u"DataAction=8"_s, u"VIN=LVGBV51E6JG012345"_s, u"ResultDataset=1"_s},
          {u"DataAction=6"_s, u"CarTypeID=CAR-INQ-2"_s, u"LiYangID="_s, u"CarTpOrg=0"_s, u"ResultDataset=1"_s}}},
        {"the same type under a new VIN is read again",
         [&] { panel(f).ShowVehicle(f, u"CAR-INQ-2"_s, u"0"_s, u"LSVNV2182K2654321"_s); },
         {{u"DataAction=8"_s, u"VIN=LSVNV2182K2654321"_s, u"ResultDataset=1"_s},
          {u"DataAction=6"_s, u"CarTypeID=CAR-INQ-2"_s, u"LiYangID="_s, u"CarTpOrg=0"_s, u"ResultDataset=1"_s}}},
        {"that vehicle again costs nothing",
         [&] { panel(f).ShowVehicle(f, u"CAR-INQ-2"_s, u"0"_s, u"LSVNV2182K2654321"_s); },
         {}},
        {"back to the first vehicle",
         [&] { f.pending()->kbmtblQVPart->setRecNo(1); },
         {{u"DataAction=8"_s, u"VIN=LSVNV2182K2123456"_s, u"ResultDataset=1"_s}, CatalogueRead}},
        {"a custom type: the last catalogue key, no history read",
         [&] { panel(f).ShowVehicle(f, u"CUST-9"_s, u"1"_s, u"LHGCV1658L8034567"_s); },
         {{u"DataAction=6"_s, u"CarTypeID=CUST-9"_s, u"LiYangID='CT-1','CT-2'"_s, u"CarTpOrg=1"_s,
           u"ResultDataset=1"_s}}},
    };
    // Requests are cleared after each step, so every expectation lists only the reads that step
    // caused.
    for (const auto &step : steps) {
        step.focus();
        EXPECT_EQ(vehicleReads(), step.sent) << step.what;
        server.clearRequests();
    }
    // The last step showed a custom type, and its source row reads 自定义.
    EXPECT_EQ(rows(panel(f).grid()).at(1), u"车型来源|自定义"_s);
    EXPECT_EQ(panel(f).grid()->rowCount(), 8); // no attribute rows for a custom type
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Back to the first line while the third line's vehicle is read: the late vehicle is dropped, and
// the panel shows (and keeps as shown) the first line's vehicle.
TEST_F(VehiclePanelTest, AVehicleReadForALineLeftIsDropped)
{
    // The click must reach the panel's own check of the focused line, so the test cannot rely on a
    // gate.
    const GateOff gateOff; // the panel's own key check, without the gate that would drop the click
    TFrmOfferPrice &f = openAndLoad();
    // Clicks the centre of the QVPartName cell in the given grid row, moving focus the way a user
    // would.
    auto clickLine = [&](int row) {
        QTest::mouseClick(f.pending()->grdQVPart->view()->viewport(), Qt::LeftButton, {},
                          f.pending()->grdQVPart->cellRect(row, u"QVPartName"_s).center());
    };
    // Clicks the third row and, while that vehicle read is held back, clicks the first row. The
    // late reply for CAR-INQ-2 must then be ignored.
    ASSERT_TRUE(
        HeldReply(server, route.where(u"DataAction"_s, u"6"_s)).run([&] { clickLine(2); }, [&] { clickLine(0); }));
    // The focus ends on the first line, and the type table holds that line's single type
    // CAR-INQ-1, not the late one.
    ASSERT_EQ(f.NowDstrID(), u"DSTR-1"_s);
    ASSERT_EQ(panel(f).kbmtblCarType->recordCount(), 1);
    EXPECT_EQ(panel(f).kbmtblCarType->row(0).asString(u"DocEntry"), u"CAR-INQ-1"_s);
    // The line of the same vehicle costs nothing: what is kept is the vehicle shown.
    server.clearRequests();
    // Row 1 is the second line, which shares the first line's vehicle, so no history read and no
    // vehicle read are expected.
    clickLine(1);
    EXPECT_TRUE(vehicleReads().isEmpty());
}

// Checks the base rows, the attribute rows and when the type selector shows.
TEST_F(VehiclePanelTest, BaseRowsAttributesAndTheTypeSelector)
{
    TFrmOfferPrice &f = openAndLoad();
    const QStringList shown = rows(panel(f).grid());
    // Eight base rows, then the attribute rows. The flags " 1 " and "0 " show as 有 and 无, and
    // Seats shows its value 5 under its own field name because Dataset2 has no caption for it.
    EXPECT_EQ(shown, (QStringList{u"车型|朗逸"_s, u"车型来源|Tollan车型库"_s, u"年款|2019款"_s, u"生产年份|2018"_s,
                                  u"排量|1.5L"_s, u"变速箱种类|自动档"_s, u"发动机型号|DMB"_s, u"品牌生产厂|上汽大众"_s,
                                  u"ABS防抱死|有"_s, u"电动天窗|无"_s, u"Seats|5"_s}));
    // With one type the selector stays hidden.
    EXPECT_TRUE(panel(f).cbbQVSelNam()->isHidden());

    typeCount = 2;
    f.pending()->kbmtblQVPart->setRecNo(3);
    EXPECT_FALSE(panel(f).cbbQVSelNam()->isHidden());
    EXPECT_EQ(panel(f).cbbQVSelNam()->count(), 2);
    EXPECT_EQ(panel(f).cbbQVSelNam()->itemText(1), u"销售名 2"_s);
    // The second type has no attribute row: only the base rows.
    panel(f).SelectType(f, 1);
    EXPECT_EQ(panel(f).grid()->rowCount(), 8);
}

// When the reply reports ResultCount 1, the attribute table read earlier is kept instead of
// replaced.
TEST_F(VehiclePanelTest, AResultCountOfOneKeepsTheAttributeTables)
{
    TFrmOfferPrice &f = openAndLoad();
    // After opening, the attribute table holds CAR-INQ-1's row.
    ASSERT_EQ(panel(f).kbmtblCarTypeExpand->recordCount(), 1);
    resultCount = 1;
    f.pending()->kbmtblQVPart->setRecNo(3);
    EXPECT_EQ(panel(f).kbmtblCarTypeExpand->recordCount(), 1);
    EXPECT_EQ(panel(f).kbmtblCarTypeExpand->row(0).asString(u"DocEntry"), u"CAR-INQ-1"_s);
    // The kept attribute row belongs to CAR-INQ-1, not to the shown CAR-INQ-2, so no attribute
    // rows appear.
    EXPECT_EQ(panel(f).grid()->rowCount(), 8); // the kept row is another type's
}

TEST_F(VehiclePanelTest, AFailedReadClearsThePanelAndTheSameLineReadsAgain)
{
    TFrmOfferPrice &f = openAndLoad();
    ASSERT_GT(panel(f).grid()->rowCount(), 0);
    // Only the next vehicle read is refused. Later reads get the handler's reply again.
    server.queueReply(route.where(u"DataAction"_s, u"6"_s), FakeReplies::result(false));
    f.pending()->kbmtblQVPart->setRecNo(3);
    // The failure is reported with exactly one box, and the panel is emptied.
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_EQ(panel(f).grid()->rowCount(), 0);
    // Clearing the current type and VIN means a later request for any line counts as a new
    // vehicle.
    EXPECT_TRUE(f.FNowCarTypeID.isEmpty());
    EXPECT_TRUE(f.FNowVIN.isEmpty());

    server.clearRequests();
    // Showing the vehicle again sends both reads, history and vehicle, and this time the panel
    // fills.
    panel(f).ShowVehicleInfo(f, 0);
    EXPECT_EQ(vehicleReads().size(), 2);
    EXPECT_EQ(rows(panel(f).grid()).at(0), u"车型|朗逸"_s);
}

// A read that fails, or a reply without what the panel shows or chooses the types by, is told once
// and leaves the panel empty: no other vehicle's types and no half-filled rows beside the line.
TEST_F(VehiclePanelTest, AReadThatFailsOrComesShortIsToldOnceAndShowsNothing)
{
    using Shape = FakeReplyShapes::Variant;
    using K = FakeReplyShapes::Kind;
    TFrmOfferPrice &f = openAndLoad();
    const struct
    {
        const char *what;
        bool refuseHistory;
        std::optional<Shape> history;
        std::optional<Shape> vehicle;
    } cases[] = {
        {"the VIN's history refused", true, {}, {}},
        {"the history without its type keys", false, Shape{K::MissingField, u"Dataset0"_s, u"CarTypeID"_s}, {}},
        {"the types without a base attribute", false, {}, Shape{K::MissingField, u"Dataset0"_s, u"BrandVed"_s}},
        {"the attributes without their type key", false, {}, Shape{K::MissingField, u"Dataset1"_s, u"DocEntry"_s}},
        {"the attribute captions missing", false, {}, Shape{K::MissingTable, u"Dataset2"_s, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QMutexLocker locked(&lock);
            historyShape = c.history;
            vehicleShape = c.vehicle;
        }
        // The queued refusal affects only the next history read.
        if (c.refuseHistory)
            server.queueReply(route.where(u"DataAction"_s, u"8"_s), FakeReplies::result(false));
        // Boxes are cleared so each case counts only its own messages.
        boxes.clear();
        f.pending()->kbmtblQVPart->setRecNo(3);
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(panel(f).grid()->rowCount(), 0);
        EXPECT_TRUE(panel(f).cbbQVSelNam()->isHidden());
        EXPECT_TRUE(f.FNowCarTypeID.isEmpty()) << "the next focus reads again";
        {
            QMutexLocker locked(&lock);
            historyShape.reset();
            vehicleShape.reset();
        }
        // ASSERT, because if recovery fails every later case would start from a broken panel.
        f.pending()->kbmtblQVPart->setRecNo(1);
        ASSERT_EQ(rows(panel(f).grid()).at(0), u"车型|朗逸"_s);
    }

    // An attribute column is the catalogue's, not the reply's shape: a type without one is shown
    // without it, and nobody is told.
    {
        QMutexLocker locked(&lock);
        // Removes only the ABS column from Dataset1. A type without that column must still be
        // shown, with no ABS row and no message.
        vehicleShape = Shape{K::MissingField, u"Dataset1"_s, u"ABS"_s};
    }
    boxes.clear();
    f.pending()->kbmtblQVPart->setRecNo(3);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(rows(panel(f).grid()).join(u' ').contains(u"ABS防抱死"_s));
    EXPECT_EQ(rows(panel(f).grid()).at(0), u"车型|朗逸"_s);
}

// Opening the workbench while the vehicle read is refused: one message, not one per request.
TEST_F(VehiclePanelTest, AVehicleReadRefusedOnOpeningIsToldOnce)
{
    // Refuses every vehicle read, not just the first one, so a repeated read on opening would also
    // be refused.
    server.setHandler(route.where(u"DataAction"_s, u"6"_s),
                      [](const FakeRequest &) { return FakeReplies::result(false); });
    TFrmOfferPrice &f = openAndLoad();
    // One refused read on opening gives one box, and the grid stays empty.
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_EQ(panel(f).grid()->rowCount(), 0);
}

// Follows the panel as it moves between the pending page and the history page.
TEST_F(VehiclePanelTest, ThePanelFollowsThePageAndItsFocusedLine)
{
    TFrmOfferPrice &f = openAndLoad();
    // At first the panel sits inside the pending page.
    ASSERT_TRUE(f.tsPending->isAncestorOf(f.pnlVehicle));
    server.clearRequests();

    // The history page: the panel moves beside its prices and shows the focused history line.
    ASSERT_TRUE(f.RunRibbonCommand(u"已报价配件"_s));
    EXPECT_TRUE(f.tsHistory->isAncestorOf(f.pnlVehicle));
    EXPECT_TRUE(f.pnlVehicle->isVisibleTo(&f));
    EXPECT_EQ(vehicleReads(), (QList<QStringList>{{u"DataAction=8"_s, u"VIN=LFV2A21K5G3045678"_s, u"ResultDataset=1"_s},
                                                  {u"DataAction=6"_s, u"CarTypeID=CAR-INQ-H1"_s, u"LiYangID="_s,
                                                   u"CarTpOrg=0"_s, u"ResultDataset=1"_s}}));
    EXPECT_EQ(f.FNowVIN, u"LFV2A21K5G3045678"_s);
    server.clearRequests();
    // Moving focus in the history list changes the shown type to the second history line's
    // CAR-INQ-H2.
    f.history()->kbmtblQVPartHis->setRecNo(2);
    EXPECT_EQ(f.FNowCarTypeID, u"CAR-INQ-H2"_s) << "the history list's focus moves the panel";

    // Back on the pending page the panel shows the focused pending line again, not the last history line.
    server.clearRequests();
    // Going back moves the panel back and shows the focused pending line's vehicle again. That is
    // a new vehicle compared with the history line, so CatalogueRead is the last read sent.
    ASSERT_TRUE(f.RunRibbonCommand(u"待报价配件"_s));
    EXPECT_TRUE(f.tsPending->isAncestorOf(f.pnlVehicle));
    EXPECT_FALSE(f.tsHistory->isAncestorOf(f.pnlVehicle));
    EXPECT_EQ(f.FNowCarTypeID, u"CAR-INQ-1"_s);
    EXPECT_EQ(vehicleReads().last(), CatalogueRead);
    // If the expectation fails, the message texts are printed.
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

// Back on the pending page, a refresh that moved to another line has read that line's vehicle
// itself: it is not asked for again, so a refused read is sent and told once.
TEST_F(VehiclePanelTest, ARefreshThatMovesToAnotherLineReadsItsVehicleOnce)
{
    TFrmOfferPrice &f = openAndLoad();
    ASSERT_EQ(f.pending()->NowDstrID(), u"DSTR-1"_s);
    ASSERT_TRUE(f.RunRibbonCommand(u"已报价配件"_s));
    // The served data for the next refresh drops the first two lines, leaving only the third line
    // (DSTR-3, type CAR-INQ-2).
    OfferPriceData::Served left = OfferPriceData::threeLines();
    left.lines.remove(0, 2); // the focused line and its enquiry's other line are gone
    serve(left);
    // Every vehicle read from here on is refused, so a second read would show a second box.
    server.setHandler(route.where(u"DataAction"_s, u"6"_s),
                      [](const FakeRequest &) { return FakeReplies::result(false); });
    server.clearRequests();
    boxes.clear();

    // Going back to the pending page refreshes the list, and the focus lands on the remaining line
    // DSTR-3.
    ASSERT_TRUE(f.RunRibbonCommand(u"待报价配件"_s));
    EXPECT_EQ(f.pending()->NowDstrID(), u"DSTR-3"_s);
    QList<QStringList> typeReads = vehicleReads();
    // Only the vehicle reads (DataAction 6) are kept, so the count is not affected by history
    // reads.
    typeReads.removeIf([](const QStringList &lines) { return lines.value(0) != u"DataAction=6"_s; });
    // The refreshed line's vehicle is read once and the refusal is shown once.
    EXPECT_EQ(typeReads, (QList<QStringList>{{u"DataAction=6"_s, u"CarTypeID=CAR-INQ-2"_s, u"LiYangID="_s,
                                              u"CarTpOrg=0"_s, u"ResultDataset=1"_s}}));
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
}

} // namespace
