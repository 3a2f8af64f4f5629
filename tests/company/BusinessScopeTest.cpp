// The business scope: models added from the picker as records (any name survives), ticked lines
// deleted after a confirmation, the lists shown as the replies carry them, and no change without
// the supplier's key.

#include "FakeCompanyRecords.h"
#include "FakeReplyShapes.h"
#include "RecordFormFixture.h"
#include "support/ReadFailures.h"

#include "company/TFrmCompanyBusiness.h"
#include "company/TFrmSupplierManageEditSel.h"
#include "core/uConst.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest/QTest>

namespace {

// Fixed keys let the expected request lines name them exactly.
const QString Supplier = u"6A2F8C14-3E7B-4D95-A1C6-0B9E5D7F3A28"_s;
const QString Line1 = u"B1000000-0000-4000-8000-000000000001"_s;
const QString Line2 = u"B1000000-0000-4000-8000-000000000002"_s;
const QString Line3 = u"B1000000-0000-4000-8000-000000000003"_s;
const QString ModelA = u"C0000000-0000-4000-8000-000000000001"_s;
const QString ModelB = u"C0000000-0000-4000-8000-000000000002"_s;
const QString ModelC = u"C0000000-0000-4000-8000-000000000003"_s;
// A name that a "…|…;…" text would have split in the wrong places.
const QString OddName = u"雪铁龙 C4;世嘉|两厢"_s;

// Reads one column from every row; each cell must hold an item.
QStringList column(const QTableWidget *grid, int col)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts.append(grid->item(row, col)->text());
    return texts;
}

// Sets up one supplier row for the user's company, three candidate models and three scope lines of
// that supplier, all served by the supplierScope handler over these tables.
class BusinessScopeTest : public RecordFormTest
{
protected:
    void SetUp() override
    {
        RecordFormTest::SetUp();
        tables->define(u"BSUP"_s, u"DocEntry"_s,
                       {{u"DocEntry"_s, FieldType::Text, 36},
                        {u"FItemID"_s, FieldType::Text, 20},
                        {u"ShortName"_s, FieldType::Text, 50},
                        {u"CorpID"_s, FieldType::Text, 36}});
        // The supplier row carries the user's corpGUID, the same one the handler is given.
        ASSERT_TRUE(tables->addRow(u"BSUP"_s, {Supplier, u"GYS001"_s, u"恒通汽配"_s, user.corpGUID}));
        tables->define(u"BSTY"_s, u"DocEntry"_s,
                       {{u"Check"_s, FieldType::Integer, 0},
                        {u"DocEntry"_s, FieldType::Text, 36},
                        {u"DocNum"_s, FieldType::Text, 20},
                        {u"FItemID"_s, FieldType::Text, 20},
                        {u"Name"_s, FieldType::Text, 100}});
        // Check starts at 0, so every candidate arrives unticked.
        ASSERT_TRUE(tables->addRow(u"BSTY"_s, {0, ModelA, u"CX0001"_s, u"FQ1001"_s, u"大众 朗逸"_s}));
        ASSERT_TRUE(tables->addRow(u"BSTY"_s, {0, ModelB, u"CX0002"_s, u"FQ1002"_s, OddName}));
        ASSERT_TRUE(tables->addRow(u"BSTY"_s, {0, ModelC, u"CX0003"_s, u"FQ1003"_s, u"丰田 卡罗拉"_s}));
        tables->define(u"BSLI2"_s, u"DatarowID"_s,
                       {{u"DatarowID"_s, FieldType::Text, 36},
                        {u"DocEntry"_s, FieldType::Text, 36},
                        {u"Sele"_s, FieldType::Integer, 0},
                        {u"TypeID"_s, FieldType::Text, 10},
                        {u"FSTName"_s, FieldType::Text, 100},
                        {u"Flag"_s, FieldType::Text, 4},
                        {u"Source"_s, FieldType::Text, 4},
                        {u"FQVID"_s, FieldType::Text, 20}});
        // TypeID, Flag and Source of each line decide the type, audit and source texts that
        // ShowsTheLines expects; for example, Line1's 40274, 1 and 1 give its first-row texts.
        ASSERT_TRUE(
            tables->addRow(u"BSLI2"_s, {Line1, Supplier, 0, u"40274"_s, u"本田 雅阁"_s, u"1"_s, u"1"_s, u"FQ1006"_s}));
        ASSERT_TRUE(
            tables->addRow(u"BSLI2"_s, {Line2, Supplier, 0, u"40275"_s, u"日产 轩逸"_s, u"0"_s, u"0"_s, u"FQ1008"_s}));
        ASSERT_TRUE(
            tables->addRow(u"BSLI2"_s, {Line3, Supplier, 0, u"40275"_s, u"别克 英朗"_s, u"2"_s, u"1"_s, u"FQ1009"_s}));
        server.setHandler(FakeRoute::business(u"GetSupplierManageSP"_s),
                          FakeCompanyRecords::supplierScope(tables, user.corpGUID));
    }

