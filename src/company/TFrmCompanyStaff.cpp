/*
 * Builds and runs the detail form for one company staff member on top of TFrmRecordDetail, which
 * drives loading, checking and saving through the overrides here. LoadLines picks the request by
 * TableAction, LoadNeeds also asks for the department name when editing, LoadReply keeps that
 * department row in FDepartment, and ShowRecord fills the boxes from the record and that row.
 * CheckEntries reports only the first problem found, and EntryRefused opens the department picker
 * when that problem is the department. WriteEntries copies the boxes into the table. The
 * department is held as a key in DepID with its name in a read-only box, and the two change
 * together only through SetDepartment and ShowRecord.
 */
#include "TFrmCompanyStaff.h"

#include "CompanyReads.h"
#include "ContactChecks.h"
#include "RecordWidgets.h"
#include "TFrmCompanyDepartSel.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmCompanyStaff::TFrmCompanyStaff(QWidget *parent)
    : TFrmRecordDetail(RecordKinds::Staff(), parent)
{
    setObjectName(u"FrmCompanyStaff"_s);
    setWindowTitle(u"企业员工信息"_s);
    // Owned by the dialog and filled only when an existing member is loaded for editing;
    // ShowRecord takes the department name from it.
    FDepartment = new MemTable(this);

    using RecordWidgets::LineEdit;
    edtDocNum = RecordWidgets::ReadOnlyEdit(this, u"docNumEdit"_s);
    edtName = LineEdit(this, u"nameEdit"_s, 20);
    cbbSex = new QComboBox(this);
    cbbSex->setObjectName(u"sexCombo"_s);
    cbbSex->addItems({u"男"_s, u"女"_s});
    // No sex is preselected, so CheckEntries refuses the form until one is chosen.
    cbbSex->setCurrentIndex(-1);
    // The department box shows only the name, while the key lives in DepID; the picker, through
    // SetDepartment, changes both at once.
    edtDepart = RecordWidgets::ReadOnlyEdit(this, u"departEdit"_s);
    btnDepart = new QToolButton(this);
    btnDepart->setObjectName(u"departButton"_s);
    btnDepart->setText(u"…"_s);
    edtAreaCode = LineEdit(this, u"areaCodeEdit"_s, 4, true);
    edtTelephone = LineEdit(this, u"telephoneEdit"_s, 8, true);
    edtExtsNum = LineEdit(this, u"extensionEdit"_s, 4, true);
    edtMobile1 = LineEdit(this, u"mobile1Edit"_s, 11, true);
    chkMore = new QCheckBox(u"显示员工更多信息"_s, this);
    chkMore->setObjectName(u"moreCheckBox"_s);
    chkMore->setToolTip(u"如果想添加更多信息，请打勾"_s);

    pnlMore = new QWidget(this);
    pnlMore->setObjectName(u"morePanel"_s);
    edtCDocNum = LineEdit(pnlMore, u"ownNumberEdit"_s, 100);
    btnCodeInfo = new QToolButton(pnlMore);
    btnCodeInfo->setObjectName(u"ownNumberInfoButton"_s);
    btnCodeInfo->setText(u"?"_s);
    btnCodeInfo->setToolTip(u"您可以在此录入您企业内部的职员编号也可以采用我们提供的员工编码！"_s);
    edtQQ = LineEdit(pnlMore, u"qqEdit"_s, 20, true);
    edtMobile2 = LineEdit(pnlMore, u"mobile2Edit"_s, 11, true);
    edtMobile3 = LineEdit(pnlMore, u"mobile3Edit"_s, 11, true);
    edtEmail = LineEdit(pnlMore, u"emailEdit"_s, 100);
    edtPostCode = LineEdit(pnlMore, u"postCodeEdit"_s, 6, true);
    edtAddress = LineEdit(pnlMore, u"addressEdit"_s, 100);
    edtCredate = RecordWidgets::ReadOnlyEdit(this, u"credateEdit"_s);

    btnSave = RecordWidgets::Button(this, u"保存"_s, u"saveButton"_s);
    btnCancel = RecordWidgets::Button(this, u"取消"_s, u"cancelButton"_s);
    SetSaveButton(btnSave);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDepart, &QToolButton::clicked, this, &TFrmCompanyStaff::ChooseDepartment);
    // Ticking opens the extra panel and moves the cursor to its first box. Unticking only hides
    // the panel, so its entries stay and WriteEntries still saves them.
    connect(chkMore, &QCheckBox::toggled, this, [this](bool on) {
        pnlMore->setVisible(on);
        if (on)
            edtCDocNum->setFocus();
    });
    connect(btnCodeInfo, &QToolButton::clicked, this,
            [] { MessageBoxes::showMessage(u"您可以在此录入您企业内部的职员编号，也可使用我们生成的员工编码。"_s); });
    // Both boxes get keys through eventFilter: Enter in the extension box and Right in the
    // department box open the department picker.
    edtExtsNum->installEventFilter(this);
    edtDepart->installEventFilter(this);

    auto *departRow = new QHBoxLayout;
    departRow->addWidget(edtDepart, 1);
    departRow->addWidget(btnDepart);
    auto *phoneRow = new QHBoxLayout;
    phoneRow->addWidget(edtAreaCode, 1);
    phoneRow->addWidget(new QLabel(u"-"_s, this));
    phoneRow->addWidget(edtTelephone, 2);
    phoneRow->addWidget(new QLabel(u"-"_s, this));
    phoneRow->addWidget(edtExtsNum, 1);
    auto *mobileRow = new QHBoxLayout;
    mobileRow->addWidget(edtMobile1, 1);
    mobileRow->addWidget(new QLabel(u"必须填写其中一项"_s, this));
    auto *form = new QFormLayout;
    form->addRow(u"员工编码："_s, edtDocNum);
    form->addRow(u"员工姓名："_s, edtName);
    form->addRow(u"性别："_s, cbbSex);
    form->addRow(u"所属部门："_s, departRow);
    form->addRow(u"电话："_s, phoneRow);
    form->addRow(u"手机："_s, mobileRow);
    form->addRow(QString(), chkMore);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(edtCDocNum, 1);
    codeRow->addWidget(btnCodeInfo);
    auto *more = new QFormLayout(pnlMore);
    more->setContentsMargins(0, 0, 0, 0);
    more->addRow(u"自定义编号："_s, codeRow);
    more->addRow(u"QQ号码："_s, edtQQ);
    more->addRow(u"手机二："_s, edtMobile2);
    more->addRow(u"手机三："_s, edtMobile3);
    more->addRow(u"电子邮箱："_s, edtEmail);
    more->addRow(u"邮政编码："_s, edtPostCode);
    more->addRow(u"联系地址："_s, edtAddress);
    auto *created = new QFormLayout;
    created->addRow(u"创建时间："_s, edtCredate);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pnlMore);
    layout->addLayout(created);
    RecordWidgets::AlignLabelColumns({form, more, created});
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Hidden once the layout is built, so the panel appears only when the box is ticked or
    // ShowMorePanel shows it.
    pnlMore->setVisible(false);
    resize(480, 420);

    // The extension box is left out of this chain because eventFilter gives its Enter its own
    // meaning, and the read-only department box is left out too.
    EnterMovesFocus({edtName, cbbSex, edtAreaCode, edtTelephone, edtMobile1, edtCDocNum, edtQQ, edtMobile2, edtMobile3,
                     edtEmail, edtPostCode, edtAddress});
    // Runs only after every widget, the save button and the layout are in place.
    FormCreate();
    edtName->setFocus();
}

