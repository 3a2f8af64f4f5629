#pragma once
// The chat window: one page per open conversation, its own HTTP client that answers the pages'
// calls, the toasts of the messaging client and its two hot keys. One instance per program; closing
// it only hides it.

#include "MessagingRecords.h"
#include "PollRules.h"
#include "VlkClient.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class GlobalHotKeys;
class TFrmQvMsgHint;
class TFrmTZHint;
class TfrmCutPicRZ;
class Trzpagecontrol;

class TFrmVLKChat : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmVLKChat(const QUrl &serverUrl, QWidget *parent = nullptr);
    ~TFrmVLKChat() override;

    Trzpagecontrol *rzpgcntrlChat = nullptr;
    QPointer<TFrmQvMsgHint> FNewMessage;
    QPointer<TFrmQvMsgHint> FNewRemind;
    QPointer<TFrmQvMsgHint> FNewOrder;
    // The notice window the notice toast shows.
    QPointer<TFrmTZHint> NoticeWindow;
    GlobalHotKeys *HotKeys = nullptr;
    // The one screen capture of the window, shared by its pages and Ctrl+Q.
    TfrmCutPicRZ *FrmCutPic = nullptr;

    // -1: refused, nothing opened; -2: its conversation could not be loaded (the user was told,
    // no page is left for it); 0: opened or brought to the front.
    int OpenChat(const QString &chatguid, const QString &CorpGUID, const QString &DesUserGUID, const QString &order,
                 int _Lever, int _Chattype, const QString &_ChatCropGUID, const QString &orderCaption);
    // The user key of the platform's service staff member for the own company: empty when the
    // server names none (the caller takes the default one), none when the read failed (the user
    // was told; no conversation is opened with a staff member that was not read).
    std::optional<QString> GetServiceStaff(int _DataAction);
    bool ChatUserLoginOperate(const QString &FCorpAccount, const QString &FUserAccount, const QString &FUserPw,
                              RemoteValue &QuickValue);
    // The answer of the order check: 0 lets a topic-2 conversation open; none for a call that
    // failed or a reply without the answer.
    std::optional<int> CheckOrder(const QString &chatguid, int level);

    // The window's own calls (main thread).
    bool GetData(const QString &business, const QStringList &lines, RemoteValue &QuickValue);
    bool DownloadFile(const QString &FileGUID, RemoteValue &QuickValue);
    bool UpdateFile(const QString &kind, const QString &title, const QString &fullName, const QString &content,
                    RemoteValue &QuickValue);

    // A received message, handed over by the polling thread: Placed when it is on a page, Refused
    // when the server refused its conversation (its box was shown), NotLoaded when its conversation
    // could not be loaded (no page is left for it), else NotPlaced.
    PollCycle::Placement PlaceMessage(const TMsgData &message);
    // Tells the user once that a conversation of received messages could not be opened.
    void TellUnopened(const TMsgData &message);
    // The conversation as the user knows it: its topic and caption, else a company or sender name.
    static QString ConversationName(const TMsgData &message);
    // What window message 1124 did: 0 new message while hidden, 1 new notices, 3 a document notice.
    void WMChatNotify(int lParam, const QString &text = QString());
    // The hot keys. Ctrl+Q does nothing while a capture is showing; with a conversation open the
    // picture goes into the active page's editor, else it is left on the clipboard.
    void ShowChatHotkey();
    void CutPicHotkey();
    // The close button of the tab row: closes every conversation (asks when more than one).
    void rzpgcntrlChatfrmClose();

    // The window's taskbar button asks for attention (a stand-in records it in tests).
    static void SetAlertHook(std::function<void(QWidget *)> hook);

signals:
    // A received message was placed on its page.
    void messagePlaced(const TMsgData &message);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    VlkClient::LostHandler lostHandler();
    bool onLost(VlkOutcome outcome, const QString &usedKey);
    TFrmQvMsgHint *newToast(QWidget *owner, const QString &caption);

    std::unique_ptr<VlkClient> FrtchtpclntChat;
    // Document toasts still open; they go when closed, or with the window.
    QList<QPointer<TFrmQvMsgHint>> FOrderToasts;
};
