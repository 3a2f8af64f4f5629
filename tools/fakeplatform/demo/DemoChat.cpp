// Demo area "chat": conversations of the demo company's staff with each other and with the
// platform's service staff, their members and messages (texts and pictures), the contact list,
// and the calls that send, add members and leave. Files sent to "Upload" are kept for "Download".

#include "DemoPeople.h"
#include "DemoPlatform.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using FakeReplies::table;

namespace {

// The platform's own company, the other side of the service conversations.
const QString PlatformCorp = u"F92E806A-EE5D-40ED-AABA-343031C95E28"_s;
const QString PlatformShortName = u"Tollan客服"_s;
// Largest FileStream that Upload accepts; a larger upload is refused before the picture store sees
// it.
constexpr qsizetype MaxFileBytes = 5242880;
// VLK_SendMsg refuses content longer than this, while VLK_HintList cuts notice content to this
// length.
constexpr qsizetype MaxContent = 4000;
// Once a conversation holds this many messages, VLK_SendMsg refuses more.
constexpr qsizetype MaxMessagesPerChat = 5000;

// Anyone who can take part in a conversation: the demo company's users, the buyers' contacts and
// the platform's service staff; guid is the key in ChatState::people.
struct Person
{
    QString guid;
    QString name;
    QString corp;
    QString mobile;
    QString account;   // the log-in name of a colleague of the demo company
    QString telephone; // with its area code
};

struct ChatMessage
{
    QString sender;
    QString content;
    QString pic;
    QString fileId;
    QString fileName;
    QDateTime when;
    qint64 id = 0; // "DatarowID": grows with every message of the demo
};

// A notice to one user: from "VLK_HintList", a document notice of the platform, or one of the
// seeded history.
struct Notice
{
    // The key that VLK_MsgHint marks a notice taken by; always a fresh upper-case GUID.
    QString gid;
    // 0 for seeded and document notices; the notices from VLK_HintList are numbered from 1.
    qint64 rowId = 0;
    QString user;
    QString caption; // its type ("HintCaption")
    QString content;
    int orderType = -1; // document notices: the kind of document; -1 for a notice
    bool read = false;  // taken by the user's client ("我知道了")
    QDateTime when;
    int state = 0; // as the history shows it; 1: received
};

// One side of a conversation: its company and the people on it; item is how VLK_ReGetUser and
// VLK_OutChat name the side.
struct Side
{
    QString item; // the side's membership key
    QString corp;
    QString shortName;
    QStringList members;
};

struct Conversation
{
    QString chatGuid;
    QString chatCorpGuid;
    // type and level are passed to the lists as they are; VLK_MsgListNew names a type 0
    // conversation by its other members, and shownCaption labels levels 9 and 10 when there is no
    // caption.
    int type = 2;
    int level = 10;
    QString caption;
    QString docNum;
    QString order;
    Side a; // the other party
    Side b; // the demo company
    QList<ChatMessage> messages;
};

// Every chat handler captures the same shared_ptr to one ChatState, so a message sent by one call
// shows up in the next poll or history query.
struct ChatState
{
    DemoCompany company;
    QHash<QString, Person> people;
    // The people's keys in the order they were listed: the contacts come in this order, the same
    // at every log-in.
    QStringList peopleOrder;
    // A QList of values: appending may move the elements, so a Conversation pointer from the find
    // functions holds only until the next append.
    QList<Conversation> chats;
    // Chat files keyed by upper-case id, the form Download looks them up by; only the seeding here
    // fills it.
    QHash<QString, QByteArray> files;
    // The first seeded message gets 1001; ids only grow, so ids order messages across all
    // conversations.
    qint64 nextMessageId = 1000;
    // Per user and conversation: the last message id the user's client marked received.
    QHash<QString, QHash<QString, qint64>> received;
    QList<Notice> notices;
};

// Upper case without braces, the form the seeded keys are written in; Download upper-cases the id
// it is given before looking it up.
QString newGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// A small picture for the demo messages: a 24-bit BMP with a colour gradient and a grid.
QByteArray demoPicture(int width, int height)
{
    // Each BMP row is padded to a multiple of four bytes: width 5 needs 15 bytes and takes (15 +
    // 3) & ~3 = 16. At width 320 the 960 bytes need no padding, and the 320 × 200 picture is 54 +
    // 960 × 200 = 192054 bytes.
    const int rowBytes = (width * 3 + 3) & ~3;
    const quint32 size = 54 + quint32(rowBytes * height);
    QByteArray bmp(qsizetype(size), '\0');
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // The 54-byte header is the 14-byte file header plus the 40-byte info header, little-endian:
    // file size, pixel offset, header size, width, height, one plane, 24 bits per pixel and image
    // size; every other field stays zero.
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, quint32(rowBytes * height));
    // A positive height stores rows bottom-up, so y = 0 is the bottom line; every 40th row and
    // column is drawn grey as the grid and the rest as a gradient.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool grid = x % 40 == 0 || y % 40 == 0;
            const int at = 54 + y * rowBytes + x * 3;
            bmp[at] = char(grid ? 60 : 200 - y * 100 / height);                    // blue
            bmp[at + 1] = char(grid ? 60 : 120 + x * 100 / width);                 // green
            bmp[at + 2] = char(grid ? 60 : 230 - (x + y) * 60 / (width + height)); // red
        }
    }
    return bmp;
}

