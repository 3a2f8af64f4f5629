#include "TFrmLogin.h"

#include "CompanyRegisterScreen.h"
#include "MessagingFacade.h"
#include "ProgramError.h"
#include "ScreenModule.h"
#include "TdmApplicationDatabase.h"
#include "TdmRemoteAccess.h"
#include "platform/system/ProcessExit.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/ScreenGate.h"
#include "uConst.h"
#include "uDistrictFiles.h"
#include "uTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr int UserRowHeight = 20;

const QString IncompleteInput = u"请完整输入企业账户、个人账户及个人密码后再进行登录。"_s;

// Until the messaging client exists, a recording stand-in takes its place after log-in; it belongs
// to the application and gives the place up when the application goes.
class MessagingStandInHolder : public QObject
{
public:
    explicit MessagingStandInHolder(QObject *parent)
        : QObject(parent)
    {
        setObjectName(u"messagingStandIn"_s);
        Messaging::setClient(&facade);
    }
    ~MessagingStandInHolder() override
    {
        if (Messaging::client() == &facade)
            Messaging::setClient(nullptr);
    }
    RecordingMessagingFacade facade;
};

MessagingFacade &messagingClient()
{
    if (MessagingFacade *client = Messaging::client())
        return *client;
    if (MessagingFacade *client = Messaging::makeProgramClient())
        return *client;
    return (new MessagingStandInHolder(QCoreApplication::instance()))->facade;
}

} // namespace

TFrmLogin::TFrmLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"FrmLogin"_s);
    BuildLayout();
    FormCreate();
    // The user may leave while the log-in waits for the server: "退出系统" and the window's close act
    // at once (reject ends the program and abandons the call), instead of waiting for the reply.
    // The dialog is shown by its caller's loop and freed after it, so no handler runs on in it.
    ScreenGate::setClosingNeverHeld(this);
    ScreenGate::setOptedOut(lblExit);
}

TFrmLogin::~TFrmLogin() = default;

void TFrmLogin::FormCreate()
{
    // A script left behind by an update that did not finish.
    if (!uConst::AppPath.isEmpty())
        QFile::remove(uTools::UpdateBatchFileName());
    setWindowTitle(QString::fromUtf16(uConst::AppTitle));
    uDistrictFiles::WriteMissing(uConst::DataPath);
}

// --- Showing, closing, keys ---------------------------------------------------------------------

void TFrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once: checking again whenever the window is activated would wipe a half-typed log-in each
    // time the user comes back from another window or a message box.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormActivate();
    }
}

void TFrmLogin::setVisible(bool visible)
{
    if (m_keepModalLoop) {
        // QDialog would end the modal loop that shows it; only the window goes away.
        QWidget::setVisible(visible);
        return;
    }
    QDialog::setVisible(visible);
}

void TFrmLogin::reject()
{
    if (m_busy) {
        // Not while an update is fetched and put in place: "正在更新，请勿关闭系统。" says so.
        if (pcLogin->currentWidget() == cxtbshtDownload)
            return;
        // The version check only reads, and a slow server may keep it waiting for long: the user
        // may leave meanwhile. The program ends, and the check stops at its next step.
        ProcessExit::requestQuit(0);
        QDialog::reject();
        return;
    }
    if (m_loggingIn) {
        // The user leaves while the log-in waits for the server: the program ends here, and the
        // waiting call is abandoned, so that a log-in answered later cannot open the main window.
        ProcessExit::requestQuit(0);
    }
    QDialog::reject();
}

void TFrmLogin::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the dialog: "退出系统" does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            break;
        if (watched == chkSavePw) {
            btnLogin->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == edtCorpAccount || watched == cbbUserName || watched == edtPassword) {
            focusNextChild();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == cxtbshtLogin || watched == edtPassword || watched == chkSavePw || watched == edtCorpAccount
            || watched == cbbUserName)
            HideUserList();
        break;
    case QEvent::MouseButtonRelease:
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (watched == m_rows[i].label) {
                PickUser(int(i));
                return true;
            }
        }
        break;
    case QEvent::FocusOut:
        // A click on the drop-down button moves the focus to the user box first; the button itself
        // then closes the panel, which would otherwise open again at once.
        if (watched == pnl3
            && !(QApplication::focusWidget() == cbbUserName
                 && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason))
            HideUserList();
        break;
    case QEvent::Show:
        if (watched == imgHelp && imgHelp->icon().isNull())
            imgHelp->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
        if (watched == cxtbshtDownload && m_updateWarning->text().isEmpty())
            m_updateWarning->setText(u"正在更新，请勿关闭系统。"_s);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmLogin::tmrAutoAdvTimer()
{
    m_splashIndex = (m_splashIndex + 1) % int(m_splashes.size());
    if (m_splashes[m_splashIndex].isNull())
        m_splashes[m_splashIndex] = SplashPicture(m_splashIndex);
    imgSplash->setPixmap(m_splashes[m_splashIndex]);
}

