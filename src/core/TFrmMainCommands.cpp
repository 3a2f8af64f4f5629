// The main window's commands: the ribbon, the rights check, work screens, modal screens, the
// service conversations and the ribbon merge of the screen in front.

#include "TFrmMain.h"

#include "MessagingFacade.h"
#include "ProgramError.h"
#include "TFrmMenu.h"
#include "TdmApplicationDatabase.h"
#include "TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/ui/IconTheme.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/SlidePanel.h"
#include "platform/ui/TabbedWorkArea.h"
#include "uTools.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The screens the main window is making and preparing now. A second command for one of them while
// the first one's reads wait is dropped, like input to a busy screen: it would make the screen twice.
class OpeningScreen
{
public:
    // Only the first guard for a name records it; a guard made while another for the same name
    // still lives sees first() false and records nothing.
    explicit OpeningScreen(const QString &name)
        : m_name(name)
        , m_first(!opening().contains(name))
    {
        if (m_first)
            opening().insert(name);
    }
    // Removes the name only if this guard put it there, so the end of an inner guard leaves the
    // outer screen marked as opening.
    ~OpeningScreen()
    {
        if (m_first)
            opening().remove(m_name);
    }
    // Copying is barred because a copy would remove the same name a second time when it ends.
    OpeningScreen(const OpeningScreen &) = delete;
    OpeningScreen &operator=(const OpeningScreen &) = delete;
    bool first() const { return m_first; }

private:
    // One function-local set, made on first use and shared by every guard.
    static QSet<QString> &opening()
    {
        static QSet<QString> names;
        return names;
    }
    QString m_name;
    bool m_first;
};

// Runs a handler of a command; what it raises is shown and ends the command, never the slot.
void runSafely(const std::function<void()> &handler)
{
    // EProgramError is caught before std::exception so that its own message is shown; exceptions
    // of any other type are not caught here.
    try {
        handler();
    } catch (const EProgramError &error) {
        MessageBoxes::showError(error.message());
    } catch (const std::exception &error) {
        MessageBoxes::showError(QString::fromUtf8(error.what()));
    }
}

} // namespace

// --- Ribbon --------------------------------------------------------------------------------------------

QString TFrmMain::CommandIconName(const QString &caption)
{
    // Keys are plain captions. A caption with no entry gives an empty name, and CommandIcon then
    // draws the icon itself.
    static const QHash<QString, QString> names{
        // Ribbon and quick-access toolbar
        {u"退出系统"_s, u"application-exit"_s},
        {u"增加部门"_s, u"group-new"_s},
        {u"增加员工"_s, u"list-add-user"_s},
        {u"车架号码查询"_s, u"edit-find"_s},
        {u"报价分配"_s, u"document-share"_s},
        {u"解决方案"_s, u"tools-wizard"_s},
        {u"报价录入"_s, u"document-edit"_s},
        {u"开单管理"_s, u"view-financial-list"_s},
        {u"备货管理"_s, u"package"_s},
        {u"我的账目"_s, u"wallet-open"_s},
        {u"内部沟通"_s, u"dialog-messages"_s},
        {u"沟通记录"_s, u"view-history"_s},
        {u"提醒人员设置"_s, u"preferences-desktop-notification"_s},
        {u"权限设置"_s, u"security-high"_s},
        {u"企业专属客服"_s, u"audio-headset"_s},
        {u"投诉与建议"_s, u"mail-message-new"_s},
        {u"经营车型"_s, u"view-list-details"_s},
        {u"车主报价单"_s, u"document-print-preview"_s},
        // Backstage pages
        {u"部门与员工"_s, u"system-users"_s},
        {u"登录用户名"_s, u"user-identity"_s},
        {u"登记企业信息"_s, u"x-office-address-book"_s},
        {u"登记银行信息"_s, u"view-bank"_s},
        {u"登记收货地址"_s, u"mark-location"_s},
        {u"修改密码"_s, u"dialog-password"_s},
        {u"输入法设置"_s, u"input-keyboard"_s},
        // Tabs that work screens bring into the ribbon
        {u"待报价配件"_s, u"view-pim-tasks"_s},
        {u"已报价配件"_s, u"task-complete"_s},
        {u"未分配/分配中"_s, u"view-task-add"_s},
        {u"已完成分配"_s, u"dialog-ok-apply"_s},
        {u"已结束询价单"_s, u"document-close"_s},
        {u"未完成解决方案"_s, u"view-pim-tasks-pending"_s},
        {u"待处理"_s, u"view-pim-tasks"_s},
        {u"已接受"_s, u"dialog-ok"_s},
        {u"已拒绝"_s, u"dialog-cancel"_s},
        {u"待备货"_s, u"package"_s},
        {u"备货中"_s, u"task-process-1"_s},
        {u"备货完成"_s, u"task-complete"_s},
        {u"交易完成"_s, u"checkmark"_s},
        {u"交易已取消"_s, u"process-stop"_s},
    };
    // The caption is first reduced by RibbonPlainCaption, so a decorated caption finds the same
    // entry as its plain form.
    return names.value(RibbonPlainCaption(caption));
}

