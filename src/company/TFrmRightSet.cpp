#include "TFrmRightSet.h"

#include "CompanyReads.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/memtable/ReadRow.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString BusinessName = QString::fromUtf16(RightsTree::BusinessName);

Qt::CheckState StateOf(int check)
{
    switch (check) {
    case RightsTree::Checked:
        return Qt::Checked;
    case RightsTree::Grayed:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

// A read that did not hold what the screen shows and saves: told as any failed read.
bool ReadFailed()
{
    TdmRemoteAccess::ShowQueryError();
    return false;
}

QString Text(const MemTable &table, const MemRow &row, QStringView field)
{
    const int index = table.findField(field);
    return index >= 0 ? row.asString(index) : QString();
}

} // namespace

TFrmRightSet::TFrmRightSet(QWidget *parent)
    : TFrmBase(parent, Style::MdiChild)
{
    setObjectName(u"FrmRightSet"_s);
    setWindowTitle(u"权限管理"_s);
    kUserList = new MemTable(this);
    kUserList->setObjectName(u"kUserList"_s);

    tbMain = new QToolBar(this);
    tbMain->setObjectName(u"tbMain"_s);
    actEdit = tbMain->addAction(u"编辑权限"_s, this, &TFrmRightSet::EditRights);
    actSave = tbMain->addAction(u"保存权限"_s, this, &TFrmRightSet::SaveRights);
    actCancel = tbMain->addAction(u"取消编辑"_s, this, &TFrmRightSet::CancelEdit);
    // The tree's own commands are laid out on a toolbar that stays hidden.
    tbTree = new QToolBar(this);
    tbTree->setObjectName(u"tbTree"_s);
    actExpand = tbTree->addAction(u"权限展开"_s, this, &TFrmRightSet::ExpandAll);
    actCollapse = tbTree->addAction(u"权限收缩"_s, this, &TFrmRightSet::CollapseAll);
    actSelectAll = tbTree->addAction(u"全选"_s, this, &TFrmRightSet::SelectAllRights);
    actInvert = tbTree->addAction(u"反选"_s, this, &TFrmRightSet::InvertRights);
    actCopy = tbTree->addAction(u"复制权限"_s, this, &TFrmRightSet::CopyRights);
    actPaste = tbTree->addAction(u"粘贴权限"_s, this, &TFrmRightSet::PasteRights);
    tbTree->hide();

    grdUser = new QTableWidget(this);
    grdUser->setObjectName(u"grdUser"_s);
    grdUser->setColumnCount(2);
    grdUser->setHorizontalHeaderLabels({u"用户名"_s, u"员工姓名"_s});
    grdUser->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUser->setSelectionMode(QAbstractItemView::SingleSelection);
    grdUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUser->verticalHeader()->setVisible(false);
    grdUser->horizontalHeader()->setStretchLastSection(true);
    connect(grdUser, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!FShowing)
            SelectUser(row);
    });

    tvRight = new QTreeWidget(this);
    tvRight->setObjectName(u"tvRight"_s);
    tvRight->setColumnCount(1);
    tvRight->setHeaderLabels({u"权限"_s});
    connect(tvRight, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        if (FShowing || !FEditing)
            return;
        const int node = FItems.indexOf(item);
        if (node >= 0)
            SetNodeCheck(node, item->checkState(0) == Qt::Checked);
    });

    auto *split = new QSplitter(this);
    split->addWidget(grdUser);
    split->addWidget(tvRight);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tbMain);
    layout->addWidget(tbTree);
    layout->addWidget(split, 1);
    resize(820, 560);
    SetEditing(false);
    actPaste->setEnabled(false);
    FormCreate();
}

QString TFrmRightSet::UserField(int row, QStringView field) const
{
    if (row < 0 || row >= kUserList->recordCount())
        return {};
    return Text(*kUserList, kUserList->row(row), field);
}

QString TFrmRightSet::SelectedUserKey() const
{
    return UserField(FUserRow, u"DocEntry");
}

bool TFrmRightSet::FormOpen()
{
    if (!LoadUsers())
        return false;
    return LoadRights();
}

