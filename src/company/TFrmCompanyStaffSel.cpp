/*
 * Lets the user pick one staff member from a list read from the server, and add or edit members on
 * the spot through TFrmCompanyStaff. Every list read goes through datasel, whose request depends
 * on FSelKind: 1 sends no filter, 2 adds the trimmed keyword, and 3 adds id as DocEntry. Choosing
 * a row stores its key in id and its name in FSelectedName, then accepts the dialog. Quick add and
 * quick edit read the list again after the detail form is saved.
 */
#include "TFrmCompanyStaffSel.h"

#include "CompanyReads.h"
#include "PickerButtons.h"
#include "RecordGridView.h"
#include "RecordWidgets.h"
#include "TFrmCompanyStaff.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/memtable/ReadRow.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmCompanyStaffSel::TFrmCompanyStaffSel(QWidget *parent)
    : TFrmBase(parent, Style::Dialog)
{
    setObjectName(u"FrmCompanyStaffSel"_s);
    setWindowTitle(u"选择员工"_s);
    // Holds the rows shown in the grid. SelectStaff and QuickEdit act on its current row.
    kbmtblDataSel = new MemTable(this);
    kbmtblDataSel->setObjectName(u"kbmtblDataSel"_s);

    edtKeyword = RecordWidgets::LineEdit(this, u"keywordEdit"_s, 20);
    edtKeyword->setToolTip(u"请输入要查找员工编号或者员工姓名。"_s);
    btnFind = RecordWidgets::Button(this, u"查找员工"_s, u"findButton"_s);
    grid = new RecordGridView(kbmtblDataSel,
                              {{u"Name"_s, u"员工姓名"_s, 100},
                               {u"AreaCode"_s, u"区号"_s, 60},
                               {u"Telephone"_s, u"电话"_s, 100},
                               {u"ExtsNum"_s, u"分机号"_s, 60},
                               {u"Mobile1"_s, u"手机"_s, 110}},
                              this);
    grid->setObjectName(u"staffGrid"_s);
    grid->setEmptyText(u"没有职员信息"_s);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->installEventFilter(this);
    const PickerButtons picker(this, grid, {u"选定员工"_s, u"快速新增员工"_s, u"快速修改员工"_s, u"修改员工信息"_s});
    btnSelect = picker.select;
    btnQuickAdd = picker.quickAdd;
    btnQuickEdit = picker.quickEdit;
    btnCancel = picker.cancel;
    popupMenu = picker.popup;
    actEdit = picker.edit;

    connect(btnFind, &QPushButton::clicked, this, &TFrmCompanyStaffSel::FindStaff);
    // Enter in the keyword box only moves focus to the find button; the search itself runs from
    // the button. qOverload<> selects the setFocus that takes no arguments.
    connect(edtKeyword, &QLineEdit::returnPressed, btnFind, qOverload<>(&QWidget::setFocus));
    connect(btnSelect, &QPushButton::clicked, this, &TFrmCompanyStaffSel::SelectStaff);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click counts only on a real row and only while selecting is enabled, the same
        // rule eventFilter applies to Enter.
        if (index.isValid() && btnSelect->isEnabled())
            SelectStaff();
    });
    connect(btnQuickAdd, &QPushButton::clicked, this, &TFrmCompanyStaffSel::QuickAdd);
    connect(btnQuickEdit, &QPushButton::clicked, this, &TFrmCompanyStaffSel::QuickEdit);
    connect(actEdit, &QAction::triggered, this, &TFrmCompanyStaffSel::QuickEdit);

    auto *search = new QHBoxLayout;
    auto *keywordForm = new QFormLayout;
    keywordForm->addRow(u"关键字（员工编号/姓名）："_s, edtKeyword);
    search->addLayout(keywordForm, 1);
    search->addWidget(btnFind);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grid, 1);
    layout->addLayout(picker.Row());
    resize(560, 420);
    FormCreate();
}

bool TFrmCompanyStaffSel::HasRows() const
{
    // An inactive table, as before any read, counts as having no rows.
    return kbmtblDataSel->isActive() && kbmtblDataSel->recordCount() > 0;
}

