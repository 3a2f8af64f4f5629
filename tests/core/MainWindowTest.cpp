// The main window's ribbon, rights-checked commands, work screens, modal screens, company texts and
// service conversations.

#include "MainWindowFixture.h"

#include "controls/TqvPanelGrid.h"
#include "core/TFrmMenu.h"
#include "core/TdmRemoteAccess.h"
#include "core/uTools.h"
#include "platform/ui/BackstageView.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/SlidePanel.h"
#include "platform/ui/StatusPanels.h"
#include "platform/ui/TabbedWorkArea.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace MainWindowTesting;

namespace {

// The common refusal text. The right-setting command shows the shorter text on the next line
// instead.
const QString Refusal = u"对不起，您当前没有权限进行本操作，\n\n如果您要进行操作，请联系系统管理员进行协助。"_s;
const QString RightSetRefusal = u"您没有权限进行操作，如果您要进行操作，请联系管理员。"_s;

// A ribbon command that checks a right: its caption, the right id the server grants or refuses,
// the registered screen it opens, and whether that screen is modal or a child window.
struct GuardedCommand
{
    QString caption;
    QString right;
    QString screen;
    bool modal;
};

// Several commands share one right id. In the loop below they are refused together whenever that
// id is refused.
QList<GuardedCommand> guardedCommands()
{
    return {
        {u"权限设置"_s, u"A991E829-EEFB-4246-829F-736B72267293"_s, QString::fromUtf16(FormNames::RightSet), false},
        {u"我的账目"_s, u"29BC9FE1-6C6C-4812-AC3C-F6D67A36C9DF"_s, QString::fromUtf16(FormNames::CorpAccount), true},
        {u"经营车型"_s, u"CC02D6ED-F062-45E3-AEB3-109EAF232575"_s, QString::fromUtf16(FormNames::CompanyBusiness),
         true},
        {u"提醒人员设置"_s, u"DF8F3284-1DAD-4C2C-B0C4-0A5A9311B988"_s, QString::fromUtf16(FormNames::SetHintUser),
         true},
        {u"增加部门"_s, u"D2ED6320-19DB-46DB-8468-35A945ABCD3E"_s, QString::fromUtf16(FormNames::CompanyDepartDetail),
         true},
        {u"增加员工"_s, u"D2ED6320-19DB-46DB-8468-35A945ABCD3E"_s, QString::fromUtf16(FormNames::CompanyStaff), true},
        {u"部门与员工"_s, u"D2ED6320-19DB-46DB-8468-35A945ABCD3E"_s, QString::fromUtf16(FormNames::CompanyDepartment),
         true},
        {u"登录用户名"_s, u"E0CCD310-1C88-483C-8956-2285A641FB9B"_s, QString::fromUtf16(FormNames::UserInfoManage),
         true},
        {u"登记企业信息"_s, u"BCB2BCEC-C68A-4D5C-BA75-790307A8104F"_s,
         QString::fromUtf16(FormNames::CompanyWellRegister), true},
        {u"登记银行信息"_s, u"16D8C069-8363-4607-A08B-AB237CDF04F0"_s, QString::fromUtf16(FormNames::CompanyBankManage),
         true},
        {u"登记收货地址"_s, u"16D8C069-8363-4607-A08B-AB237CDF04F0"_s,
         QString::fromUtf16(FormNames::CompanyDlvAdressManage), true},
    };
}

// With visibleOnly set, hidden groups are skipped, so the visible layout can be compared while the
// hidden groups are checked by name.
QStringList groupCaptions(const RibbonTab *tab, bool visibleOnly)
{
    QStringList captions;
    for (const RibbonGroup *group : tab->groups()) {
        if (!visibleOnly || !group->isHidden())
            captions << group->caption();
    }
    return captions;
}

QStringList commandCaptions(const RibbonGroup *group)
{
    QStringList captions;
    for (const QAction *action : group->commands())
        captions << action->text();
    return captions;
}

// Adds helpers for closing all work screens and finding the form in front.
class MainWindow : public MainWindowTest
{
protected:
    // Closes every work screen (they go on the next turn of the event loop).
    void closeWorkScreens()
    {
        // Sub-windows are deleted on a later event-loop turn. The wait keeps the next case from
        // seeing the old ones, and the ASSERT only leaves this helper.
        window->workArea->closeAllSubWindows();
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->workArea->subWindowList().isEmpty(); }, 2000));
    }

    QWidget *frontForm() const
    {
        // The active sub-window's form; TabbedWorkArea::formOf maps the sub-window to the widget
        // inside it.
        QMdiSubWindow *active = window->workArea->activeSubWindow();
        return TabbedWorkArea::formOf(active);
    }
};

