/*
 * Manages the company's departments and their staff in one window, with a department tree on the
 * left and a staff grid on the right. The toolbar and the two context menus carry their own
 * actions but call the same commands. kbmtblDepart, FTree and tvDepart hold the departments,
 * rebuilt together by ShowTree. While ShowTree runs, FShowingTree keeps FocusChanged from loading
 * staff, so each caller loads the staff itself afterwards. Moving the focus in the tree reads the
 * staff of the focused department and of those below it. Adding or editing a department reads the
 * whole list again. Deleting a department or a member removes it from the table held here without
 * reading again.
 */
#include "TFrmCompanyDepartment.h"

#include "CompanyReads.h"
#include "RecordGridView.h"
#include "TFrmCompanyDepartDetail.h"
#include "TFrmCompanyStaff.h"
#include "core/TdmApplicationData.h"
#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QIcon toolbarIcon(int image)
{
    // Toolbar images come from the application data module; without it the actions carry no icon.
    return dmApplicationData ? dmApplicationData->cxmglstToolbar().icon(image) : QIcon();
}

QAction *namedAction(QToolBar *bar, QMenu *menu, int image, const QString &text, const QString &name)
{
    // The action goes to the toolbar when one is given, otherwise to the menu. The object name
    // lets it be found by name.
    QAction *action = bar ? bar->addAction(toolbarIcon(image), text) : menu->addAction(toolbarIcon(image), text);
    action->setObjectName(name);
    return action;
}

// Runs a command with its actions disabled.
template <typename F>
void whileDisabled(std::initializer_list<QAction *> actions, F command)
{
    // The actions are enabled again after the command whatever it did, so a command that returns
    // early, as a failed read does, leaves them usable.
    for (QAction *action : actions)
        action->setEnabled(false);
    command();
    for (QAction *action : actions)
        action->setEnabled(true);
}

} // namespace

