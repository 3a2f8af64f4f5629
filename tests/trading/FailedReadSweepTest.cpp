// Every screen the main window opens, on the demo company, while one read at a time fails: the
// server refuses it, the connection is lost, or the reply comes in another shape; on the first load
// and on a reload. Then every enabled command of the screen is pressed with real input (questions
// answered "是", the commands of a dialog a press opens too). Each run is compared with the same run
// where nothing fails. A case fails when the user is not told (exactly once for a refusal or a lost
// connection), a write carries a value the good run does not write, a timer the screen keeps stops,
// or an exception escapes. One test per screen, so that they run side by side; each prints its table.

#include "support/FailedReadSweep.h"
#include "DemoPeople.h"
#include "FailedReadSweepKnown.h"
#include "ScreenRegistryFixture.h"

#include "company/CompanyForms.h"
#include "company/TFrmCompanyDepartDetail.h"
#include "company/TFrmRightSet.h"
#include "company/TFrmSetHintUser.h"
#include "company/TFrmUserInfoManage.h"
#include "core/FormRegistry.h"
#include "core/MessagingFacade.h"
#include "core/TdmApplicationDatabase.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridModel.h"
#include "platform/ui/ProgressWindow.h"
#include "trading/DropDownList.h"
#include "trading/NumberBox.h"
#include "trading/TFrmCarTypeViewOrigin.h"
#include "trading/TFrmEnquiryDistribution.h"
#include "trading/TFrmEnquirySolution.h"
#include "trading/TFrmOfferPrice.h"
#include "trading/TFrmOfferPriceHistory.h"
#include "trading/TFrmOfferPricePending.h"
#include "trading/TFrmPriceEdit.h"
#include "trading/TradingForms.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <QtTest/QTest>

#include <iostream>
#include <memory>

using namespace Qt::StringLiterals;
using namespace FailedReadSweep;
using namespace FailedReadSweepKnown;

namespace {

// Whether the last run reached the row of the state swept (a failed read may leave no row).
bool RowChosen = false;

// A table of a read whose columns are data, not the reply's shape: only `required` are the
// screen's to ask for, and a reply without another of its columns is another reply, not a failed one.
struct DataColumns
{
    QString read;
    QString table;
    QStringList required;
};

struct Screen
{
    QString name;
    FormRequest request;
    QString command; // as the main window runs it when it opens the screen
    // The reload the user has; empty: the opening's preparation and command again.
    std::function<void(QWidget *)> reload;
    // Whether the reload shows another record (another kind): what the screen showed before it is
    // then not what the last good read held for the record shown.
    bool reloadMovesRecord = false;
    QList<DataColumns> dataColumns = {};
    // Tables of a command's read that the command does not use ("read/table"), with why: a reply
    // without one is another reply, not a failed one.
    QList<std::pair<QString, QString>> spareTables = {};
    // A screen opened on rows in another state than its first: the name of that state (the test's
    // name), what is set before it is prepared (the record a detail opens), and what the user does
    // after it opened (real input that moves to the row), both part of the opening.
    QString state = {};
    std::function<void(QWidget *)> before = {};
    QList<std::pair<QString, std::function<void(QWidget *)>>> after = {};
    // A field of the record opened that a failed read in a command must not empty ("ParentID": a
    // picker that could not be read and is left keeps the parent, though leaving a list that was
    // shown clears it).
    QString keptField = {};
    bool reloads = true;
};

// Why a case is no failed read at all (empty: it is one).
QString notAFailedRead(const Screen &screen, const QString &read, const Variant &variant)
{
    if (variant.failure == Failure::Shape && variant.shape.kind == FakeReplyShapes::Kind::MissingTable)
        for (const auto &[table, why] : screen.spareTables)
            if (table == read + u'/' + variant.shape.table)
                return read + u' ' + variant.shape.table + u": "_s + why;
    if (variant.failure != Failure::Shape || variant.shape.kind != FakeReplyShapes::Kind::MissingField)
        return {};
    for (const DataColumns &data : screen.dataColumns)
        if (data.read == read && data.table == variant.shape.table
            && !data.required.contains(variant.shape.field, Qt::CaseInsensitive))
            return read + u' ' + data.table + u": its columns are data, a reply without one of them is another reply"_s;
    return {};
}

// One run of a screen: opened, maybe reloaded, its commands pressed.
struct ScreenRun
{
    QList<Press> actions; // "open", maybe "reload", then the presses
    int readAction = 0;   // the action after which the shown texts and timers are taken
    QStringList shown;
    QSet<QString> timers;
    int failedAt = -1; // the action in which the read first failed
};

QStringList multisetMinus(QStringList from, const QStringList &take)
{
    for (const QString &t : take)
        from.removeOne(t);
    return from;
}

// One test: a screen's reads on its first load or on a reload, or a part of their cases (every
// `parts`-th from `part`), so that the large screens' sweeps run side by side.
struct Shard
{
    Screen screen;
    bool reload = false;
    int part = 0;
    int parts = 1;
};

// Named in test lists by its screen, load and part.
void PrintTo(const Shard &shard, std::ostream *out)
{
    *out << shard.screen.name.toStdString();
    if (!shard.screen.state.isEmpty())
        *out << ' ' << shard.screen.state.toStdString();
    *out << (shard.reload ? " reload" : " first load");
    if (shard.parts > 1)
        *out << ' ' << shard.part + 1 << '/' << shard.parts;
}

// What the user enters in a dialog before its commands are pressed, with real input: a price's
// quality and amount, so that 添加价格 and its late-entry add save.
void EnterWhatTheUserTypes(QDialog &dialog)
{
    auto *price = qobject_cast<TFrmPriceEdit *>(&dialog);
    if (!price)
        return;
    if (price->cbbqty->currentIndex() < 0) {
        // A key opens the grade list; the first grade is chosen in it.
        price->cbbqty->setFocus();
        QTest::keyClick(price->cbbqty, Qt::Key_Down);
        QTest::keyClick(price->cbbqty->view(), Qt::Key_Down);
        QTest::keyClick(price->cbbqty->view(), Qt::Key_Return);
    }
    if (price->jvclcdtInPrice->currency().units() <= 0) {
        price->jvclcdtInPrice->setFocus();
        price->jvclcdtInPrice->selectAll();
        QTest::keyClicks(price->jvclcdtInPrice, u"12.34"_s);
    }
}

class FailedReadSweepTest : public ScreenRegistryFixture, public ::testing::WithParamInterface<Shard>
{
protected:
    void relogin()
    {
        const DemoLogin demo = DemoPlatform::demoLogin();
        gateway->UserLoginOperate(demo.corpAccount, demo.user, demo.password);
    }

