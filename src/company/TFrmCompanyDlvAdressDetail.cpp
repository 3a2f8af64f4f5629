/*
 * Edits one delivery address in a dialog built on TFrmRecordDetail. The base reads the record; for
 * a new address it also reads Dataset1, which LoadReply copies into kbmtblTemp as the company's
 * default districts. ShowRecord fills the boxes, LoadRecord then hands the district keys to the
 * cascade, CheckEntries refuses incomplete entries and WriteEntries fills the table to save.
 * LoadRecord runs once, called by the opener or by the first showEvent, and a failed read closes
 * the dialog. After a save, RecordSaved sends the default flag as a request of its own.
 */
#include "TFrmCompanyDlvAdressDetail.h"

#include "CompanyReads.h"
#include "ContactChecks.h"
#include "DistrictCascade.h"
#include "RecordWidgets.h"
#include "TFrmCompanyStaffSel.h"
#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"
#include "core/uTools.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/RemoteValue.h"
#include "platform/ui/ModalDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmCompanyDlvAdressDetail::TFrmCompanyDlvAdressDetail(QWidget *parent)
    : TFrmRecordDetail(RecordKinds::DeliveryAddress(), parent)
{
    setObjectName(u"FrmCompanyDlvAdressDetail"_s);
    setWindowTitle(u"企业收货地址信息"_s);
    // Holds the default districts of a new address, copied from Dataset1 by LoadReply; it stays
    // empty when an address is edited.
    kbmtblTemp = new MemTable(this);
    kbmtblTemp->setObjectName(u"kbmtblTemp"_s);

    cbbProvince = new QComboBox(this);
    cbbProvince->setObjectName(u"provinceCombo"_s);
    cbbCity = new QComboBox(this);
    cbbCity->setObjectName(u"cityCombo"_s);
    cbbCounty = new QComboBox(this);
    cbbCounty->setObjectName(u"countyCombo"_s);
    // The cascade fills and links the three lists; this form only gives it keys through Apply and
    // reads the choice back through ProvinceKey, CityKey, CountyKey and MissingChoice.
    FDistricts = new DistrictCascade(cbbProvince, cbbCity, cbbCounty, this);
    memStrAddr = new QPlainTextEdit(this);
    memStrAddr->setObjectName(u"streetMemo"_s);
    // Tab leaves the memo instead of typing a tab character, so the street box keeps the form's
    // tab order.
    memStrAddr->setTabChangesFocus(true);
    memStrAddr->setMaximumHeight(70);
    LimitLength(memStrAddr, 200);
    edtLinkman = RecordWidgets::LineEdit(this, u"linkmanEdit"_s, MaxLinkmanLength);
    // The filter lets the Right key at the end of the name open the contact picker; see
    // eventFilter.
    edtLinkman->installEventFilter(this);
    btnLinkman = new QToolButton(this);
    btnLinkman->setObjectName(u"linkmanButton"_s);
    btnLinkman->setText(u"…"_s);
    // Maximum lengths: area code 4, telephone 8, extension 8 and mobile 11 characters.
    edtAreaCode = RecordWidgets::LineEdit(this, u"areaCodeEdit"_s, 4, true);
    edtLinkTel = RecordWidgets::LineEdit(this, u"telephoneEdit"_s, 8, true);
    edtExtsNum = RecordWidgets::LineEdit(this, u"extensionEdit"_s, 8, true);
    edtLinkPhone = RecordWidgets::LineEdit(this, u"mobileEdit"_s, 11, true);
    chkDefault = new QCheckBox(u"当前地址设置为默认收货地址"_s, this);
    chkDefault->setObjectName(u"defaultCheckBox"_s);
    btnSave = RecordWidgets::Button(this, u"保存"_s, u"saveButton"_s);
    btnCancel = RecordWidgets::Button(this, u"取消"_s, u"cancelButton"_s);
    // The save button is handed to the base class; Cancel only closes the dialog through reject.
    SetSaveButton(btnSave);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnLinkman, &QToolButton::clicked, this, &TFrmCompanyDlvAdressDetail::PickContact);

    auto *districtRow = new QHBoxLayout;
    districtRow->addWidget(cbbProvince, 1);
    districtRow->addWidget(cbbCity, 1);
    districtRow->addWidget(cbbCounty, 1);
    auto *streetRow = new QVBoxLayout;
    streetRow->addWidget(memStrAddr);
    streetRow->addWidget(new QLabel(u"不需要重复填写省/市/区信息"_s, this));
    auto *linkmanRow = new QHBoxLayout;
    linkmanRow->addWidget(edtLinkman, 1);
    linkmanRow->addWidget(btnLinkman);
    auto *phoneRow = new QHBoxLayout;
    phoneRow->addWidget(edtAreaCode, 1);
    phoneRow->addWidget(new QLabel(u"-"_s, this));
    phoneRow->addWidget(edtLinkTel, 2);
    phoneRow->addWidget(new QLabel(u"-"_s, this));
    phoneRow->addWidget(edtExtsNum, 1);
    phoneRow->addWidget(new QLabel(u"必须填写其中一项"_s, this));
    auto *form = new QFormLayout;
    form->addRow(u"所在地区："_s, districtRow);
    form->addRow(u"收货地址："_s, streetRow);
    form->addRow(u"收货人姓名："_s, linkmanRow);
    form->addRow(u"电话："_s, phoneRow);
    form->addRow(u"手机："_s, edtLinkPhone);
    form->addRow(u"设为默认地址："_s, chkDefault);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(560, 360);

    EnterMovesFocus({edtLinkman, edtAreaCode, edtLinkTel, edtExtsNum, edtLinkPhone});
    FormCreate();
}

