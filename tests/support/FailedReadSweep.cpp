/*
 * Supports a sweep that makes one server read fail and compares what screens show and write with a
 * good run. ReadFailer filters the fake server's replies: while capturing it keeps each read's
 * first good reply, and once armed it refuses, drops or reshapes the target read. variantsOf and
 * columnVariantsOf list the failures to try, the latter only for columns ColumnReads saw the
 * program read. shownBy reduces a form to comparable texts with times masked, and firstDifference
 * names the first mismatch. Presser presses every command of a screen and of each dialog it opens,
 * crediting reads, writes and message texts to each press, with AnsweringBoxes answering boxes and
 * CloseStray clearing popups and unanswered modals.
 */
#include "FailedReadSweep.h"

#include "ScreenSweep.h"

#include "platform/memtable/MemTableDelta.h"
#include "platform/ui/ModalDialogs.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QtTest/QTest>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace FailedReadSweep {

// The key is the business name, a slash and the DataAction parameter. For example, business
// GetCarOwner with DataAction 6 gives "GetCarOwner/6".
QString readKey(const FakeRequest &request)
{
    return request.businessName + u'/' + request.paramsValue(u"DataAction"_s);
}

// This is the inverse of readKey: the part before the first slash is the business and the rest is
// the action. With no action, the route matches the business under any DataAction.
FakeRoute routeOf(const QString &read)
{
    const QString business = read.section(u'/', 0, 0);
    const QString action = read.section(u'/', 1);
    const FakeRoute route = FakeRoute::business(business);
    return action.isEmpty() ? route : route.where(u"DataAction"_s, action);
}

// This one read is treated as a log: it is never counted as a read, a write or a failure target.
bool isLookupLog(const FakeRequest &request)
{
    return request.function == u"GetData"_s && readKey(request) == u"GetCarOwner/6"_s;
}

// Calls other than GetData are writes unless they are one of the listed read-like functions. A
// GetData call is a write only when its parameter lines hold ResultDataset=0 and it is not the
// lookup log.
bool isWrite(const FakeRequest &request)
{
    static const QStringList reads{u"Login"_s, u"Logout"_s, u"VINSearch"_s, u"DownloadFile"_s, u"CheckUpdate"_s};
    if (request.function != u"GetData"_s)
        return !reads.contains(request.function);
    return request.paramsLines.contains(u"ResultDataset=0"_s) && !isLookupLog(request);
}

// Refusal and transport failures have fixed descriptions. A table-wide null, recognised by its
// empty field, is described here because the shape's own description assumes a single field.
QString Variant::describe() const
{
    switch (failure) {
    case Failure::Refusal:
        return u"refused"_s;
    case Failure::Transport:
        return u"connection lost"_s;
    case Failure::Shape:
        break;
    }
    if (shape.kind == FakeReplyShapes::Kind::NullField && shape.field.isEmpty())
        return shape.table + u" every cell null"_s;
    return shape.describe();
}

// The list always starts with a refusal and a lost connection. Missing and empty tables are kept
// from the shape sweep. Missing fields and text-for-number are kept only when fields is true. Each
// missing-table shape also adds an every-cell-null variant for that table. For example, one table
// T with fields false gives: refused, connection lost, T missing, T every cell null, T empty, in
// the shape sweep's order.
QList<Variant> variantsOf(const RemoteValue &goodReply, bool fields)
{
    using FakeReplyShapes::Kind;
    QList<Variant> variants{{Failure::Refusal, {}}, {Failure::Transport, {}}};
    for (const FakeReplyShapes::Variant &shape : FakeReplyShapes::variantsOf(goodReply)) {
        // A 1 MB text and a text field as a number are the reply-shape sweep's; a single null
        // field is met by the table whose every cell is null.
        const bool table = shape.kind == Kind::MissingTable || shape.kind == Kind::EmptyTable;
        const bool field = shape.kind == Kind::MissingField || shape.kind == Kind::TextForNumber;
        if (table || (fields && field))
            variants.append({Failure::Shape, shape});
        if (shape.kind == Kind::MissingTable)
            variants.append({Failure::Shape, {Kind::NullField, shape.table, {}}});
    }
    return variants;
}

// --- The columns the program reads ----------------------------------------------------------------

