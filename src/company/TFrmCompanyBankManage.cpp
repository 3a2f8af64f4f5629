/*
 * List screen for the company's incoming-payment bank accounts on the TFrmRecordList base.
 * bankTexts supplies its captions, messages and grid columns. NewDetail supplies the detail dialog
 * for adding and editing. OpenCompanyBankManage runs the screen modally on the stack and loads its
 * list first.
 */
#include "TFrmCompanyBankManage.h"

#include "TFrmCompanyBankDetail.h"
#include "core/uConst.h"
#include "platform/ui/ModalDialogs.h"

using namespace Qt::StringLiterals;

namespace {

RecordListTexts bankTexts()
{
    RecordListTexts texts;
    texts.title = u"企业收款银行信息"_s;
    texts.addCaption = u"新增收款银行"_s;
    texts.editCaption = u"修改收款银行"_s;
    texts.emptyText = u"没有企业收款银行信息"_s;
    texts.deleteQuestion = u"是否确定删除该银行信息？"_s;
    // The service telephone is built into the failure message.
    texts.deleteFailedText = u"删除银行信息失败，请稍后重试或者联系Tollan客服（"_s
                             + QString::fromUtf16(uConst::ServiceTelephone) + u"）。"_s;
    // Each column gives the field name, the header and the width in pixels.
    texts.columns = {
        {u"AcctBank"_s, u"开户银行"_s, 130},    {u"AcctSub"_s, u"开户支行"_s, 150},
        {u"AcctNum"_s, u"银行账户账号"_s, 170}, {u"AcctName"_s, u"银行账户名称"_s, 170},
        {u"Remark"_s, u"备注"_s, 120},
    };
    return texts;
}

} // namespace

TFrmCompanyBankManage::TFrmCompanyBankManage(QWidget *parent)
    : TFrmRecordList(RecordKinds::BankAccount(), bankTexts(), parent)
{
    setObjectName(u"FrmCompanyBankManage"_s);
    FormCreate();
}

std::unique_ptr<TFrmRecordDetail> TFrmCompanyBankManage::NewDetail() const
{
    return std::make_unique<TFrmCompanyBankDetail>();
}

namespace CompanyForms {

int OpenCompanyBankManage(QWidget *parent)
{
    // The screen lives on the stack, so it is freed when the function returns.
    TFrmCompanyBankManage form(parent);
    form.RefreshList();
    return ModalDialogs::exec(form);
}

} // namespace CompanyForms