bool TFrmRightSet::LoadUsers()
{
    RemoteValue reply;
    if (!CompanyReads::ReadOrSay(BusinessName, RightsTree::UsersLines(), reply,
                                 {{u"Dataset0"_s, {u"showname"_s, u"StaffName"_s}}}))
        return false;
    CompanyReads::CopyTable(reply, u"Dataset0"_s, *kUserList);
    FShowing = true;
    grdUser->setRowCount(kUserList->recordCount());
    for (int row = 0; row < kUserList->recordCount(); ++row) {
        grdUser->setItem(row, 0, new QTableWidgetItem(UserField(row, u"showname")));
        grdUser->setItem(row, 1, new QTableWidgetItem(UserField(row, u"StaffName")));
    }
    FUserRow = kUserList->isEmpty() ? -1 : 0;
    if (FUserRow >= 0)
        grdUser->setCurrentCell(0, 0);
    FShowing = false;
    actEdit->setEnabled(RightsShown());
    return true;
}

bool TFrmRightSet::LoadRights()
{
    if (FUserRow < 0)
        return false;
    // The tree shown belongs to nobody until this user's rights are in: editing, copying and saving
    // wait for them. The rights are read and saved under the user's key.
    ReadRow user(*kUserList, FUserRow);
    const QString userKey = user.key(u"DocEntry");
    FRightsUserKey.clear();
    SetEditing(false);
    if (!user.ok())
        return ReadFailed();
    RemoteValue reply;
    if (!CompanyReads::ReadOrSay(BusinessName, RightsTree::RightsLines(userKey), reply,
                                 {{u"Dataset0"_s, {u"DocEntry"_s, u"Name"_s, u"ParentID"_s}},
                                  {u"Dataset1"_s, {u"DocEntry"_s, u"Name"_s, u"DaGupID"_s, u"sele"_s}}}))
        return false;
    // The user went on to another user while this read waited: that user's read shows its own rights.
    if (SelectedUserKey() != userKey)
        return false;
    MemTable groups;
    MemTable rights;
    CompanyReads::CopyTable(reply, u"Dataset0"_s, groups);
    CompanyReads::CopyTable(reply, u"Dataset1"_s, rights);
    // A save sends every right by its key with its tick: each row must hold them as read. A tick
    // that reads as no number would show as not granted, and a save would take it away; an empty
    // one is not granted. The read lists every group and every right, granted or not: a reply
    // without either is not "nothing granted" but a read that did not hold them. A group's parent
    // (the root has its own key) and a right's group are keys: without them the rights could not be
    // placed, the tree would show none, and a save would take every right away.
    if (groups.isEmpty() || rights.isEmpty())
        return ReadFailed();
    QList<RightsTree::GroupRow> groupRows;
    groupRows.reserve(groups.recordCount());
    for (int position = 0; position < groups.recordCount(); ++position) {
        ReadRow row(groups, position);
        groupRows.append({row.key(u"DocEntry"), row.text(u"Name"), row.key(u"ParentID")});
        if (!row.ok())
            return ReadFailed();
    }
    QList<RightsTree::RightRow> rightRows;
    rightRows.reserve(rights.recordCount());
    for (int position = 0; position < rights.recordCount(); ++position) {
        ReadRow row(rights, position);
        const QString key = row.key(u"DocEntry");
        const QString name = row.text(u"Name");
        const QString group = row.key(u"DaGupID");
        const qint64 sele = row.whole(u"sele");
        if (!row.ok() || sele < std::numeric_limits<int>::min() || sele > std::numeric_limits<int>::max())
            return ReadFailed();
        rightRows.append({key, name, group, int(sele)});
    }
    // Rows that are all there can still place no right under the groups shown (the shown top group
    // missing, a list cut short): the tree would be empty and a save would take every right away.
    RightsTree placed;
    placed.Build(groupRows, rightRows);
    const QList<RightsTree::Node> &nodes = placed.Nodes();
    if (std::none_of(nodes.cbegin(), nodes.cend(),
                     [](const RightsTree::Node &node) { return node.kind == RightsTree::Right; }))
        return ReadFailed();
    ShowRights(groupRows, rightRows);
    FRightsUserKey = userKey;
    SetEditing(false);
    return true;
}

void TFrmRightSet::ShowRights(const QList<RightsTree::GroupRow> &groups, const QList<RightsTree::RightRow> &rights)
{
    FTree.Build(groups, rights);
    ShowTree();
}

void TFrmRightSet::SelectUser(int row)
{
    if (FEditing || row < 0 || row >= kUserList->recordCount() || row == FUserRow)
        return;
    FUserRow = row;
    FShowing = true;
    grdUser->setCurrentCell(row, 0);
    FShowing = false;
    LoadRights();
}

