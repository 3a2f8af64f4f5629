// Departments and staff: the tree and the staff of a subtree, the parent picker, the department
// and staff dialogs' checks and saves, deletes, and the staff picker.

#include "DepartmentFixture.h"
#include "FakeReplyShapes.h"
#include "NameCheckCases.h"
#include "support/HeldReply.h"
#include "support/ReadFailures.h"
#include "support/WhileHeld.h"

#include "company/DepartmentTree.h"
#include "company/RecordGridView.h"
#include "company/TFrmCompanyDepartDetail.h"
#include "company/TFrmCompanyDepartSel.h"
#include "company/TFrmCompanyDepartment.h"
#include "company/TFrmCompanyStaff.h"
#include "company/TFrmCompanyStaffSel.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest/QTest>

#include <optional>

namespace {

// The tree as "name" lines indented by level, top to bottom.
QStringList treeLines(const QTreeWidget *tree)
{
    QStringList lines;
    // The const_cast is needed because QTreeWidgetItemIterator takes a non-const tree; the
    // iterator walks items depth first in display order, so siblings come out in whatever order
    // the widget holds, sorted or not.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it) {
        int depth = 0;
        // Depth is the number of ancestors, giving two spaces per level: 北区组 under 销售部 under 总部
        // has depth 2 and becomes four spaces followed by its name.
        for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            ++depth;
        lines.append(QString(depth * 2, u' ') + (*it)->text(0));
    }
    return lines;
}

// Collects the text the grid shows in one column for every model row, top to bottom, so a test
// compares the visible names rather than stored values.
QStringList columnTexts(const RecordGridView *grid, int shownColumn)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts.append(grid->shownText(row, shownColumn));
    return texts;
}

// Fixture for the main department screen: it is created only after the tables are filled, so its
// first RefreshDepartments reads the fixture's whole tree.
class DepartmentScreenTest : public DepartmentTest
{
protected:
    void SetUp() override
    {
        DepartmentTest::SetUp();
        screen = std::make_unique<TFrmCompanyDepartment>();
        screen->show();
        // The first refresh reads the tree and, as the first test shows, focuses a department and
        // reads its staff.
        screen->RefreshDepartments();
    }
    void TearDown() override
    {
        // The screen is destroyed first, while the base fixture's server and tables still exist.
        screen.reset();
        DepartmentTest::TearDown();
    }
    std::unique_ptr<TFrmCompanyDepartment> screen;
};

} // namespace

TEST_F(DepartmentScreenTest, StaffOfTheFocusedDepartmentAndEveryDepartmentBelowItInOneRead)
{
    // Children were listed before parents in the rows, yet the tree shows each one below its
    // parent.
    EXPECT_EQ(treeLines(screen->tvDepart),
              (QStringList{u"总部"_s, u"  销售部"_s, u"    北区组"_s, u"    南区组"_s, u"  仓库"_s, u"财务部"_s}));
    // The first department was focused and its staff loaded: the whole tree below it, in tree order.
    const QList<FakeRequest> staffReads = requestsOf(u"GetCompanyStaffKH"_s, u"3"_s);
    ASSERT_EQ(staffReads.size(), 1);
    // The staff read sends the focused department and every department below it as DepID1 to
    // DepIDn in tree order, then DepCount=n: for 总部 that is five keys, 总部, 销售部, 北区组, 南区组 and 仓库.
    EXPECT_EQ(staffReads.last().paramsLines,
              (QStringList{u"DataAction=3"_s, u"DepID1="_s + Head, u"DepID2="_s + Sales, u"DepID3="_s + North,
                           u"DepID4="_s + South, u"DepID5="_s + Store, u"DepCount=5"_s, u"ResultDataset=1"_s}));
    // Column 1 holds the name; 财一 is absent because 财务部 is a separate top-level department outside
    // 总部's subtree.
    EXPECT_EQ(columnTexts(screen->grdStaff, 1), (QStringList{u"王总"_s, u"北一"_s, u"南一"_s}));

    // Focusing a middle department reads it and the two below it.
    server.clearRequests();
    ASSERT_TRUE(screen->FocusDepartment(Sales));
    // Requests were cleared just before, so exactly one staff read here means focusing sent a
    // single read for 销售部's whole subtree: three keys, DepCount=3.
    const QList<FakeRequest> again = requestsOf(u"GetCompanyStaffKH"_s, u"3"_s);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.last().paramsLines, (QStringList{u"DataAction=3"_s, u"DepID1="_s + Sales, u"DepID2="_s + North,
                                                     u"DepID3="_s + South, u"DepCount=3"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(columnTexts(screen->grdStaff, 1), (QStringList{u"北一"_s, u"南一"_s}));
    EXPECT_TRUE(screen->tvDepart->isEnabled());

    // A leaf: just itself; no staff shows the empty text.
    ASSERT_TRUE(screen->FocusDepartment(Store));
    // 仓库 has no children, so DepCount is 1 and only its own key is sent.
    EXPECT_EQ(server.lastRequest().paramsLines,
              (QStringList{u"DataAction=3"_s, u"DepID1="_s + Store, u"DepCount=1"_s, u"ResultDataset=1"_s}));
    // Nobody works in 仓库, so the grid shows its empty text instead of rows.
    EXPECT_TRUE(screen->grdStaff->showsEmptyText());
    EXPECT_EQ(screen->grdStaff->emptyText(), u"没有任何员工信息"_s);
}

TEST_F(DepartmentScreenTest, DeletingADepartmentKeepsTheTreeWithoutReloadAndShowsOrphansAtTheTop)
{
    ASSERT_TRUE(screen->FocusDepartment(Sales));
    server.clearRequests();
    boxes.queueAnswer(QMessageBox::Yes);
    // The queued Yes answers the confirmation box; DeleteDepartment returns true here and false
    // when the server refuses, as in the second half of this test.
    ASSERT_TRUE(screen->DeleteDepartment());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text, u"是否确定删除该部门及其所有员工信息？"_s);
    EXPECT_EQ(boxes.shown().first().caption, u"信息"_s);

    // One delete and the staff of the newly focused department; the tree is not read again.
    const QList<FakeRequest> sent = server.requests();
    // Exactly two requests go out: the delete of Sales with DataAction 5, then the staff read of
    // the department focused afterwards; no department list read follows.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].paramsLines, (QStringList{u"DataAction=5"_s, u"DocEntry="_s + Sales, u"ResultDataset=0"_s}));
    EXPECT_EQ(sent[1].businessName, u"GetCompanyStaffKH"_s);
    // The departments that were below it stay visible, at the top level.
    EXPECT_EQ(treeLines(screen->tvDepart),
              (QStringList{u"北区组"_s, u"总部"_s, u"  仓库"_s, u"南区组"_s, u"财务部"_s}));

    // A refused delete keeps the department and says so.
    server.queueReply(FakeRoute::business(u"GetCompanyDepartMent"_s).where(u"DataAction"_s, u"5"_s),
                      FakeReplies::result(false));
    boxes.clear();
    boxes.queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(screen->FocusDepartment(Finance));
    // The first box is the confirmation, the second the failure message, hence two boxes.
    EXPECT_FALSE(screen->DeleteDepartment());
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().last().text, u"删除部门信息失败，请稍后重试或者联系Tollan：400-830-6688"_s);
    // After the refusal the screen still holds 财务部 under its name.
    EXPECT_EQ(screen->Tree().Name(Finance), u"财务部"_s);
}