ColumnReads *ColumnReads::s_current = nullptr;

// Only the most recently built instance receives notes. Destroying any instance clears the probe
// and the current pointer. The constructing thread is recorded so reads made on other threads are
// ignored.
ColumnReads::ColumnReads()
    : m_thread(QThread::currentThreadId())
{
    s_current = this;
    FieldReads::setProbe(&ColumnReads::note);
}

ColumnReads::~ColumnReads()
{
    FieldReads::setProbe(nullptr);
    s_current = nullptr;
}

// Notes are skipped when no instance exists, when recording is off, or when the read comes from
// another thread. Names are case-folded, so "CarID" and "carid" share one entry. Each read style
// sets bit 1 << As in that entry.
void ColumnReads::note(QStringView field, FieldReads::As as)
{
    ColumnReads *reads = s_current;
    if (!reads || !reads->m_on || QThread::currentThreadId() != reads->m_thread)
        return;
    reads->m_reads[field.toString().toCaseFolded()] |= 1U << unsigned(as);
}

// The field counts as read as a value if any numeric, currency, boolean or date-time bit is set.
bool ColumnReads::readAsValue(const QString &field) const
{
    using As = FieldReads::As;
    const unsigned bits = m_reads.value(field.toCaseFolded());
    for (const As as : {As::Integer, As::Float, As::Currency, As::Boolean, As::DateTime})
        if (bits & (1U << unsigned(as)))
            return true;
    return false;
}

// The field counts as read as text if it was read as Text or through the generic Value access.
bool ColumnReads::readAsText(const QString &field) const
{
    using As = FieldReads::As;
    const unsigned bits = m_reads.value(field.toCaseFolded());
    return (bits & (1U << unsigned(As::Text))) || (bits & (1U << unsigned(As::Value)));
}

// Matching is by letters only, after case folding. Any name ending in id, entry or guid, or
// starting with district, counts: "OwnerID" folds to "ownerid" and qualifies.
bool keyField(const QString &name)
{
    const QString folded = name.toCaseFolded();
    return folded.endsWith(u"id"_s) || folded.endsWith(u"entry"_s) || folded.endsWith(u"guid"_s)
           || folded.startsWith(u"district"_s);
}

// Only fields the program actually read yield variants. Every such field gets a missing-field
// variant. It gets TextNoValue when its type is not text or bytes, or when it was read as a value.
// It gets EmptyText when it is a key field that is text-typed or was read as text.
QList<Variant> columnVariantsOf(const RemoteValue &goodReply, const ColumnReads &reads)
{
    using FakeReplyShapes::Kind;
    QList<Variant> variants;
    for (const QString &table : FakeReplyShapes::tablesOf(goodReply)) {
        const RemoteDataSet rows = goodReply.value(table).toDataSet();
        for (const RemoteField &field : rows.fields()) {
            if (!reads.read(field.name))
                continue;
            variants.append({Failure::Shape, {Kind::MissingField, table, field.name}});
            const bool value = field.type != FieldType::Text && field.type != FieldType::Bytes;
            if (value || reads.readAsValue(field.name))
                variants.append({Failure::Shape, {Kind::TextNoValue, table, field.name}});
            if (keyField(field.name) && (!value || reads.readAsText(field.name)))
                variants.append({Failure::Shape, {Kind::EmptyText, table, field.name}});
        }
    }
    return variants;
}

// This is true exactly for the three kinds columnVariantsOf produces.
bool columnVariant(const Variant &variant)
{
    using FakeReplyShapes::Kind;
    return variant.failure == Failure::Shape
           && (variant.shape.kind == Kind::MissingField || variant.shape.kind == Kind::TextNoValue
               || variant.shape.kind == Kind::EmptyText);
}

// Every variant except the table-wide null goes straight to FakeReplyShapes::apply. The table-wide
// null applies a null to each field in turn onto the accumulating copy.
RemoteValue reshape(const RemoteValue &reply, const FakeReplyShapes::Variant &variant)
{
    if (variant.kind != FakeReplyShapes::Kind::NullField || !variant.field.isEmpty())
        return FakeReplyShapes::apply(reply, variant);
    // Every cell of the table null: each field in turn.
    RemoteValue changed = reply;
    const RemoteDataSet rows = reply.value(variant.table).toDataSet();
    for (const RemoteField &field : rows.fields())
        changed = FakeReplyShapes::apply(changed, {FakeReplyShapes::Kind::NullField, variant.table, field.name});
    return changed;
}