    // GetSupplierBusiness is called again after construction; clearing then drops everything
    // construction and this read sent, so tests count only their own requests.
    std::unique_ptr<TFrmCompanyBusiness> open()
    {
        auto screen = std::make_unique<TFrmCompanyBusiness>();
        screen->GetSupplierBusiness();
        server.clearRequests();
        return screen;
    }
};

} // namespace

TEST_F(BusinessScopeTest, ShowsTheLinesWithTheirTypeAuditAndSource)
{
    auto screen = open();
    EXPECT_EQ(screen->SupplierKey(), Supplier);
    EXPECT_EQ(column(screen->grdCar, 1), (QStringList{u"主营"_s, u"副营"_s, u"副营"_s}));
    EXPECT_EQ(column(screen->grdCar, 2), (QStringList{u"本田 雅阁"_s, u"日产 轩逸"_s, u"别克 英朗"_s}));
    EXPECT_EQ(column(screen->grdCar, 3), (QStringList{u"通过审核"_s, u"未审核"_s, u"未通过审核"_s}));
    EXPECT_EQ(column(screen->grdCar, 4), (QStringList{u"我方"_s, u"Tollan平台"_s, u"我方"_s}));

    // Ticking one line updates the count label; SelectAll sets all three lines, or none.
    screen->SetTicked(1, true);
    EXPECT_EQ(screen->lblCount->text(), u"选中 1 种车型"_s);
    screen->SelectAll(true);
    EXPECT_EQ(screen->lblCount->text(), u"选中 3 种车型"_s);
    screen->SelectAll(false);
    EXPECT_EQ(screen->lblCount->text(), u"选中 0 种车型"_s);
}

// Ticks all three candidates, unticks the first, and picks the side type, leaving ModelB and
// ModelC to be added as type 40275.
TEST_F(BusinessScopeTest, PickedModelsTravelAsRecordsWhateverTheirNames)
{
    auto screen = open();
    modals.queue([&](QDialog &dialog) {
        auto *picker = qobject_cast<TFrmSupplierManageEditSel *>(&dialog);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), u"选择经营车型"_s);
        ASSERT_EQ(picker->grdItems->rowCount(), 3);
        picker->btnAll->click();
        EXPECT_EQ(picker->btnAll->text(), u"不全选"_s);
        picker->grdItems->item(0, 0)->setCheckState(Qt::Unchecked);
        picker->rbSide->setChecked(true);
        picker->btnChoose->click();
    });
    ASSERT_TRUE(screen->AddScopeLines());

    const QList<FakeRequest> sent = server.requests();
    // Exactly two requests: the candidate read with an empty search, then one add that carries the
    // lines' results; no separate reload is sent.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].paramsLines, (QStringList{u"DataAction=7"_s, u"ResultDataset=1"_s, u"Style=2"_s,
                                                u"DocEntry="_s + Supplier, u"SearchName="_s}));
    // Each model travels as numbered key, number and name fields, so OddName's separators arrive
    // inside one value; ItemCount gives the 2 models.
    EXPECT_EQ(sent[1].paramsLines,
              (QStringList{u"EditKind=Add"_s, u"DocEntry="_s + Supplier, u"Style=2"_s, u"TypeID=40275"_s,
                           u"FItemID=GYS001"_s, u"FName=恒通汽配"_s, u"DocEntryFKey1="_s + ModelB, u"FQVID1=FQ1002"_s,
                           u"FQVName1="_s + OddName, u"DocEntryFKey2="_s + ModelC, u"FQVID2=FQ1003"_s,
                           u"FQVName2=丰田 卡罗拉"_s, u"ItemCount=2"_s, u"DataAction=6"_s, u"ResultDataset=1"_s,
                           u"Style=2"_s, u"Table=BSLI2"_s, u"DocEntry="_s + Supplier}));
    // The list is the reply's: the new lines, pending audit.
    EXPECT_EQ(column(screen->grdCar, 2),
              (QStringList{u"本田 雅阁"_s, u"日产 轩逸"_s, u"别克 英朗"_s, OddName, u"丰田 卡罗拉"_s}));
    // The first new line, at row 3, shows the side type and the pending-audit text.
    EXPECT_EQ(screen->grdCar->item(3, 1)->text(), u"副营"_s);
    EXPECT_EQ(screen->grdCar->item(3, 3)->text(), u"未审核"_s);
    // The select-all box is unticked after the grid is rebuilt.
    EXPECT_FALSE(screen->chkAll->isChecked());
}

