/*
 * Lists the company's delivery addresses through TFrmRecordList, using the captions, messages and
 * five columns from addressTexts, and opens TFrmCompanyDlvAdressDetail to add or edit one.
 * PrepareDetail sets a new address's default box and loads the record before the dialog shows.
 */
#include "TFrmCompanyDlvAdressManage.h"

#include "RecordWidgets.h"
#include "TFrmCompanyDlvAdressDetail.h"
#include "core/uConst.h"

using namespace Qt::StringLiterals;

namespace {

RecordListTexts addressTexts()
{
    RecordListTexts texts;
    texts.title = u"企业收货地址管理"_s;
    texts.addCaption = u"新增收货地址"_s;
    texts.editCaption = u"修改收货地址"_s;
    texts.emptyText = u"没有收货地址"_s;
    texts.deleteQuestion = u"是否确定删除该收货地址？"_s;
    texts.deleteFailedText =
        u"删除收货地址失败，请稍后重试或者联系Tollan："_s + QString::fromUtf16(uConst::ServiceTelephone);
    // Each column entry gives the field, its caption and its width.
    texts.columns = {
        {u"IsDef"_s, u"是否默认"_s, 70}, {u"Linkman"_s, u"收货人"_s, 90},        {u"LinkPhone"_s, u"手机"_s, 110},
        {u"TelPhone"_s, u"电话"_s, 130}, {u"ShowAddress"_s, u"收货地址"_s, 320},
    };
    return texts;
}

} // namespace

TFrmCompanyDlvAdressManage::TFrmCompanyDlvAdressManage(QWidget *parent)
    : TFrmRecordList(RecordKinds::DeliveryAddress(), addressTexts(), parent)
{
    setObjectName(u"FrmCompanyDlvAdressManage"_s);
    // The IsDef column shows a yes or no text instead of the raw flag.
    grid->setDisplay(u"IsDef"_s,
                     [](const QString &text) { return RecordWidgets::YesNoText(RecordWidgets::IsTrueText(text)); });
    resize(800, 420);
    FormCreate();
}

std::unique_ptr<TFrmRecordDetail> TFrmCompanyDlvAdressManage::NewDetail() const
{
    return std::make_unique<TFrmCompanyDlvAdressDetail>();
}

bool TFrmCompanyDlvAdressManage::PrepareDetail(TFrmRecordDetail &detail)
{
    auto *address = qobject_cast<TFrmCompanyDlvAdressDetail *>(&detail);
    // Any other detail type is refused.
    if (!address)
        return false;
    if (address->TableAction == TTableAction::TaAppend)
        address->SetCheck = !HasRows();
    // Loaded once, before it shows: coming back to it never reloads it.
    return address->LoadRecord();
}
