/*
 * Edits one department in a dialog built on TFrmRecordDetail, filling in the base's hooks for
 * checking the entries, checking the name on the server, writing the entries and showing a read
 * record. The name row is always visible. Own code, parent and remark sit in a panel that the
 * 更多部门信息 box or the opener shows. The parent is held as a key in Fparentid and shown only as a
 * name, which comes from the department picker or from SetParentName. Enter on the own-code box
 * and Right on the parent box open the picker, so the panel can be filled from the keyboard.
 */
#include "TFrmCompanyDepartDetail.h"

#include "CompanyReads.h"
#include "RecordWidgets.h"
#include "TFrmCompanyDepartSel.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/ModalDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmCompanyDepartDetail::TFrmCompanyDepartDetail(QWidget *parent)
    : TFrmRecordDetail(RecordKinds::Department(), parent)
{
    setObjectName(u"FrmCompanyDepartDetail"_s);
    setWindowTitle(u"企业部门信息"_s);

    edtDocNum = RecordWidgets::ReadOnlyEdit(this, u"docNumEdit"_s);
    edtName = RecordWidgets::LineEdit(this, u"nameEdit"_s, MaxNameLength);
    chkMore = new QCheckBox(u"更多部门信息"_s, this);
    chkMore->setObjectName(u"moreCheckBox"_s);
    chkMore->setToolTip(u"如果想添加更多信息，请打勾"_s);

    // The panel holds the optional fields. It starts hidden (see the end of the constructor) and
    // is shown by the box's toggle or by ShowMorePanel.
    pnlMore = new QWidget(this);
    pnlMore->setObjectName(u"morePanel"_s);
    edtCDocNum = RecordWidgets::LineEdit(pnlMore, u"ownCodeEdit"_s, MaxCodeLength);
    edtParent = RecordWidgets::ReadOnlyEdit(pnlMore, u"parentEdit"_s);
    edtParent->setToolTip(u"点击右边的图标选择上级部门"_s);
    btnParent = new QToolButton(pnlMore);
    btnParent->setObjectName(u"parentButton"_s);
    btnParent->setText(u"…"_s);
    memRemark = new QPlainTextEdit(pnlMore);
    memRemark->setObjectName(u"remarkMemo"_s);
    memRemark->setTabChangesFocus(true);
    LimitLength(memRemark, MaxRemarkLength);
    auto *parentRow = new QHBoxLayout;
    parentRow->setContentsMargins(0, 0, 0, 0);
    parentRow->addWidget(edtParent, 1);
    parentRow->addWidget(btnParent);
    auto *more = new QFormLayout(pnlMore);
    more->setContentsMargins(0, 0, 0, 0);
    more->addRow(u"自定义编码："_s, edtCDocNum);
    more->addRow(u"上级部门："_s, parentRow);
    more->addRow(u"备注："_s, memRemark);
    edtCredate = RecordWidgets::ReadOnlyEdit(this, u"credateEdit"_s);

    btnSave = RecordWidgets::Button(this, u"保存"_s, u"saveButton"_s);
    btnCancel = RecordWidgets::Button(this, u"取消"_s, u"cancelButton"_s);
    SetSaveButton(btnSave);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Ticking the box shows the panel and puts the cursor on its first box. Unticking only hides
    // it: the entries stay, and WriteEntries still writes them.
    connect(chkMore, &QCheckBox::toggled, this, [this](bool on) {
        pnlMore->setVisible(on);
        if (on)
            edtCDocNum->setFocus();
    });
    connect(btnParent, &QToolButton::clicked, this, &TFrmCompanyDepartDetail::ChooseParent);
    // Both boxes are watched by eventFilter, which turns Enter on the own code and Right on the
    // parent into the picker.
    edtCDocNum->installEventFilter(this);
    edtParent->installEventFilter(this);

    auto *form = new QFormLayout;
    form->addRow(u"部门编码："_s, edtDocNum);
    form->addRow(u"部门名称："_s, edtName);
    form->addRow(QString(), chkMore);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pnlMore);
    auto *created = new QFormLayout;
    created->addRow(u"创建时间："_s, edtCredate);
    layout->addLayout(created);
    RecordWidgets::AlignLabelColumns({form, more, created});
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Hidden only after the layout is built, so a new dialog opens with just the number, name and
    // creation time.
    pnlMore->setVisible(false);
    resize(440, 380);

    EnterMovesFocus({edtName});
    FormCreate();
    edtName->setFocus();
}