TEST_F(DepartmentScreenTest, DeletingTheLastDepartmentClosesTheStaffList)
{
    // Redefining BCRL with its own fields starts the table over, so the single row added next is
    // the only department the screen reads.
    tables->define(u"BCRL"_s, u"DocEntry"_s, tables->fieldsOnly(u"BCRL"_s).fields());
    ASSERT_TRUE(tables->addRow(u"BCRL"_s, {Finance, QVariant(), QVariant(), u"财务部"_s, QVariant(), QVariant(),
                                           QVariant(), user.corpGUID, DepartmentStatus, user.userGUID}));
    screen->RefreshDepartments();
    EXPECT_EQ(columnTexts(screen->grdStaff, 1), (QStringList{u"财一"_s}));
    boxes.queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(screen->DeleteDepartment());
    // With the last department gone, the tree is empty and the staff table is closed rather than
    // left holding 财一.
    EXPECT_EQ(screen->tvDepart->topLevelItemCount(), 0);
    EXPECT_FALSE(screen->kbmtblStaff->isActive());
    // Without departments, no staff can be added.
    boxes.clear();
    // AddStaff refuses before any dialog opens: one box asking for a department first, and no
    // modal.
    EXPECT_FALSE(screen->AddStaff());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text, u"请先输入部门信息"_s);
    EXPECT_EQ(modals.shownCount(), 0);
}

TEST_F(DepartmentScreenTest, AfterEditingAStaffMemberTheListStaysOnThatMember)
{
    ASSERT_EQ(columnTexts(screen->grdStaff, 1), (QStringList{u"王总"_s, u"北一"_s, u"南一"_s}));
    // The user picks the last member with the mouse and edits it.
    const QRect last = screen->grdStaff->visualRect(screen->grdStaff->model()->index(2, 1));
    // A real mouse click on row 2 moves both the grid's current index and the staff table's
    // cursor; recNo counts from 1, so row 2 is record 3, 南一.
    QTest::mouseClick(screen->grdStaff->viewport(), Qt::LeftButton, {}, last.center());
    ASSERT_EQ(screen->kbmtblStaff->recNo(), 3);
    // Both a saved and a cancelled edit must leave the grid on row 2 and the table on 南一.
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "cancelled");
        // The queued handler answers the next modal, which must be the staff dialog, by accepting
        // or rejecting it; EditStaff returns whether the dialog was saved.
        modals.queue([saved](QDialog &dialog) {
            ASSERT_NE(qobject_cast<TFrmCompanyStaff *>(&dialog), nullptr);
            saved ? dialog.accept() : dialog.reject();
        });
        EXPECT_EQ(screen->EditStaff(), saved);
        EXPECT_EQ(screen->grdStaff->currentIndex().row(), 2);
        EXPECT_EQ(screen->kbmtblStaff->asString(u"Name"), u"南一"_s);
    }
}