void TFrmCompanyStaff::ShowMorePanel(bool shown)
{
    {
        // Shown by the opener: the name stays the first box to fill.
        const QSignalBlocker quiet(chkMore);
        chkMore->setChecked(shown);
    }
    // The blocker keeps the toggled handler from running, so the panel is shown or hidden here
    // directly and focus does not jump to the custom number box.
    pnlMore->setVisible(shown);
    edtName->setFocus();
}

void TFrmCompanyStaff::SetDepartment(const QString &key, const QString &name)
{
    DepID = key;
    edtDepart->setText(name);
}

void TFrmCompanyStaff::ChooseDepartment()
{
    // The picker lives only for this call. Its list is read before it is shown, under a wait
    // cursor that is restored as soon as the read returns.
    TFrmCompanyDepartSel picker;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = picker.datasel();
    QApplication::restoreOverrideCursor();
    // A list that could not be read (the read said so) is not offered: the department stays.
    if (read && ModalDialogs::exec(picker) == QDialog::Accepted)
        SetDepartment(picker.PDepid, picker.PDepName);
}

bool TFrmCompanyStaff::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key is consumed. Focus goes to the department box first, so the user continues from
        // there after the picker closes, whether or not a department was chosen.
        if (watched == edtExtsNum && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            edtDepart->setFocus();
            ChooseDepartment();
            return true;
        }
        if (watched == edtDepart && key == Qt::Key_Right) {
            ChooseDepartment();
            return true;
        }
    }
    return TFrmRecordDetail::eventFilter(watched, event);
}

