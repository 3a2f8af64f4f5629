#pragma once
// The log-in dialog: first the update check, then the company account, user and password, and
// after a successful log-in the load of everything the main window needs, under a progress window.
// The update steps are in TFrmLoginUpdate.cpp.

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QStringList>

#include <functional>

namespace uUpdate {
struct UpdateFileEntry;
}
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

class TFrmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmLogin(QWidget *parent = nullptr);
    ~TFrmLogin() override;

    // The reserved account of the platform itself, which never logs in here.
    static constexpr char16_t PlatformCorpAccount[] = u"7359284613";
    static constexpr int CorpAccountLength = 10;

    // --- Layout. Pages are switched by code; their tabs are never shown.
    QLabel *imgSplash = nullptr;
    QStackedWidget *pcLogin = nullptr;
    QWidget *cxtbsht1 = nullptr;            // "用户类型选择"
    QWidget *cxtbshtLogin = nullptr;        // "用户登录"
    QWidget *cxtbshtCheckVersion = nullptr; // "检查最新版本"
    QWidget *cxtbshtDownload = nullptr;     // "下载更新"
    QLabel *lbl9 = nullptr;                 // version in the bottom strip

    QPushButton *btnNewCompany = nullptr; // "新企业用户注册"
    QPushButton *btnRegistered = nullptr; // "已注册企业登录"

    QLineEdit *edtCorpAccount = nullptr;
    QLineEdit *cbbUserName = nullptr;
    QAction *actUserList = nullptr; // the drop-down button of the user box
    QLineEdit *edtPassword = nullptr;
    QCheckBox *chkSavePw = nullptr;
    QPushButton *btnLogin = nullptr;
    QPushButton *lblForgetPw = nullptr; // "忘记密码？"
    QPushButton *lblRegister = nullptr; // "注册帐号"
    QPushButton *lblExit = nullptr;     // "退出系统"
    QPushButton *imgHelp = nullptr;     // hidden help picture
    QFrame *pnl3 = nullptr;             // the remembered users under the user box

    QProgressBar *pbCheckUpdate = nullptr;
    QLabel *lbl10 = nullptr;

    QLabel *lblTotalProgress = nullptr;
    QProgressBar *pbDownloadTotal = nullptr;
    QLabel *lblDownloadState = nullptr;
    QLabel *lblNewVersion = nullptr;
    QLabel *lblSingleFile = nullptr;
    QProgressBar *pbDownloadSingle = nullptr;
    QPlainTextEdit *jvscrltxt1 = nullptr; // release notes, scrolling

    QTimer *tmrCheckUpdate = nullptr; // 1 s after the dialog is shown: the update check
    QTimer *tmrAutoAdv = nullptr;     // 3 s: the next splash picture

    // --- Rules (the widgets call these; tests may too)

    // Runs when the company account changes: with 10 characters the user and password boxes open
    // and show the last remembered user of that account, otherwise they close empty.
    void CorpAccountRule();
    // Remembered-user rows built by the rule.
    int FUserCount = 0;
    // Accounts of the rows, top to bottom.
    QStringList UserRowAccounts() const;
    void ToggleUserList();
    void HideUserList();
    // Puts the row's user into the user box, with its remembered password.
    void PickUser(int row);
    // Forgets the row's user and saves the list.
    void RemoveUser(int row);

    // "登录系统": checks the input, logs in, loads the start-up data and closes.
    void btnLoginClick();
    // The six loads after a log-in, under the progress window "初始化系统数据：".
    void LoadStartupData();
    void ShowLoginPage();
    void ShowForgottenPassword();
    void ShowHelp();
    // Hides the dialog, shows the registration screen, shows the dialog again and checks for
    // updates again.
    void OpenRegistration();
    // The splash picture shown (0 or 1).
    int SplashIndex() const { return m_splashIndex; }

    // --- Update (TFrmLoginUpdate.cpp)
    enum class UpdateOutcome {
        NoUpdate,     // nothing newer
        Failed,       // newer, but not installed; the user was told
        ProcessEnded, // the process was ended (replacement started, or the update folder failed)
    };
    // Version labels, the check page, the check timer.
    void FormActivate();
    void CheckUpdate();
    // manifest: the signed manifest text as it came.
    UpdateOutcome DownloadUpdate(const QByteArray &manifest);
    void DownloadProgress(qint64 received, qint64 total);
    void ClearWorkFolders();
    // The check or a download is running.
    bool IsBusy() const { return m_busy; }

public slots:
    void tmrCheckUpdateTimer();
    void tmrAutoAdvTimer();
    void reject() override;

public:
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct UserRow
    {
        QLabel *label;
        QToolButton *remove;
        QString account;
    };

    void FormCreate();
    void BuildLayout();
    QWidget *BuildTypePage();
    QWidget *BuildLoginPage();
    QWidget *BuildCheckPage();
    QWidget *BuildDownloadPage();
    void BuildUserRows();
    void ClearUserRows();
    void PlaceUserRows();
    // Runs one start-up load; what it raises is shown and does not stop the next ones.
    void RunLoadStep(const std::function<void()> &step);
    UpdateOutcome GiveUpUpdate(const QString &text);
    void FinishCheck();
    bool DownloadWithAttempts(const uUpdate::UpdateFileEntry &entry, const QString &target);
    void ScrollNotes();

    QList<UserRow> m_rows;
    static QPixmap SplashPicture(int index);
    QList<QPixmap> m_splashes; // a null picture until it is first shown
    int m_splashIndex = 0;
    QTimer *m_notesScroll = nullptr;
    bool m_shownOnce = false;
    QLabel *m_updateWarning = nullptr; // "正在更新，请勿关闭系统。", written when the download page shows
    bool m_busy = false;
    // A log-in (and the loads after it) is under way.
    bool m_loggingIn = false;
    // Hidden while the registration screen is open: the modal loop that shows this dialog goes on.
    bool m_keepModalLoop = false;
};
