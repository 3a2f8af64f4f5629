#include "TFrmCompanyDepartSel.h"

#include "CompanyReads.h"
#include "RecordWidgets.h"
#include "TFrmCompanyDepartDetail.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmCompanyDepartSel::TFrmCompanyDepartSel(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmCompanyDepartSel"_s);
    setWindowTitle(u"部门选择"_s);
    kbmtblDataSel = new MemTable(this);
    kbmtblDataSel->setObjectName(u"kbmtblDataSel"_s);

    tvDepart = new QTreeWidget(this);
    tvDepart->setObjectName(u"departTree"_s);
    tvDepart->setHeaderLabels({u"部门名称"_s});
    tvDepart->setContextMenuPolicy(Qt::CustomContextMenu);
    tvDepart->installEventFilter(this);
    btnSelect = RecordWidgets::Button(this, u"选定部门"_s, u"selectButton"_s);
    btnQuickAdd = RecordWidgets::Button(this, u"快速新建部门"_s, u"quickAddButton"_s);
    btnQuickEdit = RecordWidgets::Button(this, u"快速修改部门"_s, u"quickEditButton"_s);
    btnCancel = RecordWidgets::Button(this, u"取消"_s, u"cancelButton"_s);
    popupMenu = new QMenu(this);
    actEdit = popupMenu->addAction(u"修改"_s);
    actEdit->setObjectName(u"popupEditAction"_s);
    btnSelect->setEnabled(false);

    const bool granted = CompanyReads::Granted(QString::fromUtf16(CompanyReads::RightStaff));
    btnQuickAdd->setVisible(granted);
    btnQuickEdit->setVisible(granted);
    actEdit->setVisible(granted);

    connect(btnSelect, &QPushButton::clicked, this, &TFrmCompanyDepartSel::SelectDepartment);
    connect(tvDepart, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (btnSelect->isEnabled())
            SelectDepartment();
    });
    connect(btnQuickAdd, &QPushButton::clicked, this, &TFrmCompanyDepartSel::QuickAdd);
    connect(btnQuickEdit, &QPushButton::clicked, this, &TFrmCompanyDepartSel::QuickEdit);
    connect(actEdit, &QAction::triggered, this, &TFrmCompanyDepartSel::QuickEdit);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tvDepart, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (actEdit->isVisible())
            popupMenu->popup(tvDepart->viewport()->mapToGlobal(at));
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnQuickAdd);
    buttons->addWidget(btnQuickEdit);
    buttons->addStretch(1);
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tvDepart, 1);
    layout->addLayout(buttons);
    resize(380, 460);
    FormCreate();
}

void TFrmCompanyDepartSel::HideQuickButtons()
{
    btnQuickAdd->setVisible(false);
    btnQuickEdit->setVisible(false);
    actEdit->setVisible(false);
}

bool TFrmCompanyDepartSel::datasel()
{
    RemoteValue reply;
    if (!CompanyReads::ReadOrSay(u"GetCompanyDepartMent"_s, {u"DataAction=4"_s, u"ResultDataset=1"_s}, reply))
        return false;
    CompanyReads::CopyTable(reply, u"Dataset0"_s, *kbmtblDataSel);
    FTree.Build(*kbmtblDataSel, true);
    FTree.Fill(tvDepart);
    if (tvDepart->topLevelItemCount() > 0)
        tvDepart->setCurrentItem(tvDepart->topLevelItem(0));
    btnSelect->setEnabled(!FTree.IsEmpty());
    return true;
}

QString TFrmCompanyDepartSel::FocusedKey() const
{
    return DepartmentTree::KeyOf(tvDepart->currentItem());
}

bool TFrmCompanyDepartSel::FocusDepartment(const QString &key)
{
    const QList<QTreeWidgetItem *> items = tvDepart->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive);
    for (QTreeWidgetItem *item : items) {
        if (DepartmentTree::KeyOf(item) == key) {
            tvDepart->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

bool TFrmCompanyDepartSel::SelectDepartment()
{
    const QString key = FocusedKey();
    if (key.isEmpty())
        return false;
    if (IsSelParent && FTree.IsAtOrBelow(key, DoNotSelID)) {
        MessageBoxes::showMessage(QString::fromUtf16(RefusedParentText));
        return false;
    }
    PDepid = key;
    PDepName = FTree.Name(key);
    accept();
    return true;
}

bool TFrmCompanyDepartSel::QuickAdd()
{
    TFrmCompanyDepartDetail detail;
    detail.TableAction = TTableAction::TaAppend;
    detail.GetDetail();
    if (ModalDialogs::exec(detail) != QDialog::Accepted)
        return false;
    datasel();
    return true;
}

bool TFrmCompanyDepartSel::QuickEdit()
{
    const QString key = FocusedKey();
    if (key.isEmpty())
        return false;
    TFrmCompanyDepartDetail detail;
    detail.TableAction = TTableAction::TaEdit;
    detail.pDocEntry = key;
    detail.GetDetail();
    if (!detail.ParentID().isEmpty())
        detail.SetParentName(FTree.Name(FTree.ParentOf(key)));
    if (ModalDialogs::exec(detail) != QDialog::Accepted)
        return false;
    datasel();
    FocusDepartment(key);
    return true;
}

bool TFrmCompanyDepartSel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tvDepart && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && btnSelect->isEnabled()) {
            SelectDepartment();
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}
