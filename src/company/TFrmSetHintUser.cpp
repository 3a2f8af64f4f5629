#include "TFrmSetHintUser.h"

#include "CompanyReads.h"
#include "RecordWidgets.h"
#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString BusinessName = QString::fromUtf16(HintRecipients::BusinessName);

} // namespace

TFrmSetHintUser::TFrmSetHintUser(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmSetHintUser"_s);
    setWindowTitle(u"提醒人员设置"_s);
    cbbKind = new QComboBox(this);
    cbbKind->setObjectName(u"cbbKind"_s);
    cbbKind->addItems(HintRecipients::KindNames());
    cbbKind->setCurrentIndex(0);
    grdUser = new QTableWidget(this);
    grdUser->setObjectName(u"grdUser"_s);
    grdUser->setColumnCount(3);
    grdUser->setHorizontalHeaderLabels({u"是否提醒"_s, u"登录账户名"_s, u"对外显示名称"_s});
    grdUser->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUser->setSelectionMode(QAbstractItemView::SingleSelection);
    grdUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUser->verticalHeader()->setVisible(false);
    grdUser->horizontalHeader()->setStretchLastSection(true);
    grdUser->setColumnWidth(0, 70);
    grdUser->setColumnWidth(1, 160);
    btnSave = RecordWidgets::Button(this, u"保存"_s, u"btnSave"_s);
    btnCancel = RecordWidgets::Button(this, u"取消"_s, u"btnCancel"_s);
    btnClose = RecordWidgets::Button(this, u"关闭"_s, u"btnClose"_s);

    connect(cbbKind, &QComboBox::activated, this, &TFrmSetHintUser::cbbKindChange);
    connect(grdUser, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (FShowing || item->column() != 0)
            return;
        FRecipients.SetTicked(item->row(), item->checkState() == Qt::Checked);
        SetEditing(true);
    });
    connect(btnSave, &QPushButton::clicked, this, &TFrmSetHintUser::SaveRecipients);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmSetHintUser::LoadRecipients);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(u"提醒类别"_s, this));
    top->addWidget(cbbKind);
    top->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdUser, 1);
    layout->addLayout(bottom);
    resize(520, 420);
    SetEditing(false);
    FormCreate();
}

void TFrmSetHintUser::SetEditing(bool editing)
{
    btnSave->setVisible(editing);
    btnCancel->setVisible(editing);
}

void TFrmSetHintUser::cbbKindChange()
{
    LoadRecipients();
}

bool TFrmSetHintUser::LoadRecipients()
{
    const bool wasEditing = !btnSave->isHidden();
    SetEditing(false);
    const int kind = cbbKind->currentIndex();
    RemoteValue reply;
    // The users' keys and the recipients decide what a save adds and removes. A user without a key
    // could be ticked but never saved: such a list is a failed read, not one that reports a save
    // of that tick as done.
    bool read = CompanyReads::ReadKeyedOrSay(
        BusinessName, HintRecipients::LoadLines(kind), reply,
        {{u"Dataset0"_s, {u"DocEntry"_s, u"LoginName"_s, u"ShowName"_s}}, {u"Dataset1"_s, {u"UserGUID"_s}}});
    if (read) {
        MemTable users;
        MemTable recipients;
        CompanyReads::CopyTable(reply, u"Dataset0"_s, users);
        CompanyReads::CopyTable(reply, u"Dataset1"_s, recipients);
        read = FRecipients.Load(users, recipients);
        if (!read)
            TdmRemoteAccess::ShowQueryError();
    }
    if (!read) {
        // The ticks shown belong to the kind read last: the list names that kind again, so that they
        // are never saved under another. Without one, nothing is left to edit.
        if (FLoadedKind >= 0) {
            cbbKind->setCurrentIndex(FLoadedKind);
            SetEditing(wasEditing);
        } else {
            FRecipients.Clear();
            ShowUsers();
        }
        return false;
    }
    FLoadedKind = kind;
    ShowUsers();
    return true;
}

void TFrmSetHintUser::ShowUsers()
{
    FShowing = true;
    grdUser->setRowCount(0);
    grdUser->setRowCount(FRecipients.Count());
    int position = 0;
    for (const HintRecipients::User &user : FRecipients.Users()) {
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(user.ticked ? Qt::Checked : Qt::Unchecked);
        grdUser->setItem(position, 0, tick);
        grdUser->setItem(position, 1, new QTableWidgetItem(user.loginName));
        grdUser->setItem(position, 2, new QTableWidgetItem(user.showName));
        ++position;
    }
    if (position > 0)
        grdUser->setCurrentCell(0, 0);
    grdUser->setEnabled(FLoadedKind >= 0);
    FShowing = false;
}

void TFrmSetHintUser::SetTicked(int row, bool ticked)
{
    if (QTableWidgetItem *item = grdUser->item(row, 0))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool TFrmSetHintUser::SaveRecipients()
{
    if (FLoadedKind < 0)
        return false; // nothing was read that a save could compare with
    // The ticks are taken as each box changes, so no edit is left pending here.
    const QStringList lines = FRecipients.SaveLines(FLoadedKind);
    if (!lines.isEmpty()) {
        RemoteValue reply;
        if (!CompanyReads::ReadOrSay(BusinessName, lines, reply))
            return false; // the ticks and the buttons stay for another try
        FRecipients.Saved();
    }
    uTools::ShowInfo(u"保存成功！"_s);
    SetEditing(false);
    return true;
}