    // Opens the screen on a fresh demo company, reloads it when asked, presses its commands.
    // `arm` runs before the opening (first load) or before the reload.
    ScreenRun runScreen(const Screen &screen, bool reload, const std::function<void()> &arm, bool press)
    {
        failer.disarm();
        DemoPlatform::install(server);
        relogin();
        ScreenRun run;
        Presser presser(server, [this] { relogin(); });
        std::unique_ptr<QWidget> form;
        const QString name = screen.name;
        presser.SetProbe([this] { return failer.failedCount(); });
        presser.SetInput(EnterWhatTheUserTypes);
        const auto failedNow = [&] {
            if (run.failedAt < 0 && run.actions.constLast().failedReads > 0)
                run.failedAt = int(run.actions.size()) - 1;
        };
        if (!reload)
            arm();
        run.actions << presser.Run(
            u"open"_s,
            [&] {
                form.reset(FormRegistry::create(name));
                if (!form)
                    return;
                if (screen.before)
                    screen.before(form.get());
                FormRegistry::prepare(form.get(), screen.request);
                form->resize(1280, 800);
                form->show();
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
                FormRegistry::open(form.get());
                if (!screen.command.isEmpty())
                    FormRegistry::runCommand(form.get(), screen.command);
            },
            nullptr, false);
        failedNow();
        QPointer<QWidget> alive(form.get());
        // The user moves to the row of the state swept, step by step: part of the opening, each
        // step told on its own.
        for (const auto &[step, act] : screen.after) {
            if (!alive)
                break;
            run.actions << presser.Run(
                step, [&, act = act] { act(form.get()); }, nullptr, false);
            run.readAction = int(run.actions.size()) - 1;
            failedNow();
        }
        if (reload && alive) {
            arm();
            run.actions << presser.Run(
                u"reload"_s,
                [&] {
                    if (screen.reload)
                        screen.reload(form.get());
                    else {
                        FormRegistry::prepare(form.get(), screen.request);
                        if (!screen.command.isEmpty())
                            FormRegistry::runCommand(form.get(), screen.command);
                    }
                },
                nullptr, false);
            run.readAction = int(run.actions.size()) - 1;
            failedNow();
        }
        if (alive) {
            run.shown = shownBy(form.get());
            run.timers = runningTimers(form.get());
        }
        if (press && alive) {
            for (const Press &p : presser.PressAll(form.get())) {
                run.actions << p;
                failedNow();
            }
        }
        // Then each poll of the screen once, as its timer would run it: a poll's read fails too.
        QStringList timers = alive ? QStringList(runningTimers(form.get()).values()) : QStringList();
        timers.sort();
        for (const QString &timer : std::as_const(timers)) {
            QPointer<QTimer> tick = alive ? form->findChild<QTimer *>(timer) : nullptr;
            if (!tick)
                continue;
            run.actions << presser.Run(u"poll "_s + timer, [tick] {
                if (tick && tick->isActive())
                    QMetaObject::invokeMethod(tick, "timeout");
            });
            failedNow();
        }
        failer.disarm();
        if (!alive)
            (void)form.release();
        return run;
    }