// --- Company account and remembered users -------------------------------------------------------

void TFrmLogin::CorpAccountRule()
{
    HideUserList();
    const QString corp = edtCorpAccount->text();
    if (corp.size() != CorpAccountLength) {
        cbbUserName->setEnabled(false);
        edtPassword->setEnabled(false);
        cbbUserName->clear();
        edtPassword->clear();
        return;
    }

    cbbUserName->setEnabled(true);
    edtPassword->setEnabled(true);
    cbbUserName->clear();
    edtPassword->clear();
    chkSavePw->setChecked(false);
    // The list of another account must not show under this one.
    dmApplicationDatabase->LoginAccountList.clear();
    dmApplicationDatabase->LastUserindex = 0;
    try {
        dmApplicationDatabase->LoadUserList(corp);
    } catch (const EProgramError &) {
        // Only 10 characters reach here; an account the store cannot hold has no users.
    }
    BuildUserRows();

    const TLoginAccountList &users = dmApplicationDatabase->LoginAccountList;
    if (users.isEmpty())
        return;
    int index = dmApplicationDatabase->LastUserindex;
    if (index < 0 || index >= users.size())
        index = 0;
    cbbUserName->setText(users[index].UserAccount);
    edtPassword->setText(users[index].UserPassword);
    chkSavePw->setChecked(users[index].SavePassword);
}

void TFrmLogin::ClearUserRows()
{
    for (const UserRow &row : std::as_const(m_rows)) {
        row.label->hide();
        row.remove->hide();
        // Later: this may run inside the click of one of these buttons.
        row.label->deleteLater();
        row.remove->deleteLater();
    }
    m_rows.clear();
    FUserCount = 0;
}

void TFrmLogin::BuildUserRows()
{
    HideUserList();
    ClearUserRows();
    const TLoginAccountList &users = dmApplicationDatabase->LoginAccountList;
    for (qsizetype i = 0; i < users.size(); ++i) {
        UserRow row;
        row.account = users[i].UserAccount;
        row.label = new QLabel(row.account, pnl3);
        row.label->setObjectName(u"ULB"_s + QString::number(i));
        row.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row.label->setIndent(4);
        row.label->setCursor(Qt::PointingHandCursor);
        row.label->installEventFilter(this);
        row.remove = new QToolButton(pnl3);
        row.remove->setObjectName(u"UBTN"_s + QString::number(i));
        row.remove->setText(u"X"_s);
        row.remove->setAutoRaise(true);
        row.remove->setFocusPolicy(Qt::NoFocus);
        QToolButton *button = row.remove;
        connect(button, &QToolButton::clicked, this, [this, button] {
            for (qsizetype r = 0; r < m_rows.size(); ++r) {
                if (m_rows[r].remove == button) {
                    RemoveUser(int(r));
                    return;
                }
            }
        });
        m_rows.append(row);
    }
    FUserCount = int(m_rows.size());
    PlaceUserRows();
}

void TFrmLogin::PlaceUserRows()
{
    const int width = cbbUserName->width();
    pnl3->resize(width, qMax(1, int(m_rows.size())) * UserRowHeight);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const int top = int(i) * UserRowHeight;
        m_rows[i].label->setGeometry(0, top, width - UserRowHeight, UserRowHeight);
        m_rows[i].remove->setGeometry(width - UserRowHeight, top, UserRowHeight, UserRowHeight);
        m_rows[i].label->show();
        m_rows[i].remove->show();
    }
}

QStringList TFrmLogin::UserRowAccounts() const
{
    QStringList accounts;
    for (const UserRow &row : m_rows)
        accounts.append(row.account);
    return accounts;
}

void TFrmLogin::ToggleUserList()
{
    if (pnl3->isVisible()) {
        HideUserList();
        return;
    }
    if (m_rows.isEmpty())
        return;
    PlaceUserRows();
    pnl3->move(cbbUserName->mapTo(this, QPoint(0, cbbUserName->height())));
    pnl3->raise();
    pnl3->show();
    pnl3->setFocus(Qt::PopupFocusReason);
}

void TFrmLogin::HideUserList()
{
    pnl3->hide();
}

void TFrmLogin::PickUser(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const QString account = m_rows[row].account;
    cbbUserName->setText(account);
    if (!account.isEmpty()) {
        QString password;
        bool save = false;
        dmApplicationDatabase->GetUserPw(account, password, save);
        edtPassword->setText(password);
        chkSavePw->setChecked(save);
    }
    HideUserList();
}

void TFrmLogin::RemoveUser(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const UserRow removed = m_rows.takeAt(row);
    removed.label->hide();
    removed.remove->hide();
    removed.label->deleteLater();
    removed.remove->deleteLater();
    if (removed.account == cbbUserName->text()) {
        cbbUserName->clear();
        edtPassword->clear();
    }
    FUserCount = int(m_rows.size());
    PlaceUserRows();
    if (m_rows.isEmpty())
        HideUserList();

    // The row's own user, found by its account: the rows and the list no longer share positions
    // once a row above was removed.
    TLoginAccountList &users = dmApplicationDatabase->LoginAccountList;
    qsizetype found = -1;
    for (qsizetype i = 0; i < users.size() && found < 0; ++i) {
        if (users[i].UserAccount == removed.account)
            found = i;
    }
    if (found >= 0)
        users.removeAt(found);
    dmRemoteAccess->CorpAccount = edtCorpAccount->text();
    dmApplicationDatabase->SaveRegistry(0);
}

