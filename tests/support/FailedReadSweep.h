#pragma once
// The failed-read sweep's pieces: the ways a read fails (the server refuses it, the connection is
// lost, the reply comes in another shape), the server filter that makes one read fail, what a
// screen shows, and the presser that presses every enabled command of a screen with real input,
// recording what each press wrote. The sweep compares a run where one read fails with a run where
// it does not: what the user is told, what is shown, which timers run, and what is written.

#include "FakePlatformServer.h"
#include "FakeReplyShapes.h"
#include "ScriptedFileDialogs.h"

#include "platform/remote/FieldReads.h"
#include "platform/ui/MessageBoxService.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QDialog;

namespace FailedReadSweep {

// A read is known by its business name and its "DataAction" ("GetDistrict/2").
QString readKey(const FakeRequest &request);
FakeRoute routeOf(const QString &readKey);
// The VIN lookup's log ("GetCarOwner" 6): it records a lookup the user made, with the VIN typed and
// the decoder's answer, and changes no business record; neither a write nor a read to fail.
bool isLookupLog(const FakeRequest &request);
// A call that changes something at the server (every call but reads, the log-in and the lookup log).
bool isWrite(const FakeRequest &request);

enum class Failure {
    Refusal,   // "Result" false with a message
    Transport, // the connection is lost on every attempt
    Shape,     // the reply arrives in another shape
};

struct Variant
{
    Failure failure = Failure::Refusal;
    FakeReplyShapes::Variant shape;
    QString describe() const;
    // Whether the user must be told: everything but a reply of a valid shape (an empty table).
    bool mustTell() const { return failure != Failure::Shape || !shape.validShape(); }
};

// The variants a read is swept with: refused, lost, and of the reply's shapes every table missing,
// empty and with every cell null, and every field missing or, for a field that is no text, text.
// `fields` false leaves the fields' variants out (a reload: a screen that keeps what it showed
// meets them as it meets a refusal).
QList<Variant> variantsOf(const RemoteValue &goodReply, bool fields);

// The columns the program reads, found from its own reads: every field it looks up by name or
// reads by type (FieldReads) on this thread while recording, by name without regard to case, with
// how it read it. The reads of the fake server's thread are not the program's.
class ColumnReads
{
public:
    ColumnReads();
    ~ColumnReads();
    ColumnReads(const ColumnReads &) = delete;
    ColumnReads &operator=(const ColumnReads &) = delete;

    void record(bool on) { m_on = on; }
    void clear() { m_reads.clear(); }
    bool read(const QString &field) const { return m_reads.contains(field.toCaseFolded()); }
    // Whether the program read it as a number, an amount, a date or a tick.
    bool readAsValue(const QString &field) const;
    // Whether the program read it as text or as it is held.
    bool readAsText(const QString &field) const;

private:
    static void note(QStringView field, FieldReads::As as);
    static ColumnReads *s_current;
    QHash<QString, unsigned> m_reads; // folded name: a bit for each way it was read
    bool m_on = false;
    Qt::HANDLE m_thread = nullptr;
};

// A field whose value names a record: what a write sends to say which.
bool keyField(const QString &name);

// The variants of the columns of a reply that the program read: each dropped; each as text that
// is no value where it is read as a number, a date or a tick or holds one; each key empty.
QList<Variant> columnVariantsOf(const RemoteValue &goodReply, const ColumnReads &reads);
// Whether a variant is one of a column the program read.
bool columnVariant(const Variant &variant);

// The reply changed as a shape variant says, including the tables whose every cell is null.
RemoteValue reshape(const RemoteValue &reply, const FakeReplyShapes::Variant &variant);

// What the server's filter does: records the first reply of every read while capturing, and makes
// the armed read fail (a refusal or a shape; a lost connection is scripted at the server).
class ReadFailer
{
public:
    explicit ReadFailer(FakePlatformServer &server);
    ~ReadFailer();
    ReadFailer(const ReadFailer &) = delete;
    ReadFailer &operator=(const ReadFailer &) = delete;

    void capture(bool on);
    QStringList captured() const;
    RemoteValue capturedReply(const QString &read) const;
    // Every later call of the read fails as the variant says, until disarmed.
    void arm(const QString &read, const Variant &variant);
    void disarm();
    // How many calls of the armed read failed so far.
    int failedCount() const;

private:
    RemoteValue filter(const FakeRequest &request, const RemoteValue &reply);