TFrmCompanyDepartment::TFrmCompanyDepartment(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmCompanyDepartment"_s);
    setWindowTitle(u"企业部门与员工"_s);
    kbmtblDepart = new MemTable(this);
    kbmtblDepart->setObjectName(u"kbmtblDepart"_s);
    kbmtblStaff = new MemTable(this);
    kbmtblStaff->setObjectName(u"kbmtblStaff"_s);

    using Img = TdmApplicationData;
    // The delete commands are offered only in the context menus, not on the toolbar.
    toolBar = new QToolBar(this);
    toolBar->setObjectName(u"toolBar"_s);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actRefresh = namedAction(toolBar, nullptr, Img::imgRefresh, u"刷新列表"_s, u"refreshAction"_s);
    actAddDepart = namedAction(toolBar, nullptr, Img::imgAdd, u"新增部门"_s, u"addDepartAction"_s);
    actEditDepart = namedAction(toolBar, nullptr, Img::imgEdit, u"修改部门"_s, u"editDepartAction"_s);
    actAddStaff = namedAction(toolBar, nullptr, Img::imgAdd, u"新增员工"_s, u"addStaffAction"_s);
    actEditStaff = namedAction(toolBar, nullptr, Img::imgEdit, u"修改员工"_s, u"editStaffAction"_s);
    actRefreshStaff = namedAction(toolBar, nullptr, Img::imgRefresh, u"刷新员工"_s, u"refreshStaffAction"_s);
    actClose = namedAction(toolBar, nullptr, Img::imgClose, u"关闭"_s, u"closeAction"_s);

    departMenu = new QMenu(this);
    actMenuAddDepart = namedAction(nullptr, departMenu, Img::imgAdd, u"新增部门"_s, u"menuAddDepartAction"_s);
    actMenuEditDepart = namedAction(nullptr, departMenu, Img::imgEdit, u"修改部门"_s, u"menuEditDepartAction"_s);
    actMenuDeleteDepart = namedAction(nullptr, departMenu, Img::imgDelete, u"删除部门"_s, u"menuDeleteDepartAction"_s);
    actMenuRefreshDepart =
        namedAction(nullptr, departMenu, Img::imgRefresh, u"刷新部门列表"_s, u"menuRefreshDepartAction"_s);
    staffMenu = new QMenu(this);
    actMenuAddStaff = namedAction(nullptr, staffMenu, Img::imgAdd, u"新增员工"_s, u"menuAddStaffAction"_s);
    actMenuEditStaff = namedAction(nullptr, staffMenu, Img::imgEdit, u"修改员工"_s, u"menuEditStaffAction"_s);
    actMenuDeleteStaff = namedAction(nullptr, staffMenu, Img::imgDelete, u"删除员工"_s, u"menuDeleteStaffAction"_s);
    actMenuRefreshStaff =
        namedAction(nullptr, staffMenu, Img::imgRefresh, u"刷新员工列表"_s, u"menuRefreshStaffAction"_s);

    // The tree view comes from DepartmentTree, as in the department picker, and both windows fill
    // and search it through the same class.
    tvDepart = DepartmentTree::NewView(this);
    // Only these nine fields are given columns here. The key and DepID, which EditStaff reads, are
    // in the staff table but have no column.
    grdStaff = new RecordGridView(kbmtblStaff,
                                  {{u"DocNum"_s, u"员工编号"_s, 90},
                                   {u"Name"_s, u"员工姓名"_s, 80},
                                   {u"Sex"_s, u"性别"_s, 40},
                                   {u"AreaCode"_s, u"区号"_s, 50},
                                   {u"Telephone"_s, u"电话"_s, 80},
                                   {u"Mobile1"_s, u"手机一"_s, 100},
                                   {u"QQ"_s, u"QQ"_s, 90},
                                   {u"Email"_s, u"电子邮箱"_s, 140},
                                   {u"Address"_s, u"地址"_s, 160}},
                                  this);
    grdStaff->setObjectName(u"staffGrid"_s);
    grdStaff->setEmptyText(u"没有任何员工信息"_s);
    grdStaff->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(actRefresh, &QAction::triggered, this, &TFrmCompanyDepartment::RefreshDepartments);
    connect(actMenuRefreshDepart, &QAction::triggered, this, &TFrmCompanyDepartment::RefreshDepartments);
    connect(actAddDepart, &QAction::triggered, this, &TFrmCompanyDepartment::AddDepartment);
    connect(actMenuAddDepart, &QAction::triggered, this, &TFrmCompanyDepartment::AddDepartment);
    connect(actEditDepart, &QAction::triggered, this, &TFrmCompanyDepartment::EditDepartment);
    connect(actMenuEditDepart, &QAction::triggered, this, &TFrmCompanyDepartment::EditDepartment);
    connect(actMenuDeleteDepart, &QAction::triggered, this, &TFrmCompanyDepartment::DeleteDepartment);
    connect(actAddStaff, &QAction::triggered, this, &TFrmCompanyDepartment::AddStaff);
    connect(actMenuAddStaff, &QAction::triggered, this, &TFrmCompanyDepartment::AddStaff);
    connect(actEditStaff, &QAction::triggered, this, &TFrmCompanyDepartment::EditStaff);
    connect(actMenuEditStaff, &QAction::triggered, this, &TFrmCompanyDepartment::EditStaff);
    connect(actMenuDeleteStaff, &QAction::triggered, this, &TFrmCompanyDepartment::DeleteStaff);
    connect(actRefreshStaff, &QAction::triggered, this, &TFrmCompanyDepartment::RefreshStaff);
    connect(actMenuRefreshStaff, &QAction::triggered, this, &TFrmCompanyDepartment::RefreshStaff);
    connect(actClose, &QAction::triggered, this, &QWidget::close);
    // Moving the focus in the tree reloads the staff; a double click edits the department instead.
    connect(tvDepart, &QTreeWidget::currentItemChanged, this, &TFrmCompanyDepartment::FocusChanged);
    connect(tvDepart, &QTreeWidget::itemDoubleClicked, this, &TFrmCompanyDepartment::EditDepartment);
    // A double click outside any row gives an invalid index and opens nothing.
    connect(grdStaff, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            EditStaff();
    });
    connect(tvDepart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { departMenu->popup(tvDepart->viewport()->mapToGlobal(at)); });
    connect(grdStaff, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { staffMenu->popup(grdStaff->viewport()->mapToGlobal(at)); });

    // The tree starts at 220 pixels, and the grid takes the rest and any extra width.
    auto *split = new QSplitter(this);
    split->addWidget(tvDepart);
    split->addWidget(grdStaff);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 640});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(split, 1);
    resize(900, 520);
    FormCreate();
}