// --- The server's filter ------------------------------------------------------------------------

ReadFailer::ReadFailer(FakePlatformServer &server)
    : m_server(server)
{
    // The filter captures this, and the destructor removes it again, so the server must outlive
    // the failer.
    m_server.setReplyFilter(
        [this](const FakeRequest &request, const RemoteValue &reply) { return filter(request, reply); });
}

ReadFailer::~ReadFailer()
{
    m_server.setReplyFilter(nullptr);
}

// Turning capture on clears the previous order and replies. Turning it off keeps them for
// captured() and capturedReply().
void ReadFailer::capture(bool on)
{
    QMutexLocker locked(&m_lock);
    m_capturing = on;
    if (on) {
        m_order.clear();
        m_seen.clear();
    }
}

QStringList ReadFailer::captured() const
{
    QMutexLocker locked(&m_lock);
    return m_order;
}

// A read that was never captured gives a default RemoteValue.
RemoteValue ReadFailer::capturedReply(const QString &read) const
{
    QMutexLocker locked(&m_lock);
    return m_seen.value(read);
}

// The target, variant and count change together under the lock. The route's current request count
// is kept so that later transport failures are counted as new requests only.
void ReadFailer::arm(const QString &read, const Variant &variant)
{
    {
        QMutexLocker locked(&m_lock);
        m_target = read;
        m_variant = variant;
        m_failed = 0;
    }
    m_lostBefore = int(m_server.requests(routeOf(read)).size());
    // Every attempt of every later call: the gateway tries three times.
    if (variant.failure == Failure::Transport)
        m_server.queueDrop(routeOf(read), 3000);
}

// The server's queued drops are cleared before the lock is taken, so a transport variant stops
// dropping too.
void ReadFailer::disarm()
{
    m_server.clearScript();
    QMutexLocker locked(&m_lock);
    m_variant.reset();
    m_failed = 0;
}

// Dropped requests never reach the filter, so transport failures are counted as requests to the
// route since arm. For example, 2 before and 5 now gives 3. Other failures are counted by the
// filter.
int ReadFailer::failedCount() const
{
    QMutexLocker locked(&m_lock);
    if (m_variant && m_variant->failure == Failure::Transport)
        return int(m_server.requests(routeOf(m_target)).size()) - m_lostBefore;
    return m_failed;
}

// Non-GetData calls, writes, the lookup log, non-record replies and replies whose Result is false
// all pass untouched, so only successful reads are captured or failed. Only the first reply per
// key is captured. Every later reply to the target is failed and counted, retries included.
RemoteValue ReadFailer::filter(const FakeRequest &request, const RemoteValue &reply)
{
    if (request.function != u"GetData"_s || isWrite(request) || isLookupLog(request) || !reply.isRecord()
        || !reply.value(u"Result"_s).toBool())
        return reply;
    QMutexLocker locked(&m_lock);
    const QString key = readKey(request);
    if (m_capturing && !m_seen.contains(key)) {
        m_order << key;
        m_seen.insert(key, reply);
    }
    if (!m_variant || key != m_target)
        return reply;
    ++m_failed;
    if (m_variant->failure == Failure::Refusal)
        return FakeReplies::refusal(u"服务器暂时无法处理此请求"_s);
    return reshape(reply, m_variant->shape);
}

// --- What a screen shows -----------------------------------------------------------------------

namespace {

// Each row becomes cells separated by '|' and ended by a newline. Only the first 50 rows are
// taken, hidden columns are skipped, and each cell's text is cut to 100 characters. A checkable
// cell adds its check state in brackets, such as "[2]" for checked.
QString modelText(const QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    const auto *table = qobject_cast<const QTableView *>(view);
    const auto *tree = qobject_cast<const QTreeView *>(view);
    QString text;
    const int rows = qMin(model->rowCount(), 50);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            if ((table && table->isColumnHidden(c)) || (tree && tree->isColumnHidden(c)))
                continue;
            const QModelIndex index = model->index(r, c);
            text += index.data().toString().left(100);
            if (index.flags().testFlag(Qt::ItemIsUserCheckable))
                text += u'[' + QString::number(index.data(Qt::CheckStateRole).toInt()) + u']';
            text += u'|';
        }
        text += u'\n';
    }
    return text;
}

} // namespace