// A conversation by the key its parameter names, and only by that one ("ChatCropGUID" or
// "ChatGUID"): a client that sends one key for the other finds nothing, as on the platform.
Conversation *findChat(ChatState &s, const QString &chatCorpGuid)
{
    // An empty key never matches, not even a conversation whose key is empty; case is ignored, so
    // lower-case GUIDs from a client still find the upper-case seeded ones.
    if (chatCorpGuid.isEmpty())
        return nullptr;
    for (Conversation &c : s.chats)
        if (c.chatCorpGuid.compare(chatCorpGuid, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Conversation *findChatByGuid(ChatState &s, const QString &chatGuid)
{
    if (chatGuid.isEmpty())
        return nullptr;
    for (Conversation &c : s.chats)
        if (c.chatGuid.compare(chatGuid, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Matches either side's item and returns the first match in list order; an empty item finds
// nothing.
Conversation *findByItem(ChatState &s, const QString &item)
{
    for (Conversation &c : s.chats)
        if (!item.isEmpty() && (c.a.item == item || c.b.item == item))
            return &c;
    return nullptr;
}

// Maps the logged-in account to a person of the demo company, ignoring case; buyers' contacts and
// service staff have no account, and an unknown or empty account gives an empty GUID that memberOf
// rejects.
QString userOf(const ChatState &s, const FakeRequest &request)
{
    for (const Person &p : s.people)
        if (p.corp == s.company.corpGUID && !request.userAccount.isEmpty()
            && p.account.compare(request.userAccount, Qt::CaseInsensitive) == 0)
            return p.guid;
    return QString();
}

// The short name of a company that takes part in conversations: the demo company, the platform or
// a buyer.
QString shortNameOf(const ChatState &s, const QString &corp)
{
    // Any company that is neither the platform nor a known buyer falls back to the demo company's
    // short name.
    if (corp == PlatformCorp)
        return PlatformShortName;
    for (const DemoPeople::Buyer &b : DemoPeople::buyers()) {
        if (b.corpKey() == corp)
            return b.shortName;
    }
    return s.company.corpShortName;
}

// Same lookup as shortNameOf, returning the full name; the platform has only its short name.
QString fullNameOf(const ChatState &s, const QString &corp)
{
    if (corp == PlatformCorp)
        return PlatformShortName;
    for (const DemoPeople::Buyer &b : DemoPeople::buyers()) {
        if (b.corpKey() == corp)
            return b.name;
    }
    return s.company.corpName;
}

// Decides whether VLK_NewChat keeps the requested other company; anything unknown turns the new
// conversation into one within the demo company.
bool knownCorp(const ChatState &s, const QString &corp)
{
    if (corp == PlatformCorp || corp == s.company.corpGUID)
        return true;
    for (const DemoPeople::Buyer &b : DemoPeople::buyers()) {
        if (b.corpKey() == corp)
            return true;
    }
    return false;
}

// One row per member in list order; a GUID with no person gets an empty caption but is still
// listed.
RemoteDataSet members(const ChatState &s, const Side &side)
{
    QList<QVariantList> rows;
    for (const QString &guid : side.members)
        rows.append({side.item, s.people.value(guid).name, guid});
    // Field names are read without regard to case: "UserGUID" also answers "userguid".
    return table({{u"ChatCropItemGUID"_s, FieldType::Text, 36},
                  {u"userCaption"_s, FieldType::Text, 50},
                  {u"UserGUID"_s, FieldType::Text, 36}},
                 rows);
}

// full adds the conversation's own fields and is used for the other side; the demo company's side
// goes out with the four side fields only.
RemoteDataSet sideRow(const Conversation &c, const Side &side, bool full)
{
    QList<RemoteField> fields{{u"ChatCropItemGUID"_s, FieldType::Text, 36},
                              {u"ChatCropGUID"_s, FieldType::Text, 36},
                              {u"ShortName"_s, FieldType::Text, 50},
                              {u"CropGUID"_s, FieldType::Text, 36}};
    QVariantList row{side.item, c.chatCorpGuid, side.shortName, side.corp};
    if (full) {
        fields << RemoteField{u"DocNum"_s, FieldType::Text, 30} << RemoteField{u"ChatGuid"_s, FieldType::Text, 36}
               << RemoteField{u"Caption"_s, FieldType::Text, 100} << RemoteField{u"Lever"_s, FieldType::Integer, 0}
               << RemoteField{u"Order"_s, FieldType::Text, 36};
        row << c.docNum << c.chatGuid << c.caption << c.level << c.order;
    }
    return table(fields, {row});
}

// Eight tables in a fixed order: result 0, an empty placeholder, the other side in full and its
// members, the own side and its members, then empty document and part tables. VLK_NewChat sends
// this for a found conversation and for a new one alike.
RemoteValue newChatReply(const ChatState &s, const Conversation &c)
{
    const RemoteDataSet result = table({{u"result"_s, FieldType::Integer, 0}}, {{0}});
    const RemoteDataSet unused = table({{u"x"_s, FieldType::Text, 1}}, {});
    const RemoteDataSet docs = table({{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}}, {});
    const RemoteDataSet parts = table({{u"InquiryID"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}}, {});
    return FakeReplies::dataSets(
        {result, unused, sideRow(c, c.a, true), members(s, c.a), sideRow(c, c.b, false), members(s, c.b), docs, parts});
}

// Reads prefix0 up to prefix(count − 1): DESUserCount=3 reads DESUserGuid0, 1 and 2. The count is
// clamped to 0..100 and empty entries are skipped; duplicates pass through, and the callers skip
// members already present.
QStringList numbered(const FakeRequest &request, const QString &countKey, const QString &prefix)
{
    QStringList out;
    const int count = std::clamp(request.paramsValue(countKey).toInt(), 0, 100);
    for (int i = 0; i < count; ++i) {
        const QString guid = request.paramsValue(prefix + QString::number(i));
        if (!guid.isEmpty())
            out << guid;
    }
    return out;
}

// A few months of talk in the sales group, shared files (one from each of two colleagues) and the
// notices of the demo users, so that the history can be paged through.
void seedHistory(ChatState &s, const QList<DemoEnquiryRecord> &enquiries)
{
    const QString chenli = u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s;
    const QString wangfang = u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s;
    const QString admin = u"A43C9E17-5B2D-4F08-9C61-3E7B0D4A8F25"_s;
    const QStringList senders{chenli, wangfang, admin};
    const QStringList parts{u"前刹车片"_s, u"机油滤清器"_s, u"空气滤清器"_s, u"火花塞"_s, u"雨刮片"_s,
                            u"正时皮带"_s, u"前大灯总成"_s, u"后视镜"_s,     u"水泵"_s,   u"刹车盘"_s};
    const QStringList cars{u"凯美瑞"_s, u"卡罗拉"_s, u"雅阁"_s, u"帕萨特"_s, u"速腾"_s, u"天籁"_s};
    // Takes the last conversation, so this must run right after the sales group is appended.
    Conversation &group = s.chats.last();
    QList<ChatMessage> older;
    const QDateTime start = QDateTime(QDate::currentDate().addDays(-95), QTime(9, 0));
    for (int i = 0; i < 136; ++i) {
        // A message every 16 hours, shifted by up to 30 minutes through i % 7: the last one (i =
        // 135) lands 90 days and 10 minutes after the start, five days before today.
        const QDateTime when = start.addSecs(qint64(i) * 60 * 60 * 16 + (i % 7) * 300);
        const QString text = QStringLiteral("%1的%2：第%3条跟进，客户要%4件，报价已发。")
                                 .arg(cars.at(i % cars.size()), parts.at(i % parts.size()))
                                 .arg(i + 1)
                                 .arg(2 + i % 5);
        older.append({senders.at(i % senders.size()), text, {}, {}, {}, when});
    }
    const QString ownFile = u"9A1D3C57-2E4B-4F68-B0C2-D5E7F9A1B3C4"_s;
    const QString otherFile = u"3C5E7A91-B2D4-4F60-8E1A-C3B5D7F9E2A4"_s;
    // The two shared files sit at day 40 and day 60, and their contents are stored under the same
    // ids the messages carry.
    older.append({chenli, u"上传了文件"_s, {}, ownFile, u"十月报价汇总.csv"_s, start.addDays(40)});
    older.append({wangfang, u"上传了文件"_s, {}, otherFile, u"凯美瑞刹车片询价单.txt"_s, start.addDays(60)});
    s.files.insert(ownFile, QStringLiteral("配件,数量,单价\n前刹车片,4,260\n机油滤清器,10,35\n").toUtf8());
    s.files.insert(otherFile, QStringLiteral("凯美瑞 2.0 前刹车片 原厂 x4\n").toUtf8());
    // The stable sort places the files among the talk by time; prepending keeps the group's
    // opening message from yesterday, which is newer than all of them, last.
    std::stable_sort(older.begin(), older.end(),
                     [](const ChatMessage &x, const ChatMessage &y) { return x.when < y.when; });
    group.messages = older + group.messages;

    const QStringList types{u"报价提醒"_s, u"采购单通知"_s, u"系统通知"_s};
    for (const QString &user : {chenli, wangfang}) {
        // Without enquiries no notice is seeded, since each one names an enquiry.
        for (int i = 0; i < 75 && !enquiries.isEmpty(); ++i) {
            Notice n;
            n.user = user;
            // Every fifth notice (i = 0, 5, 10, …) takes types[2], and the rest alternate by
            // parity: i = 3 takes types[1] and i = 4 takes types[0].
            n.caption = types.at(i % 5 == 0 ? 2 : (i % 2));
            // Each names an enquiry of the demo.
            const DemoEnquiryRecord &about = enquiries.at(i % enquiries.size());
            n.content = QStringLiteral("%1：%2 的询价单 %3 需要处理。").arg(n.caption, about.carName, about.docNum);
            // 29 hours apart, so 75 notices span 74 × 29 = 2146 hours, about 89 days from the
            // start; every fourth keeps state 0 and the rest get 1.
            n.when = start.addSecs(qint64(i) * 60 * 60 * 29);
            n.state = i % 4 == 0 ? 0 : 1;
            // Old news: the notice window does not bring them up again.
            n.gid = newGuid();
            n.read = true;
            s.notices.append(n);
        }
    }
    // Fourteen unread for liqiang: more than the notice window's page of twelve, so that it pages.
    // (Not chenli's: unread notices hold back the document notices until "我知道了".)
    const QString liqiang = u"8C3F1A27-4D6B-4E90-A5B1-27D9C0E4F613"_s;
    for (int i = 0; i < 14 && !enquiries.isEmpty(); ++i) {
        Notice n;
        n.user = liqiang;
        n.caption = types.at(i % 3);
        const DemoEnquiryRecord &about = enquiries.at((i * 3) % enquiries.size());
        n.content = QStringLiteral("%1：%2 的询价单 %3 需要处理。").arg(n.caption, about.carName, about.docNum);
        // 37 minutes apart and ending 37 minutes before now: i = 0 is 14 × 37 = 518 minutes old
        // and i = 13 is 37 minutes old.
        n.when = QDateTime::currentDateTime().addSecs(-qint64(14 - i) * 60 * 37);
        n.state = 0;
        n.gid = newGuid();
        n.read = false;
        s.notices.append(n);
    }
}

// A person added again keeps their first place in peopleOrder, but the later entry replaces their
// data.
void addPerson(ChatState &s, const Person &p)
{
    if (!s.people.contains(p.guid))
        s.peopleOrder << p.guid;
    s.people.insert(p.guid, p);
}

// How a conversation is named in the lists: its caption, else the other side's name, with the kind
// of service for the platform's conversations, which all have the same other side.
QString shownCaption(const Conversation &c)
{
    // A caption always wins; otherwise levels 9 and 10 add a service label to the other side's
    // short name.
    if (!c.caption.isEmpty())
        return c.caption;
    if (c.level == 9)
        return c.a.shortName + u"（投诉与建议）"_s;
    if (c.level == 10)
        return c.a.shortName + u"（专属客服）"_s;
    return c.a.shortName;
}

void fillStartingChats(ChatState &s, const QList<DemoEnquiryRecord> &enquiries)
{
    const QString corp = s.company.corpGUID;
    // The demo company's users, with the telephone numbers of their staff records.
    for (const DemoPeople::User &u : DemoPeople::users()) {
        const DemoPeople::StaffRecord *staff = DemoPeople::staffOf(u);
        QString telephone;
        if (staff && !staff->telephone.isEmpty())
            telephone = staff->areaCode + u'-' + staff->telephone;
        // A colleague with no staff record gets an empty mobile and telephone; the telephone is
        // built only when a number exists, as area code, dash and number.
        addPerson(s, {u.key, u.showName, corp, staff ? staff->mobile : QString(), u.account, telephone});
    }
    // The buyers' people who write the enquiries: the other side of an enquiry's conversation.
    for (const DemoPeople::Buyer &b : DemoPeople::buyers())
        addPerson(s, {b.userKey(), b.linkman, b.corpKey(), b.mobile, QString(), QString()});
    // The platform's service staff.
    addPerson(s, {u"6B0E3F21-8C4D-4A97-B153-2D9E7F0A6C48"_s, u"客服小周"_s, PlatformCorp, u"13800138001"_s, QString(),
                  u"400-830-8001"_s});
    addPerson(s, {u"D47A1C05-3E92-4B6F-A8D0-5F1B2C9E7A36"_s, u"客服小吴"_s, PlatformCorp, u"13800138002"_s, QString(),
                  u"400-830-8001"_s});

    // Every starting message is timed from one day ago, so the seeded history stays older than
    // anything sent during the session.
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    Conversation service;
    service.chatGuid = u"0D6F2A91-4C37-4E58-9B1A-7E3C5D2F8A40"_s;
    service.chatCorpGuid = u"8E5B1D47-2A96-4C03-B7F8-1C4E9A6D3B25"_s;
    service.type = 2;
    service.level = 10;
    // Apart from the conversations the service commands open with the platform.
    service.caption = u"报价界面更新答疑"_s;
    // The platform side holds both service staff that VLK_GetZSKF names; the demo side holds the
    // same two colleagues who get the seeded notices.
    service.a = {u"3A7C9E15-6D2B-4F80-A941-B5E7C3D1F628"_s,
                 PlatformCorp,
                 PlatformShortName,
                 {u"6B0E3F21-8C4D-4A97-B153-2D9E7F0A6C48"_s, u"D47A1C05-3E92-4B6F-A8D0-5F1B2C9E7A36"_s}};
    service.b = {u"C91E4B27-0F5A-4D38-86B2-E7A3D9C1F054"_s,
                 corp,
                 s.company.corpShortName,
                 {u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s, u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s}};
    service.messages = {{u"6B0E3F21-8C4D-4A97-B153-2D9E7F0A6C48"_s,
                         u"您好，我是您的专属客服小周，有问题随时找我。"_s,
                         {},
                         {},
                         {},
                         base},
                        {u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s, u"好的，谢谢！"_s, {}, {}, {}, base.addSecs(60)},
                        {u"6B0E3F21-8C4D-4A97-B153-2D9E7F0A6C48"_s,
                         u"这是新版报价界面的示意图："_s,
                         u"5F2C8A14-9D3E-4B76-A0C1-E8B4D7F2A693"_s,
                         {},
                         {},
                         base.addSecs(120)}};
    // The picture id of the third message is stored in files, so Download serves this BMP from the
    // chat store.
    s.files.insert(u"5F2C8A14-9D3E-4B76-A0C1-E8B4D7F2A693"_s, demoPicture(320, 200));
    s.chats << service;

    Conversation group;
    group.chatGuid = u"74B9E2D0-1A5C-4F36-9E87-C3D0B6A1F529"_s;
    group.chatCorpGuid = u"2C8F6A93-E1D4-4B05-97A2-6F0D3B8E1C74"_s;
    group.type = 1;
    group.level = 1;
    group.caption = u"销售部群"_s;
    // Both sides carry the demo company; all three members sit on side b, the side ChatDoMYclNew
    // checks, and side a has none.
    group.a = {u"B6D3F081-7E2A-4C95-A4B1-0E9C5F7D2A38"_s, corp, s.company.corpShortName, {}};
    group.b = {u"E05A7C38-4B1F-4D92-8C6E-A2F9D1B3E740"_s,
               corp,
               s.company.corpShortName,
               {u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s, u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s,
                u"A43C9E17-5B2D-4F08-9C61-3E7B0D4A8F25"_s}};
    group.messages = {{u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s,
                       u"今天的凯美瑞刹车片询价我来报。"_s,
                       {},
                       {},
                       {},
                       base.addSecs(300)}};
    s.chats << group;
    // Must follow the group's append, because seedHistory adds to s.chats.last().
    seedHistory(s, enquiries);

    // The seeded history has been read by everybody; what is sent from now on is new.
    for (Conversation &c : s.chats) {
        // Ids go out conversation by conversation: the three service messages get 1001 to 1003 and
        // the group's 139 get 1004 to 1142. Each member's mark is set to the id reached after that
        // conversation, so a member's first VLK_QryMsg returns none of the seeded messages.
        for (ChatMessage &m : c.messages)
            m.id = ++s.nextMessageId;
        for (const QString &member : c.a.members + c.b.members)
            s.received[member][c.chatCorpGuid] = s.nextMessageId;
    }
    // One document notice for each colleague, shown as a toast after log-in: the newest enquiry
    // of their workbench.
    const DemoEnquiryRecord *newest = nullptr;
    // docNum is compared as text, so document numbers of different lengths are ordered character
    // by character, not by value.
    for (const DemoEnquiryRecord &e : enquiries) {
        if (!newest || e.docNum > newest->docNum)
            newest = &e;
    }
    if (newest) {
        // orderType 1 makes these document notices, which only VLK_MsgHint with DataAction 3 gives
        // out; rowId and state stay 0.
        for (const QString &user :
             {u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s, u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s})
            s.notices << Notice{newGuid(),
                                0,
                                user,
                                u"报价提醒"_s,
                                QStringLiteral("您有一张新的询价单（%1）待报价").arg(newest->docNum),
                                1,
                                false,
                                QDateTime::currentDateTime()};
    }
}

// The conversations a user takes part in.
bool memberOf(const Conversation &c, const QString &user)
{
    // An empty user belongs to nothing, so a request whose user cannot be resolved gets empty
    // results from every handler that checks membership.
    return !user.isEmpty() && (c.a.members.contains(user) || c.b.members.contains(user));
}

// Fromdate comes as the client's date box shows it (the machine's short date format); ISO is
// taken too. Two-digit years are of this century.
QDate parseClientDate(const QString &text)
{
    // ISO first, then the machine's short format, then the C locale's. Qt reads a two-digit year
    // into 1900..1999, so 1925 becomes 2025, while any year from 1970 on is kept.
    QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid())
        d = QLocale::system().toDate(text, QLocale::ShortFormat);
    if (!d.isValid())
        d = QLocale::c().toDate(text, QLocale::ShortFormat);
    if (d.isValid() && d.year() < 1970)
        d = d.addYears(100);
    return d;
}

struct SearchBox
{
    QString caption;
    QString content;
    QDateTime from;
    QDateTime to;
    // from is inclusive and to exclusive; an invalid bound leaves that side open.
    bool within(const QDateTime &when) const
    {
        return (!from.isValid() || when >= from) && (!to.isValid() || when < to);
    }
};

// Both dates become midnight at the start of their day, so with Todate on the 5th a message at
// 10:00 on the 5th falls outside the range. Caption and content filters are cut to 100 characters.
SearchBox searchOf(const FakeRequest &request)
{
    SearchBox box;
    box.caption = request.paramsValue(u"SechCaption"_s).left(100);
    box.content = request.paramsValue(u"SechContent"_s).left(100);
    const QDate from = parseClientDate(request.paramsValue(u"Fromdate"_s));
    const QDate to = parseClientDate(request.paramsValue(u"Todate"_s));
    if (from.isValid())
        box.from = QDateTime(from, QTime(0, 0));
    if (to.isValid())
        box.to = QDateTime(to, QTime(0, 0));
    return box;
}

// Rows [MaxNum - TopNum, MaxNum) counted from the first row, at most one page.
template <typename T>
QList<T> pageOf(const QList<T> &all, const FakeRequest &request)
{
    // MaxNum is where the page ends, clamped to the list size, and TopNum its length, at most 50:
    // with 140 messages, MaxNum 140 and TopNum 20 give rows 120 to 139, and MaxNum 300 is taken as
    // 140. TopNum 0 or a missing MaxNum gives no rows.
    const qsizetype max = std::clamp<qsizetype>(request.paramsValue(u"MaxNum"_s).toInt(), 0, all.size());
    const qsizetype top = std::clamp<qsizetype>(request.paramsValue(u"TopNum"_s).toInt(), 0, 50);
    const qsizetype from = std::max<qsizetype>(0, max - top);
    return all.mid(from, max - from);
}

// The total before paging, in a CountNum column, the same column name VLK_MsgHint's count uses.
RemoteDataSet countTable(qsizetype n)
{
    return table({{u"CountNum"_s, FieldType::Integer, 0}}, {{qint64(n)}});
}

// corpField names the company column, which the two history calls name differently; it holds the
// sender's company short name, and an unknown sender gets empty name fields.
RemoteDataSet messageRows(const ChatState &s, const Conversation &c, const QList<ChatMessage> &list,
                          const QString &corpField)
{
    QList<QVariantList> rows;
    for (const ChatMessage &m : list) {
        const Person p = s.people.value(m.sender);
        rows.append({m.sender, p.name, c.chatCorpGuid, m.content, m.when, m.pic, m.fileId, m.fileName,
                     shortNameOf(s, p.corp), m.id});
    }
    return table({{u"sendmanGUID"_s, FieldType::Text, 36},
                  {u"showname"_s, FieldType::Text, 50},
                  {u"ChatCropGUID"_s, FieldType::Text, 36},
                  {u"Content"_s, FieldType::Text, 4000},
                  {u"credate"_s, FieldType::DateTime, 0},
                  {u"picguid"_s, FieldType::Text, 36},
                  {u"GTfileguid"_s, FieldType::Text, 36},
                  {u"GTfileName"_s, FieldType::Text, 200},
                  {corpField, FieldType::Text, 50},
                  {u"DatarowID"_s, FieldType::Integer, 0}},
                 rows);
}

// The shared files, a conversation's paged history and the history window's searches.
void installDemoChatHistory(FakePlatformServer &server, const std::shared_ptr<ChatState> &s)
{
    server.setHandler(FakeRoute::business(u"VLK_FileList"_s), [s](const FakeRequest &request) {
        QList<QVariantList> rows;
        const QString me = userOf(*s, request);
        // Files are listed only for a member of the conversation; a non-member or an unknown key
        // gets an empty table with the same columns. After a delete the message stays, but it is
        // no longer listed here.
        if (const Conversation *c = findChat(*s, request.paramsValue(u"ChatCropGUID"_s)); c && memberOf(*c, me))
            for (const ChatMessage &m : c->messages)
                if (!m.fileId.isEmpty())
                    rows.append({m.id, m.fileName, m.fileId, s->people.value(m.sender).name, m.sender, m.when});
        return FakeReplies::dataSets({table({{u"DataRowID"_s, FieldType::Integer, 0},
                                             {u"GTfileName"_s, FieldType::Text, 200},
                                             {u"GTfileguid"_s, FieldType::Text, 36},
                                             {u"showname"_s, FieldType::Text, 50},
                                             {u"SendManGUID"_s, FieldType::Text, 36},
                                             {u"Credate"_s, FieldType::DateTime, 0}},
                                            rows)});
    });

    // Only the sender of a file may delete it, whatever the client offers.
    server.setHandler(FakeRoute::business(u"VLK_deleteFile"_s), [s](const FakeRequest &request) {
        // Stops at the first message with that id that holds a file: a different sender gets false
        // and nothing changes, while the sender's delete clears the file from the message and
        // keeps its text.
        const QString me = userOf(*s, request);
        const qint64 id = request.paramsValue(u"datarowid"_s).toLongLong();
        for (Conversation &c : s->chats)
            for (ChatMessage &m : c.messages)
                if (m.id == id && !m.fileId.isEmpty()) {
                    if (m.sender != me)
                        return FakeReplies::result(false);
                    m.fileId.clear();
                    m.fileName.clear();
                    return FakeReplies::result(true);
                }
        return FakeReplies::result(false);
    });

    server.setHandler(FakeRoute::business(u"VLK_ChatMsgListNew"_s), [s](const FakeRequest &request) {
        const QString me = userOf(*s, request);
        // A conversation the user is not in is treated as unknown: DataAction 1 counts 0 and any
        // other action gets an empty page that still has the full column set.
        const Conversation *c = findChat(*s, request.paramsValue(u"ChatCropGUID"_s));
        if (!c || !memberOf(*c, me))
            c = nullptr;
        const QList<ChatMessage> list = c ? c->messages : QList<ChatMessage>();
        if (request.paramsValue(u"DataAction"_s) == u"1"_s)
            return FakeReplies::dataSets({countTable(list.size())});
        if (!c)
            return FakeReplies::dataSets({messageRows(*s, Conversation(), {}, u"CropShortName"_s)});
        return FakeReplies::dataSets({messageRows(*s, *c, pageOf(list, request), u"CropShortName"_s)});
    });

    server.setHandler(FakeRoute::business(u"VLK_MsgListNew"_s), [s](const FakeRequest &request) {
        const QString me = userOf(*s, request);
        const QString action = request.paramsValue(u"DataAction"_s);
        const SearchBox box = searchOf(request);
        // DataAction 1 lists the user's conversations that pass the caption filter and have at
        // least one message in the date range containing the content filter; a conversation with
        // no messages is never listed.
        if (action == u"1"_s) {
            QList<QVariantList> rows;
            for (const Conversation &c : s->chats) {
                if (!memberOf(c, me))
                    continue;
                QString caption = shownCaption(c);
                // For type 0 the other members' names, without repeats and joined with 、, replace
                // the caption, and the caption filter is then applied to those names.
                if (c.type == 0) {
                    // A one-to-one conversation is named by the other person.
                    QStringList others;
                    for (const QString &guid : c.a.members + c.b.members)
                        if (guid != me && !others.contains(s->people.value(guid).name))
                            others << s->people.value(guid).name;
                    if (!others.isEmpty())
                        caption = others.join(u'、');
                }
                if (!box.caption.isEmpty() && !caption.contains(box.caption))
                    continue;
                const bool any = std::any_of(c.messages.cbegin(), c.messages.cend(), [&box](const ChatMessage &m) {
                    return box.within(m.when) && (box.content.isEmpty() || m.content.contains(box.content));
                });
                if (!any)
                    continue;
                rows.append({caption, c.chatGuid, c.a.corp, c.type, c.level, c.chatCorpGuid});
            }
            return FakeReplies::dataSets({table({{u"aboutCaption"_s, FieldType::Text, 100},
                                                 {u"ChatGUID"_s, FieldType::Text, 36},
                                                 {u"CropGUID"_s, FieldType::Text, 36},
                                                 {u"Chattype"_s, FieldType::Integer, 0},
                                                 {u"lever"_s, FieldType::Integer, 0},
                                                 {u"ChatCropGUID"_s, FieldType::Text, 36}},
                                                rows)});
        }
        // Actions 2 and 3 count or page one conversation named by NowChatCropGUID, empty for a
        // non-member.
        if (action == u"2"_s || action == u"3"_s) {
            const Conversation *c = findChat(*s, request.paramsValue(u"NowChatCropGUID"_s));
            const QList<ChatMessage> list = c && memberOf(*c, me) ? c->messages : QList<ChatMessage>();
            if (action == u"2"_s)
                return FakeReplies::dataSets({countTable(list.size())});
            return FakeReplies::dataSets(
                {messageRows(*s, c ? *c : Conversation(), pageOf(list, request), u"ShortName"_s)});
        }
        // Notices: the user's own, within the boxes, of one type for the count and the pages.
        QList<Notice> found;
        // From here on the request is about notices: the user's own, read or not, filtered by the
        // same date range, caption and content.
        for (const Notice &n : s->notices)
            if (n.user == me && box.within(n.when) && (box.caption.isEmpty() || n.caption.contains(box.caption))
                && (box.content.isEmpty() || n.content.contains(box.content)))
                found.append(n);
        // The types come in order of first appearance among the matching notices.
        if (action == u"4"_s) {
            QStringList types;
            for (const Notice &n : found)
                if (!types.contains(n.caption))
                    types << n.caption;
            QList<QVariantList> rows;
            for (const QString &t : types)
                rows.append({t});
            return FakeReplies::dataSets({table({{u"HintCaption"_s, FieldType::Text, 50}}, rows)});
        }
        // NowHintID is compared with the caption, so it carries a type text from the DataAction 4
        // list; action 5 counts that type and any other action pages it.
        const QString type = request.paramsValue(u"NowHintID"_s);
        QList<Notice> ofType;
        for (const Notice &n : found)
            if (n.caption == type)
                ofType.append(n);
        if (action == u"5"_s)
            return FakeReplies::dataSets({countTable(ofType.size())});
        QList<QVariantList> rows;
        // The page follows list order, seeded notices first, and each notice's state goes out as
        // text.
        for (const Notice &n : pageOf(ofType, request))
            rows.append({QString::number(n.state), n.content, n.when});
        return FakeReplies::dataSets({table({{u"DatarowState"_s, FieldType::Text, 2},
                                             {u"Content"_s, FieldType::Text, 500},
                                             {u"Credate"_s, FieldType::DateTime, 0}},
                                            rows)});
    });
}

// Most messages one VLK_QryMsg returns; the rest stay above the received mark and come with later
// polls.
constexpr qsizetype MaxMessagesPerPoll = 500;

void installPolling(FakePlatformServer &server, const std::shared_ptr<ChatState> &s)
{
    // New messages of the user's conversations, oldest first; their conversations in "Dataset2".
    server.setHandler(FakeRoute::business(u"VLK_QryMsg"_s), [s](const FakeRequest &request) {
        // The user is the GUID the client sends here, not the logged-in account that userOf
        // resolves.
        const QString me = request.paramsValue(u"MyUserGUID"_s);
        struct Row
        {
            // Pointers into s->chats; they stay valid because this handler changes nothing while
            // it holds them.
            const Conversation *chat;
            const ChatMessage *message;
        };
        QList<Row> rows;
        for (const Conversation &c : s->chats) {
            if (!memberOf(c, me))
                continue;
            // Messages above the user's received mark; the sender's own new messages are included
            // too, since sending moves no mark.
            const qint64 mark = s->received.value(me).value(c.chatCorpGuid, 0);
            for (const ChatMessage &m : c.messages)
                if (m.id > mark)
                    rows.append({&c, &m});
        }
        // Sorted by id across conversations and cut to the oldest 500, so a long backlog arrives
        // oldest first.
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.message->id < b.message->id; });
        if (rows.size() > MaxMessagesPerPoll)
            rows.resize(MaxMessagesPerPoll);
        QList<QVariantList> messages;
        QList<QVariantList> chats;
        QSet<QString> listed;
        for (const Row &r : rows) {
            const Person p = s->people.value(r.message->sender);
            const QString corpName = shortNameOf(*s, p.corp);
            messages.append({r.message->id, r.message->sender, p.name, r.chat->chatCorpGuid, r.message->content,
                             r.message->when, r.message->pic, r.message->fileId, r.message->fileName, corpName});
            // Each conversation is listed once, in the order of its first new message.
            if (!listed.contains(r.chat->chatCorpGuid)) {
                listed.insert(r.chat->chatCorpGuid);
                chats.append({r.chat->chatCorpGuid, QString::number(r.chat->type), QString::number(r.chat->level),
                              r.chat->chatGuid, r.chat->a.corp, r.chat->order, r.chat->caption, r.chat->a.shortName});
            }
        }
        const QList<RemoteField> chatFields{
            {u"ChatCropGUID"_s, FieldType::Text, 36}, {u"Chattype"_s, FieldType::Text, 4},
            {u"Lever"_s, FieldType::Text, 4},         {u"ChatGUID"_s, FieldType::Text, 36},
            {u"CropGUID"_s, FieldType::Text, 36},     {u"order"_s, FieldType::Text, 36},
            {u"caption"_s, FieldType::Text, 100},     {u"CropShortName"_s, FieldType::Text, 50}};
        // result is 1 when nothing is new and 0 otherwise; the fourth table repeats the
        // conversation columns with no rows.
        return FakeReplies::dataSets({table({{u"result"_s, FieldType::Integer, 0}}, {{messages.isEmpty() ? 1 : 0}}),
                                      table({{u"DatarowID"_s, FieldType::Integer, 0},
                                             {u"SendManGUID"_s, FieldType::Text, 36},
                                             {u"showname"_s, FieldType::Text, 50},
                                             {u"ChatCropGUID"_s, FieldType::Text, 36},
                                             {u"Content"_s, FieldType::Text, 4000},
                                             {u"credate"_s, FieldType::DateTime, 0},
                                             {u"picguid"_s, FieldType::Text, 36},
                                             {u"GTfileguid"_s, FieldType::Text, 36},
                                             {u"GTfileName"_s, FieldType::Text, 200},
                                             {u"CropShortName"_s, FieldType::Text, 50}},
                                            messages),
                                      table(chatFields, chats), table(chatFields, {})});
    });

    // Received up to a message: every message of the conversation up to that id.
    server.setHandler(FakeRoute::business(u"VLK_SetDataRowState"_s), [s](const FakeRequest &request) {
        const QString me = request.paramsValue(u"MyUserGuid"_s);
        const QString chat = request.paramsValue(u"ChatCropGUID"_s);
        bool ok = false;
        const qint64 last = request.paramsValue(u"LastDatarowID"_s).toLongLong(&ok);
        if (!ok || me.isEmpty() || chat.isEmpty())
            return FakeReplies::result(false);
        // The mark only moves forward: with a mark of 1142, LastDatarowID 1100 leaves it at 1142.
        // The entry is created on first use for whatever user and key are given.
        qint64 &mark = s->received[me][chat];
        mark = std::max(mark, last);
        return FakeReplies::result(true);
    });

    server.setHandler(FakeRoute::business(u"VLK_HintList"_s), [s](const FakeRequest &request) {
        const QString content = request.paramsValue(u"Content"_s).left(MaxContent);
        // Content that is only whitespace is refused, and so is any notice once 10000 are held;
        // the caption is cut to 100 characters and HintUser is stored as sent.
        if (content.trimmed().isEmpty() || s->notices.size() >= 10000)
            return FakeReplies::result(false);
        // A static local in this lambda: one counter for every server this function installs in
        // the process, never reset.
        static qint64 rowIds = 0;
        // orderType −1 makes it a plain notice, which VLK_MsgHint gives out in its notice list and
        // never as a document notice.
        s->notices << Notice{newGuid(),
                             ++rowIds,
                             request.paramsValue(u"HintUser"_s),
                             request.paramsValue(u"HintCaption"_s).left(100),
                             content,
                             -1,
                             false,
                             QDateTime::currentDateTime()};
        return FakeReplies::result(true);
    });

    server.setHandler(FakeRoute::business(u"VLK_MsgHint"_s), [s](const FakeRequest &request) {
        const QString action = request.paramsValue(u"DataAction"_s);
        const QString me = request.paramsValue(u"MyUserGUID"_s);
        // DataAction 2 marks notices taken: datarowid lists quoted GIDs separated by commas, and
        // each one found, ignoring case, becomes read with state 1. The reply is true even when
        // nothing matched.
        if (action == u"2"_s) {
            // 'g1','g2': only keys of notices are taken.
            for (QString id : request.paramsValue(u"datarowid"_s).split(u',')) {
                id = id.trimmed().remove(u'\'');
                for (Notice &n : s->notices)
                    if (!id.isEmpty() && n.gid.compare(id, Qt::CaseInsensitive) == 0) {
                        n.read = true;
                        n.state = 1;
                    }
            }
            return FakeReplies::result(true);
        }
        QList<QVariantList> rows;
        for (const Notice &n : std::as_const(s->notices)) {
            // Selects document notices (orderType 0 or more) for DataAction 3 and plain notices
            // for any other action; read notices and other users' notices are always left out.
            if (n.read || n.user != me || (action == u"3"_s) != (n.orderType >= 0))
                continue;
            if (action == u"3"_s)
                rows.append({n.content, QString::number(n.orderType), n.gid});
            else
                rows.append({QString::number(n.rowId), n.caption, n.content, u"0"_s, n.gid});
        }
        if (action == u"3"_s)
            return FakeReplies::dataSets({table({{u"Content"_s, FieldType::Text, 4000},
                                                 {u"OrderType"_s, FieldType::Text, 4},
                                                 {u"GID"_s, FieldType::Text, 36}},
                                                rows)});
        // With no unread notices the count table has no row at all, not a row with 0.
        const RemoteDataSet meta =
            table({{u"CountNum"_s, FieldType::Integer, 0}},
                  rows.isEmpty() ? QList<QVariantList>{} : QList<QVariantList>{{qint64(rows.size())}});
        return FakeReplies::dataSets({meta, table({{u"DataRowID"_s, FieldType::Text, 20},
                                                   {u"HintCaption"_s, FieldType::Text, 100},
                                                   {u"Content"_s, FieldType::Text, 4000},
                                                   {u"DatarowState"_s, FieldType::Text, 2},
                                                   {u"GID"_s, FieldType::Text, 36}},
                                                  rows)});
    });

    // Answers true to every request and changes no state.
    server.setHandler(FakeRoute::business(u"UpdateBuli"_s),
                      [](const FakeRequest &) { return FakeReplies::result(true); });

    // Every conversation about an enquiry may be opened in the demo.
    server.setHandler(FakeRoute::business(u"VLK_CheckOrder"_s), [](const FakeRequest &) {
        return FakeReplies::dataSets({table({{u"result"_s, FieldType::Integer, 0}}, {{0}})});
    });

    // The service staff of the platform: 1 the dedicated contact, 2 complaints and suggestions.
    server.setHandler(FakeRoute::business(u"VLK_GetZSKF"_s), [](const FakeRequest &request) {
        // DataAction 2 gives the second service person and any other value the first; both are
        // members of the seeded service conversation.
        const QString staff = request.paramsValue(u"DataAction"_s) == u"2"_s
                                  ? u"D47A1C05-3E92-4B6F-A8D0-5F1B2C9E7A36"_s
                                  : u"6B0E3F21-8C4D-4A97-B153-2D9E7F0A6C48"_s;
        return FakeReplies::dataSets({table({{u"SievID"_s, FieldType::Text, 36}}, {{staff}})});
    });
}

} // namespace

void installDemoChat(FakePlatformServer &server, const std::shared_ptr<DemoState> &demo)
{
    // One ChatState per install, captured by every handler below and by the history and polling
    // handlers.
    auto s = std::make_shared<ChatState>();
    s->company = demo->company;
    // The quotation area, installed before this one, has listed its enquiries.
    fillStartingChats(*s, demo->enquiries);

    server.setHandler(FakeRoute::business(u"ChatDoMYclNew"_s), [s](const FakeRequest &request) {
        const QString me = userOf(*s, request);
        // The member picker ("DataAction=2") lists only the own company's colleagues.
        const bool colleaguesOnly = request.paramsValue(u"DataAction"_s) == u"2"_s;
        // Groups: the own company's colleagues, the service staff, the conversations.
        QList<QVariantList> groupRows{{s->company.corpGUID, u"本公司同事"_s, s->company.corpGUID}};
        // Outside the member picker two more groups follow: the platform's staff and the user's
        // conversations under the key GROUPS.
        if (!colleaguesOnly)
            groupRows << QVariantList{PlatformCorp, PlatformShortName, PlatformCorp}
                      << QVariantList{u"GROUPS"_s, u"我的会话"_s, u"GROUPS"_s};
        const RemoteDataSet groups = table({{u"CorpID"_s, FieldType::Text, 36},
                                            {u"Name"_s, FieldType::Text, 50},
                                            {u"DocEntry"_s, FieldType::Text, 36}},
                                           groupRows);
        QList<QVariantList> rows;
        // Contacts follow peopleOrder, so the order is the same at every log-in; the user is left
        // out, and buyers' contacts never appear.
        for (const QString &guid : std::as_const(s->peopleOrder)) {
            const Person p = s->people.value(guid);
            if (p.guid == me)
                continue;
            const bool colleague = p.corp == s->company.corpGUID;
            if ((colleaguesOnly && !colleague) || (!colleague && p.corp != PlatformCorp))
                continue;
            rows.append({u"1"_s, p.account == u"quelp"_s ? u"0"_s : u"1"_s, p.guid, p.name, QString(), p.corp, u"0"_s,
                         u"0"_s, QString(), colleague ? s->company.corpGUID : PlatformCorp, p.name});
        }
        // Conversations are listed only where the user is on side b, and their DepID GROUPS
        // matches the third group row's DocEntry.
        for (const Conversation &c : s->chats) {
            if (colleaguesOnly || !c.b.members.contains(me))
                continue;
            const QString shown = shownCaption(c);
            rows.append({u"2"_s, u"1"_s, QString(), shown, c.chatGuid, c.a.corp, QString::number(c.level),
                         QString::number(c.type), c.chatCorpGuid, u"GROUPS"_s, shown});
        }
        const RemoteDataSet contacts = table({{u"USERTYPE"_s, FieldType::Text, 2},
                                              {u"state"_s, FieldType::Text, 2},
                                              {u"USERGUID"_s, FieldType::Text, 36},
                                              {u"SHOWNAME"_s, FieldType::Text, 50},
                                              {u"ChatGUID"_s, FieldType::Text, 36},
                                              {u"CropGUID"_s, FieldType::Text, 36},
                                              {u"lever"_s, FieldType::Text, 4},
                                              {u"Chattype"_s, FieldType::Text, 4},
                                              {u"ChatCropGUID"_s, FieldType::Text, 36},
                                              {u"DepID"_s, FieldType::Text, 36},
                                              {u"Name"_s, FieldType::Text, 50}},
                                             rows);
        return FakeReplies::dataSets({contacts, groups});
    });

    server.setHandler(FakeRoute::business(u"VLK_Check"_s), [s](const FakeRequest &request) {
        QList<QVariantList> rows;
        // Looked up by ChatGUID; an unknown one gives an empty table.
        if (const Conversation *c = findChatByGuid(*s, request.paramsValue(u"ChatGUID"_s)))
            rows.append({c->chatGuid, c->chatCorpGuid});
        return FakeReplies::dataSets(
            {table({{u"ChatGUID"_s, FieldType::Text, 36}, {u"ChatCropGUID"_s, FieldType::Text, 36}}, rows)});
    });

    server.setHandler(FakeRoute::business(u"VLK_NewChat"_s), [s](const FakeRequest &request) {
        // Membership here is checked against the GUID in the request, not the logged-in account.
        const QString me = request.paramsValue(u"MYUserGuid"_s);
        if (Conversation *c = findChatByGuid(*s, request.paramsValue(u"ChatGUID"_s))) {
            // An existing conversation is reopened only for its members; anyone else gets result 1
            // and nothing changes.
            if (!c->b.members.contains(me) && !c->a.members.contains(me))
                return FakeReplies::dataSets({table({{u"result"_s, FieldType::Integer, 0}}, {{1}})});
            return newChatReply(*s, *c);
        }
        // A new conversation with the users asked for.
        if (s->chats.size() >= 500)
            return FakeReplies::dataSets({table({{u"result"_s, FieldType::Integer, 0}}, {{1}})});
        Conversation c;
        // A new conversation is refused with result 1 once 500 exist. The client's ChatGUID is
        // kept, cut to 36 characters, so a later VLK_Check or VLK_NewChat with it finds this
        // conversation; the ChatCropGUID is always new.
        c.chatGuid = request.paramsValue(u"ChatGUID"_s).left(36);
        if (c.chatGuid.isEmpty())
            c.chatGuid = newGuid();
        c.chatCorpGuid = newGuid();
        // type is clamped to 0..2; level is taken as sent, 0 when missing.
        c.type = std::clamp(request.paramsValue(u"chattype"_s).toInt(), 0, 2);
        c.level = request.paramsValue(u"Lever"_s).toInt();
        c.caption = request.paramsValue(u"OrderCaption"_s).left(100);
        c.b = {newGuid(), s->company.corpGUID, s->company.corpShortName, {me}};
        const QString other = request.paramsValue(u"DESCropGUID"_s);
        // The other side: the platform, a buyer's company or, within the company, the colleagues.
        const QString otherCorp = knownCorp(*s, other) ? other : s->company.corpGUID;
        // An unknown or missing company makes the conversation internal, with both sides carrying
        // the demo company.
        c.a = {newGuid(), otherCorp, shortNameOf(*s, otherCorp), {}};
        for (const QString &guid : numbered(request, u"DESUserCount"_s, u"DESUserGuid"_s)) {
            const Person p = s->people.value(guid);
            if (p.guid.isEmpty())
                continue;
            // The platform carries the buyers' purchase orders: the buyer addressed about one
            // speaks on the platform's side.
            const bool forThePlatform =
                c.a.corp == PlatformCorp && p.corp != s->company.corpGUID && knownCorp(*s, p.corp);
            // People of any other company are dropped. When the platform is the other side and a
            // buyer's contact is asked for, forThePlatform holds and the contact joins side a
            // beside the service staff; in an internal conversation the same contact is dropped.
            if (p.corp != s->company.corpGUID && p.corp != c.a.corp && !forThePlatform)
                continue;
            // Colleagues always join side b with the requester, so in an internal conversation
            // side a stays empty.
            Side &side = p.corp == s->company.corpGUID ? c.b : c.a;
            if (!side.members.contains(guid))
                side.members << guid;
        }
        s->chats << c;
        return newChatReply(*s, s->chats.last());
    });

    server.setHandler(FakeRoute::business(u"VLK_ReGetUser"_s), [s](const FakeRequest &request) {
        // Found by either side's item, though the parameter names side B; an unknown item gives
        // two empty member tables.
        Conversation *c = findByItem(*s, request.paramsValue(u"ChatCropItemGUIDB"_s));
        if (!c)
            return FakeReplies::dataSets({members(*s, Side()), members(*s, Side())});
        // ADDTYPE 2 adds people from either side's company, and any other value only lists the
        // members. When both sides share a company, new people go to side b.
        if (request.paramsValue(u"ADDTYPE"_s) == u"2"_s) {
            for (const QString &guid : numbered(request, u"DESuserguidCount"_s, u"DESuserguid"_s)) {
                const Person p = s->people.value(guid);
                if (p.guid.isEmpty())
                    continue;
                if (p.corp != c->a.corp && p.corp != c->b.corp)
                    continue;
                Side &side = p.corp == c->b.corp ? c->b : c->a;
                if (!side.members.contains(guid))
                    side.members << guid;
            }
        }
        return FakeReplies::dataSets({members(*s, c->a), members(*s, c->b)});
    });

    server.setHandler(FakeRoute::business(u"VLK_SendMsg"_s), [s](const FakeRequest &request) {
        Conversation *c = findChat(*s, request.paramsValue(u"ChatCropGUID"_s));
        const QString sender = request.paramsValue(u"SendManGUID"_s);
        const QString content = request.paramsValue(u"Content"_s);
        // Refused when the conversation is unknown, the sender is on neither side, the text is
        // longer than MaxContent (it is not cut, unlike notices) or the conversation is full; the
        // file name is cut to 200 characters.
        if (!c || (!c->b.members.contains(sender) && !c->a.members.contains(sender)) || content.size() > MaxContent
            || c->messages.size() >= MaxMessagesPerChat)
            return FakeReplies::result(false);
        c->messages.append({sender, content, request.paramsValue(u"Picguid"_s), request.paramsValue(u"GTfileguid"_s),
                            request.paramsValue(u"GTfileName"_s).left(200), QDateTime::currentDateTime(),
                            ++s->nextMessageId});
        return FakeReplies::result(true);
    });

    server.setHandler(FakeRoute::business(u"VLK_OutChat"_s), [s](const FakeRequest &request) {
        Conversation *c = findByItem(*s, request.paramsValue(u"ChatCropItemGUID"_s));
        const QString me = request.paramsValue(u"myuserguid"_s);
        int result = 0;
        if (c) {
            // The side named by the item: side b when it matches, otherwise side a, which
            // findByItem matched. Result 2 when that side has one member or none, leaving it
            // unchanged; otherwise 1 if the user was removed and 0 if they were not on it. An
            // unknown item gives 0.
            Side &side = c->b.item == request.paramsValue(u"ChatCropItemGUID"_s) ? c->b : c->a;
            if (side.members.size() <= 1)
                result = 2;
            else
                result = side.members.removeAll(me) > 0 ? 1 : 0;
        }
        return FakeReplies::dataSets({table({{u"Result"_s, FieldType::Integer, 0}}, {{result}})});
    });

    server.setHandler(FakeRoute::business(u"VLK_GetUserInfo"_s), [s](const FakeRequest &request) {
        const Person p = s->people.value(request.paramsValue(u"MyUserGuid"_s));
        QList<QVariantList> rows;
        // A known person gets one row: platform staff a fixed number, colleagues the demo
        // company's account and buyers' contacts none; only colleagues get an address. An unknown
        // GUID gives an empty table.
        if (!p.guid.isEmpty())
            rows.append({p.corp == PlatformCorp          ? u"7359284613"_s
                         : p.corp == s->company.corpGUID ? s->company.corpAccount
                                                         : QString(),
                         p.name, p.mobile, p.telephone, fullNameOf(*s, p.corp),
                         p.corp == s->company.corpGUID ? u"广州市天河区天河北路233号"_s : QString()});
        return FakeReplies::dataSets({table({{u"DocNum"_s, FieldType::Text, 10},
                                             {u"showname"_s, FieldType::Text, 50},
                                             {u"Mobile1"_s, FieldType::Text, 20},
                                             {u"Telephone"_s, FieldType::Text, 20},
                                             {u"Name"_s, FieldType::Text, 100},
                                             {u"Address"_s, FieldType::Text, 100}},
                                            rows)});
    });

    installDemoChatHistory(server, s);

    installPolling(server, s);

    // One file store for the whole demo: pictures uploaded from any screen, chat files and
    // the files the conversations were seeded with.
    server.setHandler(FakeRoute::call(u"Upload"_s), [demo](const FakeRequest &request) {
        // The size check happens here, before the picture store sees the upload.
        if (request.params.value(u"FileStream").toBytes().size() > MaxFileBytes)
            return FakeReplies::result(false);
        return demo->pictures->upload(request);
    });

    server.setHandler(FakeRoute::call(u"Download"_s), [s, demo](const FakeRequest &request) {
        // Ids are upper-cased before the lookup, matching how files stores them; on a miss the
        // request goes to the picture store, so a seeded chat file wins over an uploaded picture
        // with the same id.
        const auto it = s->files.constFind(request.text(u"FileID").toUpper());
        if (it == s->files.constEnd())
            return demo->pictures->download(request);
        return FakeReplies::result(true, {{u"FileStream"_s, RemoteValue(*it)}});
    });
}