// The picker's candidates, or the lines a change answers with, without their table: said once as a
// refused read is; the picker offers nothing to choose, and the lines shown stay as they were.
TEST_F(BusinessScopeTest, AReplyWithoutItsTableIsToldOnceAndKeepsTheLinesShown)
{
    // Action 7 is the candidate read and action 6 the change; a broken 7 leaves an empty picker
    // and sends no change, while a broken 6 still sends one change.
    const struct
    {
        const char *what;
        QString dataAction;
        int candidates; // rows the picker shows
        qsizetype changes;
    } cases[] = {
        {"the candidates", u"7"_s, 0, 0},
        {"the lines after the change", u"6"_s, 3, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = open();
        // Shown so the simulated mouse clicks reach the widgets.
        screen->show();
        const QString action = c.dataAction;
        // Only replies to the chosen action lose Dataset0; the action is captured by value.
        server.setReplyFilter([action](const FakeRequest &request, const RemoteValue &reply) {
            if (request.paramsValue(u"DataAction"_s) != action)
                return reply;
            return FakeReplyShapes::apply(reply, {FakeReplyShapes::Kind::MissingTable, u"Dataset0"_s, {}});
        });
        boxes.clear();
        // Starts at -1, so the candidate check fails if the picker never opened.
        int shown = -1;
        modals.queue([&](QDialog &dialog) {
            auto *picker = qobject_cast<TFrmSupplierManageEditSel *>(&dialog);
            ASSERT_NE(picker, nullptr);
            shown = picker->grdItems->rowCount();
            if (shown > 0)
                picker->grdItems->item(0, 0)->setCheckState(Qt::Checked);
            QTest::mouseClick(picker->btnChoose, Qt::LeftButton);
            // If the choice did not close the picker, rejecting it ends the modal loop.
            if (dialog.isVisible())
                dialog.reject();
        });
        QTest::mouseClick(screen->btnAdd, Qt::LeftButton);
        // The filter is removed before the checks so later reads are untouched.
        server.setReplyFilter(nullptr);
        EXPECT_EQ(shown, c.candidates);
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(server.requests(FakeRoute::business(u"GetSupplierManageSP"_s).where(u"DataAction"_s, u"6"_s)).size(),
                  c.changes);
        EXPECT_EQ(column(screen->grdCar, 2), (QStringList{u"本田 雅阁"_s, u"日产 轩逸"_s, u"别克 英朗"_s}));
    }
}

// Choosing with nothing ticked shows one box and leaves the picker open; ChooseRow then adds only
// row 2.
TEST_F(BusinessScopeTest, ADoubleClickAddsJustThatModelAndNothingTickedIsSaid)
{
    auto screen = open();
    modals.queue([&](QDialog &dialog) {
        auto *picker = qobject_cast<TFrmSupplierManageEditSel *>(&dialog);
        picker->btnChoose->click();
        EXPECT_EQ(boxes.texts(), (QStringList{u"没有选中的经营车型！"_s}));
        picker->ChooseRow(2);
    });
    ASSERT_TRUE(screen->AddScopeLines());
    const FakeRequest add = server.lastRequest();
    // No type radio was touched, so the type sent is 40274, the same value Line1 carries.
    EXPECT_EQ(add.paramsValue(u"TypeID"_s), u"40274"_s);
    EXPECT_EQ(add.paramsValue(u"ItemCount"_s), u"1"_s);
    EXPECT_EQ(add.paramsValue(u"DocEntryFKey1"_s), ModelC);

    // Closing the picker adds nothing.
    server.clearRequests();
    // A rejected picker sends only the candidate read, and AddScopeLines returns false.
    modals.queue([](QDialog &dialog) { dialog.reject(); });
    EXPECT_FALSE(screen->AddScopeLines());
    EXPECT_EQ(server.requests().size(), 1); // the candidates only
}

TEST_F(BusinessScopeTest, TickedLinesAreDeletedAfterTheQuestion)
{
    auto screen = open();
    // With nothing ticked, only the prompt box is shown and nothing is sent.
    EXPECT_FALSE(screen->DeleteScopeLines());
    EXPECT_EQ(boxes.texts(), (QStringList{u"请选择要删除的经营车型"_s}));

    screen->SetTicked(0, true);
    screen->SetTicked(2, true);
    boxes.clear();
    boxes.queueAnswer(QMessageBox::No);
    // Answering No sends nothing and keeps all lines.
    EXPECT_FALSE(screen->DeleteScopeLines());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text, u"您确定要删除选择的经营车型吗？"_s);
    EXPECT_EQ(boxes.shown().first().caption, u"信息"_s);
    EXPECT_TRUE(server.requests().isEmpty());

    boxes.queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(screen->DeleteScopeLines());
    // The ticked lines are numbered in row order, Line1 then Line3, with ItemCount 2.
    EXPECT_EQ(server.lastRequest().paramsLines,
              (QStringList{u"EditKind=Del"_s, u"DatarowID1="_s + Line1, u"DatarowID2="_s + Line3, u"ItemCount=2"_s,
                           u"DataAction=6"_s, u"ResultDataset=1"_s, u"Style=2"_s, u"Table=BSLI2"_s,
                           u"DocEntry="_s + Supplier}));
    // The grid is rebuilt from the reply and the count label returns to zero.
    EXPECT_EQ(column(screen->grdCar, 2), (QStringList{u"日产 轩逸"_s}));
    EXPECT_EQ(screen->lblCount->text(), u"选中 0 种车型"_s);

    // A refused change keeps the lines shown.
    server.queueReply(FakeRoute::business(u"GetSupplierManageSP"_s), FakeReplies::result(false));
    screen->SetTicked(0, true);
    boxes.clear();
    boxes.queueAnswer(QMessageBox::Yes);
    EXPECT_FALSE(screen->DeleteScopeLines());
    EXPECT_EQ(column(screen->grdCar, 2), (QStringList{u"日产 轩逸"_s}));
    // Only the start of the error text is checked.
    EXPECT_TRUE(boxes.texts().last().startsWith(u"查询错误"_s));
}