QIcon TFrmMain::CommandIcon(const QString &caption, const QColor &color)
{
    const QString name = CommandIconName(caption);
    // The theme icon is used only when a theme is installed, the caption has a name and the theme
    // has that icon; otherwise a picture is drawn.
    if (IconTheme::isInstalled() && !name.isEmpty() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);

    // The drawn icon is a 32 by 32 rounded square in the given colour, with one white bold
    // character of 16 pixels in the middle.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
    // The font takes the first family that is present, so CJK captions draw with either family.
    QFont font(QStringList{u"Noto Sans CJK SC"_s, u"Microsoft YaHei"_s});
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The raw caption is used here, not the plain one, so its first character is the one shown.
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, caption.left(1));
    return QIcon(picture);
}

QAction *TFrmMain::addCommand(const QString &caption, const std::function<void()> &handler)
{
    // The window owns the action. Its caption also serves as its object name and as its key in
    // m_commands.
    auto *action = new QAction(caption, this);
    action->setObjectName(caption);
    // The handler runs through runSafely, so an error it raises appears in a message box and the
    // triggered slot returns normally.
    connect(action, &QAction::triggered, this, [handler] { runSafely(handler); });
    // A second command with the same caption replaces the first in the lookup, while the first
    // action stays alive as a child of the window.
    m_commands.insert(caption, action);
    return action;
}

void TFrmMain::guarded(const QString &caption, const QString &right, const std::function<void()> &handler,
                       const QString &refusal)
{
    // The right is checked on each trigger, not when the command is made, so a change of rights
    // takes effect at the next click. A refusal shows the refusal text and skips the handler.
    addCommand(caption, [this, right, refusal, handler] {
        if (CheckRight(right, refusal))
            handler();
    });
}

QAction *TFrmMain::command(const QString &caption) const
{
    // Returns null for a caption that was never added.
    return m_commands.value(caption);
}

bool TFrmMain::runCommand(const QString &caption)
{
    QAction *action = command(caption);
    if (!action)
        return false;
    // trigger() runs the handler at once through runSafely. The result only tells whether the
    // caption was known.
    action->trigger();
    return true;
}

