#include "TFrmVLKChat.h"

#include "PollRules.h"
#include "TFrmQvMsgHint.h"
#include "TFrmTZHint.h"
#include "Tchartpanel.h"
#include "TfrmCutPicRZ.h"
#include "Trzpagecontrol.h"
#include "Trztabsheet.h"

#include "core/TdmRemoteAccess.h"
#include "platform/remote/ReplyNeeds.h"
#include "platform/remote/client/RemoteClientModule.h"
#include "platform/ui/GlobalHotKeys.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ScreenGate.h"
#include "platform/ui/ServerText.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

std::function<void(QWidget *)> &alertHook()
{
    static std::function<void(QWidget *)> hook;
    return hook;
}

QString firstText(const RemoteValue &reply, QStringView field)
{
    const RemoteDataSet ds = replyTable(reply, u"Dataset0");
    const int column = ds.fieldIndex(field);
    return column < 0 || ds.rowCount() == 0 ? QString() : ds.value(0, column).asText();
}

} // namespace

void TFrmVLKChat::SetAlertHook(std::function<void(QWidget *)> hook)
{
    alertHook() = std::move(hook);
}

TFrmVLKChat::TFrmVLKChat(const QUrl &serverUrl, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , FrtchtpclntChat(std::make_unique<VlkClient>(serverUrl))
{
    setObjectName(u"FrmVLKChat"_s);
    // One window for every conversation: typing and moving between conversations go on while a
    // call waits; each page guards its own send and uploads.
    ScreenGate::setOptedOut(this);
    // The program ends with its main window; this window does not keep it running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(u"Vellik"_s);
    QFont f = font();
    f.setFamilies({u"宋体"_s, u"Noto Sans CJK SC"_s});
    f.setPointSize(9);
    setFont(f);

    rzpgcntrlChat = new Trzpagecontrol(this);
    rzpgcntrlChat->setObjectName(u"rzpgcntrlChat"_s);
    rzpgcntrlChat->SetTabstyle(Trzcustomtabcontrol::Tsroundcorners);
    rzpgcntrlChat->SetTabheight(25);
    rzpgcntrlChat->SetMultiline(true);
    rzpgcntrlChat->SetBoldcurrenttab(true);
    rzpgcntrlChat->SetUsecoloredtabs(true);
    rzpgcntrlChat->SetUsegradients(false);
    rzpgcntrlChat->SetShowshadow(false);
    rzpgcntrlChat->SetShowfullframe(false);
    rzpgcntrlChat->SetBackgroundcolor(15314812);
    rzpgcntrlChat->SetColor(15314812);
    rzpgcntrlChat->SetEndcolor(16577257);
    rzpgcntrlChat->SetShowclosebuttononactivetab(true);
    rzpgcntrlChat->SetShowclosebutton(true);
    rzpgcntrlChat->SetShowmaxwinbutton(true);
    rzpgcntrlChat->SetShowminwinbutton(true);
    rzpgcntrlChat->SetFrm(this);
    rzpgcntrlChat->Onfrmclose = [this](QWidget *) { rzpgcntrlChatfrmClose(); };
    rzpgcntrlChat->Onopendata = [this](Trztabsheet *, TOpenData &info, const QStringList &lines, RemoteValue &reply) {
        info.Result = GetData(info.Business, lines, reply);
    };
    rzpgcntrlChat->Ondownloadfile = [this](Tchartpanel *, TOpenData &info, const QString &file, RemoteValue &reply) {
        info.Result = DownloadFile(file, reply);
    };
    rzpgcntrlChat->Onupdatefile = [this](Tchartpanel *, TOpenData &info, const QString &kind, const QString &title,
                                         const QString &file, const QString &content, RemoteValue &reply) {
        info.Result = UpdateFile(kind, title, file, content, reply);
    };
    rzpgcntrlChat->Oncapturescreen = nullptr;
    FrmCutPic = new TfrmCutPicRZ(this);
    FrmCutPic->setObjectName(u"frmCutPicRZ"_s);
    rzpgcntrlChat->SetFrmcutpic(FrmCutPic);

    // The window's own log-in; when it fails, the pages' calls still carry the gateway's session.
    if (dmRemoteAccess) {
        RemoteValue reply;
        ChatUserLoginOperate(dmRemoteAccess->CorpAccount, dmRemoteAccess->UserAccount, dmRemoteAccess->UserPw, reply);
    }

    HotKeys = new GlobalHotKeys(this);
    HotKeys->add(u"CutpicHotkey"_s, QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { CutPicHotkey(); });
    HotKeys->add(u"ShowchatHotkey"_s, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), [this] { ShowChatHotkey(); });

    resize(780, 680);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFrmVLKChat::~TFrmVLKChat()
{
    if (HotKeys)
        HotKeys->clear();
    // Toasts have no parent (a hidden chat window must not hide them); they go with the window.
    delete FNewMessage.data();
    delete FNewRemind.data();
    for (const QPointer<TFrmQvMsgHint> &toast : std::as_const(FOrderToasts))
        delete toast.data();
}

void TFrmVLKChat::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rzpgcntrlChat->setGeometry(rect().adjusted(1, 1, -1, -1));
}

