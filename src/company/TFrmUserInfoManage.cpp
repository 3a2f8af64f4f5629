/*
 * Lists the company's log-in users in a grid bound to kbmtblManage and runs the add, edit,
 * password-reset and delete actions on its current record. RefreshList replaces the table from one
 * server read. AddUser and EditUser run a TFrmUserDetail dialog and refresh the list after OK,
 * while DeleteUser removes the local record once the server has deleted the user, with no new
 * read. Each action on a record reads it through ReadRow and stops with a query error when any
 * field it needs was not as read.
 */
#include "TFrmUserInfoManage.h"

#include "CompanyReads.h"
#include "RecordWidgets.h"
#include "TFrmPasswordReset.h"
#include "TFrmUserDetail.h"
#include "UserRules.h"
#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/memtable/ReadRow.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmUserInfoManage::TFrmUserInfoManage(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmUserInfoManage"_s);
    setWindowTitle(u"用户信息管理"_s);
    kbmtblManage = new MemTable(this);
    kbmtblManage->setObjectName(u"kbmtblManage"_s);
    grid = new DataGrid(this);
    grid->setObjectName(u"grid"_s);
    grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumns({
        DataGridColumn::text(u"Name"_s, u"Name"_s, u"登录用户名"_s, 120),
        DataGridColumn::text(u"StaffName"_s, u"StaffName"_s, u"职员名称"_s, 100),
        DataGridColumn::text(u"ShowName"_s, u"ShowName"_s, u"昵称"_s, 120),
        DataGridColumn::text(u"Enabled"_s, u"Enabled"_s, u"是否启用"_s, 70).shows([](const MemRow &row) {
            // A null Enabled shows the same as false.
            return RecordWidgets::YesNoText(!row.isNull(u"Enabled") && row.asBoolean(u"Enabled"));
        }),
        DataGridColumn::text(u"Remark"_s, u"Remark"_s, u"备注"_s, 200),
        DataGridColumn::text(u"DocNum"_s, u"DocNum"_s, u"用户编码"_s, 80).hidden(),
    });
    grid->setTable(kbmtblManage);

    btnAdd = RecordWidgets::Button(this, u"新增用户"_s, u"btnAdd"_s);
    btnEdit = RecordWidgets::Button(this, u"修改用户"_s, u"btnEdit"_s);
    btnRefresh = RecordWidgets::Button(this, u"刷新列表"_s, u"btnRefresh"_s);
    btnReset = RecordWidgets::Button(this, u"重设密码"_s, u"btnReset"_s);
    btnHelp = RecordWidgets::Button(this, u"帮助"_s, u"btnHelp"_s);
    btnHelp->hide();
    btnClose = RecordWidgets::Button(this, u"关闭"_s, u"btnClose"_s);
    connect(btnAdd, &QPushButton::clicked, this, &TFrmUserInfoManage::AddUser);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmUserInfoManage::EditUser);
    connect(btnRefresh, &QPushButton::clicked, this, &TFrmUserInfoManage::RefreshList);
    connect(btnReset, &QPushButton::clicked, this, &TFrmUserInfoManage::ResetPassword);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click edits whichever record is current in the table.
    connect(grid, &DataGrid::cellDoubleClicked, this, [this] { EditUser(); });

    popupMenu = new QMenu(this);
    actPopupAdd = popupMenu->addAction(u"新增"_s, this, &TFrmUserInfoManage::AddUser);
    actPopupEdit = popupMenu->addAction(u"修改"_s, this, &TFrmUserInfoManage::EditUser);
    actPopupRefresh = popupMenu->addAction(u"刷新列表"_s, this, &TFrmUserInfoManage::RefreshList);
    actPopupDelete = popupMenu->addAction(u"删除"_s, this, &TFrmUserInfoManage::DeleteUser);
    // The menu pops up at the click point, mapped from viewport to screen coordinates.
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popupMenu->popup(grid->view()->viewport()->mapToGlobal(at)); });

    auto *toolbar = new QHBoxLayout;
    for (QPushButton *button : {btnAdd, btnEdit, btnRefresh, btnReset, btnHelp})
        toolbar->addWidget(button);
    toolbar->addStretch(1);
    toolbar->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(grid, 1);
    resize(760, 420);
    FormCreate();
}