// The declaration lets shownBy call shownTexts, which is defined after it.
static QStringList shownTexts(QWidget *form);

// Dates with a space or 'T' before the hour and minute, with optional seconds, become "<time>".
// This way two runs that differ only in the clock compare equal.
QStringList shownBy(QWidget *form)
{
    // The demo's times follow the clock: two runs differ in them and in nothing else.
    static const QRegularExpression time(uR"(\d{4}-\d{2}-\d{2}[ T]\d{2}:\d{2}(:\d{2})?)"_s);
    QStringList texts = shownTexts(form);
    for (QString &text : texts)
        text.replace(time, u"<time>"_s);
    return texts;
}

// Widgets come in findChildren order, and only those visible within the form are kept. Each gives
// "kind name: text", with text cut to 200 characters. A combo gives its current text and item
// count, and a view counts only when it has a model. Other widget types are left out.
static QStringList shownTexts(QWidget *form)
{
    QStringList texts;
    const QList<QWidget *> widgets = form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(form))
            continue;
        const QString name = w->objectName();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << u"label "_s + name + u": "_s + label->text().left(200);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            texts << u"edit "_s + name + u": "_s + edit->text().left(200);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            texts << u"memo "_s + name + u": "_s + memo->toPlainText().left(200);
        else if (auto *rich = qobject_cast<QTextEdit *>(w))
            texts << u"text "_s + name + u": "_s + rich->toPlainText().left(200);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            texts << u"combo "_s + name + u": "_s + combo->currentText() + u'#' + QString::number(combo->count());
        else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model())
            texts << u"list "_s + name + u": "_s + modelText(view);
    }
    return texts;
}

// The first differing entry is reported, both sides cut to 60 characters and simplified. If one
// list is a prefix of the other, the result names only the differing widget count. Identical lists
// give an empty string.
QString firstDifference(const QStringList &before, const QStringList &after)
{
    for (qsizetype i = 0; i < qMin(before.size(), after.size()); ++i) {
        if (before[i] != after[i])
            return u"shows \""_s + after[i].left(60).simplified() + u"\" where a good read shows \""_s
                   + before[i].left(60).simplified() + u'"';
    }
    return before.size() == after.size() ? QString() : u"shows other widgets"_s;
}

// Any character at or above U+3000, where the CJK symbol and ideograph ranges begin, counts.
// Purely Latin text returns false.
bool programWords(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x3000)
            return true;
    return false;
}

// Only active timers whose object names start with "tmr" are collected.
QSet<QString> runningTimers(QWidget *form)
{
    QSet<QString> running;
    for (const QTimer *timer : form->findChildren<QTimer *>()) {
        if (timer->objectName().startsWith(u"tmr"_s) && timer->isActive())
            running.insert(timer->objectName());
    }
    return running;
}

// For example, call "X B 3" with lines "a=1" and "b=2" gives "X B 3 [a=1; b=2]".
QString Write::text() const
{
    return call + u" ["_s + lines.join(u"; "_s) + u']';
}

// The call is the function name, followed by the business and DataAction when there is a business.
// Parameter lines are used verbatim when present. Otherwise each parameter except SessionKey
// becomes a line, so a new session does not make two runs differ.
Write writeOf(const FakeRequest &request)
{
    Write write;
    write.call = request.function;
    if (!request.businessName.isEmpty())
        write.call += u' ' + request.businessName + u' ' + request.paramsValue(u"DataAction"_s);
    if (!request.paramsLines.isEmpty()) {
        write.lines = request.paramsLines;
        return write;
    }
    for (qsizetype i = 0; i < request.params.size(); ++i) {
        const QString name = request.params.nameAt(i);
        if (name == u"SessionKey"_s)
            continue;
        if (!name.startsWith(u"Delta"_s)) {
            write.lines << name + u'=' + request.params.valueAt(i).asText().left(200);
            continue;
        }
        // A table's changes, one line per value, so that one wrong value shows.
        try {
            const MemTableDelta delta = MemTableDelta::fromRemoteValue(request.params.valueAt(i));
            for (const QVariantList &row : delta.inserted)
                for (qsizetype f = 0; f < row.size() && f < delta.fields.size(); ++f)
                    write.lines << name + u" new "_s + delta.fields[f].name + u'=' + row[f].toString().left(200);
            for (const MemTableDelta::Modification &m : delta.modified)
                for (const MemTableDelta::FieldChange &change : m.changes)
                    write.lines << name + u" row "_s + m.key.toString() + u' ' + change.field + u'='
                                       + change.newValue.toString().left(200);
            for (const QVariant &key : delta.deleted)
                write.lines << name + u" deleted="_s + key.toString();
        } catch (const std::exception &) {
            write.lines << name + u"=(unreadable)"_s;
        }
    }
    return write;
}

