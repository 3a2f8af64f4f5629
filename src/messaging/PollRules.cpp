#include "PollRules.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPoll, "varno.messaging.poll")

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

void PollCycle::ConnectionRestored()
{
    for (auto it = FUnopenedChats.begin(); it != FUnopenedChats.end(); ++it) {
        *it = 0;
        FRetell.insert(it.key());
    }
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

namespace {

// The conversation a message row names, from the first of the two conversation tables that
// describes it; false when neither does.
bool describeConversation(const RemoteDataSet &tableA, const RemoteDataSet &tableB, const QString &conversation,
                          TChatData &chat)
{
    // Each message carries its own conversation, or none: never the one before it.
    const RemoteDataSet *table = &tableA;
    qsizetype at = findConversation(tableA, conversation);
    if (at < 0) {
        table = &tableB;
        at = findConversation(tableB, conversation);
    }
    if (at < 0)
        return false;
    chat.ChatType = int(cellInt(*table, at, u"Chattype"));
    chat.Level = int(cellInt(*table, at, u"Lever"));
    chat.ChatID = cellText(*table, at, u"ChatGUID");
    chat.DestCorpID = cellText(*table, at, u"CropGUID");
    chat.Order = cellText(*table, at, u"order");
    chat.OrderCaption = cellText(*table, at, u"caption");
    chat.CorpShortName = cellText(*table, at, u"CropShortName");
    return true;
}

TMsgData messageOf(const RemoteDataSet &messages, qsizetype row)
{
    TMsgData message;
    message.SenderID = cellText(messages, row, u"SendManGUID");
    message.DatarowID = cellInt(messages, row, u"DatarowID");
    message.SenderName = cellText(messages, row, u"showname");
    message.ChatCorpID = cellText(messages, row, u"ChatCropGUID");
    message.Content = cellText(messages, row, u"Content");
    const int credate = messages.fieldIndex(u"credate");
    if (credate >= 0)
        message.Credate = messages.value(row, credate).toDateTime();
    message.PicID = cellText(messages, row, u"picguid");
    message.FileID = cellText(messages, row, u"GTfileguid");
    message.FileName = cellText(messages, row, u"GTfileName");
    message.CorpShortName = cellText(messages, row, u"CropShortName");
    // Every view of it gets its texts from here: cut to what a view can lay out.
    Messaging::BoundReceived(message);
    return message;
}

// The first message of each conversation that is not placed; rows beyond this cycle's share
// count as not placed (a hostile order could put a smaller id there).
QHash<QString, qint64> firstBlockedOf(const QList<PollCycle::PolledRow> &rows, const RemoteDataSet &messages,
                                      qsizetype visited)
{
    QHash<QString, qint64> firstBlocked;
    const auto block = [&firstBlocked](const QString &chat, qint64 id) {
        const auto it = firstBlocked.find(chat);
        if (it == firstBlocked.end())
            firstBlocked.insert(chat, id);
        else if (id < *it)
            *it = id;
    };
    for (const PollCycle::PolledRow &row : rows)
        if (row.blocking)
            block(row.chat, row.id);
    for (qsizetype row = visited; row < messages.rowCount(); ++row)
        block(cellText(messages, row, u"ChatCropGUID"), cellInt(messages, row, u"DatarowID"));
    return firstBlocked;
}

// The last handled message of each blocked conversation before its first blocked one, in one pass.
QHash<QString, qint64> lastHandledBefore(const QList<PollCycle::PolledRow> &rows,
                                         const QHash<QString, qint64> &firstBlocked)
{
    QHash<QString, qint64> handled;
    for (const PollCycle::PolledRow &row : rows) {
        if (row.blocking)
            continue;
        const auto blocked = firstBlocked.constFind(row.chat);
        if (blocked == firstBlocked.cend() || row.id >= *blocked)
            continue;
        const auto best = handled.find(row.chat);
        if (best == handled.end())
            handled.insert(row.chat, row.id);
        else if (row.id > *best)
            *best = row.id;
    }
    return handled;
}

} // namespace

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

    // A refusal covers the rows of its conversation that this poll holds.
    m_latestOfPoll.clear();
    for (qsizetype row = 0; row < messages.rowCount(); ++row) {
        qint64 &latest = m_latestOfPoll[cellText(messages, row, u"ChatCropGUID")];
        latest = std::max(latest, cellInt(messages, row, u"DatarowID"));
    }
    TakeLateAnswers();
    // Conversations whose messages wait in this poll, with what the poll knows of them: those with
    // a message whose placement is still unanswered (a box of it may be open), and those whose
    // placement failed in this poll (asked for once a poll, not once a message). Their later rows
    // come again with the next poll; they are passed over without counting against the cycle's
    // share, so that a conversation with many waiting messages cannot hold back the others.
    QHash<QString, Conversation> waiting;
    for (const QString &chat : std::as_const(FUnconfirmed))
        waiting.insert(chat, Conversation::Described);
    QList<PolledRow> rows;
    rows.reserve(std::min<qsizetype>(messages.rowCount(), qsizetype(std::max(0, MaxRows)) * 4));
    QSet<QString> blocked; // conversations with a message not placed so far in this poll
    int taken = 0;
    qsizetype visited = 0;
    for (; visited < messages.rowCount() && taken < MaxRows; ++visited) {
        const qsizetype row = visited;
        PolledRow outcome;
        outcome.id = cellInt(messages, row, u"DatarowID");
        outcome.chat = cellText(messages, row, u"ChatCropGUID");
        const QString sender = cellText(messages, row, u"SendManGUID");
        const auto refused = FRefusedChats.constFind(outcome.chat);
        const bool handled = sender == UserGUID || FLinkContentID.contains(outcome.id)
                             || (refused != FRefusedChats.cend() && outcome.id <= *refused);
        const auto wait = waiting.constFind(outcome.chat);
        if (FUnconfirmed.contains(outcome.id)) {
            outcome.blocking = true;
        } else if (wait != waiting.cend()) {
            // A conversation given up in this poll holds nothing back: the user was told.
            outcome.blocking = !handled && *wait != Conversation::GivenUp;
            // A handled row that can still be marked is work of this cycle; one behind a waiting
            // message of its conversation cannot be marked in this poll.
            if (handled && !blocked.contains(outcome.chat))
                ++taken;
        } else {
            ++taken;
            if (!handled)
                outcome.blocking = HandOn(messages, row, tableA, tableB, waiting);
        }
        if (outcome.blocking)
            blocked.insert(outcome.chat);
        rows.append(outcome);
    }
    if (rows.isEmpty())
        return true;
    MarkReceived(rows, firstBlockedOf(rows, messages, visited));
    return true;
}

