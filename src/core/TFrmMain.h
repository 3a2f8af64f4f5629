#pragma once
// The main window after log-in: the ribbon with its backstage view, the work screens as tabs, the
// status bar with the news ticker, and the right-hand panel with the contact list. It opens the
// work screens of the other subsystems through the form registry, checks rights before the guarded
// commands, pops up one platform notice after start-up and asks before the program ends.
//
// Files: TFrmMain.cpp (layout, start-up, ticker, closing), TFrmMainCommands.cpp (commands, rights,
// work screens, ribbon merge, conversations), TFrmMainBackstage.cpp (backstage pages),
// TFrmMainContacts.cpp (contact list).

#include "FormRegistry.h"
#include "platform/ui/RibbonBar.h"

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>

class BackstageView;
class MemTable;
class QAction;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QTimer;
class SlidePanel;
class StatusPanels;
class TabbedWorkArea;
class TFrmMenu;
class TqvBand;
class TqvPanelGrid;
class TqvScrollBox;

class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Refusals of the rights check.
    static constexpr char16_t RightRefusal[] =
        u"对不起，您当前没有权限进行本操作，\r\r如果您要进行操作，请联系系统管理员进行协助。";
    static constexpr char16_t RightSetRefusal[] = u"您没有权限进行操作，如果您要进行操作，请联系管理员。";
    static constexpr char16_t CloseQuestion[] = u"您确定要退出 Tollan系统 吗？";

    // Right identifiers of the guarded commands.
    static constexpr char16_t RightStaff[] = u"D2ED6320-19DB-46DB-8468-35A945ABCD3E";
    static constexpr char16_t RightUsers[] = u"E0CCD310-1C88-483C-8956-2285A641FB9B";
    static constexpr char16_t RightCompany[] = u"BCB2BCEC-C68A-4D5C-BA75-790307A8104F";
    static constexpr char16_t RightBankAddress[] = u"16D8C069-8363-4607-A08B-AB237CDF04F0";
    static constexpr char16_t RightAccount[] = u"29BC9FE1-6C6C-4812-AC3C-F6D67A36C9DF";
    static constexpr char16_t RightScope[] = u"CC02D6ED-F062-45E3-AEB3-109EAF232575";
    static constexpr char16_t RightHintUsers[] = u"DF8F3284-1DAD-4C2C-B0C4-0A5A9311B988";
    static constexpr char16_t RightRightSet[] = u"A991E829-EEFB-4246-829F-736B72267293";

    // The platform's own company: company of the service conversations.
    static constexpr char16_t PlatformCorpGUID[] = u"F92E806A-EE5D-40ED-AABA-343031C95E28";
    // The service staff member used when the messaging client names none.
    static constexpr char16_t DefaultServiceStaff[] = u"683CCAE4-37E5-49A4-8799-B87825A349DD";
    // Colour of the merged ribbon tabs of the screen in front.
    static constexpr unsigned MergedTabColor = 0xFFFF00; // yellow, as RGB

    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;
    // The program's main window, made after log-in and pointed at by FrmMain: the factory the
    // start-up road gets the main window from (ScreenModule).
    static QWidget *CreateMainWindow();
    // Closes the window without the closing question (the session was ended by the server).
    void CloseWithoutAsking();

    // --- Layout
    RibbonBar *ribbon = nullptr;
    BackstageView *backstage = nullptr;
    TabbedWorkArea *workArea = nullptr;
    StatusPanels *statusPanels = nullptr;
    SlidePanel *slidePanel = nullptr;
    QLabel *lblUserDescription = nullptr; // description of the users page
    // Read-only company details of the backstage page, by field name ("DocNum", ..., "CorpKind").
    QHash<QString, QLineEdit *> companyFields;

    // Every command of the ribbon, the quick-access toolbar and the backstage view by its caption.
    QAction *command(const QString &caption) const;
    // Triggers a command as a click would; false when there is no such command.
    bool runCommand(const QString &caption);
    // The picture of a command: its icon of the icon theme; without the theme (or for a caption
    // the theme has nothing for) its first character on a tile of its tab's colour.
    static QIcon CommandIcon(const QString &caption, const QColor &color);
    // The theme's name of a command's icon (empty for an unknown caption).
    static QString CommandIconName(const QString &caption);

    // --- News and the start-up notice
    QStringList FslTitle;
    QList<QDateTime> FslStartDate;
    int FslNewsindex = 0;
    QString FHldCaption;
    QString FHldContent;
    QTimer *tmrDelayStartup = nullptr; // 200 ms, once after the first activation
    QTimer *tmrNotice = nullptr;       // 5 s, the news ticker
    int DelayStartupTag() const { return m_delayStartupTag; }

    // Every activation until the delayed start has run starts its timer.
    void FormActivate();
    // The delayed start: the home page, then the notice, then the ticker.
    void tmrDelayStartupTimer();
    // One step of the news ticker.
    void tmrNoticeTimer();
    // The ticker panel was clicked: the news dialog on the news shown last.
    void NewsPanelClick();
    static QString TickerText(const QDateTime &startDate, const QString &title);

    // --- Work screens
    // Kinds 1, 2 and 3: enquiry distribution, enquiry solution, quotation workbench.
    static QString WorkFormName(int kind);
    QWidget *OpenWorkForm(int kind);
    // Opens the single work screen of this name (or brings the open one to the front) and runs one
    // of its commands when given.
    QWidget *ShowWorkForm(const QString &name, const QString &command = QString());
    // The open work screens of this name, in creation order.
    QList<QWidget *> openForms(const QString &name) const;
    TFrmMenu *OpenHomePage();
    TFrmMenu *homePage() const;
    // A modal screen: made without owner, prepared, shown and freed. before runs first (the profile
    // pre-fill); command is run after the preparation ("刷新列表"). Answers the dialog's result, or
    // -1 when the screen is not available.
    int ShowModalForm(const QString &name, const FormRequest &request = {}, const QString &command = QString(),
                      const std::function<void(QWidget *)> &before = {});

    // --- Rights: true when allowed; otherwise the refusal is shown.
    bool CheckRight(const QString &right, const QString &refusal = QString::fromUtf16(RightRefusal));

    // --- Company texts
    // "CorpKind" as the profile form shows it, and as the backstage page shows it.
    static QString ProfileKindText(qint64 kind, bool *known = nullptr);
    static QString BackstageKindText(qint64 kind, bool *known = nullptr);
    // "Source" as the profile form shows it ("OthSourc" for 3).
    static QString SourceText(qint64 source, const QString &othSourc, bool *known = nullptr);
    // Fills the profile form's boxes from the company record.
    static void FillCompanyProfile(QWidget *form);
    void FillCompanyPage();

    // --- Conversations with the platform's service (complaint false: "企业专属客服", lever 10;
    // true: "投诉与建议", lever 9).
    void OpenServiceChat(bool complaint);

    // --- Ribbon merge of the work screen in front
    RibbonContextGroup *mergedContext() const { return m_mergedContext; }
    QWidget *mergedForm() const { return m_mergedForm; }
    void WorkFormActivated(QMdiSubWindow *window);

    // --- Contact list (page " PompoVellik " of the right-hand panel)
    MemTable *kbmtblUserList = nullptr;
    MemTable *kbmtblGroupList = nullptr;
    TqvScrollBox *boxContacts = nullptr;
    TqvPanelGrid *grdContacts = nullptr;
    QLineEdit *edtSearchContact = nullptr;
    QPushButton *btnNextContact = nullptr;
    void OpenContactPanel();
    void ReadContactList();
    void SearchContacts(const QString &text);
    void NextContact();
    // The band appended for a row of the user table gets the row's conversation data.
    void ContactBandAppended(TqvBand *band);
    void ContactDoubleClicked(TqvBand *band);

    // --- Closing
    // Asks; on Yes stops the ticker and the messaging threads (once) and answers true.
    bool FormCloseQuery();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildRibbon();
    void BuildBackstage();
    void AddBackstageCommands();
    QWidget *BuildUsersPage();
    QWidget *BuildCompanyPage();
    QWidget *BuildSettingsPage();
    void BuildStatusBar();
    void BuildSlidePanel();
    void BuildContactList(QWidget *page);
    void FitContactBands();
    void FormCreate();
    void LoadNews();
    QAction *addCommand(const QString &caption, const std::function<void()> &handler);
    void guarded(const QString &caption, const QString &right, const std::function<void()> &handler,
                 const QString &refusal = QString::fromUtf16(RightRefusal));
    void RibbonTabChanged(RibbonTab *tab);
    void Unmerge();
    void StopBackgroundWork();
    void ShowNotAvailable();

    QHash<QString, QAction *> m_commands;
    int m_delayStartupTag = 0;
    // RibbonMergedObjects: the context group (owning its tabs) of the screen in front.
    QPointer<RibbonContextGroup> m_mergedContext;
    QPointer<QWidget> m_mergedForm;
    QAction *m_testCommand = nullptr; // hidden "测试" command of the merge
    bool m_closeConfirmed = false;
    bool m_backgroundStopped = false;
};

extern TFrmMain *FrmMain;
