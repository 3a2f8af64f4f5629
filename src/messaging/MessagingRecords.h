#pragma once
// The records, events and message numbers the messaging classes pass between them: the facade,
// the threads, the chat window, the conversation pages and the history window.

#include "platform/remote/RemoteValue.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>

class Trztabsheet;
class Tchartpanel;

enum class TChatThreadType { cttQueryMessage = 0, cttUpdateFile = 1 };

// The logged-in identity as the conversation pages see it.
struct TLoginData
{
    bool UserLogin = false;
    QString UserGUID;
    QString UserName;
    QString UserShortName;
    QString CorpAccount;
    QString CorpGUID;
    QString CorpName;
    QString CorpShortName;
};

// What is asked for when a conversation is opened. The destination users are one list: its size
// is their count, so the two can never disagree.
struct TChatData
{
    QString ChatID;
    int ChatType = 0;
    int Level = 0;
    QString Order;
    QString OrderCaption;
    QString CorpShortName;
    QString AddUserCorpID;
    QString DestCorpID;
    QStringList DestUserIDs;

    int DestUserCount() const { return int(DestUserIDs.size()); }
};

// One chat message; one without content, picture or file adds nothing to a view.
struct TMsgData
{
    QString SenderID;
    QString SenderName;
    QString CorpShortName;
    QString ChatCorpID;
    QString Content; // line breaks travel as U+000B
    QDateTime Credate;
    QString PicID;
    QString FileID;
    QString FileName;
    TChatData ChatData;
    // The server's id of a received message ("DatarowID"); 0 for others.
    qint64 DatarowID = 0;
};

// How the page control opens or updates a page.
struct TInitSheetData
{
    int InitType = 0; // 1: to the front; 2: to the front adding all users; other: mark as unread
    int AddType = 1;  // 1: conversation page; 2 to 5: its side pages
    bool NeedOpenData = false;
    QString ChatID; // the conversation key an open page is found by
    // ChatID is only the caller's key, not one the server named for this conversation (for a
    // conversation the check did not name it may be a company's key, shared by every new
    // conversation with that company): it finds a page by the page's own keys, and a new page
    // is not found by it later.
    bool CallerKey = false;
    TMsgData MsgData;
};

// One side of a conversation as the server describes it.
struct TCorpData
{
    QString ChatTopicID;
    QString ChatCorpID;
    QString ChatID;
    QString ChatCaption;
    int ChatType = 0;
    QString CorpID;
    QString CorpShortName;
    QString OrderID;
    QString OrderNum;
    int Level = 0;
};

// Answer of the conversation check.
struct TCheckData
{
    QString CorpAID;
    QString CorpBID;
    // False when the check itself failed (no answer, a refusal): nothing may be opened then.
    bool Ok = false;
};

// One remote call a page asks its owner to make. Every call fills an instance of its own, so a
// call that keeps the event loop running can never overwrite another call's result.
struct TOpenData
{
    bool Result = false;
    bool IsThread = false;
    QString ParamsName;
    QString Business;
};

// The answer to an upload, handed to the job's callback.
using TFuncCallBackUpdateFile = std::function<void(const QString &StrName, const RemoteValue &CaMyResult)>;

// One upload job; passed by value, so nobody has to free it.
struct TCallBackUpdateFile
{
    QString KindID;
    QString FileTitle;
    QString FileName;
    QString Remark;
    RemoteValue RtcResult;
    TFuncCallBackUpdateFile Callback;
};

// A read call for a page (Sender may be null).
using TOpenDataEvent =
    std::function<void(Trztabsheet *Sender, TOpenData &Openinfo, const QStringList &Paxparem, RemoteValue &Myresult)>;
using TDownloadFileEvent =
    std::function<void(Tchartpanel *Sender, TOpenData &Openinfo, const QString &Fileguid, RemoteValue &Myresult)>;
using TUpdateFileEvent =
    std::function<void(Tchartpanel *Sender, TOpenData &Openinfo, const QString &Fkindid, const QString &Ftitle,
                       const QString &Ffullname, const QString &Fcontent, RemoteValue &Myresult)>;
// Hands an upload job to the upload worker (the worker answers through the job's callback).
using TPostUploadJob = std::function<void(const TCallBackUpdateFile &job)>;

namespace Messaging {

// Conversation kinds.
inline constexpr int ChatTypeOneToOne = 0;
inline constexpr int ChatTypeGroup = 1;
inline constexpr int ChatTypeCompanies = 2;

// Window and thread messages of the client (kept as numbers for the signals that replace them).
inline constexpr int WM_VLK_NOTIFY = 1124;
inline constexpr int TM_VLK_UPLOAD = 1328;
inline constexpr int WM_VLK_UPLOADDONE = 1425;

// Upload kind of chat pictures and shared files.
inline constexpr char16_t UploadKindID[] = u"B58296B9-000B-4147-B8DB-88C4071A7208";

// What the user is told when a conversation cannot be opened, or its messages cannot be read.
inline constexpr char16_t ConversationNotOpenedText[] = u"无法打开此沟通话题，请稍后再试。";
inline constexpr char16_t MessagesNotReadText[] = u"消息记录读取失败，请稍后再试。";

// What the user is told when the contact list, or the platform's service staff, cannot be read.
inline constexpr char16_t ContactsNotReadText[] = u"联系人列表读取失败，请稍后再试。";
inline constexpr char16_t ServiceStaffNotReadText[] = u"客服人员读取失败，请稍后再试。";

// The caption prefix of a conversation topic; empty for a topic without one.
QString TopicPrefix(int Level);

// Text as it is sent: every line break (CR LF, a lone CR or LF, U+2028, U+2029) becomes U+000B
// and one more U+000B follows the last line; a text without line breaks is sent as it is.
QString ConvertSendContent(const QString &content);

// Whether two conversation keys name the same conversation: equal without regard to case, and
// an empty key never matches anything.
bool SameChatKey(const QString &a, const QString &b);

// A new GUID as 36-character text without braces.
QString NewGuidText();

// Longest received text (a message, a notice) that reaches a view: well above what a server keeps
// of one (a few thousand characters). Laying out a text of a megabyte would hold the window for
// minutes; a longer one is cut, with ReceivedCutMark after the cut, before any view gets it.
inline constexpr qsizetype MaxReceivedChars = 10000;
inline constexpr char16_t ReceivedCutMark[] = u"【消息过长，其余部分未显示】";
QString ReceivedText(const QString &text);
// A received message as every view gets it: its text cut by ReceivedText, its sender's and
// company's names and its file name to the length of a label.
void BoundReceived(TMsgData &message);

} // namespace Messaging

Q_DECLARE_METATYPE(TMsgData)
Q_DECLARE_METATYPE(TChatData)
Q_DECLARE_METATYPE(TCallBackUpdateFile)
