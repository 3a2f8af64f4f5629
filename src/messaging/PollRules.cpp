#include "PollRules.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PollRules {

int NextInterval(int current, bool succeeded)
{
    const int next = succeeded ? MinInterval : current + 1;
    return std::clamp(next, MinInterval, MaxInterval);
}

bool CycleDue(int intervalSec, qint64 elapsedMSecs)
{
    return qint64(intervalSec) < elapsedMSecs / 1000;
}

DocumentNotice ParseDocumentNotice(const QString &notice)
{
    DocumentNotice parsed;
    const qsizetype bars = notice.indexOf(u"||"_s);
    if (bars < 0) {
        parsed.text = notice;
        return parsed;
    }
    parsed.text = notice.left(bars);
    const qsizetype at = bars + 2;
    if (at < notice.size() && notice.at(at) >= u'0' && notice.at(at) <= u'9')
        parsed.orderType = notice.at(at).unicode() - u'0';
    return parsed;
}

bool IsGuidText(const QString &text)
{
    static const QRegularExpression guid(
        u"^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$"_s);
    return guid.match(text).hasMatch();
}

QString QuotedIdList(const QStringList &ids)
{
    QStringList quoted;
    for (const QString &id : ids) {
        if (IsGuidText(id))
            quoted << u'\'' + id + u'\'';
    }
    return quoted.join(u',');
}

} // namespace PollRules

void DedupWindow::add(qint64 id)
{
    if (contains(id))
        return;
    if (m_order.size() >= Capacity) {
        m_set.erase(m_order.front());
        m_order.pop_front();
    }
    m_order.push_back(id);
    m_set.insert(id);
}

void DedupWindow::remove(qint64 id)
{
    if (m_set.erase(id) == 0)
        return;
    m_order.erase(std::find(m_order.begin(), m_order.end(), id));
}

namespace {

QString cellText(const RemoteDataSet &ds, qsizetype row, QStringView field)
{
    const int column = ds.fieldIndex(field);
    return column < 0 ? QString() : ds.value(row, column).asText();
}

qint64 cellInt(const RemoteDataSet &ds, qsizetype row, QStringView field)
{
    const int column = ds.fieldIndex(field);
    return column < 0 ? 0 : ds.value(row, column).toInteger();
}

// The row of the conversation with this key, or -1.
qsizetype findConversation(const RemoteDataSet &ds, const QString &chatCropGuid)
{
    const int column = ds.fieldIndex(u"ChatCropGUID");
    if (column < 0 || chatCropGuid.isEmpty())
        return -1;
    for (qsizetype row = 0; row < ds.rowCount(); ++row) {
        if (ds.value(row, column).asText() == chatCropGuid)
            return row;
    }
    return -1;
}

} // namespace

PollCycle::PollCycle(Io io)
    : m_io(std::move(io))
{
}

std::atomic<bool> &PollCycle::NoticePending()
{
    static std::atomic<bool> pending{false};
    return pending;
}

bool PollCycle::read(const QString &business, const QStringList &lines, RemoteValue &reply)
{
    // Logged out: nothing is sent, and the query counts as failed.
    if (!UserLogin)
        return false;
    return m_io.read(business, lines, reply);
}

void PollCycle::Run(const QDateTime &now)
{
    // A failure of one query is a failed query; the cycle and the next ones go on.
    const auto guarded = [](const std::function<bool()> &query) {
        try {
            return query();
        } catch (...) {
            return false;
        }
    };
    FIntervelSec = PollRules::NextInterval(FIntervelSec, guarded([this] { return QueryMessages(); }));
    FIntervelSec = PollRules::NextInterval(FIntervelSec, guarded([this] { return QueryHints(); }));
    FIntervelSec = PollRules::NextInterval(FIntervelSec, guarded([this] { return QueryNoticeOrders(); }));
    if (!FBeginTime.isValid())
        FBeginTime = now;
    if (FBeginTime.date() != now.date()) {
        guarded([this] {
            SendReadReceipts();
            return true;
        });
        FBeginTime = now;
    }
}