void TFrmCompanyStaff::EntryRefused(const EntryProblem &problem)
{
    // Without a department the picker opens at once.
    if (problem.control == edtDepart) {
        // The picker opens before focus is set, so when it closes the cursor sits on the
        // department box the message pointed at.
        ChooseDepartment();
        edtDepart->setFocus();
    }
}

QStringList TFrmCompanyStaff::LoadLines() const
{
    // Editing sends the member's key and the department key held at this moment, which the opener
    // may have copied from its list. Any other action sends DataAction=1 alone.
    if (TableAction == TTableAction::TaEdit)
        return {u"DataAction=2"_s, u"DocEntry="_s + DocEntry, u"DepID="_s + DepID};
    return {u"DataAction=1"_s};
}

QList<ReplyNeed> TFrmCompanyStaff::LoadNeeds() const
{
    QList<ReplyNeed> needs = TFrmRecordDetail::LoadNeeds();
    // A member opened for editing shows the name of its department.
    if (TableAction == TTableAction::TaEdit)
        needs.append({u"Dataset1"_s, {u"Name"_s}});
    return needs;
}

void TFrmCompanyStaff::LoadReply(const RemoteValue &reply)
{
    TFrmRecordDetail::LoadReply(reply);
    // Dataset1 is required only in edit mode (see LoadNeeds), so it is copied only then, and a new
    // member leaves FDepartment empty.
    if (TableAction == TTableAction::TaEdit)
        CompanyReads::CopyTable(reply, u"Dataset1"_s, *FDepartment);
}

std::optional<TFrmRecordDetail::EntryProblem> TFrmCompanyStaff::CheckEntries() const
{
    // Checks run in form order and the first failure wins. For example, with both the name and the
    // sex missing, only the name is reported.
    if (edtName->text().trimmed().isEmpty())
        return EntryProblem{u"请输入员工姓名"_s, edtName};
    if (cbbSex->currentIndex() < 0)
        return EntryProblem{u"请选择员工性别"_s, cbbSex};
    // The department is checked by its key, not by the text shown in the box.
    if (DepID.trimmed().isEmpty())
        return EntryProblem{u"请选择部门"_s, edtDepart};
    using ContactChecks::Box;
    if (const auto problem = ContactChecks::CheckTelephone(edtAreaCode->text(), edtTelephone->text(),
                                                           edtExtsNum->text(), edtMobile1->text(), Box::Telephone)) {
        // ContactChecks names the box at fault. An area-code problem points at that box, and every
        // other telephone problem points at the number box.
        QLineEdit *box = problem->box == Box::AreaCode ? edtAreaCode : edtTelephone;
        return EntryProblem{problem->message, box};
    }
    // All three mobiles are checked, including the two in the extra panel, so a refused number
    // there stops the save even while the panel is hidden.
    for (QLineEdit *mobile : {edtMobile1, edtMobile2, edtMobile3}) {
        if (!ContactChecks::MobileAccepted(mobile->text()))
            return EntryProblem{QString::fromUtf16(ContactChecks::MobileRefusedText), mobile};
    }
    const QString email = edtEmail->text().trimmed();
    // Email and post code are optional: a blank entry passes, and only a filled one is checked.
    if (!email.isEmpty() && !uTools::IsEmail(email))
        return EntryProblem{u"请输入正确的电子邮箱！"_s, edtEmail};
    const QString postCode = edtPostCode->text().trimmed();
    // Only the length is checked here. For example, "5100" has 4 characters and is refused, while
    // any text of 6 or more characters passes.
    if (!postCode.isEmpty() && postCode.size() < 6)
        return EntryProblem{u"请输入正确的邮政编码！"_s, edtPostCode};
    return std::nullopt;
}