void TFrmVLKChat::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QColor(0x7a, 0x96, 0xdf));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- the window's client ---

VlkClient::LostHandler TFrmVLKChat::lostHandler()
{
    // The key each attempt goes out with: the session when the call begins, then each renewed one.
    auto usedKey = std::make_shared<QString>(CurrentGatewaySession().SessionKey);
    return [this, usedKey](VlkOutcome outcome) {
        const bool again = onLost(outcome, *usedKey);
        *usedKey = CurrentGatewaySession().SessionKey;
        return again;
    };
}

bool TFrmVLKChat::onLost(VlkOutcome, const QString &usedKey)
{
    // This window runs in the main thread: the network-failure dialog opens at once, and the
    // call is tried again once it is done.
    if (!dmRemoteAccess)
        return false;
    // While the call waited, the polling thread's dialog may have logged in again: the call only
    // needs the new session, and the user is not asked a second time.
    if (dmRemoteAccess->UserLogin() && dmRemoteAccess->SessionKey() != usedKey)
        return true;
    dmRemoteAccess->SetUserLogin(false);
    dmRemoteAccess->Reconnect();
    return dmRemoteAccess->UserLogin();
}

bool TFrmVLKChat::ChatUserLoginOperate(const QString &FCorpAccount, const QString &FUserAccount, const QString &FUserPw,
                                       RemoteValue &QuickValue)
{
    return FrtchtpclntChat->Login(FCorpAccount, FUserAccount, FUserPw, QuickValue);
}

bool TFrmVLKChat::GetData(const QString &business, const QStringList &lines, RemoteValue &QuickValue)
{
    if (business.trimmed().isEmpty())
        return false;
    // "E9999" on this client only fails the call: the polling thread ends the program.
    return FrtchtpclntChat->GetData(CurrentGatewaySession(), business, lines, QuickValue, lostHandler(), nullptr,
                                    [] { return CurrentGatewaySession(); });
}

bool TFrmVLKChat::DownloadFile(const QString &FileGUID, RemoteValue &QuickValue)
{
    QuickValue = RemoteValue();
    if (FileGUID.trimmed().isEmpty())
        return false;
    return FrtchtpclntChat->Call(
        CurrentGatewaySession(), 0, u"Download"_s,
        [&](RemoteClientModule &module) { module.setParam(u"FileID"_s, RemoteValue(FileGUID)); }, QuickValue,
        lostHandler(), nullptr, [] { return CurrentGatewaySession(); });
}

