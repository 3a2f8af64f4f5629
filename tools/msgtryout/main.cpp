// Tries the messaging windows by hand against the demo server: logs in, opens the conversation
// with a colleague and the sales group in a page control, and offers the capture (Ctrl+Q) and the
// history window. Usage: varno-messaging-tryout [--server host:port] [corp user password]

#include "controls/qvPublic.h"
#include "core/TdmRemoteAccess.h"
#include "messaging/TFrmVLKMsgList.h"
#include "messaging/Tchartpanel.h"
#include "messaging/TfrmCutPicRZ.h"
#include "messaging/Trzpagecontrol.h"
#include "messaging/Trztabsheet.h"
#include "platform/remote/client/ServerAddress.h"
#include "platform/ui/MessageBoxService.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Logs in before any window is built, and returns 1 without showing a window when the login fails.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QStringList plain;
    // Every argument beginning with "--" is taken to carry one value after it, and both are
    // skipped. The remaining arguments fill corp, user and password in order. For "--server h:7000
    // c u p", plain becomes c, u, p, and any missing one takes the default below.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).startsWith(u"--"_s)) {
            ++i;
            continue;
        }
        plain << arguments.at(i);
    }
    const QString corp = plain.value(0, u"8602012026"_s);
    const QString user = plain.value(1, u"chenli"_s);
    const QString password = plain.value(2, u"demo123"_s);

    TdmRemoteAccess gateway;
    // The page control's callbacks and open() reach the server only through this global. It must
    // therefore point at the gateway before any page opens, and the gateway lives until main
    // returns.
    dmRemoteAccess = &gateway;
    gateway.setServerUrl(ServerAddresses::platformServer(arguments).baseUrl());
    if (!gateway.UserLoginOperate(corp, user, password)) {
        MessageBoxes::showError(u"登录失败。"_s);
        return 1;
    }
    // The temporary folder is removed when main returns. Its path is handed over with a trailing
    // slash.
    QTemporaryDir cache;
    qvPublic::SetCacheFolder(cache.path() + u'/');

    QWidget window;
    window.setWindowTitle(u"PompoVellik"_s);
    window.resize(980, 680);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    auto *history = new QPushButton(u"沟通记录"_s, &window);
    auto *wangfang = new QPushButton(u"与王芳沟通"_s, &window);
    auto *group = new QPushButton(u"销售部群"_s, &window);
    bar->addWidget(wangfang);
    bar->addWidget(group);
    bar->addWidget(history);
    bar->addStretch(1);
    layout->addLayout(bar);
    // The control is a child of the window, which deletes it. The callbacks below forward each
    // page's data, download and upload requests to the gateway and hand the gateway's result back
    // in info.Result.
    auto *control = new Trzpagecontrol(&window);
    control->SetFrm(&window);
    control->SetTabstyle(Trzcustomtabcontrol::Tsroundcorners);
    control->SetTabheight(25);
    control->SetUsecoloredtabs(true);
    control->SetBackgroundcolor(15314812);
    control->SetColor(15314812);
    control->SetEndcolor(16577257);
    layout->addWidget(control, 1);
    control->Onopendata = [](Trztabsheet *, TOpenData &info, const QStringList &lines, RemoteValue &reply) {
        info.Result = dmRemoteAccess->GetData(
            info.ParamsName, {RemoteValue(info.Business), RemoteValue(TdmRemoteAccess::JoinParamLines(lines))}, reply);
    };
    control->Ondownloadfile = [](Tchartpanel *, TOpenData &info, const QString &guid, RemoteValue &reply) {
        info.Result = dmRemoteAccess->DownloadFile(guid, reply);
    };
    control->Onupdatefile = [](Tchartpanel *, TOpenData &info, const QString &kind, const QString &title,
                               const QString &file, const QString &content, RemoteValue &reply) {
        info.Result = dmRemoteAccess->UpdateFile(kind, title, file, content, reply);
    };
    control->SetFrmcutpic(new TfrmCutPicRZ(&window));

    // Opens a page in the control. The first id goes into the sheet data, while the conversation
    // id, type, level and users go into the chat data. The destination corp is taken from the
    // logged-in gateway, and the lambda returns what Newpage returns.
    const auto open = [control](const QString &chatCorp, const QString &chatGuid, int type, int level,
                                const QStringList &users) {
        TInitSheetData init;
        init.AddType = 1;
        init.InitType = 1;
        init.NeedOpenData = true;
        init.ChatID = chatCorp;
        TChatData chat;
        chat.ChatID = chatGuid;
        chat.ChatType = type;
        chat.Level = level;
        chat.DestCorpID = dmRemoteAccess->CorpGUID;
        chat.DestUserIDs = users;
        return control->Newpage(init, chat);
    };
    // A fresh conversation id is made on each click.
    QObject::connect(wangfang, &QPushButton::clicked, [open] {
        open(QString(), Messaging::NewGuidText(), Messaging::ChatTypeOneToOne, 1,
             {u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s});
    });
    QObject::connect(group, &QPushButton::clicked, [open] {
        open(u"2C8F6A93-E1D4-4B05-97A2-6F0D3B8E1C74"_s, u"74B9E2D0-1A5C-4F36-9E87-C3D0B6A1F529"_s, 1, 1, {});
    });
    QObject::connect(history, &QPushButton::clicked, [open] {
        TFrmVLKMsgList *w = TFrmVLKMsgList::ShowFrmMsgList();
        // This is set again on each click. It maps open()'s result to 0 or -1, and passes the
        // list's level and type to open() in open()'s own parameter order.
        w->Onopenchat = [open](const QString &chat, const QString &, int lever, int type, const QString &chatCrop) {
            return open(chatCrop, chat, type, lever, {}) ? 0 : -1;
        };
    });
    // The capture of the page in front, as the chat window's Ctrl+Q will run it.
    auto *capture = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &window);
    QObject::connect(capture, &QShortcut::activated, [control] {
        // Does nothing when no page is in front or the page has no chart panel.
        if (Trztabsheet *page = control->Activepage(); page && page->ChartPanel)
            page->ChartPanel->SnapScreen();
    });
    window.show();
    const int code = app.exec();
    // Runs after the event loop ends, before the window, gateway and temporary folder are
    // destroyed in reverse order of declaration.
    delete TFrmVLKMsgList::Current();
    return code;
}