bool TFrmCompanyDepartment::HasDepartments() const
{
    // The table is checked as active before its count is used, so a table not yet filled counts as
    // having no departments.
    return kbmtblDepart->isActive() && kbmtblDepart->recordCount() > 0;
}

bool TFrmCompanyDepartment::HasStaff() const
{
    return kbmtblStaff->isActive() && kbmtblStaff->recordCount() > 0;
}

QString TFrmCompanyDepartment::FocusedDepartment() const
{
    return DepartmentTree::KeyOf(tvDepart->currentItem());
}

bool TFrmCompanyDepartment::FocusDepartment(const QString &key)
{
    return DepartmentTree::Focus(tvDepart, key);
}

void TFrmCompanyDepartment::ShowTree(const QString &focus)
{
    // The focus-change event stays out while the tree is rebuilt; the caller loads the staff.
    FShowingTree = true;
    FTree.Build(*kbmtblDepart);
    FTree.Fill(tvDepart);
    // The previous focus is kept when that department is still in the tree. Otherwise the first
    // top-level one is focused, or none on an empty tree.
    if (!FocusDepartment(focus) && tvDepart->topLevelItemCount() > 0)
        tvDepart->setCurrentItem(tvDepart->topLevelItem(0));
    FShowingTree = false;
}

void TFrmCompanyDepartment::RefreshDepartments()
{
    whileDisabled({actRefresh, actMenuRefreshDepart}, [this] {
        // The focus key is taken before the reload so that ShowTree can restore it; only the two
        // refresh actions are disabled while the request runs.
        const QString focus = FocusedDepartment();
        RemoteValue reply;
        // A department is edited, deleted and given staff by its key.
        if (!CompanyReads::ReadKeyedOrSay(u"GetCompanyDepartMent"_s, {u"DataAction=3"_s, u"ResultDataset=1"_s}, reply,
                                          {{u"Dataset0"_s, {u"DocEntry"_s, u"Name"_s, u"ParentID"_s}}}))
            return;
        CompanyReads::CopyTable(reply, u"Dataset0"_s, *kbmtblDepart);
        ShowTree(focus);
        // With no departments the staff is not read, and kbmtblStaff keeps what it held.
        if (HasDepartments())
            LoadStaff();
    });
}

QStringList TFrmCompanyDepartment::StaffRequestLines() const
{
    QStringList lines{u"DataAction=3"_s};
    // Example: with 销售部 focused and one department below it, keys holds two keys. The lines are
    // then DataAction=3, DepID1=<first key>, DepID2=<second key>, DepCount=2 and ResultDataset=1.
    // The numbering starts at 1, and DepCount equals the number of DepID lines.
    const QStringList keys = FTree.KeyWithDescendants(FocusedDepartment());
    for (qsizetype i = 0; i < keys.size(); ++i)
        lines << u"DepID"_s + QString::number(i + 1) + u'=' + keys[i];
    lines << u"DepCount="_s + QString::number(keys.size()) << u"ResultDataset=1"_s;
    return lines;
}

