#pragma once
// What the polling thread decides without a thread or a network: the pause between polling
// cycles, the window of messages already handed on, the document-notice text, the id lists sent
// back, and one polling cycle over a read call that the caller provides.

#include "MessagingRecords.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <functional>
#include <unordered_set>

namespace PollRules {

inline constexpr int MinInterval = 5;
// Rows of one poll taken in one cycle; the rest stay unmarked and come with the next poll. Rows of
// a conversation that waits in this poll (its message was not placed, or its answer is late) are
// passed over without counting, so that they cannot hold back the other conversations.
inline constexpr int MaxRowsPerCycle = 200;
// Polls in which a conversation could not be shown before the user is told (once) and it is
// written to the log: one the server describes in neither table, one whose page could not be
// loaded, or one whose page could not take the message. Until then its messages wait unmarked,
// and are placed on a page of it that is open (the user opened it), or once it loads.
inline constexpr int MaxOpenAttempts = 3;
// A conversation the user was told about is tried again every this many polls, in case its cause
// (an outage of the server's conversation call, a description missing) is gone. A try that fails
// again marks its messages of that poll received unshown (the box said so; the history keeps
// them), so that they cannot hold back the messages of the others for more than a few polls.
inline constexpr int UnopenedRetryPolls = 3;
// Document notices whose id cannot be sent back (so they cannot be marked read) remembered as shown,
// so that each is shown once and not on every poll; the oldest are forgotten past this many.
inline constexpr int MaxUnmarkableNotices = 1000;
// Largest reply body of the polling thread's reads: a poll of the server's own row limit is far
// below it.
inline constexpr qint64 MaxPollReplyBytes = qint64(8) * 1024 * 1024;
inline constexpr int MaxInterval = 30;
// Every query of a cycle moves the pause: a success shortens it to the least, a failure adds one
// second. The result stays within 5 to 30 seconds, so a run of successes polls every ~6 s and a
// run of failures backs off to 30 s.
int NextInterval(int current, bool succeeded);
// A cycle is due when more whole seconds than the pause have passed since the last one ended.
bool CycleDue(int intervalSec, qint64 elapsedMSecs);

// A document notice as the chat window gets it: the text before "||" and the order type, the one
// character after it. Without "||", or with a character that is no digit, the order type is -1
// (and without "||" the whole text is shown).
struct DocumentNotice
{
    QString text;
    int orderType = -1;
};
DocumentNotice ParseDocumentNotice(const QString &notice);

// Whether a text has the form of a GUID ("8-4-4-4-12" hex digits, braces allowed).
bool IsGuidText(const QString &text);
// Ids sent back to the server as a quoted list ('g1','g2'); only GUID-form ids, others skipped.
QString QuotedIdList(const QStringList &ids);

} // namespace PollRules

// The ids of the last messages handed on (at most 1000; the oldest goes first).
class DedupWindow
{
public:
    static constexpr std::size_t Capacity = 1000;
    bool contains(qint64 id) const { return m_set.count(id) != 0; }
    void add(qint64 id);
    // Forgets an id (a message that could not be placed comes again with the next poll).
    void remove(qint64 id);
    std::size_t size() const { return m_order.size(); }

private:
    std::deque<qint64> m_order;
    std::unordered_set<qint64> m_set;
};

// One polling cycle: the three queries, the pause after each, the daily read receipts. The
// messages of a poll are handed on one by one (at most MaxRowsPerCycle rows a cycle, not counting
// the rows of conversations that wait in this poll); a conversation is marked received only up to
// its first message that was not placed.
class PollCycle
{
public:
    enum class Placement {
        Placed,      // shown on its page: it may be marked received
        NotPlaced,   // not shown: not marked, and handed on again with the next poll
        Unconfirmed, // no answer in time: not marked, but not handed on again either
        Refused,     // the server refused the conversation (told): marked with the rows of it in this poll
        NotLoaded,   // its conversation could not be loaded: not marked, asked for again on later polls
    };
    struct Io
    {
        // The thread's read call ("GetData"): true when a record with "Result" true came back.
        std::function<bool(const QString &business, const QStringList &lines, RemoteValue &reply)> read;
        // Hands one message to the main thread and answers whether it was placed there.
        std::function<Placement(const TMsgData &message)> place;
        // New notices: the first table ("Dataset0") and the listed notices ("Dataset1").
        std::function<void(const RemoteDataSet &meta, const RemoteDataSet &rows)> notices;
        // One document notice: "Content" + "||" + "OrderType".
        std::function<void(const QString &text)> documentNotice;
        // The answer that came late for a message whose placement was unconfirmed (by its id).
        std::function<Placement(qint64 id)> lateAnswer;
        // The program's log (a warning); the default writes to Qt's log.
        std::function<void(const QString &text)> log;
        // A conversation not shown in MaxOpenAttempts polls, told once (its first message then).
        std::function<void(const TMsgData &message)> unopened;
    };