bool TFrmCompanyStaffSel::datasel()
{
    QStringList lines{u"DataAction=4"_s, u"SelKind="_s + FSelKind};
    if (FSelKind == u"2")
        lines << u"SearchText="_s + edtKeyword->text().trimmed();
    else if (FSelKind == u"3")
        lines << u"DocEntry="_s + id;
    lines << u"ResultDataset=1"_s;
    // A list asked for while this one waits (another search) is the one shown.
    const quint64 read = ++FReads;
    RemoteValue reply;
    // A member is chosen by its key and shown by its name; a row without its key could only be
    // chosen as none.
    if (!CompanyReads::ReadKeyedOrSay(u"GetCompanyStaffKH"_s, lines, reply,
                                      {{u"Dataset0"_s, {u"DocEntry"_s, u"Name"_s}}})
        || read != FReads)
        return false;
    // Only the newest read gets here. For example, if reads 5 and 6 were both waiting and reply 5
    // arrives with FReads at 6, false is returned and the table keeps its rows. Selecting is then
    // enabled only if the new list has rows.
    CompanyReads::CopyTable(reply, u"Dataset0"_s, *kbmtblDataSel);
    btnSelect->setEnabled(HasRows());
    return true;
}

void TFrmCompanyStaffSel::FindStaff()
{
    // The find button stays disabled during the read, so the same search cannot start again
    // meanwhile.
    btnFind->setEnabled(false);
    // An empty keyword asks with kind 1, which sends no search text. Any other keyword asks with
    // kind 2 and the trimmed text.
    FSelKind = edtKeyword->text().trimmed().isEmpty() ? u"1"_s : u"2"_s;
    const bool read = datasel();
    btnFind->setEnabled(true);
    // A search that failed has been told and shows the rows before it: its keyword stays to try again.
    if (!read)
        return;
    if (HasRows()) {
        // A search that found rows clears its keyword and moves to the grid. One that found none
        // keeps the keyword so it can be corrected.
        edtKeyword->clear();
        grid->setFocus();
    } else {
        MessageBoxes::showMessage(QString::fromUtf16(NoStaffText));
        edtKeyword->setFocus();
    }
}

bool TFrmCompanyStaffSel::SelectStaff()
{
    if (!HasRows()) {
        MessageBoxes::showMessage(QString::fromUtf16(ChooseFirstText));
        return false;
    }
    // If reading the key or the name of the current row fails, row.ok() reports it, the error is
    // shown and the dialog stays open.
    ReadRow row(*kbmtblDataSel);
    const QString key = row.key(u"DocEntry");
    const QString name = row.text(u"Name");
    if (!row.ok()) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    id = key;
    FSelectedName = name;
    accept();
    return true;
}

bool TFrmCompanyStaffSel::QuickAdd()
{
    TFrmCompanyStaff detail;
    detail.TableAction = TTableAction::TaAppend;
    // A record that could not be read (the user has been told) offers nothing to edit.
    if (!detail.GetDetail())
        return false;
    if (ModalDialogs::exec(detail) != QDialog::Accepted)
        return false;
    // The new member's key comes from the saved form, and kind 3 reads the list again for just
    // that key. FSelKind stays 3 until the next search.
    id = detail.DocEntry;
    FSelKind = u"3"_s;
    // True is returned even if this read fails, because the member was saved either way.
    datasel();
    return true;
}

bool TFrmCompanyStaffSel::QuickEdit()
{
    // With no rows it returns at once and shows no message, unlike SelectStaff.
    if (!HasRows())
        return false;
    ReadRow row(*kbmtblDataSel);
    const QString key = row.key(u"DocEntry");
    if (!row.ok()) {
        TdmRemoteAccess::ShowQueryError();
        return false;
    }
    id = key;
    TFrmCompanyStaff detail;
    detail.TableAction = TTableAction::TaEdit;
    detail.DocEntry = id;
    // Asked along with the member, when the list has it; the member's own is what is shown and saved.
    if (kbmtblDataSel->findField(u"DepID") >= 0)
        detail.DepID = kbmtblDataSel->asString(u"DepID");
    if (!detail.GetDetail()) {
        // Deleted by another user since the list was read: the list is read again.
        if (detail.RecordGone())
            datasel();
        return false;
    }
    if (ModalDialogs::exec(detail) != QDialog::Accepted)
        return false;
    // After a save the list is read again with the current kind, and the current row moves back to
    // the edited member by its key.
    datasel();
    kbmtblDataSel->locate(u"DocEntry", key);
    return true;
}

bool TFrmCompanyStaffSel::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the grid selects, like a double click. Other keys and other watched objects go to
    // the base filter.
    if (watched == grid && PickerButtons::IsEnter(event) && btnSelect->isEnabled()) {
        SelectStaff();
        return true;
    }
    return TFrmBase::eventFilter(watched, event);
}