// --- Answers ----------------------------------------------------------------------------------

AnsweringBoxes::AnsweringBoxes()
{
    // While this object lives, every message box goes to show() below. The destructor restores
    // real boxes.
    MessageBoxes::setService(this);
}

AnsweringBoxes::~AnsweringBoxes()
{
    MessageBoxes::setService(nullptr);
}

// Each text is recorded. The answer is Yes if offered, else Ok, else the default button, so Yes/No
// is answered Yes and Ok/Cancel is answered Ok.
QMessageBox::StandardButton AnsweringBoxes::show(const MessageBoxRequest &request)
{
    texts << request.text;
    for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::Ok})
        if (request.buttons.testFlag(answer))
            return answer;
    return request.defaultButton;
}

// --- The presser ------------------------------------------------------------------------------

namespace {

// Commands whose captions start with any of these words are treated as leaving the screen and are
// never pressed.
constexpr const char16_t *LeavingWords[] = {u"取消", u"关闭", u"退出", u"返回"};

// The enabled commands of the screen's own window in the screen sweep's order (tick boxes, then
// commands, those that save or confirm last), without those that only leave it.
QList<QPointer<QAbstractButton>> Pressable(QWidget *screen)
{
    QList<QPointer<QAbstractButton>> pressable;
    // A delete goes after the other commands (before those that save or confirm): a change of the
    // same row is pressed while the row is still there.
    qsizetype deletesAt = -1;
    // The table corner button and leaving commands are skipped. The first button that closes the
    // screen marks where the closing commands begin. Before that mark, commands starting with the
    // delete caption move after the rest. For example, [A, Del, B, Save], where Save closes,
    // becomes [A, B, Del, Save].
    for (const QPointer<QAbstractButton> &button : ScreenSweep::Sweeper::Pressable(screen)) {
        if (button->inherits("QTableCornerButton"))
            continue;
        const QString caption = ScreenSweep::Sweeper::CaptionOf(button);
        if (std::any_of(std::begin(LeavingWords), std::end(LeavingWords),
                        [&caption](const char16_t *word) { return caption.startsWith(QStringView(word)); }))
            continue;
        if (deletesAt < 0 && ScreenSweep::Sweeper::ClosesScreen(button))
            deletesAt = pressable.size();
        pressable.append(button);
    }
    // When no command closes the screen, the whole list counts as lying before the closing
    // commands.
    if (deletesAt < 0)
        deletesAt = pressable.size();
    QList<QPointer<QAbstractButton>> others;
    QList<QPointer<QAbstractButton>> deletes;
    for (qsizetype i = 0; i < deletesAt; ++i)
        (ScreenSweep::Sweeper::CaptionOf(pressable[i]).startsWith(u"删除"_s) ? deletes : others).append(pressable[i]);
    return others + deletes + pressable.mid(deletesAt);
}

// Only visible top-level widgets are included, so Run can tell which windows a press opened.
QSet<QWidget *> Windows()
{
    QSet<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            windows.insert(w);
    return windows;
}

} // namespace

// Every modal dialog shown through ModalDialogs comes to DialogShown while the presser lives, and
// every file dialog is cancelled.
Presser::Presser(FakePlatformServer &server, std::function<void()> relogin)
    : m_server(server)
    , m_relogin(std::move(relogin))
{
    ModalDialogs::setHandler([this](QDialog &dialog) { DialogShown(dialog); });
    m_fileDialogs.cancelEvery();
}