// A top-level department's parent key is empty, so a list row or a record read without one is a
// valid answer; but the list and the record are two reads. The dialog shows the parent the record
// itself holds (the one 保存 keeps), never the list's: the user sees where the department stays.
TEST_F(DepartmentScreenTest, TheDepartmentDialogShowsAndKeepsTheParentItsRecordHolds)
{
    // Each case blanks ParentID in Dataset0 of one department read: DataAction 3 for the list, 2
    // for the single record. Only when the record itself lacks the key does the dialog show no
    // parent.
    const struct
    {
        const char *name;
        QString dataAction; // the read whose rows come without their parent keys
        QString shownParent;
    } cases[] = {
        {"list rows without parent keys", u"3"_s, u"销售部"_s},
        {"record without its parent key", u"2"_s, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FakeReplyShapes::Variant emptied{FakeReplyShapes::Kind::EmptyText, u"Dataset0"_s, u"ParentID"_s};
        // The filter rewrites only replies to that one read; every other reply passes through
        // unchanged.
        server.setReplyFilter([action = c.dataAction, emptied](const FakeRequest &request, const RemoteValue &reply) {
            const bool read =
                request.businessName == u"GetCompanyDepartMent"_s && request.paramsValue(u"DataAction"_s) == action;
            return read ? FakeReplyShapes::apply(reply, emptied) : reply;
        });
        // Refreshing through the toolbar rereads the list while the filter is active, so in the
        // first case the screen's rows lack their parent keys.
        QTest::mouseClick(screen->toolBar->widgetForAction(screen->actRefresh), Qt::LeftButton);
        ASSERT_TRUE(screen->FocusDepartment(North));
        boxes.clear();
        const int opened = modals.shownCount();
        QString shown;
        modals.queue([&](QDialog &dialog) {
            auto *detail = qobject_cast<TFrmCompanyDepartDetail *>(&dialog);
            ASSERT_NE(detail, nullptr);
            // The parent's shown name is read before clicking 保存, which answers the dialog.
            shown = detail->edtParent->text();
            QTest::mouseClick(detail->btnSave, Qt::LeftButton);
        });
        QTest::mouseClick(screen->toolBar->widgetForAction(screen->actEditDepart), Qt::LeftButton);
        // The filter is removed right after the command, so the checks and the next case see
        // unaltered replies.
        server.setReplyFilter(nullptr);
        EXPECT_EQ(modals.shownCount(), opened + 1);
        EXPECT_EQ(shown, c.shownParent);
        // Exactly one box, the save confirmation, and the stored parent of 北区组 is still Sales in
        // both cases.
        EXPECT_EQ(boxes.texts(), QStringList{u"保存成功！"_s});
        // Nothing the user changed: the department stays where it is.
        EXPECT_EQ(tables->value(u"BCRL"_s, North, u"ParentID"_s).toString(), Sales);
    }
}

// A department or staff member whose detail cannot be read (refused, or a reply without a table
// the dialog shows or saves) is said once, and its dialog does not open: it has nothing to edit.
struct DetailReadCase
{
    const char *name;
    // A pointer to the screen's toolbar action that opens the dialog; the test clicks that
    // action's toolbar button.
    QAction *TFrmCompanyDepartment::*command;
    QString business;
    QString dataAction;
    QString missingTable;   // empty: the read is refused
    QString missingField{}; // a field missing from missingTable, rather than the whole table
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const DetailReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class DetailReadTest : public DepartmentScreenTest, public ::testing::WithParamInterface<DetailReadCase>
{
};

TEST_P(DetailReadTest, AFailedDetailReadIsSaidOnceAndOpensNoDialog)
{
    const DetailReadCase &c = GetParam();
    const FakeRoute route = FakeRoute::business(c.business).where(u"DataAction"_s, c.dataAction);
    // An empty missingTable means the read is refused outright with a failed result.
    if (c.missingTable.isEmpty()) {
        server.queueReply(route, FakeReplies::result(false));
    } else {
        // A named field chooses the MissingField shape, dropping that field from the table;
        // otherwise the whole table is missing from the reply.
        const FakeReplyShapes::Variant shape{c.missingField.isEmpty() ? FakeReplyShapes::Kind::MissingTable
                                                                      : FakeReplyShapes::Kind::MissingField,
                                             c.missingTable, c.missingField};
        const QString business = c.business;
        const QString action = c.dataAction;
        // The filter reshapes only replies to this case's business and DataAction.
        server.setReplyFilter([=](const FakeRequest &request, const RemoteValue &reply) {
            const bool read = request.businessName == business && request.paramsValue(u"DataAction"_s) == action;
            return read ? FakeReplyShapes::apply(reply, shape) : reply;
        });
    }
    server.clearRequests();
    // screen.get()->*c.command picks the action member named by the case; widgetForAction returns
    // its toolbar button, or null if the action has none.
    QWidget *button = screen->toolBar->widgetForAction(screen.get()->*c.command);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    server.setReplyFilter(nullptr);

    // The failing read is sent exactly once, with no retry.
    EXPECT_EQ(server.requests(route).size(), 1);
    // One query-error box, no modal of any kind, and no UpdateData call: there was nothing to open
    // or save.
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_EQ(modals.shownCount(), 0);
    EXPECT_EQ(countOf(u"UpdateData"_s), 0);
}

// Each instance is named after its case's name field. The staff cases drop Dataset1 of the edit
// read, or its Name field, which the dialog uses for the member's department.
INSTANTIATE_TEST_SUITE_P(
    Reads, DetailReadTest,
    ::testing::Values(
        DetailReadCase{
            "new_department_refused", &TFrmCompanyDepartment::actAddDepart, u"GetCompanyDepartMent"_s, u"1"_s, {}},
        DetailReadCase{"new_department_without_its_table", &TFrmCompanyDepartment::actAddDepart,
                       u"GetCompanyDepartMent"_s, u"1"_s, u"Dataset0"_s},
        DetailReadCase{
            "department_refused", &TFrmCompanyDepartment::actEditDepart, u"GetCompanyDepartMent"_s, u"2"_s, {}},
        DetailReadCase{"new_staff_without_its_table", &TFrmCompanyDepartment::actAddStaff, u"GetCompanyStaffKH"_s,
                       u"1"_s, u"Dataset0"_s},
        DetailReadCase{"staff_refused", &TFrmCompanyDepartment::actEditStaff, u"GetCompanyStaffKH"_s, u"2"_s, {}},
        DetailReadCase{"staff_without_its_department", &TFrmCompanyDepartment::actEditStaff, u"GetCompanyStaffKH"_s,
                       u"2"_s, u"Dataset1"_s},
        // The dialog shows the name of the member's department.
        DetailReadCase{"staff_without_its_departments_name", &TFrmCompanyDepartment::actEditStaff,
                       u"GetCompanyStaffKH"_s, u"2"_s, u"Dataset1"_s, u"Name"_s}),
    [](const ::testing::TestParamInfo<DetailReadCase> &p) { return std::string(p.param.name); });

// The picker's quick add and quick edit open no department whose read failed: said once, nothing
// to edit or save.
TEST_F(DepartmentTest, ThePickersQuickCommandsOpenNoDepartmentWhoseReadFailed)
{
    struct Case
    {
        const char *name;
        QPushButton *TFrmCompanyDepartSel::*button;
        QString dataAction;
        bool refused; // else a reply without its table
    };
    // Quick add reads with DataAction 1 and quick edit with 2; the cases that are not refused
    // queue a successful result, which per the struct's comment carries no table.
    const Case cases[] = {
        {"quick add refused", &TFrmCompanyDepartSel::btnQuickAdd, u"1"_s, true},
        {"quick add without its table", &TFrmCompanyDepartSel::btnQuickAdd, u"1"_s, false},
        {"quick edit refused", &TFrmCompanyDepartSel::btnQuickEdit, u"2"_s, true},
        {"quick edit without its table", &TFrmCompanyDepartSel::btnQuickEdit, u"2"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh picker each case, focused on 北区组 so that quick edit has a department to read.
        TFrmCompanyDepartSel picker;
        ASSERT_TRUE(picker.datasel());
        ASSERT_TRUE(picker.FocusDepartment(North));
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        const FakeRoute route = FakeRoute::business(u"GetCompanyDepartMent"_s).where(u"DataAction"_s, c.dataAction);
        if (c.refused)
            server.queueReply(route, FakeReplies::result(false));
        else
            server.queueReply(route, FakeReplies::result(true));
        server.clearRequests();
        boxes.clear();
        const int shownBefore = modals.shownCount();
        // picker.*c.button picks the button member named by the case.
        QTest::mouseClick(picker.*c.button, Qt::LeftButton);
        EXPECT_EQ(server.requests(route).size(), 1);
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        // The picker opened no dialog, so the modal count is unchanged and nothing was written.
        EXPECT_EQ(modals.shownCount(), shownBefore);
        EXPECT_EQ(countOf(u"UpdateData"_s), 0);
    }
}

TEST_F(DepartmentTest, TheParentPickerRefusesTheDepartmentItselfAndThoseBelowIt)
{
    struct Case
    {
        QString focus;
        bool chosen;
    };
    // Sales is the department whose parent is being chosen: it and its children 北区组 and 南区组 are
    // refused; 仓库, 总部 and 财务部 lie outside its subtree and are accepted.
    const Case cases[] = {{Sales, false}, {North, false}, {South, false}, {Store, true}, {Head, true}, {Finance, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.focus.toStdString());
        TFrmCompanyDepartSel picker;
        // With IsSelParent set, the picker refuses DoNotSelID and every department below it.
        picker.IsSelParent = true;
        picker.DoNotSelID = Sales;
        ASSERT_TRUE(picker.datasel());
        ASSERT_TRUE(picker.FocusDepartment(c.focus));
        boxes.clear();
        EXPECT_EQ(picker.SelectDepartment(), c.chosen);
        if (c.chosen) {
            EXPECT_TRUE(boxes.shown().isEmpty());
            // An accepted choice sets PDepid to the focused key and accepts the dialog with no
            // box; a refusal shows one box and leaves PDepid empty.
            EXPECT_EQ(picker.PDepid, c.focus);
            EXPECT_EQ(picker.result(), QDialog::Accepted);
        } else {
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown().first().text, u"上级部门不能为本部门或者自己的下属部门"_s);
            EXPECT_TRUE(picker.PDepid.isEmpty());
        }
    }
}

TEST_F(DepartmentTest, TheParentPickerOfADepartmentSortsByNameAndItsCancelClearsTheParent)
{
    TFrmCompanyDepartDetail detail;
    detail.TableAction = TTableAction::TaEdit;
    detail.pDocEntry = North;
    // Editing 北区组 reads its record, whose parent key is Sales.
    ASSERT_TRUE(detail.GetDetail());
    EXPECT_EQ(detail.ParentID(), Sales);
    // The parent's shown name is set separately from the key that GetDetail read.
    detail.SetParentName(u"销售部"_s);

    QStringList shown;
    // The picker must open in parent mode, exclude 北区组 itself and hide its quick add button;
    // rejecting it is the user's cancel.
    modals.queue([&](QDialog &dialog) {
        auto *picker = qobject_cast<TFrmCompanyDepartSel *>(&dialog);
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->IsSelParent);
        EXPECT_EQ(picker->DoNotSelID, North);
        EXPECT_FALSE(picker->btnQuickAdd->isVisibleTo(picker));
        shown = treeLines(picker->tvDepart);
        dialog.reject();
    });
    detail.ChooseParent();
    // Siblings by name, as the tree column is sorted.
    EXPECT_EQ(shown,
              (QStringList{u"总部"_s, u"  仓库"_s, u"  销售部"_s, u"    北区组"_s, u"    南区组"_s, u"财务部"_s}));
    // Cancelling the picker cleared both the parent key and its shown name.
    EXPECT_TRUE(detail.ParentID().isEmpty());
    EXPECT_TRUE(detail.edtParent->text().isEmpty());

    // Choosing a sibling makes it the parent, and the save sends just that change.
    modals.queue([&](QDialog &dialog) {
        auto *picker = qobject_cast<TFrmCompanyDepartSel *>(&dialog);
        ASSERT_TRUE(picker->FocusDepartment(South));
        picker->SelectDepartment();
    });
    detail.ChooseParent();
    EXPECT_EQ(detail.edtParent->text(), u"南区组"_s);
    server.clearRequests();
    EXPECT_EQ(detail.SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    // The save stored South as 北区组's parent.
    EXPECT_EQ(tables->value(u"BCRL"_s, North, u"ParentID"_s).toString(), South);
    // The name check of an edited department names it, so that its own name is not "taken".
    const QList<FakeRequest> checks = requestsOf(u"GetCompanyDepartMent"_s, u"7"_s);
    ASSERT_EQ(checks.size(), 1);
    // An edit's check sends DataAction 7 with the record's key; a new department's check sends
    // DataAction 6 with only the name, as the next tests show.
    EXPECT_EQ(checks.first().paramsLines,
              (QStringList{u"DataAction=7"_s, u"DocEntry="_s + North, u"Name=北区组"_s, u"ResultDataset=1"_s}));
}

// The parent picker's list cannot be read: the read says so once, no empty picker opens (there was
// no list the user chose to cancel), and the department keeps its parent, whichever way the picker
// was asked for; a save afterwards stores the parent the department had.
TEST_F(DepartmentTest, AParentPickerThatCannotBeReadKeepsTheParent)
{
    // The read of the parent picker's list; every failure below is applied to it alone.
    const FakeRoute pickerRead = FakeRoute::business(u"GetCompanyDepartMent"_s).where(u"DataAction"_s, u"4"_s);
    // The failures built for Dataset0 and its DocEntry, Name and ParentID fields, plus one reply
    // whose DocEntry is null.
    QList<ReadFailure> failures = ReadFailure::Common(u"Dataset0"_s, {u"DocEntry"_s, u"Name"_s, u"ParentID"_s});
    failures.append(ReadFailure::Shape(FakeReplyShapes::Kind::NullField, u"Dataset0"_s, u"DocEntry"_s));
    // Three inputs each ask for the picker: the button, Return in edtCDocNum, and the Right key in
    // the parent box.
    const struct
    {
        const char *name;
        std::function<void(TFrmCompanyDepartDetail &)> ask;
    } routes[] = {
        {"the button", [](TFrmCompanyDepartDetail &d) { RealInput::click(d.btnParent); }},
        {"Enter in the own code",
         [](TFrmCompanyDepartDetail &d) {
             RealInput::click(d.edtCDocNum);
             RealInput::key(d.edtCDocNum, Qt::Key_Return);
         }},
        {"the Right key",
         [](TFrmCompanyDepartDetail &d) {
             RealInput::click(d.edtParent);
             RealInput::key(d.edtParent, Qt::Key_Right);
         }},
    };
    // Counts saves across all passes, so each save writes a different remark and the stored remark
    // proves that this pass reached the table.
    int saves = 0;
    for (const auto &route : routes) {
        for (const ReadFailure &failure : failures) {
            SCOPED_TRACE(std::string(route.name) + ", " + failure.name.toStdString());
            TFrmCompanyDepartDetail detail;
            detail.TableAction = TTableAction::TaEdit;
            detail.pDocEntry = North;
            ASSERT_TRUE(detail.GetDetail());
            detail.SetParentName(u"销售部"_s);
            detail.ShowMorePanel(true);
            detail.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&detail));
            boxes.clear();
            const int shown = modals.shownCount();
            {
                // The failure applies while served lives; the inner scope ends it before the
                // checks and the save.
                const ServedFailure served(server, modals, pickerRead, failure);
                route.ask(detail);
            }
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
            // Only the network-failure dialogs of a lost connection were shown, no picker.
            const int reconnects = failure.how == ReadFailure::How::Drop ? ServedFailure::Attempts : 0;
            EXPECT_EQ(modals.shownCount(), shown + reconnects);
            // The picker never opened, so the parent key and its shown name are still Sales and
            // 销售部.
            EXPECT_EQ(detail.ParentID(), Sales);
            EXPECT_EQ(detail.edtParent->text(), u"销售部"_s);

            // Saved afterwards with another remark: the parent stays where it was.
            RealInput::click(detail.memRemark);
            // Select-all, then committing the text, replaces the remark with 备注 plus the save
            // count: 备注1 on the first pass, 备注2 on the next.
            RealInput::key(detail.memRemark, Qt::Key_A, Qt::ControlModifier);
            CommitText(detail.memRemark, u"备注"_s + QString::number(++saves));
            boxes.clear();
            server.clearRequests();
            RealInput::click(detail.btnSave);
            EXPECT_EQ(boxes.texts(), QStringList{u"保存成功！"_s});
            // Exactly one write, and it stored both the new remark and the parent Sales.
            ASSERT_EQ(countOf(u"UpdateData"_s), 1);
            EXPECT_EQ(tables->value(u"BCRL"_s, North, u"Remark"_s).toString(), u"备注"_s + QString::number(saves));
            EXPECT_EQ(tables->value(u"BCRL"_s, North, u"ParentID"_s).toString(), Sales);
        }
    }
}

