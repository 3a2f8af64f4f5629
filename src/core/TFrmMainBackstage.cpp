// The main window's backstage view (users, company, settings, licence, about) and the pages of the
// right-hand panel.

#include "TFrmMain.h"

#include "uTools.h"

#include "platform/ui/BackstageView.h"
#include "platform/ui/ReadOnlyField.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/SlidePanel.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The platform's web site, opened from the about page.
constexpr char16_t PlatformSite[] = u"https://www.tollan.com.cn/";

// Makes the large blue title that starts each backstage page; parenting it to the page ties its
// lifetime to that page.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(22);
    label->setFont(font);
    label->setStyleSheet(u"color: #2b579a;"_s);
    return label;
}

// The button takes the command's QAction as its default action, so its caption, icon, enabled
// state and click all come from that command, including the rights check of a guarded one.
QToolButton *pageButton(QAction *command, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setDefaultAction(command);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setMinimumSize(110, 80);
    button->setAutoRaise(false);
    return button;
}

QString licenceText()
{
    return u"Tollan系统使用协议\n\n"
           "一、本软件供已在Tollan汽配交易平台登记的供应商企业及其员工使用，企业账号、用户名和密码由企业自行保管，"
           "因保管不当造成的损失由企业承担。\n\n"
           "二、通过本软件提交的报价、采购处理、备货状态及企业资料，均以平台服务器记录为准；请在提交前核对内容。\n\n"
           "三、不得利用本软件从事违反法律法规或平台交易规则的活动，不得对软件进行反向工程或干扰平台服务。\n\n"
           "四、平台可根据业务需要升级本软件，升级将在登录前自动进行。\n\n"
           "五、使用本软件即表示您同意本协议的全部条款。"_s;
}

// QString::arg replaces every %1, so the site address becomes both the link's target and its
// visible text.
QString aboutHtml()
{
    return u"<p style='font-size:16px'><b>Tollan汽配交易平台 · 供应商端</b></p>"
           "<p>Tollan汽配交易平台连接汽修企业与汽配供应商：买家按车型、车架号或配件编码发布询价，"
           "供应商在线报价、接单和备货，并可通过PompoVellik与客户及平台客服沟通。</p>"
           "<p>访问平台网站：<a href='%1'>%1</a></p>"_s.arg(QString::fromUtf16(PlatformSite));
}

// "使用协议"
QWidget *licencePage()
{
    auto *licence = new QWidget;
    auto *layout = new QVBoxLayout(licence);
    layout->addWidget(heading(u"使用协议"_s, licence));
    auto *text = new QTextBrowser(licence);
    text->setObjectName(u"licenceText"_s);
    text->setPlainText(licenceText());
    layout->addWidget(text, 1);
    return licence;
}

// "关于我们"
QWidget *aboutPage()
{
    auto *about = new QWidget;
    auto *layout = new QVBoxLayout(about);
    layout->addWidget(heading(u"关于我们"_s, about));
    auto *text = new QLabel(aboutHtml(), about);
    text->setObjectName(u"aboutText"_s);
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    // The link opens in the user's browser.
    text->setOpenExternalLinks(true);
    layout->addWidget(text);
    auto *version = new QLabel(u"当前版本："_s + uTools::GetVersionText(0, true), about);
    version->setObjectName(u"aboutVersion"_s);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(version);
    layout->addStretch(1);
    return about;
}

} // namespace

// AddBackstageCommands must run before the page builders, because those look their buttons'
// commands up by caption through command(). The pages keep this order; FormCreate later selects
// page 0, the users page.
void TFrmMain::BuildBackstage()
{
    backstage = new BackstageView(this);
    connect(ribbon, &RibbonBar::applicationButtonClicked, backstage, &BackstageView::openView);
    AddBackstageCommands();
    backstage->addPage(u"用户管理"_s, BuildUsersPage());
    backstage->addPage(u"企业信息"_s, BuildCompanyPage());
    backstage->addPage(u"系统设置"_s, BuildSettingsPage());
    backstage->addPage(u"使用协议"_s, licencePage());
    backstage->addPage(u"关于我们"_s, aboutPage());
}