void TFrmMain::BuildRibbon()
{
    // The ribbon becomes the window's menu widget, and tab changes go to RibbonTabChanged.
    ribbon = new RibbonBar(this);
    ribbon->applicationButton()->setText(u"系统"_s);
    setMenuWidget(ribbon);
    connect(ribbon, &RibbonBar::currentTabChanged, this, &TFrmMain::RibbonTabChanged);

    // Commands (the backstage buttons are made with their pages).
    addCommand(u"退出系统"_s, [this] { close(); });
    guarded(u"增加部门"_s, QString::fromUtf16(RightStaff), [this] {
        ShowModalForm(QString::fromUtf16(FormNames::CompanyDepartDetail), FormRequest{TTableAction::TaAppend, {}});
    });
    guarded(u"增加员工"_s, QString::fromUtf16(RightStaff), [this] {
        ShowModalForm(QString::fromUtf16(FormNames::CompanyStaff), FormRequest{TTableAction::TaAppend, {}});
    });
    addCommand(u"车架号码查询"_s, [this] { ShowModalForm(QString::fromUtf16(FormNames::VINFastSearch)); });
    // WorkFormName maps kinds 1 to 3 to their screens.
    addCommand(u"报价分配"_s, [this] { OpenWorkForm(1); });
    addCommand(u"解决方案"_s, [this] { OpenWorkForm(2); });
    addCommand(u"报价录入"_s, [this] { OpenWorkForm(3); });
    // The second argument is a command of the screen, run once the screen is shown or brought
    // forward.
    addCommand(u"开单管理"_s, [this] { ShowWorkForm(QString::fromUtf16(FormNames::PurchaseSP), u"待处理"_s); });
    addCommand(u"备货管理"_s, [this] { ShowWorkForm(QString::fromUtf16(FormNames::SpStock), u"待备货"_s); });
    guarded(u"我的账目"_s, QString::fromUtf16(RightAccount),
            [this] { ShowModalForm(QString::fromUtf16(FormNames::CorpAccount)); });
    addCommand(u"内部沟通"_s, [this] { OpenContactPanel(); });
    addCommand(u"沟通记录"_s, [] {
        if (MessagingFacade *client = Messaging::client())
            client->ShowFrmMsgList();
        else
            uTools::ShowInfo(FormRegistry::NotAvailableText());
    });
    guarded(u"提醒人员设置"_s, QString::fromUtf16(RightHintUsers),
            [this] { ShowModalForm(QString::fromUtf16(FormNames::SetHintUser)); });
    guarded(
        u"权限设置"_s, QString::fromUtf16(RightRightSet),
        [this] { ShowWorkForm(QString::fromUtf16(FormNames::RightSet)); }, QString::fromUtf16(RightSetRefusal));
    addCommand(u"企业专属客服"_s, [this] { OpenServiceChat(false); });
    addCommand(u"投诉与建议"_s, [this] { OpenServiceChat(true); });
    guarded(u"经营车型"_s, QString::fromUtf16(RightScope),
            [this] { ShowModalForm(QString::fromUtf16(FormNames::CompanyBusiness)); });
    // A command of a hidden group that has never done anything.
    addCommand(u"车主报价单"_s, [] {});

    // GroupSpec and TabSpec describe the ribbon as data. A group or tab is visible by default, and
    // a tab defaults to the blue in which its fallback icons are drawn.
    struct GroupSpec
    {
        const char16_t *caption;
        QStringList commands;
        bool visible = true;
    };
    struct TabSpec
    {
        const char16_t *caption;
        QList<GroupSpec> groups;
        bool visible = true;
        QColor color = QColor(0x2b, 0x57, 0x9a);
    };
    // Every caption listed here must have been added above, because the loop below uses
    // command(caption) without a null check. Tabs with no groups are hidden.
    const QList<TabSpec> tabs{
        {u"主界面",
         {{u"系统", {u"退出系统"_s}},
          {u"快速增加", {u"增加部门"_s, u"增加员工"_s}},
          {u"快速查询", {u"车架号码查询"_s}}}},
        {u"交易平台",
         {{u"价格功能", {u"报价分配"_s, u"解决方案"_s, u"报价录入"_s}}, {u"采购备货", {u"开单管理"_s, u"备货管理"_s}}},
         true,
         QColor(0x2e, 0x8b, 0x57)},
        {u"OA平台",
         {{u"企业信息", {u"我的账目"_s}},
          {u"PompoVellik", {u"内部沟通"_s, u"沟通记录"_s}},
          {u"设置", {u"提醒人员设置"_s, u"权限设置"_s}},
          {u"经营信息", {u"经营车型"_s}, false},
          {u"报价", {u"车主报价单"_s}, false}},
         true,
         QColor(0xd9, 0x82, 0x2b)},
        {u"售后平台", {{u"服务支持", {u"企业专属客服"_s, u"投诉与建议"_s}}}, true, QColor(0x16, 0xa0, 0x85)},
        {u"单据功能", {}, false},
        {u"系统帮助", {}, false},
        {u"企业信息", {}, false},
    };
    // Icons take the colour of their tab. Buttons are added to hidden groups too, so those
    // commands stay in m_commands.
    for (const TabSpec &tabSpec : tabs) {
        RibbonTab *tab = ribbon->addTab(QString::fromUtf16(tabSpec.caption));
        for (const GroupSpec &groupSpec : tabSpec.groups) {
            RibbonGroup *group = tab->addGroup(QString::fromUtf16(groupSpec.caption));
            for (const QString &caption : groupSpec.commands) {
                command(caption)->setIcon(CommandIcon(caption, tabSpec.color));
                group->addLargeButton(command(caption));
            }
            group->setVisible(groupSpec.visible);
        }
        ribbon->setTabVisible(tab, tabSpec.visible);
    }
    // Both service commands also sit in the quick-access toolbar, as the same actions as their
    // ribbon buttons.
    ribbon->addQuickAccess(command(u"企业专属客服"_s));
    ribbon->addQuickAccess(command(u"投诉与建议"_s));

    // The merge's test command: never visible.
    m_testCommand = new QAction(u"测试"_s, this);
    // The test command is not put on the ribbon here. Unmerge resets its text and disables it.
    m_testCommand->setObjectName(u"btnTest"_s);
    m_testCommand->setVisible(false);
}