void TFrmRightSet::ShowTree()
{
    FShowing = true;
    tvRight->setUpdatesEnabled(false);
    tvRight->clear();
    const QList<RightsTree::Node> &nodes = FTree.Nodes();
    FItems = QList<QTreeWidgetItem *>(nodes.size(), nullptr);
    for (const int node : FTree.TreeOrder()) {
        const RightsTree::Node &n = nodes[node];
        auto *item = n.parent >= 0 ? new QTreeWidgetItem(FItems[n.parent]) : new QTreeWidgetItem(tvRight);
        item->setText(0, n.name);
        if (n.kind == RightsTree::Group)
            item->setForeground(0, QColor(Qt::blue));
        FItems[node] = item;
    }
    FShowing = false;
    ShowChecks();
    tvRight->expandAll();
    tvRight->setUpdatesEnabled(true);
}

void TFrmRightSet::ShowChecks()
{
    FShowing = true;
    const QList<RightsTree::Node> &nodes = FTree.Nodes();
    for (int node = 0; node < FItems.size(); ++node) {
        QTreeWidgetItem *item = FItems[node];
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (FEditing)
            flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        item->setCheckState(0, StateOf(nodes[node].check));
    }
    FShowing = false;
}

QTreeWidgetItem *TFrmRightSet::ItemOf(int node) const
{
    return node >= 0 && node < FItems.size() ? FItems[node] : nullptr;
}

void TFrmRightSet::SetEditing(bool editing)
{
    FEditing = editing;
    actEdit->setEnabled(!editing && RightsShown());
    actSave->setEnabled(editing);
    actCancel->setEnabled(editing);
    grdUser->setEnabled(!editing);
    actSelectAll->setEnabled(editing);
    actInvert->setEnabled(editing);
    actCopy->setEnabled(!editing && RightsShown());
    actPaste->setEnabled(editing && FHasCopy);
    ShowChecks();
}

bool TFrmRightSet::RightsShown() const
{
    return FUserRow >= 0 && !FRightsUserKey.isEmpty() && FRightsUserKey == SelectedUserKey();
}

void TFrmRightSet::EditRights()
{
    if (!RightsShown())
        return;
    SetEditing(true);
}

bool TFrmRightSet::SaveRights()
{
    // The ticks are saved only for the user whose rights they were read as.
    if (!FEditing || !RightsShown())
        return false;
    actSave->setEnabled(false);
    RemoteValue reply;
    if (!CompanyReads::ReadOrSay(BusinessName, FTree.SaveLines(FRightsUserKey), reply)) {
        // The ticks were not saved: the screen stays in editing so that they are not taken for saved.
        actSave->setEnabled(true);
        return false;
    }
    SetEditing(false);
    grdUser->setFocus();
    MessageBoxes::showMessage(QString::fromUtf16(SavedText));
    return true;
}

void TFrmRightSet::CancelEdit()
{
    SetEditing(false);
    grdUser->setFocus();
    LoadRights();
}

void TFrmRightSet::ExpandAll()
{
    tvRight->expandAll();
}

void TFrmRightSet::CollapseAll()
{
    tvRight->collapseAll();
}

void TFrmRightSet::SelectAllRights()
{
    if (!FEditing)
        return;
    FTree.SelectAll();
    ShowChecks();
}

void TFrmRightSet::InvertRights()
{
    if (!FEditing)
        return;
    FTree.Invert();
    ShowChecks();
}

void TFrmRightSet::CopyRights()
{
    if (!RightsShown())
        return;
    FRightCopy = FTree.RightChecks();
    FHasCopy = true;
    FRightFromUser = UserField(FUserRow, u"StaffName");
    FRightFromUserDoc = SelectedUserKey();
    actPaste->setEnabled(FEditing);
}

bool TFrmRightSet::PasteRights()
{
    if (!FHasCopy || !FEditing)
        return false;
    if (FRightFromUserDoc == SelectedUserKey()) {
        MessageBoxes::showMessage(QString::fromUtf16(CopyToSelfText));
        return false;
    }
    const QString question =
        u"是否要把 "_s + FRightFromUser + u" 权限复制到 "_s + UserField(FUserRow, u"StaffName") + u"？"_s;
    if (MessageBoxes::show(u" 询问 "_s, question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    FTree.PasteRightChecks(FRightCopy);
    ShowChecks();
    return true;
}

void TFrmRightSet::SetNodeCheck(int node, bool checked)
{
    if (!FEditing)
        return;
    FTree.SetCheck(node, checked ? RightsTree::Checked : RightsTree::Unchecked);
    ShowChecks();
}