// The name check's reply says whether a department of that name exists: a reply without its
// table, or with a row that names no name, is a failed check, told once, and nothing is saved;
// an empty table is a free name.
TEST_F(DepartmentTest, ANameCheckWhoseReplyCannotBeReadSavesNothing)
{
    using Outcome = NameCheckCase::Outcome;
    // The cases are built from these four names, 财务部 being one the company already uses; each case
    // carries an expected outcome and possibly a read failure.
    const QList<NameCheckCase> cases = NameCheckCases(u"售后部"_s, u"售后一部"_s, u"售后二部"_s, u"财务部"_s);
    // DataAction 6 is the name check a new department sends before saving, matching the request
    // asserted in the next test.
    const FakeRoute check = FakeRoute::business(u"GetCompanyDepartMent"_s).where(u"DataAction"_s, u"6"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + ", " + (c.failure ? c.failure->name.toStdString() : "as sent"));
        TFrmCompanyDepartDetail detail;
        detail.TableAction = TTableAction::TaAppend;
        ASSERT_TRUE(detail.GetDetail());
        detail.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&detail));
        RealInput::click(detail.edtName);
        CommitText(detail.edtName, c.name);
        boxes.clear();
        server.clearRequests();
        {
            // Left empty when the case has no failure, so the reply is served as sent; the scope
            // ends any failure before the checks.
            std::optional<ServedFailure> served;
            if (c.failure)
                served.emplace(server, modals, check, *c.failure);
            RealInput::click(detail.btnSave);
        }
        // A dropped connection makes the check go out 3 times; any other case sends it once.
        ASSERT_EQ(server.requests(check).size(), c.failure && c.failure->how == ReadFailure::How::Drop ? 3 : 1);
        switch (c.outcome) {
        case Outcome::Saved:
            EXPECT_EQ(boxes.texts(), QStringList{u"保存成功！"_s});
            EXPECT_EQ(countOf(u"UpdateData"_s), 1);
            break;
        case Outcome::Taken:
            EXPECT_EQ(boxes.texts(), QStringList{u"部门名称不能重复，请重新输入！"_s});
            EXPECT_EQ(countOf(u"UpdateData"_s), 0);
            break;
        case Outcome::Failed:
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
            EXPECT_EQ(countOf(u"UpdateData"_s), 0);
            // A failed check keeps the dialog open with 保存 enabled, so the user can try again.
            EXPECT_TRUE(detail.isVisible());
            EXPECT_TRUE(detail.btnSave->isEnabled());
            break;
        }
    }
}