// Only the first tab reacts, and only when m_delayStartupTag is 1 and homePage() finds no TFrmMenu
// in the work area, so a second home page is not made.
void TFrmMain::RibbonTabChanged(RibbonTab *tab)
{
    // Back on the first tab after start-up with the home page closed: a new home page.
    if (tab && tab->caption() == u"主界面"_s && m_delayStartupTag == 1 && !homePage())
        OpenHomePage();
}

// --- Rights --------------------------------------------------------------------------------------------

bool TFrmMain::CheckRight(const QString &right, const QString &refusal)
{
    // A missing database counts as no right: the refusal is shown and false is returned.
    if (dmApplicationDatabase && dmApplicationDatabase->CheckOperateRights(right))
        return true;
    MessageBoxes::showMessage(refusal);
    return false;
}

// --- Work screens -----------------------------------------------------------------------------------

QString TFrmMain::WorkFormName(int kind)
{
    // Any other kind gives an empty name, which OpenWorkForm treats as nothing to open.
    switch (kind) {
    case 1:
        return QString::fromUtf16(FormNames::EnquiryDistribution);
    case 2:
        return QString::fromUtf16(FormNames::EnquirySolution);
    case 3:
        return QString::fromUtf16(FormNames::OfferPrice);
    default:
        return {};
    }
}

QList<QWidget *> TFrmMain::openForms(const QString &name) const
{
    // Forms come in the work area's own order; OpenWorkForm takes the last of them.
    QList<QWidget *> found;
    const QList<QWidget *> forms = workArea->forms();
    for (QWidget *form : forms) {
        if (FormRegistry::nameOf(form) == name)
            found.append(form);
    }
    return found;
}

void TFrmMain::ShowNotAvailable()
{
    uTools::ShowInfo(FormRegistry::NotAvailableText());
}

QWidget *TFrmMain::ShowWorkForm(const QString &name, const QString &command)
{
    QWidget *form = nullptr;
    // Every open one to the front, the topmost last: the screen exists at most once.
    const QList<QMdiSubWindow *> stacked = workArea->subWindowList(QMdiArea::StackingOrder);
    // StackingOrder runs from bottom to top, so form ends as the topmost match. A match that is
    // minimised or hidden comes back maximised.
    for (QMdiSubWindow *window : stacked) {
        QWidget *shown = TabbedWorkArea::formOf(window);
        if (shown && FormRegistry::nameOf(shown) == name) {
            if (window->isMinimized() || window->isHidden())
                window->showMaximized();
            workArea->setActiveSubWindow(window);
            form = shown;
        }
    }
    // The guard is taken after the search, so a screen already in the work area is reused even
    // while its first reads still wait. Only a second creation is dropped, and that case returns
    // null.
    const OpeningScreen opening(name);
    if (form) {
        // For a screen that was already open, the merged context tabs are brought forward again.
        if (m_mergedContext)
            ribbon->activateContextGroup(m_mergedContext);
    } else {
        if (!opening.first())
            return nullptr;
        form = FormRegistry::create(name);
        // When the registry cannot make the named screen, the not-available text is shown and null
        // is returned.
        if (!form) {
            ShowNotAvailable();
            return nullptr;
        }
        // Whole in its tab first, then its first reads: while they wait, the user sees the new
        // screen, busy, instead of the old one or parts of the new one painted over it.
        QPointer<QWidget> made = form;
        workArea->addForm(form);
        // Handles the pending layout requests so that the new tab has its final geometry before
        // the forced repaint.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (QMdiSubWindow *tab = workArea->windowOf(form))
            tab->repaint();
        // Opening may destroy the form. The QPointer then reads null, null is returned and no
        // command is run.
        FormRegistry::open(form);
        if (!made)
            return nullptr;
    }
    // The command runs on reused screens and new screens alike.
    if (!command.isEmpty())
        FormRegistry::runCommand(form, command);
    return form;
}