bool PollCycle::QueryMessages()
{
    RemoteValue reply;
    if (!read(u"VLK_QryMsg"_s, {u"MyUserGUID="_s + UserGUID, u"MyCropGUID="_s + CorpGUID, u"ResultDataset=1"_s}, reply))
        return false;
    const RemoteDataSet status = replyTable(reply, u"Dataset0");
    if (status.rowCount() > 0 && cellInt(status, 0, u"result") == 1)
        return true;
    const RemoteDataSet messages = replyTable(reply, u"Dataset1");
    const RemoteDataSet tableA = replyTable(reply, u"Dataset2");
    const RemoteDataSet tableB = replyTable(reply, u"Dataset3");
    if (messages.rowCount() == 0)
        return true;

    QString tracked = cellText(messages, 0, u"ChatCropGUID");
    bool trackedPlaced = true;
    qint64 id = cellInt(messages, 0, u"DatarowID");
    for (qsizetype row = 0; row < messages.rowCount(); ++row) {
        id = cellInt(messages, row, u"DatarowID");
        const QString conversation = cellText(messages, row, u"ChatCropGUID");
        bool placed = true;
        const QString sender = cellText(messages, row, u"SendManGUID");
        if (FUnconfirmed.contains(id)) {
            const Placement late = m_io.lateAnswer ? m_io.lateAnswer(id) : Placement::Unconfirmed;
            placed = late == Placement::Placed;
            if (late != Placement::Unconfirmed)
                FUnconfirmed.remove(id);
            if (late == Placement::NotPlaced)
                FLinkContentID.remove(id);
        } else if (sender != UserGUID && !FLinkContentID.contains(id)) {
            FLinkContentID.add(id);
            TMsgData message;
            message.SenderID = sender;
            message.DatarowID = id;
            message.SenderName = cellText(messages, row, u"showname");
            message.ChatCorpID = conversation;
            message.Content = cellText(messages, row, u"Content");
            const int credate = messages.fieldIndex(u"credate");
            if (credate >= 0)
                message.Credate = messages.value(row, credate).toDateTime();
            message.PicID = cellText(messages, row, u"picguid");
            message.FileID = cellText(messages, row, u"GTfileguid");
            message.FileName = cellText(messages, row, u"GTfileName");
            message.CorpShortName = cellText(messages, row, u"CropShortName");
            // Each message carries its own conversation, or none: never the one before it.
            const RemoteDataSet *table = &tableA;
            qsizetype at = findConversation(tableA, conversation);
            if (at < 0) {
                table = &tableB;
                at = findConversation(tableB, conversation);
            }
            if (at >= 0) {
                TChatData &chat = message.ChatData;
                chat.ChatType = int(cellInt(*table, at, u"Chattype"));
                chat.Level = int(cellInt(*table, at, u"Lever"));
                chat.ChatID = cellText(*table, at, u"ChatGUID");
                chat.DestCorpID = cellText(*table, at, u"CropGUID");
                chat.Order = cellText(*table, at, u"order");
                chat.OrderCaption = cellText(*table, at, u"caption");
                chat.AddUserCorpID = CorpGUID;
                chat.CorpShortName = cellText(*table, at, u"CropShortName");
                chat.DestUserIDs = QStringList{UserGUID};
            }
            const Placement placement = m_io.place(message);
            placed = placement == Placement::Placed;
            if (placement == Placement::NotPlaced)
                FLinkContentID.remove(id);
            else if (placement == Placement::Unconfirmed)
                FUnconfirmed.insert(id);
        }
        if (conversation != tracked) {
            if (trackedPlaced)
                SetDataRowState(tracked, id);
            tracked = conversation;
            trackedPlaced = true;
        }
        trackedPlaced = trackedPlaced && placed;
    }
    if (trackedPlaced)
        SetDataRowState(tracked, id);
    return true;
}

void PollCycle::SetDataRowState(const QString &chatCropGuid, qint64 lastId)
{
    RemoteValue reply;
    read(u"VLK_SetDataRowState"_s,
         {u"LastDatarowID="_s + QString::number(lastId), u"MyUserGuid="_s + UserGUID, u"ChatCropGUID="_s + chatCropGuid,
          u"ResultDataset=0"_s},
         reply);
}

bool PollCycle::QueryHints()
{
    if (NoticePending().load())
        return false;
    RemoteValue reply;
    if (!read(u"VLK_MsgHint"_s, {u"DataAction=1"_s, u"MyUserGUID="_s + UserGUID, u"ResultDataset=1"_s}, reply))
        return false;
    const RemoteDataSet meta = replyTable(reply, u"Dataset0");
    if (meta.rowCount() == 0)
        return true;
    NoticePending().store(true);
    if (m_io.notices)
        m_io.notices(meta, replyTable(reply, u"Dataset1"));
    return true;
}

bool PollCycle::QueryNoticeOrders()
{
    if (NoticePending().load())
        return false;
    RemoteValue reply;
    if (!read(u"VLK_MsgHint"_s, {u"DataAction=3"_s, u"MyUserGUID="_s + UserGUID, u"ResultDataset=1"_s}, reply))
        return false;
    const RemoteDataSet orders = replyTable(reply, u"Dataset0");
    if (orders.rowCount() == 0)
        return true;
    QStringList ids;
    for (qsizetype row = 0; row < orders.rowCount(); ++row) {
        if (m_io.documentNotice)
            m_io.documentNotice(cellText(orders, row, u"Content") + u"||"_s + cellText(orders, row, u"OrderType"));
        ids << cellText(orders, row, u"GID");
    }
    const QString list = PollRules::QuotedIdList(ids);
    if (!list.isEmpty()) {
        RemoteValue marked;
        read(u"VLK_MsgHint"_s, {u"DataAction=2"_s, u"datarowid="_s + list, u"ResultDataset=0"_s}, marked);
    }
    return true;
}

void PollCycle::SendReadReceipts()
{
    RemoteValue reply;
    read(u"UpdateBuli"_s, {u"RecGUID="_s + UserGUID, u"ResultDataset=0"_s}, reply);
}