bool TFrmCompanyDepartment::LoadStaff()
{
    const QStringList lines = StaffRequestLines();
    // The first line and the last two are dropped, keeping only the DepID lines. In the example
    // above, mid(1, 5 - 3) gives the two DepID lines and FpaxparemCount becomes 2.
    FDepPaxParem = lines.mid(1, lines.size() - 3);
    FpaxparemCount = int(FDepPaxParem.size());
    RemoteValue reply;
    // A member is edited and deleted by its key.
    if (!CompanyReads::ReadKeyedOrSay(
            u"GetCompanyStaffKH"_s, lines, reply,
            {{u"Dataset0"_s,
              {u"DocEntry"_s,  u"DocNum"_s,  u"CDocNum"_s, u"Name"_s,    u"Sex"_s,     u"DepID"_s, u"AreaCode"_s,
               u"Telephone"_s, u"ExtsNum"_s, u"Mobile1"_s, u"Mobile2"_s, u"Mobile3"_s, u"QQ"_s,    u"Email"_s,
               u"PostCode"_s,  u"Address"_s, u"Credate"_s, u"CorpID"_s,  u"Status"_s,  u"creMan"_s}}}))
        return false;
    CompanyReads::CopyTable(reply, u"Dataset0"_s, *kbmtblStaff);
    return true;
}

void TFrmCompanyDepartment::FocusChanged()
{
    // Skips the events sent while ShowTree rebuilds the tree, and any change that leaves no
    // current item.
    if (FShowingTree || !tvDepart->currentItem())
        return;
    // The tree takes no clicks while the staff is read. Disabling it drops its focus, which is
    // given back afterwards.
    tvDepart->setEnabled(false);
    LoadStaff();
    tvDepart->setEnabled(true);
    tvDepart->setFocus();
}

void TFrmCompanyDepartment::RefreshStaff()
{
    whileDisabled({actRefreshStaff, actMenuRefreshStaff}, [this] {
        // Without departments there is nothing to ask for, and no request is sent.
        if (HasDepartments())
            LoadStaff();
    });
}

bool TFrmCompanyDepartment::AddDepartment()
{
    TFrmCompanyDepartDetail detail;
    detail.TableAction = TTableAction::TaAppend;
    // A record that could not be read (the user has been told) offers nothing to edit.
    if (!detail.GetDetail())
        return false;
    // The panel is open from the start here, with its box hidden.
    detail.ShowMorePanel(true);
    if (ModalDialogs::exec(detail) != QDialog::Accepted)
        return false;
    // The whole list is read again, so the new department appears in its place in the tree while
    // the focus stays where it was.
    RefreshDepartments();
    return true;
}

bool TFrmCompanyDepartment::EditDepartment()
{
    const QString key = FocusedDepartment();
    // An empty tree or a tree without a focused department gives nothing to edit.
    if (!HasDepartments() || key.isEmpty())
        return false;
    TFrmCompanyDepartDetail detail;
    detail.TableAction = TTableAction::TaEdit;
    detail.pDocEntry = key;
    if (!detail.GetDetail()) {
        // Deleted by another user since the tree was read: the tree is read again.
        if (detail.RecordGone())
            RefreshDepartments();
        return false;
    }
    // The name of the parent the record itself holds, which 保存 keeps: the list's row may be older.
    if (!detail.ParentID().isEmpty())
        detail.SetParentName(FTree.Name(detail.ParentID()));
    detail.ShowMorePanel(true);
    if (ModalDialogs::exec(detail) != QDialog::Accepted)
        return false;
    RefreshDepartments();
    return true;
}