Presser::~Presser()
{
    ModalDialogs::setHandler({});
}

// The enclosing press's list, prefix and message-box position are saved and restored, so presses
// inside a dialog opened by the action collect in their own inner list. A 2 ms timer runs
// CloseStray during the action. Exceptions are kept as text instead of leaving Run. Afterwards,
// requests and message texts since the start are split between this press and the dialog presses
// inside it.
Press Presser::Run(const QString &what, const std::function<void()> &action, QList<Press> *dialogPresses,
                   bool closeNewWindows)
{
    Press press{what, {}, {}, {}, 0, {}};
    const qsizetype from = m_server.requestCount();
    const qsizetype toldFrom = m_boxes.texts.size();
    const QSet<QWidget *> before = Windows();
    QList<Press> inner;
    QList<Press> *outer = m_current;
    const QString outerPrefix = m_prefix;
    const qsizetype outerToldFrom = m_toldFrom;
    m_current = &inner;
    m_prefix = what;
    m_toldFrom = toldFrom;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [this] { CloseStray(); });
    poll.start();
    try {
        action();
    } catch (const std::exception &e) {
        press.escaped = QString::fromUtf8(e.what());
    } catch (...) {
        press.escaped = u"an exception"_s;
    }
    poll.stop();
    // The probe, when set, supplies the number of failed reads so far.
    press.failedReads = m_probe ? m_probe() : 0;
    m_current = outer;
    m_prefix = outerPrefix;
    m_toldFrom = outerToldFrom;
    // What the commands of a dialog it opened wrote and were told is theirs, not this press's.
    QList<Write> claimed;
    for (const Press &p : std::as_const(inner))
        claimed += p.writes;
    const QList<FakeRequest> sent = m_server.requests();
    for (qsizetype i = from; i < sent.size(); ++i) {
        // Only plain reads are listed; the lookup log and writes are left out.
        if (sent[i].function == u"GetData"_s && !isWrite(sent[i]) && !isLookupLog(sent[i]))
            press.reads << readKey(sent[i]);
        if (!isWrite(sent[i]))
            continue;
        const Write write = writeOf(sent[i]);
        bool theirs = false;
        // Each dialog-press write cancels one matching write here. An identical write sent more
        // times than the dialog presses claimed stays this press's.
        for (qsizetype c = 0; c < claimed.size() && !theirs; ++c) {
            if (claimed[c].call == write.call && claimed[c].lines == write.lines) {
                claimed.removeAt(c);
                theirs = true;
            }
        }
        if (!theirs)
            press.writes << write;
    }
    press.told = m_boxes.texts.mid(toldFrom);
    for (const Press &p : std::as_const(inner))
        for (const QString &text : p.told)
            press.told.removeOne(text);
    // Only windows that became visible during the press are closed.
    for (QWidget *window : Windows() - before)
        if (closeNewWindows && window && window->isVisible())
            window->close();
    if (dialogPresses)
        *dialogPresses = inner;
    return press;
}

QList<Press> Presser::PressAll(QWidget *screen)
{
    QList<Press> presses;
    PressIn(screen, QString(), presses);
    return presses;
}

// The views considered are visible, enabled, have rows, belong to the screen's window and are not
// headers. The first checkable column in row 0 is used. Up to five rows are turned, each as its
// own press.
void Presser::TickLists(QWidget *screen, const QString &prefix, QList<Press> &presses)
{
    for (QPointer<QAbstractItemView> view : screen->findChildren<QAbstractItemView *>()) {
        if (!view || !view->isVisible() || !view->isEnabled() || !view->model() || view->model()->rowCount() < 1
            || view->inherits("QHeaderView") || view->window() != screen->window())
            continue;
        QAbstractItemModel *model = view->model();
        int column = -1;
        for (int c = 0; c < model->columnCount() && column < 0; ++c)
            if (model->index(0, c).flags().testFlag(Qt::ItemIsUserCheckable))
                column = c;
        if (column < 0)
            continue;
        // The first few lines, each turned once: a set that differs from what was read shows.
        for (int row = 0; row < qMin(model->rowCount(), 5) && view; ++row) {
            const QRect rect = view->visualRect(model->index(row, column));
            // The scan stops at the first row whose cell is not on screen, since later rows lie
            // further down.
            if (!rect.isValid() || !view->viewport()->rect().contains(rect.center()))
                break;
            QList<Press> inner;
            const QString caption = prefix + u"tick "_s + view->objectName() + u" line "_s + QString::number(row + 1);
            Press press = Run(
                caption,
                [&] {
                    // Away from the tick box, then Space: the tick turns once.
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                      QPoint(rect.right() - 2, rect.center().y()));
                    // The click may have deleted the view, so it is checked before the key is
                    // sent.
                    if (view)
                        QTest::keyClick(view, Qt::Key_Space);
                },
                &inner);
            // Presses made in dialogs the tick opened come before the tick's own press.
            presses << inner << press;
        }
    }
}