TEST_F(DepartmentTest, ANewDepartmentNeedsAFreeNameAndIsNumberedOnceSaved)
{
    TFrmCompanyDepartDetail detail;
    detail.TableAction = TTableAction::TaAppend;
    ASSERT_TRUE(detail.GetDetail());
    // A name of only spaces counts as no name: refused with a prompt.
    detail.edtName->setText(u"   "_s);
    EXPECT_EQ(detail.SaveRecord(), TFrmRecordDetail::SaveResult::Refused);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text, u"请输入部门名称"_s);
    EXPECT_EQ(boxes.shown().first().caption, u"提示"_s);

    // A name the company uses already; another company's is no matter.
    server.clearRequests();
    boxes.clear();
    detail.edtName->setText(u"财务部"_s);
    // 财务部 already exists in this company, so the save is refused after the DataAction 6 check,
    // with no write; 保存 stays enabled.
    EXPECT_EQ(detail.SaveRecord(), TFrmRecordDetail::SaveResult::Refused);
    EXPECT_EQ(boxes.texts(), (QStringList{u"部门名称不能重复，请重新输入！"_s}));
    EXPECT_EQ(server.lastRequest().paramsLines,
              (QStringList{u"DataAction=6"_s, u"Name=财务部"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(countOf(u"UpdateData"_s), 0);
    EXPECT_TRUE(detail.btnSave->isEnabled());

    // A failed check is a failed save, told once: the read's own message.
    boxes.clear();
    // Queued, so only the next check fails.
    server.queueReply(FakeRoute::business(u"GetCompanyDepartMent"_s).where(u"DataAction"_s, u"6"_s),
                      FakeReplies::result(false));
    detail.edtName->setText(u"售后部"_s);
    EXPECT_EQ(detail.SaveRecord(), TFrmRecordDetail::SaveResult::Failed);
    ASSERT_EQ(boxes.shown().size(), 1);
    // The box shows the read's own error text, which starts with 查询错误.
    EXPECT_TRUE(boxes.shown().first().text.startsWith(u"查询错误"_s));
    EXPECT_EQ(countOf(u"UpdateData"_s), 0);

    // Then it saves, as typed, under a new key, and is numbered after the write.
    server.clearRequests();
    boxes.clear();
    // The trailing space is stored as typed, even though spaces alone counted as no name above.
    detail.edtName->setText(u"售后部 "_s);
    EXPECT_EQ(detail.SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    const QList<FakeRequest> sent = server.requests();
    // Three requests: the name check, the UpdateData write to BCRL, and DataAction 8 with the new
    // key, after which the stored DocNum is no longer empty.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[1].function, u"UpdateData"_s);
    EXPECT_EQ(sent[1].text(u"TableName0"), u"BCRL"_s);
    EXPECT_EQ(sent[2].paramsLines,
              (QStringList{u"DataAction=8"_s, u"DocEntry="_s + detail.DocEntry, u"ResultDataset=0"_s}));
    EXPECT_EQ(tables->value(u"BCRL"_s, detail.DocEntry, u"Name"_s).toString(), u"售后部 "_s);
    EXPECT_EQ(tables->value(u"BCRL"_s, detail.DocEntry, u"Status"_s).toString(), DepartmentStatus);
    EXPECT_FALSE(tables->value(u"BCRL"_s, detail.DocEntry, u"DocNum"_s).toString().isEmpty());
    EXPECT_EQ(boxes.texts(), (QStringList{u"保存成功！"_s}));
}

// ---- staff dialog checks ---------------------------------------------------------------------

namespace {

// The defaults pass every check: a name, sex index 0, a department and one valid mobile. Each case
// changes one thing from here.
struct StaffEntries
{
    QString name = u"李明"_s;
    int sex = 0;
    // Whether the test picks 销售部 as the member's department before saving.
    bool department = true;
    QString area, tel, ext, mobile1 = u"13812345678"_s, mobile2, mobile3, email, postCode;
};

struct StaffCheckCase
{
    const char *name;
    StaffEntries entries;
    QString message;
    std::function<QWidget *(const TFrmCompanyStaff &)> focus; // empty: accepted
};

void PrintTo(const StaffCheckCase &c, std::ostream *os)
{
    *os << c.name;
}

// Starts from the valid defaults and applies one change, so a case states only what differs.
StaffEntries with(std::function<void(StaffEntries &)> change)
{
    StaffEntries entries;
    change(entries);
    return entries;
}

// Turns a pointer to a dialog member into a getter for that widget, so a case can name the box
// that should take focus before any dialog exists.
template <typename T>
std::function<QWidget *(const TFrmCompanyStaff &)> box(T *TFrmCompanyStaff::*member)
{
    return [member](const TFrmCompanyStaff &dialog) -> QWidget * { return dialog.*member; };
}

class StaffChecksTest : public DepartmentTest, public ::testing::WithParamInterface<StaffCheckCase>
{
};

} // namespace

TEST_P(StaffChecksTest, EachCheckSaysItsMessageFocusesItsBoxAndSendsNothing)
{
    const StaffCheckCase &c = GetParam();
    TFrmCompanyStaff dialog;
    dialog.TableAction = TTableAction::TaAppend;
    ASSERT_TRUE(dialog.GetDetail());
    dialog.show();
    dialog.activateWindow();
    // Waits until the dialog is the active window before entering values, so the focus a refused
    // check sets can be observed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 1000));
    const StaffEntries &e = c.entries;
    dialog.edtName->setText(e.name);
    dialog.cbbSex->setCurrentIndex(e.sex);
    if (e.department)
        dialog.SetDepartment(Sales, u"销售部"_s);
    dialog.edtAreaCode->setText(e.area);
    dialog.edtTelephone->setText(e.tel);
    dialog.edtExtsNum->setText(e.ext);
    dialog.edtMobile1->setText(e.mobile1);
    dialog.edtMobile2->setText(e.mobile2);
    dialog.edtMobile3->setText(e.mobile3);
    dialog.edtEmail->setText(e.email);
    dialog.edtPostCode->setText(e.postCode);
    server.clearRequests();

    const TFrmRecordDetail::SaveResult result = dialog.SaveRecord();
    // A case without a focus getter is one the checks accept.
    if (!c.focus) {
        EXPECT_EQ(result, TFrmRecordDetail::SaveResult::Saved);
        EXPECT_EQ(boxes.texts(), (QStringList{u"保存成功！"_s}));
        EXPECT_EQ(countOf(u"UpdateData"_s), 1);
        // The last request of an accepted save is DataAction 6 with the new member's key.
        EXPECT_EQ(server.lastRequest().paramsLines,
                  (QStringList{u"DataAction=6"_s, u"DocEntry="_s + dialog.DocEntry, u"ResultDataset=0"_s}));
        return;
    }
    EXPECT_EQ(result, TFrmRecordDetail::SaveResult::Refused);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().first().text, c.message);
    // Waits up to 1000 ms for the refused check's box to take focus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.focusWidget() == c.focus(dialog); }, 1000));
    // Only the missing department opens the department picker (answered here by closing it).
    EXPECT_EQ(modals.shownCount(), e.department ? 0 : 1);
    // Nothing is written, and no staff business call goes out for refused entries.
    EXPECT_EQ(server.requests(FakeRoute::call(u"UpdateData"_s)).size(), 0);
    EXPECT_TRUE(server.requests(FakeRoute::business(u"GetCompanyStaffKH"_s)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Staff, StaffChecksTest,
    ::testing::Values(StaffCheckCase{"NoName", with([](StaffEntries &e) { e.name = u"  "_s; }), u"请输入员工姓名"_s,
                                     box(&TFrmCompanyStaff::edtName)},
                      StaffCheckCase{"NoSex", with([](StaffEntries &e) { e.sex = -1; }), u"请选择员工性别"_s,
                                     box(&TFrmCompanyStaff::cbbSex)},
                      StaffCheckCase{"NoDepartment", with([](StaffEntries &e) { e.department = false; }),
                                     u"请选择部门"_s, box(&TFrmCompanyStaff::edtDepart)},
                      StaffCheckCase{"NoTelephoneNorMobile", with([](StaffEntries &e) { e.mobile1.clear(); }),
                                     u"电话和手机不能同时为空"_s, box(&TFrmCompanyStaff::edtTelephone)},
                      StaffCheckCase{"SixDigitTelephone", with([](StaffEntries &e) {
                                         // Six digits with an area code is refused: only 7- or
                                         // 8-digit numbers pass, as FullTelephone below shows with
                                         // 3880123.
                                         e.area = u"020"_s;
                                         e.tel = u"388012"_s;
                                     }),
                                     u"电话号码必须是7位或者8位"_s, box(&TFrmCompanyStaff::edtTelephone)},
                      StaffCheckCase{"TelephoneWithoutAreaCode", with([](StaffEntries &e) { e.tel = u"38801234"_s; }),
                                     u"您录入了电话号码，请录入正确的电话区号"_s, box(&TFrmCompanyStaff::edtAreaCode)},
                      StaffCheckCase{"AreaCodeWithoutTelephone", with([](StaffEntries &e) { e.area = u"020"_s; }),
                                     u"您录入了电话区号，请录入正确的电话号码"_s, box(&TFrmCompanyStaff::edtTelephone)},
                      StaffCheckCase{"ExtensionAlone", with([](StaffEntries &e) { e.ext = u"801"_s; }),
                                     u"您录入了电话分机，请录入正确的电话区号和电话号码"_s,
                                     box(&TFrmCompanyStaff::edtAreaCode)},
                      StaffCheckCase{"MobileStarting17", with([](StaffEntries &e) { e.mobile1 = u"17712345678"_s; }),
                                     u"请输入有效的手机号码！"_s, box(&TFrmCompanyStaff::edtMobile1)},
                      StaffCheckCase{"ShortThirdMobile", with([](StaffEntries &e) { e.mobile3 = u"1381234567"_s; }),
                                     u"请输入有效的手机号码！"_s, box(&TFrmCompanyStaff::edtMobile3)},
                      StaffCheckCase{"BadEmail", with([](StaffEntries &e) { e.email = u"li@ming"_s; }),
                                     u"请输入正确的电子邮箱！"_s, box(&TFrmCompanyStaff::edtEmail)},
                      StaffCheckCase{"FiveDigitPostCode", with([](StaffEntries &e) { e.postCode = u"51062"_s; }),
                                     u"请输入正确的邮政编码！"_s, box(&TFrmCompanyStaff::edtPostCode)},
                      StaffCheckCase{"OnlyAValidMobile", StaffEntries{}, QString(), nullptr},
                      StaffCheckCase{"FullTelephone", with([](StaffEntries &e) {
                                         // No mobile at all, but area code, a 7-digit number and
                                         // an extension: a telephone alone is enough.
                                         e.mobile1.clear();
                                         e.area = u"020"_s;
                                         e.tel = u"3880123"_s;
                                         e.ext = u"12"_s;
                                     }),
                                     QString(), nullptr}));

// ---- staff picker ----------------------------------------------------------------------------

TEST_F(DepartmentTest, TheStaffPickersQuickAddShowsJustTheNewStaffMemberAndAnswersItsName)
{
    TFrmCompanyStaffSel picker;
    ASSERT_TRUE(picker.datasel());
    // The first read lists all staff with SelKind 1; the fixture holds four members.
    EXPECT_EQ(server.lastRequest().paramsLines, (QStringList{u"DataAction=4"_s, u"SelKind=1"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(picker.kbmtblDataSel->recordCount(), 4);

    modals.queue([&](QDialog &dialog) {
        auto *staff = qobject_cast<TFrmCompanyStaff *>(&dialog);
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(staff->TableAction, TTableAction::TaAppend);
        staff->edtName->setText(u"新同事"_s);
        staff->cbbSex->setCurrentIndex(1);
        staff->SetDepartment(Store, u"仓库"_s);
        staff->edtMobile1->setText(u"15012345678"_s);
        staff->btnSave->click();
    });
    // After a quick add the picker switches to SelKind 3 and reads only the new member by its key,
    // so its list holds one row.
    ASSERT_TRUE(picker.QuickAdd());
    EXPECT_EQ(picker.SelKind(), u"3"_s);
    EXPECT_EQ(server.lastRequest().paramsLines,
              (QStringList{u"DataAction=4"_s, u"SelKind=3"_s, u"DocEntry="_s + picker.id, u"ResultDataset=1"_s}));
    ASSERT_EQ(picker.kbmtblDataSel->recordCount(), 1);
    EXPECT_EQ(picker.grid->shownText(0, 0), u"新同事"_s);

    // Selecting that single row accepts the picker and answers the new member's name.
    ASSERT_TRUE(picker.SelectStaff());
    EXPECT_EQ(picker.SelectedName(), u"新同事"_s);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    // The picker keeps its own object name.
    EXPECT_EQ(picker.objectName(), u"FrmCompanyStaffSel"_s);
}

TEST_F(DepartmentTest, TheStaffPickerSearchesByKeywordAndSaysWhenNothingMatches)
{
    TFrmCompanyStaffSel picker;
    picker.datasel();
    picker.edtKeyword->setText(u" 北 "_s);
    picker.FindStaff();
    // Surrounding spaces are trimmed before sending: SearchText is 北, which matches only 北一.
    EXPECT_EQ(server.lastRequest().paramsLines,
              (QStringList{u"DataAction=4"_s, u"SelKind=2"_s, u"SearchText=北"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(picker.kbmtblDataSel->recordCount(), 1);
    // The keyword box is cleared after a search that found rows.
    EXPECT_TRUE(picker.edtKeyword->text().isEmpty());

    picker.edtKeyword->setText(u"无此人"_s);
    picker.FindStaff();
    EXPECT_EQ(boxes.texts(), (QStringList{u"没有任何员工信息。"_s}));
    // With no match, btnSelect is disabled, and selecting anyway shows a prompt and answers no
    // name.
    EXPECT_FALSE(picker.btnSelect->isEnabled());
    boxes.clear();
    EXPECT_FALSE(picker.SelectStaff());
    EXPECT_EQ(boxes.texts(), (QStringList{u"请先选择您要选定的员工。"_s}));
    EXPECT_TRUE(picker.SelectedName().isEmpty());
}

// A search whose read fails is said once, as a failed read: not also "nothing found", and the
// keyword typed is kept for another try, with the rows shown before it.
TEST_F(DepartmentTest, AFailedStaffSearchIsSaidOnceAndKeepsTheKeyword)
{
    const FakeRoute route = FakeRoute::business(u"GetCompanyStaffKH"_s).where(u"DataAction"_s, u"4"_s);
    using FakeReplyShapes::Kind;
    // A member is chosen by its key and shown by its name: rows without names are no list.
    const std::optional<FakeReplyShapes::Variant> shapes[] = {
        std::nullopt, FakeReplyShapes::Variant{Kind::MissingTable, u"Dataset0"_s, {}},
        FakeReplyShapes::Variant{Kind::MissingField, u"Dataset0"_s, u"Name"_s}};
    // A missing shape means the search is refused; the other two drop the table or its Name field.
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape ? shape->describe().toStdString() : "refused");
        TFrmCompanyStaffSel picker;
        picker.show();
        ASSERT_TRUE(picker.datasel());
        // The rows shown before the search; a failed search must leave this count unchanged.
        const int rows = picker.kbmtblDataSel->recordCount();
        ASSERT_GT(rows, 0);
        if (!shape)
            server.queueReply(route, FakeReplies::result(false));
        else
            server.setReplyFilter([variant = *shape](const FakeRequest &request, const RemoteValue &reply) {
                // Only replies to DataAction 4 are reshaped; the first datasel read had already
                // been served before the filter was set.
                if (request.paramsValue(u"DataAction"_s) != u"4"_s)
                    return reply;
                return FakeReplyShapes::apply(reply, variant);
            });
        boxes.clear();
        // Typed with key clicks, as a user would, so the test checks that the box still holds
        // YG001 afterwards.
        QTest::keyClicks(picker.edtKeyword, u"YG001"_s);
        QTest::mouseClick(picker.btnFind, Qt::LeftButton);
        server.setReplyFilter(nullptr);
        EXPECT_EQ(server.lastRequest().paramsValue(u"SearchText"_s), u"YG001"_s);
        // One query-error box only, with no "nothing found" box as well.
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(picker.edtKeyword->text(), u"YG001"_s);
        EXPECT_EQ(picker.kbmtblDataSel->recordCount(), rows);
    }
}

// ---- the tree itself -------------------------------------------------------------------------

TEST(DepartmentTreeTest, EveryRowIsShownWhateverItsParentSays)
{
    struct Case
    {
        const char *what;
        QList<DepartmentTree::Node> nodes;
        QStringList roots;
        QStringList belowA; // A and the nodes below it, in tree order
    };
    // Each case gives Build an odd parent link: a parent listed after its child, a parent key that
    // matches no row, a row naming itself, a loop, and one key used twice.
    const Case cases[] = {
        {"ParentsListedAfterChildren",
         {{u"C"_s, u"B"_s, u"c"_s}, {u"A"_s, {}, u"a"_s}, {u"B"_s, u"A"_s, u"b"_s}, {u"D"_s, u"A"_s, u"d"_s}},
         {u"A"_s},
         {u"A"_s, u"B"_s, u"C"_s, u"D"_s}},
        {"UnknownParent", {{u"A"_s, {}, u"a"_s}, {u"B"_s, u"GONE"_s, u"b"_s}}, {u"A"_s, u"B"_s}, {u"A"_s}},
        {"OwnParent", {{u"A"_s, u"A"_s, u"a"_s}, {u"B"_s, u"A"_s, u"b"_s}}, {u"A"_s}, {u"A"_s, u"B"_s}},
        // A loop of parents: broken at its first row, the rest hangs below it.
        {"Loop",
         {{u"A"_s, u"C"_s, u"a"_s}, {u"B"_s, u"A"_s, u"b"_s}, {u"C"_s, u"B"_s, u"c"_s}},
         {u"A"_s},
         {u"A"_s, u"B"_s, u"C"_s}},
        {"KeyTwice", {{u"A"_s, {}, u"a"_s}, {u"A"_s, u"A"_s, u"again"_s}}, {u"A"_s}, {u"A"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DepartmentTree tree;
        tree.Build(c.nodes);
        EXPECT_EQ(tree.Roots(), c.roots);
        // A comes first, followed by the nodes below it in tree order; in UnknownParent, B is a
        // separate root and not below A.
        EXPECT_EQ(tree.KeyWithDescendants(u"A"_s), c.belowA);
        // Every distinct row has its item.
        QSet<QString> keys;
        for (const DepartmentTree::Node &node : c.nodes)
            keys.insert(node.key);
        QTreeWidget widget;
        EXPECT_EQ(tree.Fill(&widget).size(), keys.size());
    }
}

// A department or staff member another user deleted since the screen read it: the edit read answers
// its table without a row. The user is told that once, no dialog opens, nothing is sent, and the
// list it was chosen from is read again (without it).
TEST_F(DepartmentScreenTest, ARecordAnotherUserDeletedIsToldAndItsListIsReadAgain)
{
    const struct
    {
        const char *name;
        QAction *TFrmCompanyDepartment::*command;
        QString table;
        QString business;
    } cases[] = {
        {"staff member", &TFrmCompanyDepartment::actEditStaff, u"BCFL"_s, u"GetCompanyStaffKH"_s},
        {"department", &TFrmCompanyDepartment::actEditDepart, u"BCRL"_s, u"GetCompanyDepartMent"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(screen->FocusDepartment(North));
        // For a department the key is North itself; for staff it is the member current after
        // focusing 北区组, whose subtree holds only 北一.
        const QString key = c.table == u"BCRL"_s ? North : screen->kbmtblStaff->asString(u"DocEntry");
        ASSERT_FALSE(key.isEmpty());
        // Deleting from the fake tables makes the next edit read answer its table with no row.
        ASSERT_TRUE(tables->deleteRow(c.table, key));
        server.clearRequests();
        boxes.clear();
        QTest::mouseClick(screen->toolBar->widgetForAction(screen.get()->*c.command), Qt::LeftButton);
        // GoneText is a UTF-16 constant of TFrmRecordDetail, wrapped into a QString for the
        // comparison.
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf16(TFrmRecordDetail::GoneText)});
        EXPECT_EQ(modals.shownCount(), 0);
        // One edit read (DataAction 2), then one list read (DataAction 3) of the same business.
        EXPECT_EQ(requestsOf(c.business, u"2"_s).size(), 1);
        EXPECT_EQ(requestsOf(c.business, u"3"_s).size(), 1);
        EXPECT_EQ(countOf(u"UpdateData"_s), 0);
        MemTable *list = c.table == u"BCRL"_s ? screen->kbmtblDepart : screen->kbmtblStaff;
        // The reread list no longer holds the deleted key.
        EXPECT_FALSE(list->locate(u"DocEntry", key));
    }
}

// The pickers' quick edit of a department or staff member another user deleted: told once, no
// dialog, and the picker's list read again without it.
TEST_F(DepartmentTest, ThePickersQuickEditOfARecordAnotherUserDeletedReadsTheListAgain)
{
    {
        SCOPED_TRACE("department picker");
        TFrmCompanyDepartSel picker;
        ASSERT_TRUE(picker.datasel());
        ASSERT_TRUE(picker.FocusDepartment(North));
        picker.show();
        ASSERT_TRUE(tables->deleteRow(u"BCRL"_s, North));
        server.clearRequests();
        QTest::mouseClick(picker.btnQuickEdit, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf16(TFrmRecordDetail::GoneText)});
        EXPECT_EQ(modals.shownCount(), 0);
        // The department picker rereads its list with DataAction 4, after which 北区组 can no longer
        // be focused.
        EXPECT_EQ(requestsOf(u"GetCompanyDepartMent"_s, u"4"_s).size(), 1);
        EXPECT_FALSE(picker.FocusDepartment(North));
    }
    {
        SCOPED_TRACE("staff picker");
        const QString member = u"S0000003-0000-4000-8000-000000000003"_s;
        TFrmCompanyStaffSel picker;
        ASSERT_TRUE(picker.datasel());
        // locate moves the picker's cursor to 南一, the member that quick edit acts on.
        ASSERT_TRUE(picker.kbmtblDataSel->locate(u"DocEntry", member));
        picker.show();
        ASSERT_TRUE(tables->deleteRow(u"BCFL"_s, member));
        server.clearRequests();
        boxes.clear();
        QTest::mouseClick(picker.btnQuickEdit, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf16(TFrmRecordDetail::GoneText)});
        EXPECT_EQ(modals.shownCount(), 0);
        EXPECT_EQ(requestsOf(u"GetCompanyStaffKH"_s, u"4"_s).size(), 1);
        // The reread list no longer holds 南一.
        EXPECT_FALSE(picker.kbmtblDataSel->locate(u"DocEntry", member));
    }
    // Neither picker wrote anything.
    EXPECT_EQ(countOf(u"UpdateData"_s), 0);
}