void PollCycle::TakeLateAnswers()
{
    for (auto it = FUnconfirmed.begin(); it != FUnconfirmed.end();) {
        const Placement late = m_io.lateAnswer ? m_io.lateAnswer(it.key()) : Placement::Unconfirmed;
        if (late == Placement::Unconfirmed) {
            ++it;
            continue;
        }
        // Placed: its id stays in the window, so its row is taken as handled and marked.
        if (late == Placement::NotPlaced || late == Placement::NotLoaded)
            FLinkContentID.remove(it.key());
        if (late == Placement::Refused)
            Refuse(it.value(), it.key());
        it = FUnconfirmed.erase(it);
    }
}

PollCycle::Conversation PollCycle::KindOf(TMsgData &message, const RemoteDataSet &tableA, const RemoteDataSet &tableB)
{
    // A conversation the user was told about is tried again only every few polls; in between only a
    // page the user opened takes its messages.
    const auto told = FUnopenedChats.find(message.ChatCorpID);
    if (told != FUnopenedChats.end() && *told > 0) {
        --*told;
        return Conversation::Unopened;
    }
    if (!describeConversation(tableA, tableB, message.ChatCorpID, message.ChatData))
        return Conversation::Undescribed;
    message.ChatData.AddUserCorpID = CorpGUID;
    message.ChatData.DestUserIDs = QStringList{UserGUID};
    return Conversation::Described;
}