    ReadFailer failer{server};
    ColumnReads columns;
};

// The keys of the lines that differ between two good runs (a time, a new key): not compared.
QSet<QString> volatileKeys(const ScreenRun &a, const ScreenRun &b)
{
    QSet<QString> keys;
    for (qsizetype i = 0; i < qMin(a.actions.size(), b.actions.size()); ++i) {
        const QList<Write> &wa = a.actions[i].writes;
        const QList<Write> &wb = b.actions[i].writes;
        for (qsizetype w = 0; w < qMin(wa.size(), wb.size()); ++w)
            for (qsizetype l = 0; l < qMin(wa[w].lines.size(), wb[w].lines.size()); ++l)
                if (wa[w].lines[l] != wb[w].lines[l])
                    keys.insert(wa[w].call + u':' + wa[w].lines[l].section(u'=', 0, 0));
    }
    return keys;
}

QStringList masked(const Write &write, const QSet<QString> &volatiles)
{
    // An emptied value is not masked: a new key that a failed read left empty is still a fault.
    QStringList lines;
    for (const QString &line : write.lines)
        lines << (volatiles.contains(write.call + u':' + line.section(u'=', 0, 0)) && !line.section(u'=', 1).isEmpty()
                      ? line.section(u'=', 0, 0) + u"=*"_s
                      : line);
    return lines;
}

// A line that names a record: a key field, a district, or a value in the form of a key.
bool keyLine(const QString &line)
{
    static const QRegularExpression guid(u"^[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}$"_s);
    const QString key = line.section(u'=', 0, 0);
    return key.contains(u"id"_s, Qt::CaseInsensitive) || key.contains(u"District"_s)
           || guid.match(line.section(u'=', 1)).hasMatch();
}

// How the writes of a run whose read failed are held against the good run's.
enum class WriteRule {
    Same,      // every write as the good run writes it (the read failed: nothing may come of it)
    ReadKeys,  // the screen kept what it showed: its keys were read for these records, none empty
    NoLostKey, // an empty table: what follows from it may differ, but no key read before is emptied
};

// The cell texts of the good replies: the keys a screen that keeps what it showed may write.
QSet<QString> readValues(const ReadFailer &failer, const QStringList &reads)
{
    QSet<QString> values;
    for (const QString &read : reads) {
        const RemoteValue reply = failer.capturedReply(read);
        for (const QString &table : FakeReplyShapes::tablesOf(reply)) {
            const RemoteDataSet rows = reply.value(table).toDataSet();
            for (qsizetype r = 0; r < rows.rowCount(); ++r)
                for (int c = 0; c < rows.fieldCount(); ++c)
                    values.insert(rows.value(r, c).asText());
        }
    }
    return values;
}

// The first wrong line of a write, against the good run's line of the same key (empty: none).
QString wrongLine(const QStringList &lines, const QStringList &goodLines, WriteRule rule, const QSet<QString> &read)
{
    for (const QString &line : lines) {
        if (goodLines.contains(line))
            continue;
        const QString key = line.section(u'=', 0, 0);
        QString goodLine;
        for (const QString &g : goodLines)
            if (g.section(u'=', 0, 0) == key)
                goodLine = g;
        const QString value = line.section(u'=', 1);
        const QString shown = line + u" (a good read: "_s + (goodLine.isEmpty() ? u"none"_s : goodLine) + u')';
        if (rule == WriteRule::Same)
            return shown;
        if (!keyLine(line))
            continue;
        const bool emptied = value.isEmpty() && !goodLine.section(u'=', 1).isEmpty();
        if (emptied || (rule == WriteRule::ReadKeys && (value.isEmpty() || !read.contains(value))))
            return shown;
    }
    return {};
}

// What is wrong with the writes of the run where the read failed, compared with the good run.
QString wrongWrite(const ScreenRun &good, const ScreenRun &failed, const QSet<QString> &volatiles, WriteRule rule,
                   const QSet<QString> &read)
{
    for (qsizetype i = failed.readAction + 1; i < failed.actions.size(); ++i) {
        const Press &press = failed.actions[i];
        for (const Write &write : press.writes) {
            QList<QStringList> candidates;
            for (const Press &g : good.actions)
                if (g.command == press.command)
                    for (const Write &w : g.writes)
                        if (w.call == write.call)
                            candidates << masked(w, volatiles);
            const QStringList lines = masked(write, volatiles);
            if (candidates.contains(lines))
                continue;
            const QString wrong =
                wrongLine(lines, candidates.isEmpty() ? QStringList() : candidates.first(), rule, read);
            if (wrong.isEmpty())
                continue;
            if (candidates.isEmpty())
                return press.command + u": writes "_s + write.text() + u", which a good read does not lead to"_s;
            return press.command + u": writes "_s + write.call + u" with "_s + wrong;
        }
    }
    return {};
}

QString writesPressed(const ScreenRun &run)
{
    QStringList commands;
    for (qsizetype i = run.readAction + 1; i < run.actions.size(); ++i)
        if (!run.actions[i].writes.isEmpty())
            commands << run.actions[i].command;
    return commands.isEmpty() ? u"none wrote"_s : commands.join(u", "_s);
}

// What the press told that the same press of the good run did not.
QStringList toldMore(const ScreenRun &good, const Press &press)
{
    for (const Press &g : good.actions)
        if (g.command == press.command)
            return multisetMinus(press.told, g.told);
    return press.told;
}

// The verdict of one case: empty when it holds. `writesLike` is the good run whose writes the
// failed run's are held against: the good run itself, or one that stayed on the record shown before
// a reload that moves to another record, when the failed reload went back to that record.
// Whether the read first failed in a command, a dialog or a poll rather than in the opening or the
// reload: a picker's list, a check ("has this line changed?"), the prices of a row chosen later.
bool failedInCommand(const ScreenRun &failed)
{
    return failed.failedAt > failed.readAction;
}

// A reply the command cannot use: a table missing, a field missing or of another type.
bool unusableShape(const Variant &v)
{
    using FakeReplyShapes::Kind;
    return v.failure == Failure::Shape
           && (v.shape.kind == Kind::MissingTable || v.shape.kind == Kind::MissingField
               || v.shape.kind == Kind::TextForNumber || v.shape.kind == Kind::TextNoValue
               || v.shape.kind == Kind::EmptyText);
}

// A write the good run's command sends that the failed run's does not send: then the user must have
// been told, from where the read failed on (what a good run's same press tells aside).
QString lostWrite(const ScreenRun &good, const ScreenRun &failed, const QSet<QString> &volatiles)
{
    int told = 0;
    for (qsizetype i = failed.failedAt; i < failed.actions.size(); ++i)
        told += int(toldMore(good, failed.actions[i]).size());
    if (told > 0)
        return {};
    for (qsizetype i = good.readAction + 1; i < good.actions.size(); ++i) {
        const Press &g = good.actions[i];
        for (const Write &w : g.writes) {
            // A picture not fetched is not shown; it changes nothing at the server.
            if (w.call == u"Download"_s)
                continue;
            bool sent = false;
            for (qsizetype f = failed.readAction + 1; f < failed.actions.size() && !sent; ++f)
                if (failed.actions[f].command == g.command)
                    for (const Write &fw : failed.actions[f].writes)
                        sent = sent || (fw.call == w.call && masked(fw, volatiles) == masked(w, volatiles));
            if (!sent)
                return g.command + u": sends nothing where the whole reply sends "_s + w.text().left(160)
                       + u", and the user is not told"_s;
        }
    }
    return {};
}

QString verdict(const Variant &variant, const ScreenRun &good, const ScreenRun &failed, const ScreenRun &writesLike,
                const QSet<QString> &volatiles, WriteRule rule, const QSet<QString> &read,
                const std::optional<QStringList> &refusalWords, const QString &keptField)
{
    for (const Press &p : failed.actions)
        if (!p.escaped.isEmpty())
            return p.command + u": exception escaped: "_s + p.escaped.left(160);
    const Press &at = failed.actions[failed.failedAt];
    const QStringList told = toldMore(good, at);
    for (const QString &text : told)
        if (!programWords(text))
            return at.command + u": told in words not the program's: "_s + text.left(120);
    // A command's read whose table is missing answered nothing: taken as an answer ("the name is
    // free", "the line changed") it leads to a write or a message the server never gave.
    const bool mustTell = variant.failure != Failure::Shape
                          || (failedInCommand(failed) && variant.shape.kind == FakeReplyShapes::Kind::MissingTable);
    if (mustTell && told.size() != 1)
        return at.command + u": told "_s + QString::number(told.size()) + u" times"_s
               + (told.isEmpty() ? QString() : u": "_s + told.join(u" / "_s).left(160));
    if (told.size() > 1)
        return at.command + u": told "_s + QString::number(told.size()) + u" times: "_s + told.join(u" / "_s).left(160);
    // ... and told as the failed read it is, in the words a refusal of the same read gets.
    if (failedInCommand(failed) && unusableShape(variant) && refusalWords)
        for (const QString &text : told)
            if (!refusalWords->contains(text))
                return at.command + u": told \""_s + text.left(80) + u"\" where a refusal of the read tells \""_s
                       + refusalWords->join(u" / "_s).left(80) + u'"';
    // A field of another type or null shows as the server sent it; what matters of it is that it
    // leads to no escape and no write. A table or field missing is a failed read.
    const bool missing = variant.failure == Failure::Shape
                         && (variant.shape.kind == FakeReplyShapes::Kind::MissingTable
                             || variant.shape.kind == FakeReplyShapes::Kind::MissingField);
    if (missing && told.isEmpty() && failed.failedAt <= failed.readAction) {
        const QString change = firstDifference(good.shown, failed.shown);
        if (!change.isEmpty())
            return u"not told, and "_s + change;
    }
    for (const QString &timer : good.timers)
        if (!failed.timers.contains(timer))
            return u"timer "_s + timer + u" left stopped"_s;
    // An empty list (or one whose rows hold nothing) was read and shown: leaving it is the user's choice.
    const bool readList = variant.failure == Failure::Shape
                          && (variant.shape.kind == FakeReplyShapes::Kind::EmptyTable
                              || variant.shape.kind == FakeReplyShapes::Kind::NullField);
    if (failedInCommand(failed) && !keptField.isEmpty() && !readList)
        for (qsizetype i = failed.failedAt; i < failed.actions.size(); ++i)
            for (const Write &write : failed.actions[i].writes)
                for (const QString &line : write.lines)
                    if (line.section(u'=', 0, 0).endsWith(u' ' + keptField) && line.section(u'=', 1).isEmpty())
                        return failed.actions[i].command + u": writes "_s + keptField
                               + u" empty, which the record held (the read that failed was not left by a choice)"_s;
    if (const QString wrong = wrongWrite(writesLike, failed, volatiles, rule, read); !wrong.isEmpty())
        return wrong;
    return columnVariant(variant) ? lostWrite(good, failed, volatiles) : QString();
}

WriteRule ruleFor(const Screen &screen, bool reload, const Variant &v, bool inCommand, bool told)
{
    // A table with its columns and no row that the user was not told of: every write as the whole
    // reply's (a write it leaves unsent needs no word: an empty list is a valid answer).
    if (v.failure == Failure::Shape && v.shape.kind == FakeReplyShapes::Kind::EmptyTable && !told)
        return WriteRule::Same;
    const bool empty =
        v.failure == Failure::Shape
        && (v.shape.kind == FakeReplyShapes::Kind::EmptyTable || v.shape.kind == FakeReplyShapes::Kind::NullField);
    if (empty)
        return WriteRule::NoLostKey;
    // A column the program read, dropped or of another type: every write as the whole reply's; but
    // a reload told as failed keeps what was shown, whose keys the good reads held.
    if (columnVariant(v))
        return reload && !inCommand && told && !screen.reloadMovesRecord ? WriteRule::ReadKeys : WriteRule::Same;
    // A picker's or a check's read that failed leaves the screen with what it read before: its
    // later writes carry keys it read, none emptied (a parent kept, not cleared nor the picker's).
    if (inCommand)
        return WriteRule::ReadKeys;
    return reload && !screen.reloadMovesRecord ? WriteRule::ReadKeys : WriteRule::Same;
}

TEST_P(FailedReadSweepTest, AFailedReadIsToldAndLeadsToNoWrongWrite)
{
    const Shard &shard = GetParam();
    // VARNO_FAILED_READ_SWEEP_STRICT=1 fails the listed cases too, to see them fail.
    const bool strict = qEnvironmentVariableIntValue("VARNO_FAILED_READ_SWEEP_STRICT") == 1;
    const Screen &screen = shard.screen;
    QStringList rows;
    QStringList failures;
    QStringList skips;
    // The listed cases met, and those of them that failed: a line none of whose cases fails can go.
    QSet<const KnownFailure *> knownMet;
    QSet<const KnownFailure *> knownFailed;
    int cases = 0;
    for (const bool reload : {shard.reload}) {
        const QString phase = reload ? u"reload"_s : u"first load"_s;
        // The good run, twice: what it shows and writes, and which lines differ anyway.
        failer.capture(true);
        columns.clear();
        columns.record(true);
        RowChosen = false;
        const ScreenRun good = runScreen(
            screen, reload, [] {}, true);
        columns.record(false);
        failer.capture(false);
        if (!screen.after.isEmpty() && !RowChosen)
            ADD_FAILURE() << "the good run did not reach the row of its state: the demo has none";
        QStringList reads = failer.captured();
        const ScreenRun again = runScreen(
            screen, reload, [] {}, true);
        QSet<QString> volatiles = volatileKeys(good, again);
        // A reload that moves to another record and fails may go back to the record shown before:
        // what is written then is what a good run that stayed there writes.
        ScreenRun stay;
        if (reload && screen.reloadMovesRecord) {
            const auto noFailure = [] {};
            stay = runScreen(screen, false, noFailure, true);
            volatiles.unite(volatileKeys(stay, runScreen(screen, false, noFailure, true)));
        }
        const QSet<QString> readCells = readValues(failer, reads);
        if (qEnvironmentVariableIntValue("VARNO_FAILED_READ_SWEEP_DEBUG") == 1) {
            for (const Press &p : good.actions)
                std::cout << "  good " << phase.toStdString() << ": " << p.command.toStdString() << " wrote "
                          << p.writes.size() << " told " << p.told.join(u" / "_s).toStdString() << '\n';
            for (const Press &p : good.actions)
                for (const Write &w : p.writes)
                    std::cout << "    " << p.command.toStdString() << ": " << w.text().toStdString() << '\n';
            std::cout << "  timers running " << QStringList(good.timers.values()).join(u", "_s).toStdString() << '\n';
            std::cout << "  reads " << reads.join(u", "_s).toStdString() << '\n';
        }
        if (!good.actions.isEmpty() && !good.actions.first().escaped.isEmpty()) {
            skips << phase + u": does not open on the demo ("_s + good.actions.first().escaped + u')';
            continue;
        }
        // The reads made from the reload on (all of them on a first load), and those the reload
        // itself made: a read made only before it cannot fail in a reload's run.
        QSet<QString> readAfter;
        QSet<QString> readInReload;
        for (qsizetype i = reload ? good.readAction : 0; i < good.actions.size(); ++i)
            for (const QString &r : good.actions[i].reads)
                readAfter.insert(r);
        if (reload)
            for (const QString &r : good.actions[good.readAction].reads)
                readInReload.insert(r);
        int caseIndex = 0;
        for (const QString &read : std::as_const(reads)) {
            if (!readAfter.contains(read))
                continue;
            const RemoteValue reply = failer.capturedReply(read);
            // What a refusal of this read tells, where it first fails: the words of a failed read.
            std::optional<QStringList> refusalWords;
            // The columns the program read, of every read on the first load, and of the reload's
            // own reads on a reload (a command's read fails alike after either).
            QList<Variant> variants = variantsOf(reply, false);
            if (!reload || readInReload.contains(read))
                variants += columnVariantsOf(reply, columns);
            for (const Variant &variant : std::as_const(variants)) {
                if (caseIndex++ % shard.parts != shard.part)
                    continue;
                const QString row = screen.name + u" | "_s + read + u" | "_s + phase + u" | "_s + variant.describe();
                if (const QString why = notAFailedRead(screen, read, variant); !why.isEmpty()) {
                    if (!skips.contains(phase + u": "_s + why))
                        skips << phase + u": "_s + why;
                    continue;
                }
                // Every command is pressed after it, whatever the user was told.
                const ScreenRun failed = runScreen(
                    screen, reload, [&] { failer.arm(read, variant); }, true);
                if (failed.failedAt < 0) {
                    // The read is made only by a command a failed read before it left unpressed.
                    continue;
                }
                ++cases;
                if (variant.failure == Failure::Refusal)
                    refusalWords = toldMore(good, failed.actions[failed.failedAt]);
                if (!refusalWords && failedInCommand(failed) && unusableShape(variant)
                    && !toldMore(good, failed.actions[failed.failedAt]).isEmpty()) {
                    // The refusal is another part's case: run for its words alone.
                    const Variant refusal{Failure::Refusal, {}};
                    const ScreenRun refused = runScreen(
                        screen, reload, [&] { failer.arm(read, refusal); }, true);
                    refusalWords =
                        refused.failedAt >= 0 ? toldMore(good, refused.actions[refused.failedAt]) : QStringList();
                }
                const bool wentBack = !stay.actions.isEmpty() && failed.shown == stay.shown;
                const QString fault = verdict(variant, good, failed, wentBack ? stay : good, volatiles,
                                              ruleFor(screen, reload, variant, failedInCommand(failed),
                                                      !toldMore(good, failed.actions[failed.failedAt]).isEmpty()),
                                              readCells, refusalWords, screen.keptField);
                const KnownFailure *known = strict ? nullptr : knownFailure(screen.name, read, variant.describe());
                QString shown = fault.isEmpty() ? u"ok"_s : QString(u"FAILS: "_s + fault);
                if (known && !fault.isEmpty())
                    shown = u"KNOWN ("_s + known->why + u"): "_s + fault;
                rows << row + u" | "_s + writesPressed(failed) + u" | "_s + shown;
                if (!fault.isEmpty() && !known)
                    failures << row + u": "_s + fault;
                if (known)
                    knownMet.insert(known);
                if (known && !fault.isEmpty())
                    knownFailed.insert(known);
            }
        }
        if (reads.isEmpty())
            skips << phase + u": reads nothing"_s;
    }
    QString printed;
    QTextStream out(&printed);
    out << "screen | read | load | variant | write pressed | verdict\n";
    for (const QString &line : std::as_const(rows))
        out << line << '\n';
    for (const QString &skip : std::as_const(skips))
        out << screen.name << " skipped: " << skip << '\n';
    for (const KnownFailure *known : std::as_const(knownMet))
        if (!knownFailed.contains(known))
            out << "listed as known, every case" << (shard.parts > 1 ? " of this part" : "")
                << " holds now (delete its line once every part says so): " << known->read << ' ' << known->variant
                << '\n';
    out << screen.name << ": " << cases << " cases\n";
    out.flush();
    std::cout << printed.toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failures:\n" << failures.join(u'\n').toStdString();
}

// A click on the first line of a list whose column holds the text (the list scrolled to it first).
void clickLineWith(DataGrid *grid, const QString &column, const std::function<bool(const QString &)> &matches,
                   const QString &clicked = u"QVPartName"_s)
{
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (!matches(grid->cellText(row, column)))
            continue;
        grid->view()->scrollTo(grid->model()->index(row, 0));
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(row, clicked).center());
        RowChosen = true;
        return;
    }
}