    FakePlatformServer &m_server;
    mutable QMutex m_lock;
    bool m_capturing = false;
    QStringList m_order;
    QHash<QString, RemoteValue> m_seen;
    QString m_target;
    std::optional<Variant> m_variant;
    int m_failed = 0;
    int m_lostBefore = 0; // calls of the read recorded before it was armed
};

// What a screen shows: the texts of its labels, boxes and lists, its enabled commands.
QStringList shownBy(QWidget *form);
// The first line that differs, or empty.
QString firstDifference(const QStringList &before, const QStringList &after);
// Whether a message is in the program's own words (it holds Chinese text), not a raw technical one.
bool programWords(const QString &text);
// The names of the timers of the screen that run.
QSet<QString> runningTimers(QWidget *form);

// One write as the sweep compares them: its call, business, action and parameter lines.
struct Write
{
    QString call;         // "GetData CompanyInfo 5", "UpdateData"
    QStringList lines;    // parameter lines, or the parameters of a call without them
    QString text() const; // for reports
};
Write writeOf(const FakeRequest &request);

// Answers a question "是", anything else with its OK; records the texts.
class AnsweringBoxes : public MessageBoxService
{
public:
    AnsweringBoxes();
    ~AnsweringBoxes() override;
    AnsweringBoxes(const AnsweringBoxes &) = delete;
    AnsweringBoxes &operator=(const AnsweringBoxes &) = delete;
    QMessageBox::StandardButton show(const MessageBoxRequest &request) override;
    QStringList texts;

private:
    MessageBoxService *m_before = nullptr;
};

// What one press did.
struct Press
{
    QString command; // its caption, "编辑 > 保存" for a command of a dialog it opened
    QList<Write> writes;
    QStringList told;
    QString escaped;     // an exception that left the press
    int failedReads = 0; // how many calls of the failing read had failed when it ended
    QStringList reads;   // the reads it made ("business/action"), in order
};

// Presses every enabled command of a screen with real input: first a tick of the first line of
// every list with tick boxes, then every tick box, then the commands, those that save or confirm
// last. Closing commands are not pressed. A dialog a press opens through ModalDialogs has its
// commands pressed the same way (one level deep) and is then closed; the network-failure dialog
// logs in again (the user reconnects). File dialogs are cancelled, menus closed.
class Presser
{
public:
    Presser(FakePlatformServer &server, std::function<void()> relogin);
    ~Presser();
    Presser(const Presser &) = delete;
    Presser &operator=(const Presser &) = delete;

    // What the user enters in a dialog a press opened, with real input, before its commands are
    // pressed (a price's amount): so that its save writes.
    void SetInput(std::function<void(QDialog &)> input) { m_input = std::move(input); }
    // Counts the calls of the failing read so far, for each press's `failedReads`.
    void SetProbe(std::function<int()> probe) { m_probe = std::move(probe); }
    // Presses the screen's commands; what each did, in the order they ended (the commands of a
    // dialog before the press that opened it).
    QList<Press> PressAll(QWidget *screen);
    // Runs one action (opening, a reload, a press): what it told and wrote and an escape recorded;
    // the presses in a dialog it opened go to `dialogPresses`. Windows it leaves open are closed
    // unless it opens the screen.
    Press Run(const QString &what, const std::function<void()> &action, QList<Press> *dialogPresses = nullptr,
              bool closeNewWindows = true);

private:
    void PressIn(QWidget *screen, const QString &prefix, QList<Press> &presses);
    void TickLists(QWidget *screen, const QString &prefix, QList<Press> &presses);
    void DialogShown(QDialog &dialog);
    void CloseStray();

    FakePlatformServer &m_server;
    std::function<void()> m_relogin;
    std::function<int()> m_probe;
    std::function<void(QDialog &)> m_input;
    ScriptedFileDialogs m_fileDialogs;
    AnsweringBoxes m_boxes;
    QList<Press> *m_current = nullptr;
    QString m_prefix;
    qsizetype m_toldFrom = 0; // the first text the press under way was told
    int m_depth = 0;
    QPointer<QWidget> m_modal;
    int m_modalTurns = 0;
};

} // namespace FailedReadSweep