bool PollCycle::HandOn(const RemoteDataSet &messages, qsizetype row, const RemoteDataSet &tableA,
                       const RemoteDataSet &tableB, QHash<QString, Conversation> &waiting)
{
    TMsgData message = messageOf(messages, row);
    const qint64 id = message.DatarowID;
    const QString &conversation = message.ChatCorpID;
    const Conversation kind = KindOf(message, tableA, tableB);
    FLinkContentID.add(id);
    const Placement placement = m_io.place(message);
    if (placement == Placement::NotPlaced || placement == Placement::NotLoaded)
        FLinkContentID.remove(id);
    switch (placement) {
    case Placement::Placed:
        // Its conversation is shown now: failures before are forgotten, and a later one is told again.
        FOpenAttempts.remove(conversation);
        FUnopenedChats.remove(conversation);
        FRetell.remove(conversation);
        return false;
    case Placement::Refused:
        Refuse(conversation, id);
        return false;
    case Placement::Unconfirmed:
        FUnconfirmed.insert(id, conversation);
        waiting.insert(conversation, kind);
        return true;
    case Placement::NotLoaded:
    case Placement::NotPlaced:
        // Whatever kept it from being shown, it is counted: no row waits for ever without a word.
        if (kind != Conversation::Unopened && CountFailedOpen(message)) {
            waiting.insert(conversation, Conversation::GivenUp);
            log(u"conversation \"%1\" still could not be shown when tried again: its messages of this poll (from "
                u"message %2 on) are marked received without being shown"_s.arg(conversation)
                    .arg(id));
            return false;
        }
        waiting.insert(conversation, kind);
        return true;
    }
    return false;
}

void PollCycle::Refuse(const QString &conversation, qint64 id)
{
    // Bounded: a flood of refused conversations only makes the oldest ones be asked again.
    if (FRefusedChats.size() >= qsizetype(DedupWindow::Capacity))
        FRefusedChats.clear();
    qint64 &upTo = FRefusedChats[conversation];
    upTo = std::max({upTo, id, m_latestOfPoll.value(conversation)});
}

bool PollCycle::CountFailedOpen(const TMsgData &message)
{
    const QString &conversation = message.ChatCorpID;
    const auto told = FUnopenedChats.find(conversation);
    if (told != FUnopenedChats.end()) {
        // Tried again and still not shown: tried again a few polls later. The user knows already,
        // unless it still fails now that the connection is back.
        *told = PollRules::UnopenedRetryPolls - 1;
        if (FRetell.remove(conversation))
            tellUnopened(message, u"still could not be shown after the connection came back"_s);
        return true;
    }
    if (FOpenAttempts.size() > 4 * qsizetype(DedupWindow::Capacity))
        FOpenAttempts.clear();
    const int attempts = ++FOpenAttempts[conversation];
    if (attempts < PollRules::MaxOpenAttempts)
        return false;
    FOpenAttempts.remove(conversation);
    if (FUnopenedChats.size() >= qsizetype(DedupWindow::Capacity)) {
        FUnopenedChats.clear();
        FRetell.clear();
    }
    FRetell.remove(conversation);
    FUnopenedChats.insert(conversation, PollRules::UnopenedRetryPolls - 1);
    tellUnopened(message, u"could not be shown in %1 polls"_s.arg(attempts));
    return false;
}

void PollCycle::tellUnopened(const TMsgData &message, const QString &why)
{
    log(u"conversation \"%1\" %2: its messages (from message %3 of %4 on) are not shown, the user is told, and "
        u"it is tried again every %5 polls; a try that fails marks them received"_s.arg(message.ChatCorpID, why)
            .arg(message.DatarowID)
            .arg(message.SenderID)
            .arg(PollRules::UnopenedRetryPolls));
    if (m_io.unopened)
        m_io.unopened(message);
}

void PollCycle::log(const QString &text)
{
    if (m_io.log)
        m_io.log(text);
    else
        qCWarning(lcPoll).noquote() << text;
}

void PollCycle::MarkReceived(const QList<PolledRow> &rows, const QHash<QString, qint64> &firstBlocked)
{
    // A conversation is marked up to the first message of the next one and, the last one, up to
    // the last row; never as far as a message of it that was not placed: then only up to its
    // last handled message before that one, or not at all.
    QHash<QString, qint64> markedUpTo;
    const QHash<QString, qint64> handledBefore = lastHandledBefore(rows, firstBlocked);
    const auto mark = [&](const QString &chat, qint64 upTo) {
        const auto blocked = firstBlocked.constFind(chat);
        if (blocked != firstBlocked.cend() && upTo >= *blocked) {
            const auto handled = handledBefore.constFind(chat);
            if (handled == handledBefore.cend())
                return;
            upTo = *handled;
        }
        const auto done = markedUpTo.constFind(chat);
        if (done != markedUpTo.cend() && *done >= upTo)
            return;
        markedUpTo.insert(chat, upTo);
        SetDataRowState(chat, upTo);
    };
    QString tracked = rows.first().chat;
    for (const PolledRow &row : rows) {
        if (row.chat != tracked) {
            mark(tracked, row.id);
            tracked = row.chat;
        }
    }
    mark(tracked, rows.last().id);
}