// The workbench's pending line that has prices: its commands on prices are enabled.
QList<std::pair<QString, std::function<void(QWidget *)>>> choosePricedLine()
{
    return {{u"choose a line with prices"_s, [](QWidget *form) {
                 auto *workbench = static_cast<TFrmOfferPrice *>(form);
                 clickLineWith(workbench->pending()->grdQVPart, u"PrcNum"_s,
                               [](const QString &count) { return !count.isEmpty() && count != u"0"_s; });
             }}};
}

// The history of the last month searched with real input, then the quoted line named chosen.
QList<std::pair<QString, std::function<void(QWidget *)>>> chooseQuotedLine(const QString &partName)
{
    return {{u"search the last month"_s,
             [](QWidget *form) {
                 OfferPriceHistoryPage *history = static_cast<TFrmOfferPrice *>(form)->history();
                 history->chkHisStart->setChecked(true);
                 history->dtpHisStart->setDate(QDate::currentDate().addDays(-30));
                 QTest::mouseClick(history->btnSearchHistory, Qt::LeftButton, {},
                                   history->btnSearchHistory->rect().center());
             }},
            {u"choose "_s + partName,
             [partName](QWidget *form) {
                 clickLineWith(static_cast<TFrmOfferPrice *>(form)->history()->grdQVPartHis, u"QVPartName"_s,
                               [partName](const QString &name) { return name == partName; });
             }},
            // Its late-entry prices in front, so that their commands are pressed.
            {u"show 补录报价"_s, [](QWidget *form) {
                 OfferPriceHistoryPage *history = static_cast<TFrmOfferPrice *>(form)->history();
                 QTabBar *tabs = history->pgcHisPrice->tabBar();
                 const int late = history->pgcHisPrice->indexOf(history->tsLateEntry);
                 QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(late).center());
             }}};
}