void TFrmCompanyDlvAdressDetail::showEvent(QShowEvent *event)
{
    // The base show runs first. The reject below is queued, so it runs after showEvent has
    // returned rather than inside it.
    TFrmRecordDetail::showEvent(event);
    // An address that could not be read (the user was told) leaves nothing to edit or save.
    if (!LoadRecord())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

bool TFrmCompanyDlvAdressDetail::LoadRecord()
{
    // Later calls return the first answer without reading again: the opener may already have
    // called this, and showEvent calls it on every show.
    if (FLoaded)
        return FLoadedOk;
    FLoaded = true;
    if (!GetDetail()) {
        FLoadedOk = false;
        return false;
    }
    // For an edit, the keys that ShowRecord kept are applied now, after GetDetail, so the cascade
    // can fill the city and county lists under the record's province.
    if (TableAction == TTableAction::TaEdit) {
        FDistricts->Apply(FRecordDistricts[0], FRecordDistricts[1], FRecordDistricts[2]);
    } else {
        // For a new address, the default box comes from SetCheck, set by the opener. Each district
        // comes from kbmtblTemp only when the table has rows and that field; otherwise it is an
        // empty key. For example, a table without District4 gives Apply(province, city, empty).
        chkDefault->setChecked(SetCheck);
        const bool defaults = !kbmtblTemp->isEmpty();
        const auto district = [&](QStringView field) {
            return defaults && kbmtblTemp->findField(field) >= 0 ? kbmtblTemp->asString(field) : QString();
        };
        FDistricts->Apply(district(u"District2"), district(u"District3"), district(u"District4"));
    }
    return true;
}

QList<ReplyNeed> TFrmCompanyDlvAdressDetail::LoadNeeds() const
{
    QList<ReplyNeed> needs = TFrmRecordDetail::LoadNeeds();
    // A new address starts in the company's default districts (none: an empty table).
    if (TableAction == TTableAction::TaAppend)
        needs.append({u"Dataset1"_s, {}});
    return needs;
}

void TFrmCompanyDlvAdressDetail::LoadReply(const RemoteValue &reply)
{
    TFrmRecordDetail::LoadReply(reply);
    // Dataset1 is copied only for a new address, matching the need that LoadNeeds adds; an edit
    // leaves kbmtblTemp empty.
    if (TableAction == TTableAction::TaAppend)
        CompanyReads::CopyTable(reply, u"Dataset1"_s, *kbmtblTemp);
}

void TFrmCompanyDlvAdressDetail::ShowRecord(ReadRow &row)
{
    // Only the boxes and the default box are filled here; the district keys wait for LoadRecord.
    memStrAddr->setPlainText(row.text(u"StrAddr"));
    edtLinkman->setText(row.text(u"Linkman"));
    edtAreaCode->setText(row.text(u"AreaCode"));
    edtLinkTel->setText(row.text(u"LinkTel"));
    edtExtsNum->setText(row.text(u"ExtsNum"));
    edtLinkPhone->setText(row.text(u"LinkPhone"));
    // Every save sends the flag again: it must be the one read.
    chkDefault->setChecked(row.tick(u"isdef"));
    // Chosen once the record is loaded: the lists below a province are read from the server.
    FRecordDistricts = {row.text(u"District2"), row.text(u"District3"), row.text(u"District4")};
}

bool TFrmCompanyDlvAdressDetail::eventFilter(QObject *watched, QEvent *event)
{
    // Only a Right press with the cursor after the last character opens the picker, and the key is
    // then consumed. Anywhere else in the text the key moves the cursor as usual.
    if (watched == edtLinkman && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Right
        && edtLinkman->cursorPosition() == edtLinkman->text().size()) {
        PickContact();
        return true;
    }
    return TFrmRecordDetail::eventFilter(watched, event);
}

void TFrmCompanyDlvAdressDetail::PickContact()
{
    // A new picker is made on every call, so each pick reads the staff list again.
    TFrmCompanyStaffSel picker;
    // A list that could not be read (the read said so) offers nothing to choose.
    if (!picker.datasel())
        return;
    if (ModalDialogs::exec(picker) != QDialog::Accepted)
        return;
    // All four fields are read before ok() is checked. A field that could not be read therefore
    // leaves every box as it was, instead of filling only some of them.
    ReadRow staff(*picker.kbmtblDataSel);
    const QString areaCode = staff.text(u"AreaCode");
    const QString telephone = staff.text(u"Telephone");
    const QString extension = staff.text(u"ExtsNum");
    const QString mobile = staff.text(u"Mobile1");
    if (!staff.ok()) {
        TdmRemoteAccess::ShowQueryError();
        return;
    }
    // The name is cut to MaxLinkmanLength (25), the linkman box's own limit.
    edtLinkman->setText(picker.SelectedName().left(MaxLinkmanLength));
    edtAreaCode->setText(areaCode);
    edtLinkTel->setText(telephone);
    edtExtsNum->setText(extension);
    edtLinkPhone->setText(mobile);
}

std::optional<TFrmRecordDetail::EntryProblem> TFrmCompanyDlvAdressDetail::CheckEntries() const
{
    // The checks run in the form's order: district, street, name, telephones, mobile. The first
    // failure is returned together with the widget that should take focus.
    if (QComboBox *missing = FDistricts->MissingChoice())
        return EntryProblem{u"请选择所在地！"_s, missing};
    if (memStrAddr->toPlainText().trimmed().isEmpty())
        return EntryProblem{u"街道地址不能为空！"_s, memStrAddr};
    if (edtLinkman->text().trimmed().isEmpty())
        return EntryProblem{u"收货人姓名不能为空！"_s, edtLinkman};
    using ContactChecks::Box;
    if (const auto problem = ContactChecks::CheckTelephone(edtAreaCode->text(), edtLinkTel->text(), edtExtsNum->text(),
                                                           edtLinkPhone->text(), Box::Mobile)) {
        // Maps the check's box to this form's widgets: Mobile goes to the mobile box, AreaCode to
        // the area code box, and any other value to the telephone box.
        QLineEdit *box = problem->box == Box::Mobile     ? edtLinkPhone
                         : problem->box == Box::AreaCode ? edtAreaCode
                                                         : edtLinkTel;
        return EntryProblem{problem->message, box};
    }
    // This runs after the telephone check, so a mobile number that passed that check can still be
    // refused here.
    if (!ContactChecks::MobileAccepted(edtLinkPhone->text()))
        return EntryProblem{QString::fromUtf16(ContactChecks::MobileRefusedText), edtLinkPhone};
    return std::nullopt;
}

void TFrmCompanyDlvAdressDetail::WriteEntries(MemTable &table)
{
    // Keys are written, not the names shown in the lists. Texts are trimmed, so surrounding spaces
    // are never saved.
    WriteText(table, u"District2"_s, FDistricts->ProvinceKey());
    WriteText(table, u"District3"_s, FDistricts->CityKey());
    WriteText(table, u"District4"_s, FDistricts->CountyKey());
    WriteText(table, u"StrAddr"_s, memStrAddr->toPlainText().trimmed());
    WriteText(table, u"Linkman"_s, edtLinkman->text().trimmed());
    WriteText(table, u"AreaCode"_s, edtAreaCode->text().trimmed());
    WriteText(table, u"LinkTel"_s, edtLinkTel->text().trimmed());
    WriteText(table, u"ExtsNum"_s, edtExtsNum->text().trimmed());
    WriteText(table, u"LinkPhone"_s, edtLinkPhone->text().trimmed());
}

void TFrmCompanyDlvAdressDetail::RecordSaved()
{
    // The flag travels on its own request; the address stays saved when it fails.
    const QStringList lines{u"DataAction=7"_s, u"DefID="_s + DocEntry,
                            chkDefault->isChecked() ? u"IsDef=1"_s : u"IsDef=0"_s};
    // DefID is the saved record's DocEntry, so this request can only follow the save. IsDef is 1
    // or 0 from the box, so unchecking is sent as well.
    if (!dmRemoteAccess->UpdateTable(lines, Kind().businessName))
        uTools::ShowInfo(u"设置默认收货地址失败，请联系Tollan："_s + QString::fromUtf16(uConst::ServiceTelephone));
}