QWidget *TFrmMain::OpenWorkForm(int kind)
{
    const QString name = WorkFormName(kind);
    if (name.isEmpty())
        return nullptr;
    // form may be null here when the screen was dropped or could not be made; the reload below
    // still runs.
    QWidget *form = ShowWorkForm(name);
    // An open quotation workbench shows the parts still to be quoted again.
    const QList<QWidget *> workbenches = openForms(QString::fromUtf16(FormNames::OfferPrice));
    if (!workbenches.isEmpty()) {
        // last() is the last workbench in the work area's order.
        FormRegistry::runCommand(workbenches.last(), u"待报价配件"_s);
        // Reloading puts the focus into the workbench, which would take the front from the
        // screen just asked for.
        if (QMdiSubWindow *asked = form && form != workbenches.last() ? workArea->windowOf(form) : nullptr) {
            // This happens only when the screen asked for is not that workbench and still has a
            // window in the work area.
            workArea->setActiveSubWindow(asked);
            form->setFocus();
        }
    }
    return form;
}

int TFrmMain::ShowModalForm(const QString &name, const FormRequest &request, const QString &command,
                            const std::function<void(QWidget *)> &before)
{
    // A second modal request for a screen that is still opening returns -1 at once.
    const OpeningScreen opening(name);
    if (!opening.first())
        return -1;
    // A registry result that is not a QDialog, null included, is freed and reported as not
    // available.
    QPointer<QWidget> form = FormRegistry::create(name);
    auto *dialog = qobject_cast<QDialog *>(form.data());
    if (!dialog) {
        delete form.data();
        ShowNotAvailable();
        return -1;
    }
    // The result stays Rejected when the form is gone before exec.
    int result = QDialog::Rejected;
    try {
        // before gets the form ahead of its preparation, before the wait cursor is set.
        if (before)
            before(form);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The inner catch restores the wait cursor before rethrowing, so an error in prepare still
        // leaves the override cursor stack balanced.
        try {
            FormRegistry::prepare(form, request);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        // Preparation or the command may destroy the form, so each later step checks the QPointer
        // first.
        if (form && !command.isEmpty())
            FormRegistry::runCommand(form, command);
        if (form)
            result = ModalDialogs::exec(*dialog);
    } catch (...) {
        // On any error the form is freed under a RemoteCallGuard refusal and the error is passed
        // on to the caller.
        const RemoteCallGuard::Refusal noCalls;
        delete form.data();
        throw;
    }
    // Made without owner, so freed here (unless it freed itself on closing), without the server.
    const RemoteCallGuard::Refusal noCalls;
    delete form.data();
    return result;
}

TFrmMenu *TFrmMain::homePage() const
{
    // Returns the first TFrmMenu in the work area's order, or null when none is open.
    const QList<QWidget *> forms = workArea->forms();
    for (QWidget *form : forms) {
        if (auto *menu = qobject_cast<TFrmMenu *>(form))
            return menu;
    }
    return nullptr;
}

TFrmMenu *TFrmMain::OpenHomePage()
{
    // A new page is made on each call; RibbonTabChanged checks homePage() before calling this.
    auto *menu = new TFrmMenu(this);
    workArea->addForm(menu);
    return menu;
}

// --- Company texts ----------------------------------------------------------------------------------

QString TFrmMain::ProfileKindText(qint64 kind, bool *known)
{
    // Kinds 0 to 3 have texts. For example, kind 4 or -1 gives an empty text and sets known to
    // false. known may be null.
    static const QStringList texts{u"汽修企业"_s, u"汽配供应商"_s, u"Tollan"_s, u"汽配物流商"_s};
    if (known)
        *known = kind >= 0 && kind < texts.size();
    return kind >= 0 && kind < texts.size() ? texts.at(kind) : QString();
}

QString TFrmMain::BackstageKindText(qint64 kind, bool *known)
{
    // The range is the same as in ProfileKindText; only the text at index 2 differs.
    static const QStringList texts{u"汽修企业"_s, u"汽配供应商"_s, u"汽修设备商"_s, u"汽配物流商"_s};
    if (known)
        *known = kind >= 0 && kind < texts.size();
    return kind >= 0 && kind < texts.size() ? texts.at(kind) : QString();
}

QString TFrmMain::SourceText(qint64 source, const QString &othSourc, bool *known)
{
    static const QStringList texts{u"Kavrin老客户"_s, u"朋友介绍"_s, u"网络来源"_s};
    // Sources 0 to 3 are known. Sources 0 to 2 come from the list, and source 3 returns othSourc
    // as given, even when it is empty.
    if (known)
        *known = source >= 0 && source <= 3;
    if (source == 3)
        return othSourc;
    return source >= 0 && source < texts.size() ? texts.at(source) : QString();
}

namespace {

// The thirteen fields that the profile form and the backstage page show as they are.
const QStringList &companyTextFields()
{
    // Each name is a field of the company table, the suffix of an edt box on the profile form and
    // a key of companyFields.
    static const QStringList fields{u"DocNum"_s,    u"Name"_s,      u"LinkMan"_s,  u"ShortName"_s, u"AreaCode"_s,
                                    u"Telephone"_s, u"ExtsNum"_s,   u"Mobile"_s,   u"NatinTax"_s,  u"LandTax"_s,
                                    u"District2"_s, u"District3"_s, u"District4"_s};
    return fields;
}

QString companyText(const MemTable &company, const QString &field)
{
    const int index = company.findField(field);
    // Reads the current record. A missing field, an empty table or a null value gives an empty
    // text.
    return index < 0 || company.recordCount() == 0 || company.isNull(index) ? QString() : company.asString(index);
}

// An integer field of the company record; false when it is missing or empty.
bool companyNumber(const MemTable &company, const QString &field, qint64 &value)
{
    const int index = company.findField(field);
    if (index < 0 || company.recordCount() == 0 || company.isNull(index))
        return false;
    bool ok = false;
    // The text is trimmed before parsing, so " 12 " gives 12. Text that is not an integer returns
    // false and leaves value at the 0 that toLongLong returns.
    value = company.asString(index).trimmed().toLongLong(&ok);
    return ok;
}

void setBoxText(QWidget *form, const QString &name, const QString &text)
{
    // A QLineEdit of that name is preferred. Otherwise any widget of that name gets the text as
    // its text property, and with neither nothing happens.
    if (auto *box = form->findChild<QLineEdit *>(name))
        box->setText(text);
    else if (QWidget *other = form->findChild<QWidget *>(name))
        other->setProperty("text", text);
}

} // namespace

void TFrmMain::FillCompanyProfile(QWidget *form)
{
    // Nothing is filled without a form or a database.
    if (!form || !dmApplicationDatabase)
        return;
    const MemTable &company = *dmApplicationDatabase->kbmtblCompany;
    for (const QString &field : companyTextFields())
        setBoxText(form, u"edt"_s + field, companyText(company, field));
    qint64 value = 0;
    bool known = false;
    // A kind outside 0 to 3 leaves the box as it was, because known stays false.
    if (companyNumber(company, u"CorpKind"_s, value)) {
        const QString text = ProfileKindText(value, &known);
        if (known)
            setBoxText(form, u"edtCorpKind"_s, text);
    }
    if (companyNumber(company, u"Source"_s, value)) {
        // OthSourc is read each time but shown only for source 3.
        const QString text = SourceText(value, companyText(company, u"OthSourc"_s), &known);
        if (known)
            setBoxText(form, u"edtSource"_s, text);
    }
}

void TFrmMain::FillCompanyPage()
{
    if (!dmApplicationDatabase)
        return;
    const MemTable &company = *dmApplicationDatabase->kbmtblCompany;
    for (const QString &field : companyTextFields()) {
        // Only fields that have a box in companyFields are filled.
        if (QLineEdit *box = companyFields.value(field))
            box->setText(companyText(company, field));
    }
    qint64 value = 0;
    bool known = false;
    // The backstage page uses BackstageKindText. An unknown kind leaves the box unchanged.
    if (QLineEdit *box = companyFields.value(u"CorpKind"_s); box && companyNumber(company, u"CorpKind"_s, value)) {
        const QString text = BackstageKindText(value, &known);
        if (known)
            box->setText(text);
    }
}

// --- Conversations with the platform's service ------------------------------------------------------

void TFrmMain::OpenServiceChat(bool complaint)
{
    MessagingFacade *client = Messaging::client();
    if (!client) {
        uTools::ShowInfo(FormRegistry::NotAvailableText());
        return;
    }
    // Asks for the staff of kind 2 for a complaint and of kind 1 otherwise.
    const std::optional<QString> named = client->GetSievID(complaint ? 2 : 1);
    // A read that failed was told by the client: no conversation goes to a staff member not read.
    if (!named)
        return;
    // An empty answer falls back to DefaultServiceStaff.
    const QString staff = named->isEmpty() ? QString::fromUtf16(DefaultServiceStaff) : *named;
    // Without remote access the user key is empty, and so is a complaint key. A complaint key
    // keeps characters 1 to 35, so the first character is dropped and a 38-character key gives 35.
    const QString user = dmRemoteAccess ? dmRemoteAccess->UserGUID : QString();
    // The complaint conversation has its own key, drawn from the user's.
    const QString chat = complaint ? user.mid(1, 35) : user;
    const QString platform = QString::fromUtf16(PlatformCorpGUID);
    // The platform id is passed both as the conversation's company and again as the later company
    // argument.
    client->Chat(chat, platform, staff, QString(), complaint ? 9 : 10, 2, platform, QString());
}

// --- Ribbon merge --------------------------------------------------------------------------------------

void TFrmMain::Unmerge()
{
    // Restores the test command's caption and disables it. The merge touches no other command of
    // the main window.
    if (m_testCommand) {
        m_testCommand->setText(u"测试"_s);
        m_testCommand->setEnabled(false);
    }
    if (m_mergedContext)
        ribbon->removeContextGroup(m_mergedContext);
    // Removing the context group also frees the actions it owns. Both pointers are cleared so the
    // next activation starts afresh.
    m_mergedContext = nullptr;
    m_mergedForm = nullptr;
}

void TFrmMain::WorkFormActivated(QMdiSubWindow *window)
{
    QWidget *form = TabbedWorkArea::formOf(window);
    if (!form) {
        // The area also reports "none in front" when the whole window loses the focus; the merge
        // stays as long as its screen is open.
        if (!m_mergedForm || !workArea->windowOf(m_mergedForm) || m_mergedForm->isHidden())
            Unmerge();
        return;
    }
    // When the same screen comes to the front again it keeps its merge, so the ribbon is not
    // rebuilt.
    if (form == m_mergedForm)
        return;
    // Any other screen drops the old merge first. A screen without ribbon tabs leaves the ribbon
    // unmerged.
    Unmerge();
    const QList<FormRibbonTab> tabs = FormRegistry::ribbonOf(form);
    if (tabs.isEmpty())
        return;

    // The context group is titled with the screen's window title.
    RibbonContextGroup *group = ribbon->addContextGroup(form->windowTitle(), QColor::fromRgb(MergedTabColor));
    // Actions hold a QPointer to the screen, so a click after the screen is gone does nothing.
    const QPointer<QWidget> target = form;
    for (const FormRibbonTab &tabSpec : tabs) {
        RibbonTab *tab = ribbon->addContextTab(group, tabSpec.caption);
        for (const FormRibbonGroup &groupSpec : tabSpec.groups) {
            RibbonGroup *ribbonGroup = tab->addGroup(groupSpec.caption);
            for (const QString &caption : groupSpec.commands) {
                // Owned by the context group: gone with it.
                auto *action = new QAction(RibbonPlainCaption(caption), group);
                // Merged icons are drawn on a darker shade of MergedTabColor. The button shows the
                // plain caption, while a click sends the full caption to the screen.
                action->setIcon(CommandIcon(caption, QColor::fromRgb(MergedTabColor).darker(160)));
                if (const QString hint = groupSpec.hints.value(caption); !hint.isEmpty())
                    action->setToolTip(hint);
                connect(action, &QAction::triggered, this, [target, caption] {
                    if (target)
                        runSafely([&] { FormRegistry::runCommand(target, caption); });
                });
                ribbonGroup->addLargeButton(action);
            }
        }
    }
    // The screen's own ribbon is shown in the main window's instead.
    if (auto *own = form->findChild<RibbonBar *>())
        own->hide();
    // The merge is recorded only after its tabs are built.
    m_mergedContext = group;
    m_mergedForm = form;
    const QWidget *merged = form;
    // A raw pointer is kept for comparison. The merge is dropped when no screen is recorded or
    // when the recorded one is this screen, so an older screen destroyed later leaves a newer
    // merge alone.
    connect(form, &QObject::destroyed, this, [this, merged] {
        if (!m_mergedForm || m_mergedForm.data() == merged)
            Unmerge();
    });
    // The new context group is brought to the front of the ribbon.
    ribbon->activateContextGroup(group);
}