// Another kind chosen with the keyboard: the reload of the notice recipients.
void nextKind(QWidget *form)
{
    auto *recipients = static_cast<TFrmSetHintUser *>(form);
    QTest::keyClick(recipients->cbbKind, Qt::Key_Down);
}

const QList<Screen> &Screens()
{
    static const QList<Screen> screens{
        // The vehicle panel's extended attributes are the columns the catalogue has for the type.
        {QString::fromUtf16(FormNames::OfferPrice),
         {},
         u"待报价配件"_s,
         {},
         false,
         {{u"GetCarTypePT/6"_s, u"Dataset1"_s, {u"DocEntry"_s}}},
         WorkbenchSpareTables()},
        // Opened as the main window opens them, with no command (they read once shown); reloaded
        // by their pending list's command.
        {QString::fromUtf16(FormNames::EnquirySolution),
         {},
         {},
         [](QWidget *form) { FormRegistry::runCommand(form, QString::fromUtf16(TFrmEnquirySolution::PendingCommand)); },
         false,
         {},
         PictureSpareTables()},
        {QString::fromUtf16(FormNames::EnquiryDistribution),
         {},
         {},
         [](QWidget *form) { FormRegistry::runCommand(form, TFrmEnquiryDistribution::PendingCommands().first()); },
         false,
         {},
         PictureSpareTables()},
        {QString::fromUtf16(FormNames::PurchaseSP), {}, u"待处理"_s, {}},
        {QString::fromUtf16(FormNames::SpStock), {}, u"待备货"_s, {}},
        {QString::fromUtf16(FormNames::CarTypeViewOrigin),
         {},
         {},
         [](QWidget *form) { static_cast<TFrmCarTypeViewOrigin *>(form)->LoadOrigins(); }},
        {QString::fromUtf16(FormNames::RightSet),
         {},
         {},
         [](QWidget *form) { static_cast<TFrmRightSet *>(form)->FormOpen(); }},
        {QString::fromUtf16(FormNames::CorpAccount), {}, {}, {}},
        {QString::fromUtf16(FormNames::CompanyBusiness), {}, {}, {}},
        {QString::fromUtf16(FormNames::SetHintUser), {}, {}, nextKind, true},
        // The workbench on the rows its other commands act on: a pending line that has prices, a
        // quoted line with open late-entry prices, and a quoted line the buyer closed.
        {QString::fromUtf16(FormNames::OfferPrice),
         {},
         u"待报价配件"_s,
         {},
         false,
         {{u"GetCarTypePT/6"_s, u"Dataset1"_s, {u"DocEntry"_s}}},
         WorkbenchSpareTables(),
         u"priced"_s,
         {},
         choosePricedLine(),
         {},
         false},
        {QString::fromUtf16(FormNames::OfferPrice),
         {},
         u"已报价配件"_s,
         {},
         false,
         {{u"GetCarTypePT/6"_s, u"Dataset1"_s, {u"DocEntry"_s}}},
         WorkbenchSpareTables(),
         u"lateentry"_s,
         {},
         chooseQuotedLine(u"前减震器"_s),
         {},
         false},
        {QString::fromUtf16(FormNames::OfferPrice),
         {},
         u"已报价配件"_s,
         {},
         false,
         {{u"GetCarTypePT/6"_s, u"Dataset1"_s, {u"DocEntry"_s}}},
         WorkbenchSpareTables(),
         u"closed"_s,
         {},
         chooseQuotedLine(u"空调压缩机"_s),
         {},
         false},
        {QString::fromUtf16(FormNames::CompanyDepartDetail), {TTableAction::TaAppend, {}}, {}, {}},
        // A department that has a parent, opened for a change: its parent picker's list.
        {QString::fromUtf16(FormNames::CompanyDepartDetail),
         {TTableAction::TaEdit, {}},
         {},
         {},
         false,
         {},
         {},
         u"edit"_s,
         [](QWidget *form) {
             // As the department list opens it: the record, its parent's name, the more panel shown.
             auto *detail = static_cast<TFrmCompanyDepartDetail *>(form);
             detail->pDocEntry = DemoPeople::Department::SalesNorth;
             detail->SetParentName(u"销售部"_s);
             detail->ShowMorePanel(true);
         },
         {},
         u"ParentID"_s},
        {QString::fromUtf16(FormNames::CompanyStaff), {TTableAction::TaAppend, {}}, {}, {}},
        {QString::fromUtf16(FormNames::CompanyDepartment), {}, u"刷新列表"_s, {}},
        {QString::fromUtf16(FormNames::UserInfoManage), {}, u"刷新列表"_s, {}},
        // A user who has a staff chosen: the only kind a change of can be saved.
        {QString::fromUtf16(FormNames::UserInfoManage),
         {},
         u"刷新列表"_s,
         {},
         false,
         {},
         {},
         u"staffed"_s,
         {},
         {{u"choose a user who has a staff"_s,
           [](QWidget *form) {
               clickLineWith(
                   static_cast<TFrmUserInfoManage *>(form)->grid, u"StaffName"_s,
                   [](const QString &staff) { return !staff.isEmpty(); }, u"Name"_s);
           }}},
         {},
         false},
        {QString::fromUtf16(FormNames::CompanyWellRegister), {}, {}, {}},
        {QString::fromUtf16(FormNames::CompanyBankManage), {}, u"刷新列表"_s, {}},
        {QString::fromUtf16(FormNames::CompanyDlvAdressManage), {}, u"刷新列表"_s, {}},
    };
    return screens;
}

// Every screen on its first load and on a reload; the screens with many reads in parts.
QList<Shard> Shards()
{
    QList<Shard> shards;
    for (const Screen &screen : Screens()) {
        const bool large = screen.name == QString::fromUtf16(FormNames::OfferPrice)
                           || screen.name == QString::fromUtf16(FormNames::EnquirySolution)
                           || screen.name == QString::fromUtf16(FormNames::EnquiryDistribution);
        for (const bool reload : {false, true}) {
            if (reload && !screen.reloads)
                continue;
            const int parts = !large ? 1 : reload ? 5 : 8;
            for (int part = 0; part < parts; ++part)
                shards.append({screen, reload, part, parts});
        }
    }
    return shards;
}

std::string shardName(const ::testing::TestParamInfo<Shard> &info)
{
    const Shard &shard = info.param;
    QString name = shard.screen.name + (shard.screen.state.isEmpty() ? QString() : u'_' + shard.screen.state)
                   + (shard.reload ? u"_reload"_s : u"_first"_s);
    if (shard.parts > 1)
        name += u'_' + QString::number(shard.part + 1) + u"of"_s + QString::number(shard.parts);
    return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, FailedReadSweepTest, ::testing::ValuesIn(Shards()), shardName);

} // namespace