    explicit PollCycle(Io io);

    // Who is polling; set before each cycle from the session's snapshot.
    QString UserGUID;
    QString CorpGUID;
    bool UserLogin = false;

    int FIntervelSec = PollRules::MinInterval;
    QDateTime FBeginTime;
    DedupWindow FLinkContentID;
    // Handed on, but the main thread did not answer in time (its box may still be open): not
    // marked until it does, and no other message of its conversation is handed on meanwhile. By id,
    // the conversation.
    QHash<qint64, QString> FUnconfirmed;
    // Conversations the server refused, by the largest id of theirs in the poll that was refused:
    // those rows are marked without being asked for again; a newer message asks again (the user
    // may have been invited back).
    QHash<QString, qint64> FRefusedChats;
    // Polls in which each conversation could not be shown (undescribed, or its page not loaded).
    QHash<QString, int> FOpenAttempts;
    // Conversations the user was told about, by the polls left before each is tried again; a
    // conversation shown again is forgotten here, so a later failure is told again.
    QHash<QString, int> FUnopenedChats;
    // Of those, the ones told again if they still fail: the connection came back since they were told.
    QSet<QString> FRetell;
    // Document notices shown whose id cannot be sent back, by id and text.
    QSet<QString> FShownUnmarkable;
    int MaxRows = PollRules::MaxRowsPerCycle;

    // Shared by the process: set when notices were handed to the notice window, cleared by its
    // "我知道了"; while set no notice query is sent.
    static std::atomic<bool> &NoticePending();

    void Run(const QDateTime &now);
    // The connection was lost and is back: the conversations the user was told about are tried again
    // in the next poll, and one that still cannot be shown is told again (once).
    void ConnectionRestored();
    bool QueryMessages();
    bool QueryHints();
    bool QueryNoticeOrders();
    void SendReadReceipts();
    void SetDataRowState(const QString &chatCropGuid, qint64 lastId);

    // One message row of a poll as the marking sees it.
    struct PolledRow
    {
        qint64 id = 0;
        QString chat;
        bool blocking = false; // not placed (yet): its conversation is not marked up to it
    };

    // What a poll knows of a message's conversation.
    enum class Conversation {
        Described,   // described by the poll: its page may be opened
        Undescribed, // described by neither table: only a page already open takes it
        Unopened,    // told about and not due again in this poll: only a page already open takes it
        GivenUp,     // told about and failed again when tried: its rows of this poll are marked unshown
    };

private:
    bool read(const QString &business, const QStringList &lines, RemoteValue &reply);
    // The answers that came late, taken before a poll's rows are looked at.
    void TakeLateAnswers();
    // Hands one message row on, with its conversation as the poll describes it; answers whether
    // the row holds its conversation's mark back. A conversation whose message was not placed is
    // put among those waiting in this poll.
    bool HandOn(const RemoteDataSet &messages, qsizetype row, const RemoteDataSet &tableA, const RemoteDataSet &tableB,
                QHash<QString, Conversation> &waiting);
    // What this poll makes of a message's conversation: described, undescribed, or given up and
    // not due to be tried again in this poll.
    Conversation KindOf(TMsgData &message, const RemoteDataSet &tableA, const RemoteDataSet &tableB);
    // Counts a poll in which the conversation could not be shown; the user is told after the last.
    // True when it had been told and failed again now: it is given up for this poll.
    bool CountFailedOpen(const TMsgData &message);
    // Remembers a refusal of the conversation, covering its rows of this poll.
    void Refuse(const QString &conversation, qint64 id);
    void tellUnopened(const TMsgData &message, const QString &why);
    // Whether a document notice is shown now: one whose id cannot be sent back only once.
    bool FirstShowing(const QString &id, const QString &text);
    void log(const QString &text);
    void MarkReceived(const QList<PolledRow> &rows, const QHash<QString, qint64> &firstBlocked);
    Io m_io;
    // The largest id of each conversation in the poll being looked at.
    QHash<QString, qint64> m_latestOfPoll;
};