void PollCycle::SetDataRowState(const QString &chatCropGuid, qint64 lastId)
{
    RemoteValue reply;
    read(u"VLK_SetDataRowState"_s,
         {u"LastDatarowID="_s + QString::number(lastId), u"MyUserGuid="_s + UserGUID, u"ChatCropGUID="_s + chatCropGuid,
          u"ResultDataset=0"_s},
         reply);
}

namespace {

// The notices of a list that can be shown and marked read: those with a text and an id, their
// texts cut to what the notice window can lay out.
RemoteDataSet readableNotices(const RemoteDataSet &rows)
{
    RemoteDataSetBuilder kept(rows.fields());
    const int content = rows.fieldIndex(u"Content");
    const int caption = rows.fieldIndex(u"HintCaption");
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        if (cellText(rows, row, u"Content").trimmed().isEmpty() || cellText(rows, row, u"GID").trimmed().isEmpty())
            continue;
        for (int column = 0; column < rows.fieldCount(); ++column) {
            const RemoteValue value = rows.value(row, column);
            const bool text = column == content || column == caption;
            kept.addValue(text && value.asText().size() > Messaging::MaxReceivedChars
                              ? RemoteValue(Messaging::ReceivedText(value.asText()))
                              : value);
        }
    }
    return kept.finish();
}

} // namespace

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
    // "我知道了" marks every listed notice read by its "GID": a list without the texts or their
    // ids is a failed read, and a notice without its text or id is not listed (it waits for a
    // later poll), so that no notice is marked read that the user could not see, and an empty
    // window is not announced as new notices.
    const RemoteDataSet rows = replyTable(reply, u"Dataset1");
    if (rows.fieldIndex(u"Content") < 0 || rows.fieldIndex(u"GID") < 0) {
        log(u"notices came without \"Content\" or \"GID\": none shown"_s);
        return false;
    }
    const RemoteDataSet readable = readableNotices(rows);
    if (readable.rowCount() < rows.rowCount())
        log(u"%1 of %2 notices came without their text or id: not shown"_s.arg(rows.rowCount() - readable.rowCount())
                .arg(rows.rowCount()));
    if (readable.rowCount() == 0)
        return true;
    NoticePending().store(true);
    if (m_io.notices)
        m_io.notices(meta, readable);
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
    // A document notice is marked read only once it was shown with its text: a reply without the
    // texts or their ids is a failed read, and a line without its text waits for a later poll.
    if (orders.fieldIndex(u"Content") < 0 || orders.fieldIndex(u"GID") < 0) {
        log(u"document notices came without \"Content\" or \"GID\": none shown or marked read"_s);
        return false;
    }
    QStringList ids;
    for (qsizetype row = 0; row < orders.rowCount(); ++row) {
        const QString content = cellText(orders, row, u"Content");
        if (content.trimmed().isEmpty())
            continue;
        // A notice that cannot be marked read comes with every poll: it is shown once.
        const QString id = cellText(orders, row, u"GID");
        if (!PollRules::IsGuidText(id) && !FirstShowing(id, content))
            continue;
        if (m_io.documentNotice)
            m_io.documentNotice(Messaging::ReceivedText(content) + u"||"_s + cellText(orders, row, u"OrderType"));
        ids << id;
    }
    const QString list = PollRules::QuotedIdList(ids);
    if (!list.isEmpty()) {
        RemoteValue marked;
        read(u"VLK_MsgHint"_s, {u"DataAction=2"_s, u"datarowid="_s + list, u"ResultDataset=0"_s}, marked);
    }
    return true;
}

bool PollCycle::FirstShowing(const QString &id, const QString &text)
{
    // Kept as a digest: the texts come from the server and may be long.
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(QString(id + QChar(0) + text).toUtf8(), QCryptographicHash::Sha1).toHex());
    if (FShownUnmarkable.contains(key))
        return false;
    if (FShownUnmarkable.size() >= PollRules::MaxUnmarkableNotices)
        FShownUnmarkable.clear();
    FShownUnmarkable.insert(key);
    return true;
}

void PollCycle::SendReadReceipts()
{
    RemoteValue reply;
    read(u"UpdateBuli"_s, {u"RecGUID="_s + UserGUID, u"ResultDataset=0"_s}, reply);
}