bool TFrmCompanyDepartment::DeleteDepartment()
{
    const QString key = FocusedDepartment();
    if (!HasDepartments() || key.isEmpty())
        return false;
    // The user is asked before anything is sent, and any answer but Yes keeps the department.
    if (MessageBoxes::show(u"信息"_s, u"是否确定删除该部门及其所有员工信息？"_s, QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    // The delete action stays disabled only while the request runs.
    actMenuDeleteDepart->setEnabled(false);
    const bool deleted =
        dmRemoteAccess->UpdateTable({u"DataAction=5"_s, u"DocEntry="_s + key}, u"GetCompanyDepartMent"_s);
    actMenuDeleteDepart->setEnabled(true);
    if (!deleted) {
        // The failure message carries the service telephone number from uConst.
        uTools::ShowInfo(u"删除部门信息失败，请稍后重试或者联系Tollan："_s
                         + QString::fromUtf16(uConst::ServiceTelephone));
        return false;
    }
    // Removed here without a reload: departments below it stay, at the top level.
    if (kbmtblDepart->locate(u"DocEntry", key))
        kbmtblDepart->deleteRecord();
    // An empty key makes ShowTree focus the first top-level department, whose staff is then read.
    ShowTree(QString());
    if (HasDepartments()) {
        LoadStaff();
    } else {
        // With no department left, the staff table is redefined with no fields between
        // disableControls and enableControls, so the deleted department's staff is no longer
        // listed.
        kbmtblStaff->disableControls();
        kbmtblStaff->defineFields({});
        kbmtblStaff->enableControls();
    }
    return true;
}

bool TFrmCompanyDepartment::AddStaff()
{
    // A member must belong to a department, so the command stops with a message when there are no
    // departments.
    if (!HasDepartments()) {
        MessageBoxes::showMessage(u"请先输入部门信息"_s);
        return false;
    }
    const QString department = FocusedDepartment();
    TFrmCompanyStaff detail;
    detail.TableAction = TTableAction::TaAppend;
    if (!detail.GetDetail())
        return false;
    // The new member goes into the department that was focused when the command started, named
    // from the tree.
    detail.SetDepartment(department, FTree.Name(department));
    detail.ShowMorePanel(true);
    if (ModalDialogs::exec(detail) != QDialog::Accepted)
        return false;
    // Only the staff is read again; the tree is unchanged.
    LoadStaff();
    return true;
}

bool TFrmCompanyDepartment::EditStaff()
{
    if (!HasStaff())
        return false;
    TFrmCompanyStaff detail;
    detail.TableAction = TTableAction::TaEdit;
    // The key and the department come from the staff table's current record, the row the grid
    // shows as current.
    const QString key = kbmtblStaff->asString(u"DocEntry");
    detail.DocEntry = key;
    detail.DepID = kbmtblStaff->asString(u"DepID");
    if (!detail.GetDetail()) {
        // Deleted by another user since the list was read: the list is read again.
        if (detail.RecordGone())
            LoadStaff();
        return false;
    }
    detail.ShowMorePanel(true);
    if (ModalDialogs::exec(detail) != QDialog::Accepted)
        return false;
    // The list stays on the member just edited, not on the first row of the reloaded list.
    if (LoadStaff() && kbmtblStaff->locate(u"DocEntry", key))
        grdStaff->followTable();
    return true;
}

bool TFrmCompanyDepartment::DeleteStaff()
{
    if (!HasStaff())
        return false;
    const QString key = kbmtblStaff->asString(u"DocEntry");
    if (MessageBoxes::show(u"信息"_s, u"是否确定删除该员工的信息？"_s, QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    actMenuDeleteStaff->setEnabled(false);
    const bool deleted = dmRemoteAccess->UpdateTable({u"DataAction=5"_s, u"DocEntry="_s + key}, u"GetCompanyStaffKH"_s);
    actMenuDeleteStaff->setEnabled(true);
    if (!deleted) {
        uTools::ShowInfo(u"删除员工信息失败，请稍后重试或者联系Tollan："_s
                         + QString::fromUtf16(uConst::ServiceTelephone));
        return false;
    }
    // The member is removed from the table instead of reading the list again, so the other rows
    // stay as they were read.
    if (kbmtblStaff->locate(u"DocEntry", key))
        kbmtblStaff->deleteRecord();
    return true;
}