void TFrmCompanyDepartDetail::ShowMorePanel(bool shown)
{
    // When the opener shows the panel the box is hidden, since unticking it would hide the panel
    // again. When the opener hides it, the box comes back unticked.
    chkMore->setVisible(!shown);
    {
        // Shown by the opener: the name stays the first box to fill.
        const QSignalBlocker quiet(chkMore);
        chkMore->setChecked(shown);
    }
    pnlMore->setVisible(shown);
    edtName->setFocus();
}

void TFrmCompanyDepartDetail::SetParentName(const QString &name)
{
    edtParent->setText(name);
}

bool TFrmCompanyDepartDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Returning true stops the key here, so neither the box nor TFrmRecordDetail::eventFilter
        // sees it.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == edtCDocNum && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Focus moves to the parent box first, so after the picker closes the cursor is on the
            // field just filled.
            edtParent->setFocus();
            ChooseParent();
            return true;
        }
        if (watched == edtParent && key == Qt::Key_Right) {
            ChooseParent();
            return true;
        }
    }
    return TFrmRecordDetail::eventFilter(watched, event);
}

bool TFrmCompanyDepartDetail::ChooseParent()
{
    TFrmCompanyDepartSel picker;
    // The wait cursor covers only the tree read. It is restored whether the read failed or not,
    // before the picker opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // When editing, the picker refuses this department and those below it, so a department cannot
    // become its own ancestor. A new department has no key yet, so nothing is refused.
    if (TableAction == TTableAction::TaEdit) {
        picker.IsSelParent = true;
        picker.DoNotSelID = DocEntry;
    }
    picker.HideQuickButtons();
    const bool read = picker.datasel();
    QApplication::restoreOverrideCursor();
    // The list could not be read (and the read said so): there was nothing to choose from or to
    // cancel, and the department keeps its parent.
    if (!read)
        return false;
    if (ModalDialogs::exec(picker) == QDialog::Accepted) {
        Fparentid = picker.PDepid;
        edtParent->setText(picker.PDepName);
    } else {
        Fparentid.clear();
        edtParent->clear();
    }
    return true;
}

std::optional<TFrmRecordDetail::EntryProblem> TFrmCompanyDepartDetail::CheckEntries() const
{
    // A name of blanks only counts as empty, yet the name is sent and written untrimmed.
    if (edtName->text().trimmed().isEmpty())
        return EntryProblem{u"请输入部门名称"_s, edtName};
    return std::nullopt;
}

TFrmRecordDetail::ServerCheck TFrmCompanyDepartDetail::CheckOnServer()
{
    // The name as typed: two names that differ only in blanks are different names to the server.
    QStringList lines;
    // An edit sends the record's key with its own action; a new department has no key to send.
    if (TableAction == TTableAction::TaEdit)
        lines = {u"DataAction=7"_s, u"DocEntry="_s + DocEntry};
    else
        lines = {u"DataAction=6"_s};
    lines << u"Name="_s + edtName->text() << u"ResultDataset=1"_s;
    // The departments of that name: a reply that does not say so (no table, a row without its name)
    // is a failed check, not a free name.
    const std::optional<qsizetype> taken =
        CompanyReads::CheckOrSay(Kind().businessName, lines, {u"Dataset0"_s, {u"Name"_s}});
    if (!taken)
        return ServerCheck::Failed;
    // Example: if one department is already named 销售部 and the user types 销售部, the reply's table
    // has one row and taken is 1. 保存 then stops with the message and the cursor on the name.
    if (*taken > 0) {
        ShowText(u"部门名称不能重复，请重新输入！"_s);
        edtName->setFocus();
        return ServerCheck::Refused;
    }
    return ServerCheck::Passed;
}

void TFrmCompanyDepartDetail::WriteEntries(MemTable &table)
{
    // Own code and remark are trimmed before writing, but the name is not, matching the name the
    // server check saw. An empty Fparentid writes a top-level department.
    WriteText(table, u"Name"_s, edtName->text());
    WriteText(table, u"CDocNum"_s, edtCDocNum->text().trimmed());
    WriteText(table, u"ParentID"_s, Fparentid);
    WriteText(table, u"Remark"_s, memRemark->toPlainText().trimmed());
}

void TFrmCompanyDepartDetail::ShowRecord(ReadRow &row)
{
    // The row gives the parent's key only; the opener supplies its name through SetParentName
    // after the read.
    edtName->setText(row.text(u"Name"));
    Fparentid = row.text(u"ParentID");
    // A top-level department shows no parent, whatever name the opener knew before the read.
    if (Fparentid.isEmpty())
        edtParent->clear();
    memRemark->setPlainText(row.text(u"Remark"));
    edtDocNum->setText(row.text(u"DocNum"));
    edtCDocNum->setText(row.text(u"CDocNum"));
    edtCredate->setText(row.text(u"Credate"));
}
