/*
 * Shows the company's departments as a tree and lets the user take one, returning its key and name
 * in PDepid and PDepName with an OK close. datasel must run before the dialog opens. It reads the
 * list into kbmtblDataSel, builds FTree from it and fills tvDepart, and leaves 选定部门 disabled when
 * there is nothing to pick. The select button, a double click and Enter on the tree all go through
 * SelectDepartment, which applies the parent rule set by IsSelParent and DoNotSelID. The quick
 * buttons open the department dialog and read the tree again after a save.
 */
#include "TFrmCompanyDepartSel.h"

#include "CompanyReads.h"
#include "PickerButtons.h"
#include "TFrmCompanyDepartDetail.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QAction>
#include <QHeaderView>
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

    tvDepart = DepartmentTree::NewView(this);
    tvDepart->installEventFilter(this);
    // PickerButtons builds the button row, the popup and its edit action; the members keep
    // pointers to them.
    const PickerButtons picker(this, tvDepart, {u"选定部门"_s, u"快速新建部门"_s, u"快速修改部门"_s, u"修改"_s});
    btnSelect = picker.select;
    btnQuickAdd = picker.quickAdd;
    btnQuickEdit = picker.quickEdit;
    btnCancel = picker.cancel;
    popupMenu = picker.popup;
    actEdit = picker.edit;

    connect(btnSelect, &QPushButton::clicked, this, &TFrmCompanyDepartSel::SelectDepartment);
    // A double click on an empty tree does nothing, as the disabled select button would.
    connect(tvDepart, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (btnSelect->isEnabled())
            SelectDepartment();
    });
    connect(btnQuickAdd, &QPushButton::clicked, this, &TFrmCompanyDepartSel::QuickAdd);
    connect(btnQuickEdit, &QPushButton::clicked, this, &TFrmCompanyDepartSel::QuickEdit);
    connect(actEdit, &QAction::triggered, this, &TFrmCompanyDepartSel::QuickEdit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tvDepart, 1);
    layout->addLayout(picker.Row());
    resize(380, 460);
    FormCreate();
}

void TFrmCompanyDepartSel::HideQuickButtons()
{
    btnQuickAdd->setVisible(false);
    btnQuickEdit->setVisible(false);
    // The popup's edit action is hidden too, so no path to QuickEdit is left.
    actEdit->setVisible(false);
}

bool TFrmCompanyDepartSel::datasel()
{
    RemoteValue reply;
    // The tree is built from these fields; a department without its key could only be chosen as none.
    if (!CompanyReads::ReadKeyedOrSay(u"GetCompanyDepartMent"_s, {u"DataAction=4"_s, u"ResultDataset=1"_s}, reply,
                                      {{u"Dataset0"_s, {u"DocEntry"_s, u"Name"_s, u"ParentID"_s}}}))
        return false;
    CompanyReads::CopyTable(reply, u"Dataset0"_s, *kbmtblDataSel);
    FTree.Build(*kbmtblDataSel, true);
    FTree.Fill(tvDepart);
    // The first top-level department is focused, so Enter or 选定部门 has a target at once.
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
    return DepartmentTree::Focus(tvDepart, key);
}

bool TFrmCompanyDepartSel::SelectDepartment()
{
    const QString key = FocusedKey();
    if (key.isEmpty())
        return false;
    // Example: with DoNotSelID the key of 销售部, choosing 销售部 or any department below it shows the
    // message and keeps the picker open. Choosing the parent of 销售部 or one of its siblings is
    // accepted.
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
    // A detail whose read failed (already said) would have nothing to edit.
    if (!detail.GetDetail())
        return false;
    if (ModalDialogs::exec(detail) != QDialog::Accepted)
        return false;
    // The new department is in the tree after the read, but the focus goes back to the first
    // top-level one.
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
    if (!detail.GetDetail()) {
        // Deleted by another user since the tree was read: the tree is read again.
        if (detail.RecordGone())
            datasel();
        return false;
    }
    // The name of the parent the record itself holds, which 保存 keeps: the list's row may be older.
    if (!detail.ParentID().isEmpty())
        detail.SetParentName(FTree.Name(detail.ParentID()));
    if (ModalDialogs::exec(detail) != QDialog::Accepted)
        return false;
    // Reading again refills the tree and focuses the first department, so the edited one is
    // focused again by its key.
    datasel();
    FocusDepartment(key);
    return true;
}

bool TFrmCompanyDepartSel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tvDepart && PickerButtons::IsEnter(event) && btnSelect->isEnabled()) {
        SelectDepartment();
        return true;
    }
    return TFrmBase::eventFilter(watched, event);
}