// The commands of the pages.
void TFrmMain::AddBackstageCommands()
{
    // Each guarded command checks its right when triggered and shows the refusal instead of the
    // screen when the right is missing. The bank and delivery-address commands below share one
    // right.
    guarded(u"部门与员工"_s, QString::fromUtf16(RightStaff),
            [this] { ShowModalForm(QString::fromUtf16(FormNames::CompanyDepartment), {}, u"刷新列表"_s); });
    guarded(u"登录用户名"_s, QString::fromUtf16(RightUsers),
            [this] { ShowModalForm(QString::fromUtf16(FormNames::UserInfoManage), {}, u"刷新列表"_s); });
    guarded(u"登记企业信息"_s, QString::fromUtf16(RightCompany), [this] {
        // FillCompanyProfile is passed as the before step, so it pre-fills the profile form before
        // the screen is prepared. Unlike the list screens, no "刷新列表" command is run afterwards.
        ShowModalForm(QString::fromUtf16(FormNames::CompanyWellRegister), {}, {}, &TFrmMain::FillCompanyProfile);
    });
    guarded(u"登记银行信息"_s, QString::fromUtf16(RightBankAddress),
            [this] { ShowModalForm(QString::fromUtf16(FormNames::CompanyBankManage), {}, u"刷新列表"_s); });
    guarded(u"登记收货地址"_s, QString::fromUtf16(RightBankAddress),
            [this] { ShowModalForm(QString::fromUtf16(FormNames::CompanyDlvAdressManage), {}, u"刷新列表"_s); });
    // Password and input-method settings carry no rights check. Both open the same UserManagement
    // screen and differ only in the text of the FormRequest.
    addCommand(u"修改密码"_s, [this] {
        ShowModalForm(QString::fromUtf16(FormNames::UserManagement),
                      FormRequest{TTableAction::TaRead, u"登录密码修改"_s});
    });
    addCommand(u"输入法设置"_s, [this] {
        ShowModalForm(QString::fromUtf16(FormNames::UserManagement),
                      FormRequest{TTableAction::TaRead, u"输入法设置"_s});
    });

    // Runs after every caption in the list has been registered just above. Where the icon theme
    // has nothing, CommandIcon draws each caption's first character on this purple tile.
    for (const QString &caption : {u"部门与员工"_s, u"登录用户名"_s, u"登记企业信息"_s, u"登记银行信息"_s,
                                   u"登记收货地址"_s, u"修改密码"_s, u"输入法设置"_s})
        command(caption)->setIcon(CommandIcon(caption, QColor(0x8e, 0x5c, 0xb8)));
}

// "用户管理"
QWidget *TFrmMain::BuildUsersPage()
{
    auto *users = new QWidget;
    auto *layout = new QVBoxLayout(users);
    layout->addWidget(heading(u"用户管理"_s, users));
    // Only the label is made here; its text is set by FormCreate, which the constructor runs after
    // BuildBackstage, so the label must already exist by then.
    lblUserDescription = new QLabel(users);
    lblUserDescription->setObjectName(u"lblUserDescription"_s);
    layout->addWidget(lblUserDescription);
    auto *row = new QHBoxLayout;
    row->addWidget(pageButton(command(u"部门与员工"_s), users));
    row->addWidget(pageButton(command(u"登录用户名"_s), users));
    row->addStretch(1);
    layout->addLayout(row);
    auto *hint = new QLabel(u"建议您先点击部门与员工按钮添加部门与员工后再进行用户添加。"_s, users);
    hint->setObjectName(u"lblUserHint"_s);
    hint->setStyleSheet(u"color: #808080;"_s);
    layout->addWidget(hint);
    layout->addStretch(1);
    return users;
}