TEST_F(MainWindow, TheRibbonHoldsItsTabsGroupsAndCommandsInOrder)
{
    openWindow();
    RibbonBar *ribbon = window->ribbon;
    // Only these four tabs are visible, in this order; the three tabs checked below exist but stay
    // hidden.
    EXPECT_EQ(ribbon->visibleTabCaptions(), (QStringList{u"主界面"_s, u"交易平台"_s, u"OA平台"_s, u"售后平台"_s}));
    for (const QString &hidden : {u"单据功能"_s, u"系统帮助"_s, u"企业信息"_s}) {
        ASSERT_NE(ribbon->tab(hidden), nullptr) << hidden.toStdString();
        EXPECT_FALSE(ribbon->isTabVisible(ribbon->tab(hidden)));
    }
    // For each visible tab, its visible groups in order, and for each group its command captions
    // in order.
    const QList<std::pair<QString, QList<std::pair<QString, QStringList>>>> expected{
        {u"主界面"_s,
         {{u"系统"_s, {u"退出系统"_s}},
          {u"快速增加"_s, {u"增加部门"_s, u"增加员工"_s}},
          {u"快速查询"_s, {u"车架号码查询"_s}}}},
        {u"交易平台"_s,
         {{u"价格功能"_s, {u"报价分配"_s, u"解决方案"_s, u"报价录入"_s}},
          {u"采购备货"_s, {u"开单管理"_s, u"备货管理"_s}}}},
        {u"OA平台"_s,
         {{u"企业信息"_s, {u"我的账目"_s}},
          {u"PompoVellik"_s, {u"内部沟通"_s, u"沟通记录"_s}},
          {u"设置"_s, {u"提醒人员设置"_s, u"权限设置"_s}}}},
        {u"售后平台"_s, {{u"服务支持"_s, {u"企业专属客服"_s, u"投诉与建议"_s}}}},
    };
    // Each group's commands are compared by caption, then the tab's visible group list as a whole,
    // so an extra or misplaced group fails.
    for (const auto &[tabCaption, groups] : expected) {
        const RibbonTab *tab = ribbon->tab(tabCaption);
        ASSERT_NE(tab, nullptr);
        QStringList wantedGroups;
        for (const auto &[groupCaption, commands] : groups) {
            wantedGroups << groupCaption;
            EXPECT_EQ(commandCaptions(tab->group(groupCaption)), commands) << groupCaption.toStdString();
        }
        EXPECT_EQ(groupCaptions(tab, true), wantedGroups) << tabCaption.toStdString();
    }
    const RibbonTab *oa = ribbon->tab(u"OA平台"_s);
    // These two groups exist with their commands but are hidden.
    EXPECT_TRUE(oa->group(u"经营信息"_s)->isHidden());
    EXPECT_EQ(commandCaptions(oa->group(u"经营信息"_s)), QStringList{u"经营车型"_s});
    EXPECT_TRUE(oa->group(u"报价"_s)->isHidden());
    EXPECT_EQ(commandCaptions(oa->group(u"报价"_s)), QStringList{u"车主报价单"_s});

    // The quick-access bar holds exactly the two service commands.
    QStringList quick;
    for (const QAction *action : ribbon->quickAccessBar()->actions())
        quick << action->text();
    EXPECT_EQ(quick, (QStringList{u"企业专属客服"_s, u"投诉与建议"_s}));
    EXPECT_EQ(ribbon->applicationButton()->text(), u"系统"_s);
    EXPECT_EQ(ribbon->currentTab(), ribbon->tab(u"主界面"_s));

    // The backstage view opens on its first page and is hidden until the application button is
    // clicked.
    EXPECT_EQ(window->backstage->pageCaptions(),
              (QStringList{u"用户管理"_s, u"企业信息"_s, u"系统设置"_s, u"使用协议"_s, u"关于我们"_s}));
    EXPECT_EQ(window->backstage->currentPage(), 0);
    EXPECT_EQ(window->lblUserDescription->text(), u"对使用Tollan系统的用户名进行添加、修改、删除等操作"_s);
    EXPECT_FALSE(window->backstage->isVisible());
    ribbon->applicationButton()->click();
    EXPECT_TRUE(window->backstage->isVisible());

    // The slide panel starts closed and has four pages in this order.
    EXPECT_FALSE(window->slidePanel->isOpen());
    QStringList pages;
    for (int i = 0; i < window->slidePanel->pages()->count(); ++i)
        pages << window->slidePanel->pages()->tabText(i);
    EXPECT_EQ(pages, (QStringList{u" PompoVellik "_s, u"在线向导"_s, u"帮助说明"_s, u"词典"_s}));

    EXPECT_EQ(window->windowTitle(), u"Tollan系统 - 供应商端"_s);
    // Status panel 0 shows the title plus a short version tag; panel 1 (the ticker) is empty until
    // the first tick; panel 2 reports the log-in.
    EXPECT_EQ(window->statusPanels->panelText(0), u"Tollan系统 - 供应商端 GS0.1"_s);
    EXPECT_EQ(window->statusPanels->panelText(1), QString());
    EXPECT_EQ(window->statusPanels->panelText(2), u"已成功登录Tollan系统"_s);
    // The main window itself reads nothing: everything came with the log-in.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(MainWindow, EveryGuardedCommandOpensItsScreenOnlyWhenTheRightIsGranted)
{
    openWindow();
    for (const GuardedCommand &c : guardedCommands()) {
        // Each command is tried twice: first refused, then granted.
        for (const bool granted : {false, true}) {
            SCOPED_TRACE(c.caption.toStdString() + (granted ? " granted" : " refused"));
            // Other rights granted, so that only this one decides.
            QList<std::pair<QString, bool>> rights;
            for (const GuardedCommand &other : guardedCommands())
                rights.append({other.right, other.right != c.right || granted});
            serveRights(rights);
            // Reloading the rights into the database lets the open window see them without being
            // reopened.
            ASSERT_TRUE(database->GetCurrentUserRights());
            log.clear();
            boxes.clear();

            // runCommand returns true in both passes. A refusal still counts as a command that was
            // found and run.
            ASSERT_TRUE(window->runCommand(c.caption));
            if (granted) {
                EXPECT_TRUE(boxes.texts().isEmpty());
                EXPECT_TRUE(log.contains(u"made:"_s + c.screen));
                if (c.modal) {
                    EXPECT_TRUE(log.contains(u"shown:"_s + c.screen));
                    // A modal screen is made, shown and freed after closing, so "freed:" is the
                    // last log line.
                    EXPECT_EQ(log.last(), u"freed:"_s + c.screen); // made without owner, freed after closing
                } else {
                    EXPECT_EQ(window->openForms(c.screen).size(), 1);
                    // Closing the child screen lets the next case start with an empty work area.
                    closeWorkScreens();
                }
            } else {
                // A refusal shows one box and makes nothing: no log line, no sub-window.
                EXPECT_EQ(boxes.texts(), QStringList{c.caption == u"权限设置"_s ? RightSetRefusal : Refusal});
                EXPECT_TRUE(log.isEmpty()) << log.join(u' ').toStdString();
                EXPECT_TRUE(window->workArea->subWindowList().isEmpty());
            }
        }
    }
}

TEST_F(MainWindow, TheAdministratorPassesEveryGuardedCommandWithoutAnyRights)
{
    user = administrator();
    server.addUser(user);
    // No rights are granted at all, so only the administrator account lets the commands through.
    serveRights({});
    openWindow();
    for (const GuardedCommand &c : guardedCommands()) {
        log.clear();
        ASSERT_TRUE(window->runCommand(c.caption));
        EXPECT_TRUE(log.contains(u"made:"_s + c.screen)) << c.caption.toStdString();
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(MainWindow, TheQuotationWorkbenchOpensOnceAndReloadsItsPendingParts)
{
    openWindow();
    const QString workbench = QString::fromUtf16(FormNames::OfferPrice);
    window->runCommand(u"报价录入"_s);
    // Another screen is put in front, so the repeated command must bring the workbench back rather
    // than leave it where it is.
    window->runCommand(u"开单管理"_s); // another screen in front
    ASSERT_NE(frontForm(), window->openForms(workbench).value(0));
    window->runCommand(u"报价录入"_s);

    EXPECT_EQ(window->openForms(workbench).size(), 1);
    EXPECT_EQ(frontForm(), window->openForms(workbench).value(0));
    EXPECT_EQ(log.count(u"made:"_s + workbench), 1);
    // The workbench is made once, but its pending-parts command runs on each opening: twice here.
    EXPECT_EQ(log.count(u"run:"_s + workbench + u":待报价配件"_s), 2);
    EXPECT_TRUE(log.contains(u"run:TFrmPurchaseSP:待处理"_s));

    // Opening the distribution or solution screen also brings the open workbench's list up to date.
    log.clear();
    window->runCommand(u"报价分配"_s);
    window->runCommand(u"解决方案"_s);
    // Opening each of these screens is followed by a reload of the already-open workbench's
    // pending list.
    EXPECT_EQ(actions(), (QStringList{u"made:TFrmEnquiryDistribution"_s, u"run:TFrmOfferPrice:待报价配件"_s,
                                      u"made:TFrmEnquirySolution"_s, u"run:TFrmOfferPrice:待报价配件"_s}))
        << log.join(u' ').toStdString();
}

TEST_F(MainWindow, PurchaseAndStockScreensOpenOnceAndShowTheirOpenLines)
{
    openWindow();
    // Two rounds of both commands: each screen is made once, and its list command runs on each
    // round, two times each.
    for (int i = 0; i < 2; ++i) {
        window->runCommand(u"开单管理"_s);
        window->runCommand(u"备货管理"_s);
    }
    EXPECT_EQ(log.count(u"made:TFrmPurchaseSP"_s), 1);
    EXPECT_EQ(log.count(u"made:TFrmSpStock"_s), 1);
    EXPECT_EQ(log.count(u"run:TFrmPurchaseSP:待处理"_s), 2);
    EXPECT_EQ(log.count(u"run:TFrmSpStock:待备货"_s), 2);
    // The two screens are the only sub-windows.
    EXPECT_EQ(window->workArea->subWindowList().size(), 2);
}

TEST_F(MainWindow, ModalScreensArePreparedShownAndFreed)
{
    user = administrator();
    server.addUser(user);
    openWindow();
    const QString append = QString::number(int(TTableAction::TaAppend));
    const QString read = QString::number(int(TTableAction::TaRead));
    const struct
    {
        QString command;
        QStringList log;
    } cases[] = {
        {u"增加部门"_s,
         {u"made:TFrmCompanyDepartDetail"_s, u"prepare:TFrmCompanyDepartDetail:"_s + append + u':',
          u"shown:TFrmCompanyDepartDetail"_s, u"freed:TFrmCompanyDepartDetail"_s}},
        {u"增加员工"_s,
         {u"made:TFrmCompanyStaff"_s, u"prepare:TFrmCompanyStaff:"_s + append + u':', u"shown:TFrmCompanyStaff"_s,
          u"freed:TFrmCompanyStaff"_s}},
        {u"部门与员工"_s,
         {u"made:TFrmCompanyDepartment"_s, u"prepare:TFrmCompanyDepartment:"_s + read + u':',
          u"run:TFrmCompanyDepartment:刷新列表"_s, u"shown:TFrmCompanyDepartment"_s, u"freed:TFrmCompanyDepartment"_s}},
        {u"登记银行信息"_s,
         {u"made:TFrmCompanyBankManage"_s, u"prepare:TFrmCompanyBankManage:"_s + read + u':',
          u"run:TFrmCompanyBankManage:刷新列表"_s, u"shown:TFrmCompanyBankManage"_s, u"freed:TFrmCompanyBankManage"_s}},
        {u"修改密码"_s,
         {u"made:TFrmUserManagement"_s, u"prepare:TFrmUserManagement:"_s + read + u":登录密码修改"_s,
          u"shown:TFrmUserManagement"_s, u"freed:TFrmUserManagement"_s}},
        {u"输入法设置"_s,
         {u"made:TFrmUserManagement"_s, u"prepare:TFrmUserManagement:"_s + read + u":输入法设置"_s,
          u"shown:TFrmUserManagement"_s, u"freed:TFrmUserManagement"_s}},
        {u"车架号码查询"_s,
         {u"made:TFrmVINFastSearch"_s, u"prepare:TFrmVINFastSearch:"_s + read + u':', u"shown:TFrmVINFastSearch"_s,
          u"freed:TFrmVINFastSearch"_s}},
    };
    for (const auto &c : cases) {
        log.clear();
        ASSERT_TRUE(window->runCommand(c.command));
        EXPECT_EQ(log, c.log) << c.command.toStdString() << ": " << log.join(u' ').toStdString();
    }
    // Modal screens leave nothing in the work area.
    EXPECT_TRUE(window->workArea->subWindowList().isEmpty());
}

TEST_F(MainWindow, TheProfileFormIsFilledFromTheCompanyRecordBeforeItShows)
{
    user = administrator();
    server.addUser(user);
    openWindow();
    QStringList seen;
    // The text boxes are read when the dialog is shown; the dialog is then rejected.
    modals.queue([&seen](QDialog &dialog) {
        for (const QString &box :
             {u"edtDocNum"_s, u"edtName"_s, u"edtShortName"_s, u"edtDistrict4"_s, u"edtCorpKind"_s, u"edtSource"_s})
            seen << dialog.findChild<QLineEdit *>(box)->text();
        dialog.reject();
    });
    window->runCommand(u"登记企业信息"_s);
    EXPECT_EQ(seen, (QStringList{u"GS000123"_s, u"广州市恒通汽车配件有限公司"_s, u"恒通汽配"_s, u"越秀区"_s,
                                 u"汽配供应商"_s, u"展会"_s}));
    // The form is filled ("prepare") before it is shown.
    EXPECT_LT(log.indexOf(u"prepare:TFrmCompanyWellRegister:3:"_s), log.indexOf(u"shown:TFrmCompanyWellRegister"_s));

    // Kind and source texts; unknown values leave the boxes as the layout has them.
    const struct
    {
        int kind;
        int source;
        QString kindText;
        QString sourceText;
        QString backstageKind;
    } cases[] = {
        {0, 0, u"汽修企业"_s, u"Kavrin老客户"_s, u"汽修企业"_s},
        {1, 1, u"汽配供应商"_s, u"朋友介绍"_s, u"汽配供应商"_s},
        {2, 2, u"Tollan"_s, u"网络来源"_s, u"汽修设备商"_s},
        {3, 3, u"汽配物流商"_s, u"展会"_s, u"汽配物流商"_s},
        {4, 4, u"(layout)"_s, u"(layout)"_s, QString()},
        {-1, -1, u"(layout)"_s, u"(layout)"_s, QString()},
    };
    for (const auto &c : cases) {
        // A company record with the given kind and source codes, most of its fields empty.
        serveCompany(
            {u"GS000123"_s, u"恒通"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, c.kind, c.source, u"展会"_s});
        ASSERT_TRUE(database->GetCompany());
        StandInScreen form(u"profile"_s, true, &log);
        TFrmMain::FillCompanyProfile(&form);
        EXPECT_EQ(form.findChild<QLineEdit *>(u"edtCorpKind"_s)->text(), c.kindText) << c.kind;
        EXPECT_EQ(form.findChild<QLineEdit *>(u"edtSource"_s)->text(), c.sourceText) << c.source;
        EXPECT_EQ(form.findChild<QLineEdit *>(u"edtLinkMan"_s)->text(), QString()); // empty in the record
        // The backstage box is cleared first, so an unknown code shows up as empty rather than as
        // the previous case's text.
        window->companyFields.value(u"CorpKind"_s)->clear();
        window->FillCompanyPage();
        EXPECT_EQ(window->companyFields.value(u"CorpKind"_s)->text(), c.backstageKind) << c.kind;
    }
}

TEST_F(MainWindow, TheBackstageCompanyPageShowsTheCompanyRecord)
{
    openWindow();
    EXPECT_EQ(window->companyFields.value(u"DocNum"_s)->text(), u"GS000123"_s);
    EXPECT_EQ(window->companyFields.value(u"Name"_s)->text(), u"广州市恒通汽车配件有限公司"_s);
    EXPECT_EQ(window->companyFields.value(u"Telephone"_s)->text(), u"83456789"_s);
    EXPECT_EQ(window->companyFields.value(u"CorpKind"_s)->text(), u"汽配供应商"_s);
    // The backstage company fields are read-only.
    EXPECT_TRUE(window->companyFields.value(u"Name"_s)->isReadOnly());
}

TEST_F(MainWindow, ReadOnlyCompanyDetailsLookReadOnly)
{
    openWindow();
    // The backstage view is opened so that its widgets are laid out and can be grabbed as images.
    window->backstage->openView();
    QLineEdit *box = window->companyFields.value(u"Name"_s);
    ASSERT_NE(box, nullptr);
    // An empty box means the sampled pixel is background, not text.
    box->setText(QString());
    // An edit box for comparison: the same probe finds its white background.
    QLineEdit editable(box->parentWidget());
    editable.resize(box->size());
    // Samples one pixel 6 pixels in from the right edge at half height, inside the frame and away
    // from any text.
    const auto insideColour = [](QLineEdit *edit) {
        const QImage picture = edit->grab().toImage();
        return picture.pixelColor(picture.width() - 6, picture.height() / 2);
    };
    // The probe must first find white in the editable box, or the comparison below would prove
    // nothing.
    ASSERT_EQ(insideColour(&editable), QColor(Qt::white));
    EXPECT_NE(insideColour(box), QColor(Qt::white));
    EXPECT_TRUE(box->isReadOnly());
    // Not a stop of the Tab key like an edit box.
    EXPECT_FALSE(box->focusPolicy() & Qt::TabFocus);
    // The company account is named as the log-in page names it.
    QStringList captions;
    // The label check shows the field is captioned as an account, not as a company number.
    for (const QLabel *label : window->backstage->findChildren<QLabel *>())
        captions << label->text();
    EXPECT_TRUE(captions.contains(u"企业账号："_s));
    EXPECT_FALSE(captions.contains(u"企业编号："_s));
}

TEST_F(MainWindow, TheAboutPageShowsTheProgramVersion)
{
    openWindow();
    const QLabel *version = window->backstage->findChild<QLabel *>(u"aboutVersion"_s);
    ASSERT_NE(version, nullptr);
    // The version text is the fixed prefix plus uTools::GetVersionText(0, true), and it must
    // contain digits, a dot and digits.
    EXPECT_EQ(version->text(), u"当前版本："_s + uTools::GetVersionText(0, true));
    EXPECT_TRUE(version->text().contains(QRegularExpression(u"\\d+\\.\\d+"_s))) << version->text().toStdString();
}

// On a screen smaller than its usual size the window, restored, still fits the screen.
TEST_F(MainWindow, TheRestoredWindowFitsTheScreen)
{
    openWindow();
    const QSize available = window->screen()->availableGeometry().size();
    // The assertion stops the test on a screen wide enough that the fitting would not be
    // exercised.
    ASSERT_LT(available.width(), 1280) << "the test screen is smaller than the window's usual size";
    // showNormal restores the window from its maximised state to its normal geometry.
    window->showNormal();
    EXPECT_LE(window->width(), available.width());
    EXPECT_LE(window->height(), available.height());
}

TEST_F(MainWindow, EveryCommandShowsAThemeIconInBothSizes)
{
    openWindow();
    QList<QAction *> shown;
    // Collects every ribbon command, the quick-access actions, and the commands reached only
    // through window->command.
    for (const RibbonTab *tab : window->ribbon->tabs()) {
        for (const RibbonGroup *group : tab->groups())
            shown << group->commands();
    }
    shown << window->ribbon->quickAccessBar()->actions();
    for (const QString &caption : {u"部门与员工"_s, u"登录用户名"_s, u"登记企业信息"_s, u"登记银行信息"_s,
                                   u"登记收货地址"_s, u"修改密码"_s, u"输入法设置"_s})
        shown << window->command(caption);
    // More than 20 actions ensures the collection really found the commands before they are
    // checked.
    ASSERT_GT(shown.size(), 20);
    for (const QAction *action : std::as_const(shown)) {
        SCOPED_TRACE(action->text().toStdString());
        // A theme icon has its name; the drawn letter tiles have none.
        EXPECT_FALSE(action->icon().name().isEmpty());
        // Each icon is a named theme icon that matches TFrmMain::CommandIconName for its caption
        // and renders at both 32 and 16 pixels.
        EXPECT_EQ(action->icon().name(), TFrmMain::CommandIconName(action->text()));
        EXPECT_FALSE(action->icon().pixmap(32, 32).isNull());
        EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
    }
}

TEST_F(MainWindow, AScreensRibbonTabShowsIconsOnItsButtons)
{
    const QString name = QString::fromUtf16(FormNames::OfferPrice);
    FormRegistry::Entry entry;
    entry.create = [] {
        // A plain MDI-child form with no actions of its own; the window builds the tab's actions
        // from entry.ribbon alone.
        auto *form = new TFrmBase(nullptr, TFrmBase::Style::MdiChild);
        form->setWindowTitle(u"报价管理"_s);
        return static_cast<QWidget *>(form);
    };
    entry.ribbon = [](QWidget *) {
        return QList<FormRibbonTab>{{u"进价管理"_s, {{u"进价管理"_s, {u"待报价配件"_s, u"已报价配件"_s}}}}};
    };
    FormRegistry::add(name, entry);
    openWindow();
    window->runCommand(u"报价录入"_s);
    ASSERT_NE(window->mergedContext(), nullptr);
    const QList<RibbonTab *> tabs = window->mergedContext()->tabs();
    ASSERT_EQ(tabs.size(), 1);
    const RibbonGroup *group = tabs.first()->groups().value(0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->commands().size(), 2);
    for (QAction *action : group->commands()) {
        EXPECT_FALSE(action->icon().name().isEmpty()) << action->text().toStdString();
        // Each merged button shows its text under its icon.
        EXPECT_EQ(group->buttonFor(action)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
}

TEST_F(MainWindow, OpeningAnOpenScreenBringsItsTabToTheFront)
{
    openWindow();
    const QString distribution = QString::fromUtf16(FormNames::EnquiryDistribution);
    const QString workbench = QString::fromUtf16(FormNames::OfferPrice);
    // The window is made active so that the focus changes below act on a real active window.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->runCommand(u"报价分配"_s);
    window->runCommand(u"报价录入"_s);
    QWidget *bench = window->openForms(workbench).value(0);
    ASSERT_EQ(frontForm(), bench);
    // Like the real workbench, reloading its list puts the focus into it.
    for (QAction *action : bench->findChildren<QAction *>()) {
        if (action->text() == u"待报价配件"_s)
            QObject::connect(action, &QAction::triggered, bench,
                             [bench] { bench->findChild<QLineEdit *>()->setFocus(); });
    }

    window->runCommand(u"报价分配"_s);
    EXPECT_EQ(frontForm(), window->openForms(distribution).value(0));
    // The tab bar shows it in front too.
    const QTabBar *tabs = window->workArea->findChild<QTabBar *>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), window->openForms(distribution).value(0)->windowTitle());
    EXPECT_EQ(window->openForms(distribution).size(), 1);
}

TEST_F(MainWindow, ClosingTheHomePageLeavesAPlainPageThatBringsItBack)
{
    openWindow();
    window->tmrDelayStartupTimer();
    ASSERT_NE(window->homePage(), nullptr);
    // The empty-state text is hidden while the home page is open.
    EXPECT_FALSE(window->workArea->emptyState()->isVisible());
    window->workArea->windowOf(window->homePage())->close();
    // The sub-window goes on a later event-loop turn, after which the empty-state text appears
    // with a link to reopen the home page.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->workArea->emptyState()->isVisible(); }, 2000));
    EXPECT_TRUE(window->workArea->emptyState()->text().contains(u"重新打开主界面"_s));

    // The link is emitted directly with "home"; the home page comes back in front and the empty
    // state hides again.
    emit window->workArea->emptyState()->linkActivated(u"home"_s);
    ASSERT_NE(window->homePage(), nullptr);
    EXPECT_EQ(frontForm(), static_cast<QWidget *>(window->homePage()));
    EXPECT_FALSE(window->workArea->emptyState()->isVisible());
}

// Answers the service staff member it was given.
class StaffFacade : public RecordingMessagingFacade
{
public:
    // The staff id answered by GetSievID. nullopt stands for a failed read.
    std::optional<QString> staff;
    std::optional<QString> GetSievID(int Datation) override
    {
        // The call is recorded through the base class, so the call list still shows it.
        RecordingMessagingFacade::GetSievID(Datation);
        return staff;
    }
};

TEST_F(MainWindow, ServiceAndComplaintConversationsGoToTheServiceStaff)
{
    StaffFacade staffFacade;
    // This facade is swapped in for the test, and the fixture's facade is restored at the end for
    // teardown.
    Messaging::setClient(&staffFacade);
    openWindow();
    const QString me = user.userGUID; // "9A7E2C14-6B3D-4F58-8E21-C0D4B7A91F36"
    const QString platform = u"F92E806A-EE5D-40ED-AABA-343031C95E28"_s;
    const struct
    {
        QString command;
        std::optional<QString> staff;
        QStringList calls;
    } cases[] = {
        {u"企业专属客服"_s,
         QString(),
         {u"GetSievID|1"_s, u"Chat|%1|%2|683CCAE4-37E5-49A4-8799-B87825A349DD||10|2|%2|"_s.arg(me, platform)}},
        {u"投诉与建议"_s,
         QString(),
         {u"GetSievID|2"_s,
          u"Chat|%1|%2|683CCAE4-37E5-49A4-8799-B87825A349DD||9|2|%2|"_s.arg(me.mid(1, 35), platform)}},
        {u"企业专属客服"_s,
         u"5B0C2A61-0D7E-4C8B-9A3F-6E1D2C4B8A90"_s,
         {u"GetSievID|1"_s, u"Chat|%1|%2|5B0C2A61-0D7E-4C8B-9A3F-6E1D2C4B8A90||10|2|%2|"_s.arg(me, platform)}},
        // The read failed (the client told the user): no conversation, not even with the default.
        {u"投诉与建议"_s, std::nullopt, {u"GetSievID|2"_s}},
    };
    for (const auto &c : cases) {
        staffFacade.calls.clear();
        staffFacade.staff = c.staff;
        window->runCommand(c.command);
        EXPECT_EQ(staffFacade.calls, c.calls) << staffFacade.calls.join(u' ').toStdString();
    }
    // Shows what mid(1, 35) gives for this 36-character id: everything but its first character.
    EXPECT_EQ(u"A7E2C14-6B3D-4F58-8E21-C0D4B7A91F36"_s, me.mid(1, 35));
    Messaging::setClient(&facade);
}

TEST_F(MainWindow, WithoutTheMessagingClientConversationsSaySoAndTheContactListStaysEmpty)
{
    // Without a messaging client, each conversation command shows a message box.
    Messaging::setClient(nullptr);
    openWindow();
    window->runCommand(u"企业专属客服"_s);
    window->runCommand(u"沟通记录"_s);
    EXPECT_EQ(boxes.shown().size(), 2);
    // Internal conversations still open the slide panel on its first page, but the contact grid
    // stays hidden.
    window->runCommand(u"内部沟通"_s);
    EXPECT_TRUE(window->slidePanel->isOpen());
    EXPECT_EQ(window->slidePanel->currentPage(), 0);
    EXPECT_FALSE(window->grdContacts->isVisible());

    Messaging::setClient(&facade);
    window->runCommand(u"沟通记录"_s);
    window->runCommand(u"内部沟通"_s);
    // With the client back, the two commands call it as recorded here, and nothing else.
    EXPECT_EQ(facade.calls, (QStringList{u"ShowFrmMsgList"_s, u"OpenUserData|1"_s}))
        << facade.calls.join(u' ').toStdString();
    EXPECT_FALSE(window->grdContacts->isVisible()); // the client listed no one
}

TEST_F(MainWindow, ScreensNotBuiltYetSaySoPlainly)
{
    // Clearing the registry leaves only the two screens registered below as not yet available; the
    // last argument is the modal flag.
    FormRegistry::clear();
    FormRegistry::addNotAvailable(QString::fromUtf16(FormNames::OfferPrice), u"报价管理"_s, false);
    FormRegistry::addNotAvailable(QString::fromUtf16(FormNames::VINFastSearch), u"车架号码查询"_s, true);
    openWindow();

    window->runCommand(u"报价录入"_s);
    QWidget *stand = window->openForms(QString::fromUtf16(FormNames::OfferPrice)).value(0);
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->findChild<QLabel *>(u"notAvailableText"_s)->text(), u"此功能尚未完成，暂时不能使用。"_s);
    EXPECT_EQ(stand->windowTitle(), u"报价管理"_s);

    QString modalText;
    modals.queue([&](QDialog &dialog) {
        modalText = dialog.findChild<QLabel *>(u"notAvailableText"_s)->text();
        dialog.reject();
    });
    window->runCommand(u"车架号码查询"_s);
    EXPECT_EQ(modalText, u"此功能尚未完成，暂时不能使用。"_s);

    // A screen nobody registered: a message without the screen's internal name, and nothing opens.
    window->runCommand(u"开单管理"_s);
    EXPECT_EQ(boxes.texts(), QStringList{u"此功能尚未完成，暂时不能使用。"_s});
    EXPECT_EQ(window->workArea->subWindowList().size(), 1);
}

} // namespace

TEST_F(MainWindowTest, LoggedOffElsewhereStopsTheMessagingThreadsAndClosesTheWindowWithoutAsking)
{
    TFrmMain *main = openWindow();
    ASSERT_NE(main, nullptr);
    // The records are cleared so that only what the forced log-off causes is counted.
    facade.calls.clear();
    boxes.clear();
    // An E9999 error queued on the business route makes the next read fail as a log-off from
    // elsewhere.
    server.queueError(FakeRoute::business(Business), u"E9999"_s);
    RemoteValue reply;
    EXPECT_FALSE(read(reply));
    // Only the log-off notice is shown; the exit question is never asked, the threads stop and the
    // window hides.
    EXPECT_EQ(boxes.texts().size(), 1) << "the notice only, no closing question";
    EXPECT_EQ(boxes.shown().first().caption, u"下线通知"_s);
    EXPECT_TRUE(facade.calls.contains(u"ChatThreadClose"_s));
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(exits.ended());
    // A second forced log-off (another client's) shows nothing more.
    server.queueError(FakeRoute::business(Business), u"E9999"_s);
    // The gateway is marked logged in again so that it reacts to the second error, yet no second
    // box appears.
    gateway->SetUserLogin(true);
    EXPECT_FALSE(read(reply));
    EXPECT_EQ(boxes.texts().size(), 1);
}