TEST_F(BusinessScopeTest, WithoutTheSupplierKeyNothingCanBeAddedOrDeleted)
{
    // With the supplier row gone, the screen gets no supplier key to work with.
    ASSERT_TRUE(tables->deleteRow(u"BSUP"_s, Supplier));
    TFrmCompanyBusiness screen;
    EXPECT_TRUE(screen.SupplierKey().isEmpty());
    EXPECT_FALSE(screen.btnAdd->isEnabled());
    EXPECT_FALSE(screen.btnDelete->isEnabled());
    // Clears construction's traffic, so the checks see only what the three calls send.
    server.clearRequests();
    EXPECT_FALSE(screen.GetSupplierBusiness());
    EXPECT_FALSE(screen.AddScopeLines());
    EXPECT_FALSE(screen.DeleteScopeLines());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(modals.shownCount(), 0);

    // A failed read says so and leaves them disabled too.
    server.queueReply(FakeRoute::business(u"GetSupplierManageSP"_s), FakeReplies::result(false));
    boxes.clear();
    TFrmCompanyBusiness failed;
    EXPECT_FALSE(failed.btnAdd->isEnabled());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().first().text.startsWith(u"查询错误"_s));
}

// Every change of the scope sends the supplier's key, number and name as read: a supplier row that
// does not hold them is a failed read, told once, and nothing can be added or deleted.
TEST_F(BusinessScopeTest, ASupplierReadWithoutWhatAChangeSendsAllowsNoChange)
{
    using Kind = FakeReplyShapes::Kind;
    // Only the supplier read, action 3, is broken.
    const FakeRoute supplierRead = FakeRoute::business(u"GetSupplierManageSP"_s).where(u"DataAction"_s, u"3"_s);
    // A null DocEntry, a missing FItemID and a missing ShortName are each treated as a failed
    // read, because a change sends all three.
    const ReadFailure failures[] = {
        ReadFailure::Shape(Kind::NullField, u"Dataset0"_s, u"DocEntry"_s),
        ReadFailure::Shape(Kind::MissingField, u"Dataset0"_s, u"FItemID"_s),
        ReadFailure::Shape(Kind::MissingField, u"Dataset0"_s, u"ShortName"_s),
    };
    for (const ReadFailure &failure : failures) {
        SCOPED_TRACE(failure.name.toStdString());
        boxes.clear();
        // The failure is scoped to the loop body, so it is removed after each iteration.
        const ServedFailure served(server, modals, supplierRead, failure);
        TFrmCompanyBusiness screen;
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_TRUE(screen.SupplierKey().isEmpty());
        EXPECT_FALSE(screen.btnAdd->isEnabled());
        EXPECT_FALSE(screen.btnDelete->isEnabled());
    }
}