void Presser::PressIn(QWidget *screen, const QString &prefix, QList<Press> &presses)
{
    // The guard lets the loop notice a press that deletes the screen.
    QPointer<QWidget> alive(screen);
    if (qEnvironmentVariableIntValue("VARNO_FAILED_READ_SWEEP_DEBUG") == 1)
        qInfo("pressing in %s: visible %d, %d buttons, %d pressable", screen->metaObject()->className(),
              int(screen->isVisible()), int(screen->findChildren<QAbstractButton *>().size()),
              int(Pressable(screen).size()));
    // Ticks come before commands.
    TickLists(screen, prefix, presses);
    QSet<const QAbstractButton *> pressed;
    // The pressable list is rebuilt each round, since a press can add or remove buttons. The first
    // unpressed button is taken, up to 100 presses, until none remain or the screen is gone.
    for (int count = 0; count < 100 && alive; ++count) {
        QPointer<QAbstractButton> button;
        for (const QPointer<QAbstractButton> &candidate : Pressable(screen)) {
            if (candidate && !pressed.contains(candidate.data())) {
                button = candidate;
                break;
            }
        }
        if (!button)
            break;
        pressed.insert(button.data());
        const QString caption = prefix + ScreenSweep::Sweeper::CaptionOf(button);
        QList<Press> inner;
        Press press = Run(
            caption,
            [button] {
                if (button)
                    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            },
            &inner);
        presses << inner << press;
    }
}

// A reconnect dialog always gets a new log-in and is accepted. A dialog inside a dialog's press,
// or one shown outside any Run, is rejected. Otherwise the opening is recorded as its own press,
// the optional input is filled in, each command is pressed under the prefix, and a dialog still
// open is rejected.
void Presser::DialogShown(QDialog &dialog)
{
    if (dialog.inherits("TFrmReconnect")) {
        // The user reconnects: a new session, as the dialog's log-in gives.
        if (m_relogin)
            m_relogin();
        dialog.accept();
        return;
    }
    if (m_depth > 0 || !m_current) {
        dialog.reject();
        return;
    }
    ++m_depth;
    QList<Press> *into = m_current;
    // What its opening (its first reads) told, before any of its commands.
    Press opened{m_prefix + u" > (opened)"_s, {}, m_boxes.texts.mid(m_toldFrom), {}, m_probe ? m_probe() : 0, {}};
    for (const Press &p : std::as_const(*into))
        for (const QString &text : p.told)
            opened.told.removeOne(text);
    into->append(opened);
    if (m_input)
        m_input(dialog);
    QList<Press> inner;
    // PressIn runs each command through Run, which restores m_current and m_prefix afterwards, so
    // into and the prefix are still this dialog's.
    PressIn(&dialog, m_prefix + u" > "_s, inner);
    *into += inner;
    --m_depth;
    // A dialog its save closed keeps its answer: what the caller then writes is the save's.
    if (dialog.isVisible())
        dialog.reject();
}

// Any popup is closed on every tick. A modal widget that stays the same for 400 ticks (at least
// 0.8 s at 2 ms a tick) while no dialog is being pressed is rejected or closed. The count restarts
// whenever the active modal widget changes.
void Presser::CloseStray()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal == m_modal) {
        // Up many turns of the loop after it opened, outside ModalDialogs: nobody answers it.
        if (++m_modalTurns < 400 || m_depth > 0)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
    if (modal != m_modal) {
        m_modal = modal;
        m_modalTurns = 0;
    }
}

} // namespace FailedReadSweep
