#include "company/TFrmCompanyBankManage.h"
#include "core/FormRegistry.h"
#include "core/uConst.h"
#include "core/uMain.h"
#include "platform/remote/client/ServerAddress.h"
#include "platform/ui/IconTheme.h"
#include "trading/TradingForms.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// The screens of the other subsystems that the main window and the home page open. Screens that
// are not part of the program yet open a stand-in that says so.
void RegisterScreens()
{
    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        bool modal;
    } notYetBuilt[] = {
        {FormNames::EnquiryDistribution, u"报价分配", false},
        {FormNames::EnquirySolution, u"解决方案", false},
        {FormNames::RightSet, u"权限设置", false},
        {FormNames::CorpAccount, u"我的账目", true},
        {FormNames::CompanyBusiness, u"经营车型", true},
        {FormNames::SetHintUser, u"提醒人员设置", true},
        {FormNames::CompanyDepartDetail, u"增加部门", true},
        {FormNames::CompanyStaff, u"增加员工", true},
        {FormNames::CompanyDepartment, u"部门与员工", true},
        {FormNames::UserInfoManage, u"登录用户名", true},
        {FormNames::CompanyWellRegister, u"登记企业信息", true},
        {FormNames::CompanyDlvAdressManage, u"登记收货地址", true},
        {FormNames::UserManagement, u"个人设置", true},
        {FormNames::VINFastSearch, u"车架号码查询", true},
        {FormNames::CarTypeViewOrigin, u"车型浏览", true},
    };
    for (const auto &screen : notYetBuilt)
        FormRegistry::addNotAvailable(QString::fromUtf16(screen.name), QString::fromUtf16(screen.caption),
                                      screen.modal);

    TradingForms::Register();

    FormRegistry::Entry banks;
    banks.create = [] { return static_cast<QWidget *>(new TFrmCompanyBankManage()); };
    banks.runCommand = [](QWidget *form, const QString &caption) {
        auto *list = qobject_cast<TFrmCompanyBankManage *>(form);
        if (!list || caption != u"刷新列表"_s)
            return false;
        list->RefreshList();
        return true;
    };
    FormRegistry::add(QString::fromUtf16(FormNames::CompanyBankManage), banks);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The program speaks Chinese, standard buttons and dialogs of the toolkit included.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
    // Without the theme the commands keep their drawn tiles.
    IconTheme::install(IconTheme::defaultFolders(QCoreApplication::applicationDirPath()));
    uConst::InitNumberFormatting();
    uConst::InitFolders(QCoreApplication::applicationDirPath());
    RegisterScreens();
    const QStringList arguments = QCoreApplication::arguments();
    return uMain::Run(app, ServerAddresses::platformServer(arguments).baseUrl(),
                      ServerAddresses::updateServer(arguments).baseUrl());
}