// "企业信息"
QWidget *TFrmMain::BuildCompanyPage()
{
    auto *company = new QWidget;
    auto *layout = new QVBoxLayout(company);
    layout->addWidget(heading(u"企业信息"_s, company));
    auto *form = new QFormLayout;
    // Pairs of record field name and caption, in display order. The field name keys companyFields,
    // which FillCompanyPage fills by field name, and also builds the box's object name, for
    // example "companyDocNum".
    const QList<std::pair<QString, QString>> fields{
        {u"DocNum"_s, u"企业账号"_s},     {u"Name"_s, u"企业名称"_s},      {u"ShortName"_s, u"企业简称"_s},
        {u"CorpKind"_s, u"企业类型"_s},   {u"LinkMan"_s, u"联系人"_s},     {u"AreaCode"_s, u"区号"_s},
        {u"Telephone"_s, u"电话"_s},      {u"ExtsNum"_s, u"分机"_s},       {u"Mobile"_s, u"手机"_s},
        {u"NatinTax"_s, u"国税登记号"_s}, {u"LandTax"_s, u"地税登记号"_s}, {u"District2"_s, u"省份"_s},
        {u"District3"_s, u"城市"_s},      {u"District4"_s, u"区县"_s},
    };
    for (const auto &[field, caption] : fields) {
        auto *box = new QLineEdit(company);
        box->setObjectName(u"company"_s + field);
        // The boxes only show the company record; changes go through the "登记企业信息" command's form.
        ReadOnlyField::apply(box);
        box->setMaximumWidth(420);
        // The caption is followed by a full-width colon to match the Chinese captions.
        form->addRow(caption + u'：', box);
        companyFields.insert(field, box);
    }
    layout->addLayout(form);
    auto *row = new QHBoxLayout;
    row->addWidget(pageButton(command(u"登记企业信息"_s), company));
    row->addWidget(pageButton(command(u"登记银行信息"_s), company));
    row->addWidget(pageButton(command(u"登记收货地址"_s), company));
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    return company;
}

// "系统设置"
QWidget *TFrmMain::BuildSettingsPage()
{
    auto *settings = new QWidget;
    auto *layout = new QVBoxLayout(settings);
    layout->addWidget(heading(u"系统设置"_s, settings));
    auto *row = new QHBoxLayout;
    row->addWidget(pageButton(command(u"修改密码"_s), settings));
    row->addWidget(pageButton(command(u"输入法设置"_s), settings));
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    return settings;
}

void TFrmMain::BuildSlidePanel()
{
    auto *contacts = new QWidget;
    contacts->setObjectName(u"pageContacts"_s);
    BuildContactList(contacts);
    // The width the panel takes on the right of the work area when it is open.
    slidePanel->setOpenWidth(320);
    // This caption is the one the contact-list commands and comments refer to; the contacts page
    // is added first, before the guide and help pages.
    slidePanel->addPage(contacts, u" PompoVellik "_s);

    auto *guide = new QTextBrowser;
    guide->setObjectName(u"pageGuide"_s);
    // Plain text, so the quotation marks and numbering are shown as written and no markup is
    // interpreted.
    guide->setPlainText(u"1. 在“交易平台”中点击“报价录入”，为分配给您的询价配件填写价格并完成报价。\n\n"
                        "2. 买家下单后，在“开单管理”中接受或拒绝采购配件。\n\n"
                        "3. 接受的配件在“备货管理”中跟踪备货进度。\n\n"
                        "4. 企业资料、银行信息和收货地址在“系统”菜单的“企业信息”中登记。"_s);
    slidePanel->addPage(guide, u"在线向导"_s);

    auto *help = new QTextBrowser;
    help->setObjectName(u"pageHelp"_s);
    // The service telephone comes from uConst, so the help text and other uses of the number stay
    // the same.
    help->setPlainText(u"遇到问题时，可点击“售后平台”中的“企业专属客服”与平台客服沟通，"
                       "或通过“投诉与建议”提交您的意见。\n\n客服中心电话："_s
                       + QString::fromUtf16(uConst::ServiceTelephone));
    slidePanel->addPage(help, u"帮助说明"_s);

    // The dictionary page: its commands are not offered.
    auto *dictionary = new QWidget;
    dictionary->setObjectName(u"pageDictionary"_s);
    // An empty page, kept only so the panel shows its tab.
    slidePanel->addPage(dictionary, u"词典"_s);

    // Opened by its handle as by "内部沟通": the contact list is read on every opening (the panel
    // has toggled already, its own connection came first).
    connect(slidePanel->handle(), &QToolButton::clicked, this, [this] {
        // The same click also closes the panel, so the list is only read when the click has left
        // the panel open; closing does not reach the server.
        if (slidePanel->isOpen())
            ReadContactList();
    });
}