bool TFrmVLKChat::UpdateFile(const QString &kind, const QString &title, const QString &fullName, const QString &content,
                             RemoteValue &QuickValue)
{
    QuickValue = RemoteValue();
    const QString refusal = VlkClient::UploadRefusal(kind, title, fullName);
    if (!refusal.isEmpty()) {
        MessageBoxes::showMessage(refusal);
        return false;
    }
    QFile file(fullName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(TdmRemoteAccess::MaxUploadBytes + 1);
    if (bytes.size() > TdmRemoteAccess::MaxUploadBytes) {
        MessageBoxes::showMessage(u"上传文件不能大于5M"_s);
        return false;
    }
    return FrtchtpclntChat->Call(
        CurrentGatewaySession(), 0, u"Upload"_s,
        [&](RemoteClientModule &module) {
            module.setParam(u"KindID"_s, RemoteValue(kind));
            module.setParam(u"Title"_s, RemoteValue(title));
            module.setParam(u"FileName"_s, RemoteValue(QFileInfo(fullName).fileName()));
            module.setParam(u"PostContent"_s, RemoteValue(content));
            module.setParam(u"FileStream"_s, RemoteValue(bytes));
        },
        QuickValue, lostHandler(), nullptr, [] { return CurrentGatewaySession(); });
}

std::optional<int> TFrmVLKChat::CheckOrder(const QString &chatguid, int level)
{
    RemoteValue reply;
    if (!GetData(u"VLK_CheckOrder"_s,
                 {u"lever="_s + QString::number(level), u"ChatGUID="_s + chatguid, u"ResultDataset=1"_s}, reply))
        return std::nullopt;
    const RemoteDataSet ds = replyTable(reply, u"Dataset0");
    const int column = ds.fieldIndex(u"result");
    if (column < 0 || ds.rowCount() == 0)
        return std::nullopt;
    bool ok = false;
    const qint64 answer = ds.value(0, column).toInteger(&ok);
    if (!ok)
        return std::nullopt;
    return answer == 0 ? 0 : -1;
}

std::optional<QString> TFrmVLKChat::GetServiceStaff(int _DataAction)
{
    const QString corp = dmRemoteAccess ? dmRemoteAccess->CorpGUID : QString();
    RemoteValue reply;
    // A row without the staff member's key is a failed read too: it names nobody to talk to.
    if (!GetData(u"VLK_GetZSKF"_s,
                 {u"DataAction="_s + QString::number(_DataAction), u"Crop="_s + corp, u"ResultDataset=1"_s}, reply)
        || !replyHas(reply, {{u"Dataset0"_s, {u"SievID"_s}}}) || !replyKeyed(reply, u"Dataset0"_s, u"SievID"_s)) {
        MessageBoxes::showMessage(QString::fromUtf16(Messaging::ServiceStaffNotReadText));
        return std::nullopt;
    }
    return firstText(reply, u"SievID");
}

// --- conversations ---

int TFrmVLKChat::OpenChat(const QString &chatguid, const QString &CorpGUID, const QString &DesUserGUID,
                          const QString &order, int _Lever, int _Chattype, const QString &_ChatCropGUID,
                          const QString &orderCaption)
{
    if (_Lever == 2) {
        // An order check that could not be read is told here, once; a refusal is the caller's.
        const std::optional<int> open = CheckOrder(chatguid, _Lever);
        if (!open) {
            MessageBoxes::showMessage(QString::fromUtf16(Messaging::ConversationNotOpenedText));
            return -2;
        }
        if (*open != 0)
            return -1;
    }
    TChatData chat;
    chat.ChatType = _Chattype;
    chat.Level = _Lever;
    chat.ChatID = chatguid;
    chat.DestCorpID = CorpGUID;
    chat.AddUserCorpID = _ChatCropGUID;
    chat.Order = order;
    chat.OrderCaption = orderCaption;
    if (!DesUserGUID.isEmpty())
        chat.DestUserIDs = QStringList{DesUserGUID};
    TInitSheetData sheet;
    sheet.AddType = 1;
    sheet.NeedOpenData = true;
    sheet.InitType = 1;
    sheet.ChatID = _ChatCropGUID;
    sheet.CallerKey = true;
    // A check that failed is a refusal: a conversation is never asked for with an empty key.
    const TCheckData check = rzpgcntrlChat->Vlk_check(chat);
    if (!check.Ok)
        return -1;
    if (isMinimized())
        showNormal();
    show();
    if (FNewMessage)
        FNewMessage->close();
    chat.ChatID = check.CorpAID;
    if (!check.CorpBID.isEmpty()) {
        sheet.ChatID = check.CorpBID;
        sheet.CallerKey = false;
    }
    if (!rzpgcntrlChat->Newpage(sheet, chat) && rzpgcntrlChat->Lastloadfailed()) {
        // No page is kept without its conversation: the user is told here, once (a refusal
        // already showed its own box).
        MessageBoxes::showMessage(QString::fromUtf16(Messaging::ConversationNotOpenedText));
        return -2;
    }
    raise();
    activateWindow();
    return 0;
}

PollCycle::Placement TFrmVLKChat::PlaceMessage(const TMsgData &message)
{
    using Placement = PollCycle::Placement;
    // A row without its sender is shown with what it has (its sender's name, if any): left out, it
    // would wait in every poll and hold its conversation back.
    TInitSheetData sheet;
    sheet.AddType = 1;
    sheet.NeedOpenData = true;
    sheet.ChatID = message.ChatCorpID;
    sheet.MsgData = message;
    sheet.InitType = rzpgcntrlChat->Pagecount() == 0 ? 1 : 0;
    if (message.ChatData.ChatID.isEmpty()) {
        // The server did not describe this conversation: only a page already open for the
        // message's own conversation key can take it; no page is opened with made-up data.
        bool open = false;
        for (int i = 0; i < rzpgcntrlChat->Pagecount(); ++i)
            open = open || rzpgcntrlChat->Getpage(i)->Ischat(message.ChatCorpID);
        if (!open)
            return Placement::NotPlaced;
        sheet.InitType = 0;
    }
    if (!rzpgcntrlChat->Newpage(sheet, message.ChatData)) {
        if (rzpgcntrlChat->Lastrefusal() != 0)
            return Placement::Refused;
        return rzpgcntrlChat->Lastloadfailed() ? Placement::NotLoaded : Placement::NotPlaced;
    }
    emit messagePlaced(message);
    if (isVisible()) {
        if (alertHook())
            alertHook()(this);
        else
            QApplication::alert(this, 0);
    } else {
        WMChatNotify(0);
    }
    return Placement::Placed;
}

QString TFrmVLKChat::ConversationName(const TMsgData &message)
{
    const TChatData &chat = message.ChatData;
    QString name;
    for (const QString &candidate :
         {chat.OrderCaption, chat.CorpShortName, message.CorpShortName, message.SenderName}) {
        if (name.isEmpty())
            name = candidate.trimmed();
    }
    if (name.isEmpty())
        return message.ChatCorpID;
    // A conversation the server did not describe has no known kind to name.
    if (chat.ChatID.isEmpty())
        return name;
    return Messaging::TopicPrefix(chat.Level) + name;
}

void TFrmVLKChat::TellUnopened(const TMsgData &message)
{
    // Names from the server, shown as plain text by the box service and cut to a readable length.
    const QString name = ServerText::readable(ConversationName(message), ServerText::LabelChars);
    MessageBoxes::showMessage(u"无法打开沟通话题“"_s + name
                              + u"”：它的新消息没有显示。仍无法打开时，这些消息将记为已接收，可在沟通记录中查看。"_s);
}

TFrmQvMsgHint *TFrmVLKChat::newToast(QWidget *owner, const QString &caption)
{
    auto *toast = new TFrmQvMsgHint(owner);
    toast->setWindowTitle(caption);
    return toast;
}

void TFrmVLKChat::WMChatNotify(int lParam, const QString &text)
{
    switch (lParam) {
    case 0:
        if (!FNewMessage)
            FNewMessage = newToast(nullptr, u"新消息"_s);
        if (FNewMessage->isVisible())
            return;
        FNewMessage->setObjectName(u"toastNewMessage"_s);
        FNewMessage->AssociateFrm = this;
        FNewMessage->Popup(0);
        return;
    case 1:
        if (!FNewRemind)
            FNewRemind = newToast(nullptr, u"新通知"_s);
        if (FNewRemind->isVisible())
            return;
        FNewRemind->setObjectName(u"toastNewRemind"_s);
        FNewRemind->LblText->setText(u"您有新的通知"_s);
        FNewRemind->LblText->setStyleSheet(u"color: rgb(255, 15, 15);"_s);
        FNewRemind->AssociateFrm = NoticeWindow.data();
        FNewRemind->Popup(0);
        return;
    case 3: {
        const PollRules::DocumentNotice notice = PollRules::ParseDocumentNotice(text);
        // A new toast each time; it goes when it is closed.
        auto *toast = newToast(nullptr, u"新单据提醒"_s);
        toast->setObjectName(u"toastNewOrder"_s);
        toast->setAttribute(Qt::WA_DeleteOnClose);
        toast->LblText->setText(notice.text);
        toast->LblText->setStyleSheet(u"color: rgb(255, 15, 15);"_s);
        toast->OrderType = notice.orderType;
        FNewOrder = toast;
        FOrderToasts.removeAll(nullptr);
        FOrderToasts << toast;
        toast->Popup(1);
        return;
    }
    default:
        return;
    }
}

void TFrmVLKChat::ShowChatHotkey()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
}

void TFrmVLKChat::CutPicHotkey()
{
    // One capture at a time: the key pressed while it shows (it is modal) starts nothing.
    if (!FrmCutPic || FrmCutPic->isVisible())
        return;
    try {
        Trztabsheet *page = rzpgcntrlChat->Pagecount() > 0 ? rzpgcntrlChat->Activepage() : nullptr;
        if (page && page->ChartPanel)
            page->ChartPanel->SnapScreen();
        else
            FrmCutPic->SnapScreen(); // the accepted picture stays on the clipboard
    } catch (...) {
        MessageBoxes::showMessage(u"截图工具打开失败，请重试。"_s);
    }
}

void TFrmVLKChat::rzpgcntrlChatfrmClose()
{
    if (rzpgcntrlChat->Pagecount() > 1
        && MessageBoxes::show(QString(), u"您确定要关闭所有沟通窗口吗?"_s, QMessageBox::Question,
                              QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    while (rzpgcntrlChat->Pagecount() > 0)
        delete rzpgcntrlChat->Getpage(0);
    hide();
}