// --- Log-in -------------------------------------------------------------------------------------

void TFrmLogin::ShowLoginPage()
{
    pcLogin->setCurrentWidget(cxtbshtLogin);
    edtCorpAccount->setFocus(Qt::OtherFocusReason);
}

void TFrmLogin::btnLoginClick()
{
    HideUserList();
    const QString corp = edtCorpAccount->text();
    const QString user = cbbUserName->text();
    const QString password = edtPassword->text();
    if (user.trimmed().isEmpty() || corp.trimmed().isEmpty() || password.trimmed().isEmpty()
        || corp.trimmed() == QStringView(PlatformCorpAccount)) {
        MessageBoxes::showMessage(IncompleteInput);
        return;
    }

    // The call keeps the event loop running: a second click must not start a second log-in.
    btnLogin->setEnabled(false);
    struct Running
    {
        bool &flag;
        ~Running() { flag = false; }
    } running{m_loggingIn};
    m_loggingIn = true;
    bool ok = false;
    try {
        ok = dmRemoteAccess->UserLoginOperate(corp, user, password);
    } catch (const EProgramError &error) {
        MessageBoxes::showMessage(error.message());
    }
    btnLogin->setEnabled(true);
    if (!ok || !dmRemoteAccess->UserLogin()) {
        // Mostly a mistyped password: ready to be typed again.
        edtPassword->setFocus(Qt::OtherFocusReason);
        edtPassword->selectAll();
        return;
    }
    // The screens (the messaging client among them) are loaded before the start-up load that uses
    // them. Without them the program cannot go on: the user has been told, and the log-in ends.
    if (!ScreenModule::ensureLoaded()) {
        m_loggingIn = false;
        reject();
        return;
    }

    LoadStartupData();
    accept();
}

void TFrmLogin::RunLoadStep(const std::function<void()> &step)
{
    try {
        step();
    } catch (const EProgramError &error) {
        MessageBoxes::showError(error.message());
    } catch (const std::exception &error) {
        MessageBoxes::showError(QString::fromUtf8(error.what()));
    }
}

void TFrmLogin::LoadStartupData()
{
    const QString corp = edtCorpAccount->text();
    const QString user = cbbUserName->text();
    const QString password = edtPassword->text();
    const bool savePassword = chkSavePw->isChecked();

    // Closed when it goes out of scope, whatever a step does.
    ProgressWindow progress(u"初始化系统数据："_s, 100, this);
    const std::pair<int, std::function<void()>> steps[] = {
        {20, [] { dmApplicationDatabase->GetCompany(); }},
        {30, [] { dmApplicationDatabase->GetCurrentUserRights(); }},
        {40,
         [&] {
             dmApplicationDatabase->AddUser(corp, dmRemoteAccess->UserAccount, dmRemoteAccess->UserPw, savePassword);
         }},
        {50,
         [&] {
             RemoteValue reply;
             messagingClient().ThreadLogin(corp, user, password, reply);
         }},
        {60, [] { dmApplicationDatabase->GetMainUIValues(); }},
        {90, [] { dmApplicationDatabase->GetMainUINews(); }},
    };
    for (const auto &[position, step] : steps) {
        progress.setPosition(position);
        RunLoadStep(step);
    }
    progress.close();
}

// --- Messages and the registration screen -------------------------------------------------------

void TFrmLogin::ShowForgottenPassword()
{
    MessageBoxes::showMessage(u"请联系您所在单位的系统管理员重设密码或者\r\r联系Tollan客服人员恢复原始密码。\r\r"_s
                              + QString::fromUtf16(uConst::ServiceTelephone));
}

void TFrmLogin::ShowHelp()
{
    MessageBoxes::showMessage(
        u"请输入Tollan系统提供的企业账号、用户名和密码，\r\r或者企业分配的用户名和密码，然后点击“登录系统”按钮进行登录。"_s);
}

void TFrmLogin::OpenRegistration()
{
    HideUserList();
    m_keepModalLoop = true;
    hide();
    try {
        std::unique_ptr<QDialog> screen;
        if (ScreenModule::ensureLoaded())
            screen = CompanyRegisterScreen::create();
        if (screen)
            ModalDialogs::exec(*screen);
    } catch (const EProgramError &error) {
        MessageBoxes::showMessage(error.message());
    } catch (const std::exception &error) {
        MessageBoxes::showMessage(QString::fromUtf8(error.what()));
    }
    show();
    m_keepModalLoop = false;
    activateWindow();
    FormActivate();
}