bool TFrmUserInfoManage::RefreshList()
{
    // The button stays disabled during the read so a second click cannot start another.
    btnRefresh->setEnabled(false);
    RemoteValue reply;
    // Without dmRemoteAccess an empty company key is sent in the list lines.
    const bool read = CompanyReads::ReadOrSay(
        QString::fromUtf16(UserRules::BusinessName),
        UserRules::ListLines(dmRemoteAccess ? dmRemoteAccess->CorpGUID : QString()), reply,
        {{u"Dataset0"_s, {u"DocNum"_s, u"Name"_s, u"StaffName"_s, u"ShowName"_s, u"Enabled"_s, u"Remark"_s}}});
    // After a failed read the table, and so the grid, keeps the last list.
    if (read)
        CompanyReads::CopyTable(reply, u"Dataset0"_s, *kbmtblManage);
    btnRefresh->setEnabled(true);
    return read;
}

bool TFrmUserInfoManage::AddUser()
{
    TFrmUserDetail detail;
    detail.TableAction = TTableAction::TaAppend;
    // A new user needs a password, so the panel is shown here; EditUser hides it.
    detail.SetPasswordPanelVisible(true);
    if (ModalDialogs::exec(detail) != QDialog::Accepted)
        return false;
    // The refresh's own result is not passed on: true only means the user was saved.
    RefreshList();
    return true;
}

bool TFrmUserInfoManage::EditUser()
{
    // An empty table has no current record to edit.
    if (kbmtblManage->isEmpty())
        return false;
    TFrmUserDetail detail;
    detail.TableAction = TTableAction::TaEdit;
    detail.SetPasswordPanelVisible(false);
    // The save sends every one of these back: a row that does not hold them as read opens nothing.
    ReadRow row(*kbmtblManage);
    detail.DocEntry = row.key(u"DocEntry");
    detail.Frgnkey = row.text(u"StaffID");
    detail.edtName->setText(row.text(u"Name"));
    detail.edtShowName->setText(row.text(u"ShowName"));
    detail.btndtStaff->setText(row.text(u"StaffName"));
    detail.mmoRemark->setPlainText(row.text(u"Remark"));
    detail.chkEnabled->setChecked(row.tick(u"Enabled"));
    detail.edtDocNum->setText(row.text(u"DocNum"));
    detail.edtCredate->setText(row.text(u"Credate"));
    // ok is checked only after every field is read, so one bad field anywhere stops the edit
    // before the dialog opens.
    if (!row.ok()) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    // Runs after the name box is filled, since it looks at that text.
    detail.LockAdministratorName();
    if (ModalDialogs::exec(detail) != QDialog::Accepted)
        return false;
    RefreshList();
    return true;
}

bool TFrmUserInfoManage::ResetPassword()
{
    if (kbmtblManage->isEmpty())
        return false;
    TFrmPasswordReset reset;
    ReadRow row(*kbmtblManage);
    reset.docEntry = row.key(u"DocEntry");
    if (!row.ok()) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    // True only when the reset dialog closes with OK.
    return ModalDialogs::exec(reset) == QDialog::Accepted;
}

bool TFrmUserInfoManage::DeleteUser()
{
    if (kbmtblManage->isEmpty())
        return false;
    ReadRow user(*kbmtblManage);
    const QString key = user.key(u"DocEntry");
    const QString name = user.text(u"Name");
    if (!user.ok()) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    // The administrator account is refused before any confirmation is asked.
    if (UserRules::IsAdministrator(name)) {
        MessageBoxes::showMessage(u"不能删除管理员帐号！"_s);
        return false;
    }
    if (MessageBoxes::show(u"信息"_s, QString::fromUtf16(DeleteQuestion), QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    // The delete action is disabled during the server call and enabled again whatever its result.
    actPopupDelete->setEnabled(false);
    // The record current when the delete is sent is bookmarked, so the one removed locally
    // afterwards is the same record.
    const MemBookmark row = kbmtblManage->bookmark();
    const bool deleted =
        dmRemoteAccess
        && dmRemoteAccess->UpdateTable(UserRules::DeleteLines(key), QString::fromUtf16(UserRules::BusinessName));
    actPopupDelete->setEnabled(true);
    if (!deleted) {
        uTools::ShowInfo(u"删除用户信息失败，请稍后重试或者联系Tollan："_s
                         + QString::fromUtf16(uConst::ServiceTelephone));
        return false;
    }
    // When the bookmark can no longer be reached the local record stays, yet the delete still
    // counts as done because the server took it.
    if (kbmtblManage->gotoBookmark(row))
        kbmtblManage->deleteRecord();
    return true;
}