void TFrmCompanyStaff::WriteEntries(MemTable &table)
{
    // Name and sex as chosen; every other text trimmed.
    WriteText(table, u"Name"_s, edtName->text());
    WriteText(table, u"Sex"_s, cbbSex->currentText());
    // The held key is written, not the department name shown in the box.
    WriteText(table, u"DepID"_s, DepID.trimmed());
    WriteText(table, u"QQ"_s, edtQQ->text().trimmed());
    WriteText(table, u"Email"_s, edtEmail->text().trimmed());
    WriteText(table, u"AreaCode"_s, edtAreaCode->text().trimmed());
    WriteText(table, u"Telephone"_s, edtTelephone->text().trimmed());
    WriteText(table, u"ExtsNum"_s, edtExtsNum->text().trimmed());
    WriteText(table, u"PostCode"_s, edtPostCode->text().trimmed());
    WriteText(table, u"Mobile1"_s, edtMobile1->text().trimmed());
    WriteText(table, u"Mobile2"_s, edtMobile2->text().trimmed());
    WriteText(table, u"Mobile3"_s, edtMobile3->text().trimmed());
    WriteText(table, u"Address"_s, edtAddress->text().trimmed());
    WriteText(table, u"CDocNum"_s, edtCDocNum->text().trimmed());
}

void TFrmCompanyStaff::ShowRecord(ReadRow &row)
{
    // The member's department by name; a department read as none leaves the box empty.
    if (!FDepartment->isEmpty()) {
        ReadRow department(*FDepartment);
        edtDepart->setText(department.text(u"Name"));
        row.join(department);
    }
    edtName->setText(row.text(u"Name"));
    // findText gives -1 for a stored sex that matches neither item, which leaves the box
    // unselected, as in a new form.
    cbbSex->setCurrentIndex(cbbSex->findText(row.text(u"Sex")));
    // The key read with the record replaces any DepID set before loading, such as one the opener
    // copied from its list.
    DepID = row.text(u"DepID");
    edtQQ->setText(row.text(u"QQ"));
    edtEmail->setText(row.text(u"Email"));
    edtAreaCode->setText(row.text(u"AreaCode"));
    edtTelephone->setText(row.text(u"Telephone"));
    edtExtsNum->setText(row.text(u"ExtsNum"));
    edtPostCode->setText(row.text(u"PostCode"));
    edtMobile1->setText(row.text(u"Mobile1"));
    edtMobile2->setText(row.text(u"Mobile2"));
    edtMobile3->setText(row.text(u"Mobile3"));
    edtAddress->setText(row.text(u"Address"));
    // The staff number and creation time are only shown. WriteEntries writes neither of them, so
    // they are only ever read from the record.
    edtDocNum->setText(row.text(u"DocNum"));
    edtCDocNum->setText(row.text(u"CDocNum"));
    edtCredate->setText(row.text(u"Credate"));
}
