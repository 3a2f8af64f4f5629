/*
 * Shows a warning window after the connection to the server fails, and keeps the program there
 * until a re-login succeeds or the user leaves. The constructor builds the widgets and suspends
 * the messaging client's threads. btnLoginClick runs DoRelogin, which logs the stored account in
 * again through the global dmRemoteAccess gateway and then through the messaging client; only a
 * successful log-in resumes the threads and lets the dialog close. btnCloseClick shuts the chat
 * threads down and ends the process, while reject and closeEvent block every other way out.
 */
#include "TFrmReconnect.h"

#include "MessagingFacade.h"
#include "ProgramError.h"
#include "TdmRemoteAccess.h"
#include "platform/remote/RemoteValue.h"
#include "platform/system/ProcessExit.h"
#include "platform/ui/MessageBoxService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// CustomizeWindowHint with only WindowTitleHint asks for a title bar without close, minimise or
// maximise buttons, and the window stays above the others.
TFrmReconnect::TFrmReconnect(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(u"FrmReconnect"_s);
    setWindowTitle(u"网络故障"_s);
    // The white Window colour is painted only because autoFillBackground is on.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *picture = new QLabel(this);
    picture->setObjectName(u"warningImage"_s);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto *texts = new QVBoxLayout;
    const QStringList lines = {
        u"很抱歉，连接Tollan汽配交易平台失败。"_s,
        u"请检查您的计算机网络连接是否正常。"_s,
        u"如果网络连接正常而仍然出现本窗口，"_s,
        u"请关闭程序后重新登录Tollan汽配交易平台。"_s,
    };
    for (int i = 0; i < lines.size(); ++i) {
        auto *label = new QLabel(lines[i], this);
        // Names run textLine1 to textLine4, from i + 1.
        label->setObjectName(u"textLine%1"_s.arg(i + 1));
        texts->addWidget(label);
    }

    btnLogin = new QPushButton(u"重新登录"_s, this);
    btnLogin->setObjectName(u"btnLogin"_s);
    btnClose = new QPushButton(u"退出系统"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    // With auto-default off on both buttons, focus on btnClose does not make it the default, so
    // Enter always means re-login.
    for (QPushButton *button : {btnLogin, btnClose}) {
        QPalette buttonPalette = button->palette();
        buttonPalette.setColor(QPalette::ButtonText, Qt::blue);
        button->setPalette(buttonPalette);
        button->setAutoDefault(false);
    }
    btnLogin->setDefault(true);

    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnLogin, &QPushButton::clicked, this, &TFrmReconnect::btnLoginClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmReconnect::btnCloseClick);
    btnLogin->setFocus();

    // The threads would only keep failing against a server that cannot be reached.
    if (MessagingFacade *client = Messaging::client())
        client->SuspendThreads();
}

TFrmReconnect::~TFrmReconnect() = default;

void TFrmReconnect::reject()
{
    // Escape must not close the dialog.
}

void TFrmReconnect::closeEvent(QCloseEvent *event)
{
    // m_closing is set only after a successful re-login, so any earlier close request from the
    // window system is ignored.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

void TFrmReconnect::DoRelogin()
{
    // Dereferenced without a check, so dmRemoteAccess must exist before the user can click
    // re-login.
    TdmRemoteAccess &gateway = *dmRemoteAccess;
    RemoteValue reply;
    // On a failed log-in this returns before any session value below is touched.
    if (!gateway.UserLoginOperate(gateway.CorpAccount, gateway.UserAccount, gateway.UserPw, reply))
        return;
    // The messaging client does not exist yet during the first log-in steps.
    if (MessagingFacade *client = Messaging::client()) {
        RemoteValue threadReply;
        // The thread and chat replies are not read, so their outcome does not decide whether the
        // re-login counts as a success.
        client->ThreadLogin(gateway.CorpAccount, gateway.UserAccount, gateway.UserPw, threadReply);
        RemoteValue chatReply;
        client->ChatLogin(gateway.CorpAccount, gateway.UserAccount, gateway.UserPw, chatReply);
    }
    // The new session's key and identities come only from the gateway's reply, after the messaging
    // log-ins have been sent.
    gateway.SetSessionKey(reply.value(u"SessionKey").asText());
    gateway.SetUserLogin(true);
    gateway.UserGUID = reply.value(u"UserGUID").asText();
    gateway.UserName = reply.value(u"UserName").asText();
    gateway.CorpGUID = reply.value(u"CorpGUID").asText();
    gateway.CorpName = reply.value(u"CorpName").asText();
}

void TFrmReconnect::btnLoginClick()
{
    // Disabled while the log-in runs, so that a second click cannot send a second log-in.
    btnLogin->setEnabled(false);
    // loggedIn stays false whenever DoRelogin throws.
    bool loggedIn = false;
    try {
        DoRelogin();
        // DoRelogin returns nothing, so success is read back from the gateway's UserLogin flag.
        loggedIn = dmRemoteAccess->UserLogin();
    } catch (const EProgramError &error) {
        // After this box the method goes on to show the general failure box as well.
        MessageBoxes::showMessage(error.message());
    } catch (...) {
        // An exception must not leave a Qt slot; it is a failed re-login like any other.
    }
    // The button is enabled again on every path before any message box or closing.
    btnLogin->setEnabled(true);
    if (loggedIn) {
        // The threads are resumed only here, matching the suspension in the constructor.
        if (MessagingFacade *client = Messaging::client())
            client->ResumeThreads();
        // Set before accept so that the closing is not refused by closeEvent.
        m_closing = true;
        accept();
        return;
    }
    MessageBoxes::show(windowTitle(), u"连接Tollan汽配交易平台服务失败，请检查网络后再试。"_s, QMessageBox::Warning,
                       QMessageBox::Ok);
}

void TFrmReconnect::btnCloseClick()
{
    // Errors are swallowed because the process ends on the next line in either case.
    try {
        if (MessagingFacade *client = Messaging::client())
            client->ChatThreadClose();
    } catch (...) {
        // Leaving must not fail because the threads did.
    }
    // The process ends here with code 9999, without going back to the event loop.
    ProcessExit::halt(9999);
}
