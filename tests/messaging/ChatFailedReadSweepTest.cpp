// The chat window's reads, on the demo company, while one read at a time fails: the server refuses
// it, the connection is lost, or the reply comes in another shape; on the first opening of a
// conversation and on opening it again. The conversation is opened as a hand-opened conversation
// opens, its side pages (members, with a member's card, history, shared files) shown, then its
// write commands pressed with real input: a text sent, a shared file of the user's deleted, the
// group left (questions answered "是"). Each run is compared with the same run where nothing fails. A case fails when
// the user is not told (exactly once for a refusal or a lost connection, in the program's words),
// when a write carries a key the good run does not write for that conversation, or when an
// exception escapes. The message history window is held to the same: its conversation and notice
// lists read on opening and searched again, then a conversation opened from it by a double click
// and a text sent there. One test per window, load and part; each prints its table.

#include "DemoLoginFixture.h"
#include "support/FailedReadSweep.h"

#include "controls/TqvBand.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvPanelGrid.h"
#include "messaging/TFrmVLKMsgList.h"
#include "messaging/Tchartpanel.h"
#include "messaging/TfrmShowUserInfo.h"

#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextStream>
#include <QtTest/QTest>

#include <algorithm>
#include <iostream>

using namespace Qt::StringLiterals;
using namespace FailedReadSweep;

namespace {

// The page of the chat window a read belongs to.
QString pageOf(const QString &read)
{
    if (read.startsWith(u"VLK_MsgListNew/"_s))
        return u"history window"_s;
    if (read.startsWith(u"VLK_ReGetUser/"_s))
        return u"members"_s;
    if (read.startsWith(u"VLK_GetUserInfo/"_s))
        return u"member card"_s;
    if (read.startsWith(u"VLK_FileList/"_s))
        return u"shared files"_s;
    if (read.startsWith(u"VLK_ChatMsgListNew/"_s))
        return u"history"_s;
    return u"conversation"_s;
}

// The calls that change something: the generic rule, and leaving a group, which asks for a table.
bool changes(const FakeRequest &request)
{
    return isWrite(request) || request.businessName == u"VLK_OutChat"_s;
}

// A line that names a record: its key names an id or guid.
bool keyLine(const QString &line)
{
    const QString key = line.section(u'=', 0, 0);
    return key.contains(u"id"_s, Qt::CaseInsensitive);
}

// One action of a run and what it wrote (every call that changes something).
struct Action
{
    Press press;
    QList<Write> writes;
};

struct ChatRun
{
    QList<Action> actions;
    int readAction = 0; // the last action that reads; the presses follow
    QStringList shown;
    int failedAt = -1;
};

enum class Window {
    Chat,    // a conversation opened as the work screens open it
    History, // the message history window, a conversation opened from it
};

struct Shard
{
    Window window = Window::Chat;
    bool reload = false;
    int part = 0;
    int parts = 1;
};

void PrintTo(const Shard &shard, std::ostream *out)
{
    *out << (shard.window == Window::Chat ? "chat " : "history ") << (shard.reload ? "reload " : "first load ")
         << shard.part + 1 << '/' << shard.parts;
}

class ChatFailedReadSweepTest : public DemoChatClientTest, public ::testing::WithParamInterface<Shard>
{
protected:
    void TearDown() override
    {
        delete TFrmVLKMsgList::Current();
        DemoChatClientTest::TearDown();
    }
    void relogin()
    {
        const DemoLogin demo = DemoPlatform::demoLogin();
        gateway->UserLoginOperate(demo.corpAccount, demo.user, demo.password);
    }

    Trzpagecontrol &pages() const { return *client->ChatWindow()->rzpgcntrlChat; }
    Trztabsheet *conversation() const { return pages().Pagecount() > 0 ? pages().Getpage(0) : nullptr; }

    // The sales group opened as the work screens open a conversation by hand.
    void openGroup() { client->Chat(DemoSalesGroupChat, dmRemoteAccess->CorpGUID, {}, {}, 1, 1, DemoSalesGroup, {}); }
    void showSide(int index)
    {
        if (Trztabsheet *page = conversation(); page && page->FPagectlinfo) {
            // Away first, so that coming back loads the side page again.
            page->FPagectlinfo->SetActivepage(page->Sidepage(0));
            if (index != 0)
                page->FPagectlinfo->SetActivepage(page->Sidepage(index));
        }
    }

    Action act(Presser &presser, const QString &what, const std::function<void()> &action)
    {
        const qsizetype from = server.requestCount();
        Action done{presser.Run(what, action, nullptr, false), {}};
        const QList<FakeRequest> sent = server.requests();
        for (qsizetype i = from; i < sent.size(); ++i)
            if (changes(sent[i]))
                done.writes << writeOf(sent[i]);
        return done;
    }

    // The card of the first member of the user's side, opened by a click on the member and closed.
    void showMemberCard()
    {
        showSide(0);
        Trztabsheet *page = conversation();
        Trztabsheet *members = page ? page->Sidepage(0) : nullptr;
        if (!members || !members->FGropgridpanelb)
            return;
        const QList<TqvBand *> bands = members->FGropgridpanelb->masterBands();
        if (bands.isEmpty() || !bands.first()->isVisible())
            return;
        QTest::mouseClick(bands.first(), Qt::LeftButton);
        delete TfrmShowUserInfo::Current();
    }

    // A text typed into the conversation shown and sent with real input.
    void sendText()
    {
        Trztabsheet *page = conversation();
        if (!page || !page->ChartPanel || !page->ChartPanel->FSendbtn->isEnabled())
            return;
        Tchartpanel *panel = page->ChartPanel;
        QTest::mouseClick(panel->FMsgEditor->viewport(), Qt::LeftButton);
        QTest::keyClicks(panel->FMsgEditor, u"sweep"_s);
        QTest::mouseClick(panel->FSendbtn, Qt::LeftButton);
    }

    // The write commands of the conversation, pressed with real input.
    void pressWrites(Presser &presser, ChatRun &run)
    {
        run.actions << act(presser, u"发送"_s, [this] { sendText(); });
        run.actions << act(presser, u"共享文件 > 删除"_s, [this] {
            Trztabsheet *page = conversation();
            Trztabsheet *files = page ? page->Sidepage(2) : nullptr;
            if (!files || !files->isVisible() || !files->FSharelistgrid->isVisible())
                return;
            for (TqvBand *band : files->FSharelistgrid->masterBands())
                for (TqvDBLable *l = band->FristLB; l; l = l->NextLB)
                    if (l->Caption() == u"删除"_s && l->isVisible() && l->isEnabled()) {
                        QTest::mouseClick(l, Qt::LeftButton);
                        return;
                    }
        });
        run.actions << act(presser, u"退出本群"_s, [this] {
            Trztabsheet *page = conversation();
            if (page && page->ChartPanel && page->ChartPanel->FOutbtn->isVisible()
                && page->ChartPanel->FOutbtn->isEnabled())
                QTest::mouseClick(page->ChartPanel->FOutbtn, Qt::LeftButton);
        });
    }

    // The history window's tab, chosen with real input.
    static void chooseTab(TFrmVLKMsgList *window, int index)
    {
        if (window && window->tabTop->currentIndex() != index)
            QTest::mouseClick(window->tabTop, Qt::LeftButton, {}, window->tabTop->tabRect(index).center());
    }

    // The history window opened from the ribbon, its notices shown and its conversations again;
    // a reload searches both lists again with their "查询".
    void loadHistory(Presser &presser, ChatRun &run, bool again)
    {
        if (!again)
            run.actions << act(presser, u"open"_s, [this] { client->ShowFrmMsgList(); });
        run.actions << act(presser, u"通知提醒"_s, [] { chooseTab(TFrmVLKMsgList::Current(), 1); });
        if (again)
            run.actions << act(presser, u"通知提醒 > 查询"_s, [] {
                if (TFrmVLKMsgList *w = TFrmVLKMsgList::Current(); w && w->btnSearchHint->isEnabled())
                    QTest::mouseClick(w->btnSearchHint, Qt::LeftButton);
            });
        run.actions << act(presser, u"沟通记录"_s, [] { chooseTab(TFrmVLKMsgList::Current(), 0); });
        if (again)
            run.actions << act(presser, u"沟通记录 > 查询"_s, [] {
                if (TFrmVLKMsgList *w = TFrmVLKMsgList::Current(); w && w->btnSearchChat->isEnabled())
                    QTest::mouseClick(w->btnSearchChat, Qt::LeftButton);
            });
    }

    // The first conversation of the history opened by a double click, a text sent there.
    void pressHistoryWrites(Presser &presser, ChatRun &run)
    {
        run.actions << act(presser, u"沟通记录 > 双击 > 发送"_s, [this] {
            TFrmVLKMsgList *w = TFrmVLKMsgList::Current();
            const QList<TqvBand *> bands = w ? w->grdChat->masterBands() : QList<TqvBand *>();
            if (bands.isEmpty() || !bands.first()->isVisible())
                return;
            QTest::mouseDClick(bands.first(), Qt::LeftButton);
            sendText();
        });
    }

    // A run on a fresh demo company: the window opened (and its reads made again for a reload),
    // its write commands pressed. `arm` runs before the load it is for.
    ChatRun runChat(Window window, bool reload, const std::function<void()> &arm)
    {
        failer.disarm();
        delete TFrmVLKMsgList::Current();
        while (pages().Pagecount() > 0)
            delete pages().Getpage(0);
        DemoPlatform::install(server);
        relogin();
        ChatRun run;
        Presser presser(server, [this] { relogin(); });
        presser.SetProbe([this] { return failer.failedCount(); });
        const auto load = [&](bool again) {
            if (window == Window::History) {
                loadHistory(presser, run, again);
                return;
            }
            run.actions << act(presser, u"open"_s, [this] { openGroup(); });
            run.actions << act(presser, u"名片"_s, [this] { showMemberCard(); });
            run.actions << act(presser, u"history"_s, [this] { showSide(3); });
            run.actions << act(presser, u"shared files"_s, [this] { showSide(2); });
        };
        if (window == Window::History) {
            // A text of today in the sales group, so that the history's first search finds it;
            // the group's page closed, so that the history opens it again.
            run.actions << act(presser, u"setup"_s, [this] {
                openGroup();
                sendText();
                while (pages().Pagecount() > 0)
                    delete pages().Getpage(0);
            });
        }
        if (!reload)
            arm();
        load(false);
        if (reload) {
            arm();
            load(true);
        }
        run.readAction = int(run.actions.size()) - 1;
        const auto findFailed = [&run] {
            for (int i = 0; i < run.actions.size() && run.failedAt < 0; ++i)
                if (run.actions[i].press.failedReads > 0)
                    run.failedAt = i;
        };
        findFailed();
        static const QRegularExpression digits(u"[0-9]"_s);
        QWidget *shownWindow = window == Window::History ? static_cast<QWidget *>(TFrmVLKMsgList::Current())
                                                         : static_cast<QWidget *>(client->ChatWindow());
        if (shownWindow)
            for (QString line : shownBy(shownWindow))
                run.shown << line.replace(digits, u"#"_s);
        if (window == Window::History) {
            // Opening a conversation from the history reads what decides how it opens.
            pressHistoryWrites(presser, run);
            findFailed();
        } else {
            pressWrites(presser, run);
        }
        failer.disarm();
        return run;
    }

    ReadFailer failer{server};
    ColumnReads columns;
};

// What the press told that the same press of the good run did not.
QStringList toldMore(const ChatRun &good, const ChatRun &failed, int index)
{
    QStringList told = failed.actions[index].press.told;
    for (const QString &text : good.actions.value(index).press.told)
        told.removeOne(text);
    return told;
}

// The first write of the failed run that the good run's same command does not make with the same
// keys: an emptied key, or a key of another record.
QString wrongWrite(const ChatRun &good, const ChatRun &failed)
{
    for (qsizetype i = failed.readAction + 1; i < failed.actions.size(); ++i) {
        const Action &action = failed.actions[i];
        for (const Write &write : action.writes) {
            const Write *same = nullptr;
            for (const Action &g : good.actions)
                if (g.press.command == action.press.command)
                    for (const Write &w : g.writes)
                        if (w.call == write.call && !same)
                            same = &w;
            if (!same)
                return action.press.command + u": writes "_s + write.text() + u", which a good read does not lead to"_s;
            for (const QString &line : write.lines) {
                if (!keyLine(line) || same->lines.contains(line))
                    continue;
                const QString key = line.section(u'=', 0, 0);
                QString goodLine = u"none"_s;
                for (const QString &g : same->lines)
                    if (g.section(u'=', 0, 0) == key)
                        goodLine = g;
                return action.press.command + u": writes "_s + write.call + u" with "_s + line + u" (a good read: "_s
                       + goodLine + u')';
            }
        }
    }
    return {};
}

QString verdict(const Variant &variant, const ChatRun &good, const ChatRun &failed)
{
    for (const Action &a : failed.actions)
        if (!a.press.escaped.isEmpty())
            return a.press.command + u": exception escaped: "_s + a.press.escaped.left(160);
    const QString at = failed.actions[failed.failedAt].press.command;
    const QStringList told = toldMore(good, failed, failed.failedAt);
    for (const QString &text : told)
        if (!programWords(text))
            return at + u": told in words not the program's: "_s + text.left(120);
    if (variant.failure != Failure::Shape && told.size() != 1)
        return at + u": told "_s + QString::number(told.size()) + u" times"_s
               + (told.isEmpty() ? QString() : u": "_s + told.join(u" / "_s).left(160));
    if (told.size() > 1)
        return at + u": told "_s + QString::number(told.size()) + u" times: "_s + told.join(u" / "_s).left(160);
    const bool missing = variant.failure == Failure::Shape
                         && (variant.shape.kind == FakeReplyShapes::Kind::MissingTable
                             || variant.shape.kind == FakeReplyShapes::Kind::MissingField);
    if (missing && told.isEmpty()) {
        const QString change = firstDifference(good.shown, failed.shown);
        if (!change.isEmpty())
            return u"not told, and "_s + change.left(160);
    }
    return wrongWrite(good, failed);
}

QString writesPressed(const ChatRun &run)
{
    QStringList commands;
    for (qsizetype i = run.readAction + 1; i < run.actions.size(); ++i)
        if (!run.actions[i].writes.isEmpty())
            commands << run.actions[i].press.command;
    return commands.isEmpty() ? u"none wrote"_s : commands.join(u", "_s);
}

TEST_P(ChatFailedReadSweepTest, AFailedReadIsToldAndLeadsToNoWrongWrite)
{
    const Shard &shard = GetParam();
    const QString load = shard.reload ? u"reload"_s : u"first load"_s;
    failer.capture(true);
    columns.record(true);
    const ChatRun good = runChat(shard.window, shard.reload, [] {});
    columns.record(false);
    failer.capture(false);
    const QStringList reads = failer.captured();
    if (qEnvironmentVariableIntValue("VARNO_FAILED_READ_SWEEP_DEBUG") == 1) {
        for (const Action &a : good.actions) {
            std::cout << "  good: " << a.press.command.toStdString() << " told "
                      << a.press.told.join(u" / "_s).toStdString() << '\n';
            for (const Write &w : a.writes)
                std::cout << "    writes " << w.text().toStdString() << '\n';
        }
        std::cout << "  reads " << reads.join(u", "_s).toStdString() << '\n';
    }
    ASSERT_FALSE(good.actions.isEmpty());
    const bool history = shard.window == Window::History;
    if (!history) {
        ASSERT_EQ(pages().Pagecount(), 0) << "the good run leaves the group it opened";
    }
    const QStringList commands = history ? QStringList{u"沟通记录 > 双击 > 发送"_s}
                                         : QStringList{u"发送"_s, u"共享文件 > 删除"_s, u"退出本群"_s};
    // The good run makes every write the sweep presses: otherwise the writes are not compared.
    for (const QString &command : commands) {
        bool wrote = false;
        for (const Action &a : good.actions)
            wrote = wrote || (a.press.command == command && !a.writes.isEmpty());
        EXPECT_TRUE(wrote) << command.toStdString() << " wrote nothing in the good run";
    }

    QStringList rows;
    QStringList failures;
    QMap<QString, int> notRead; // variants of a read this load does not make
    int caseIndex = 0;
    for (const QString &read : reads) {
        if (read.startsWith(u"VLK_OutChat/"_s))
            continue; // the group left: a write
        // The history window sweeps its own reads and those that decide how a conversation opened
        // from it opens; the chat window's reads are swept above.
        static const QStringList historyReads{u"VLK_MsgListNew/"_s, u"VLK_CheckOrder/"_s, u"VLK_GetZSKF/"_s};
        if (history && std::none_of(historyReads.cbegin(), historyReads.cend(), [&read](const QString &prefix) {
                return read.startsWith(prefix);
            }))
            continue;
        // On the first load also the columns the program read, as text that is no value and as an empty key.
        QList<Variant> variants = variantsOf(failer.capturedReply(read), !shard.reload);
        if (!shard.reload)
            for (const Variant &column : columnVariantsOf(failer.capturedReply(read), columns))
                if (column.shape.kind != FakeReplyShapes::Kind::MissingField)
                    variants.append(column);
        for (const Variant &variant : std::as_const(variants)) {
            if (caseIndex++ % shard.parts != shard.part)
                continue;
            const QString row =
                pageOf(read) + u" | "_s + read + u" | "_s + load + u" | "_s + variant.describe() + u" | "_s;
            const ChatRun failed = runChat(shard.window, shard.reload, [&] { failer.arm(read, variant); });
            if (failed.failedAt < 0) {
                ++notRead[pageOf(read) + u" | "_s + read];
                continue;
            }
            const QString fault = verdict(variant, good, failed);
            const QString shown = fault.isEmpty() ? u"ok"_s : QString(u"FAILS: "_s + fault);
            rows << row + writesPressed(failed) + u" | "_s + shown;
            if (!fault.isEmpty())
                failures << row + fault;
        }
    }
    QString printed;
    QTextStream out(&printed);
    out << "page | read | load | variant | write pressed | verdict\n";
    for (const QString &line : std::as_const(rows))
        out << line << '\n';
    for (auto it = notRead.cbegin(); it != notRead.cend(); ++it)
        out << "skipped: " << it.key() << " | " << load << " | " << it.value() << " variants: not read on this load"
            << (history ? "" : " (a conversation opened again has its members read again)") << '\n';
    out.flush();
    std::cout << printed.toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failures:\n" << failures.join(u'\n').toStdString();
}

// The replies that led to a write with a key not read for the conversation: each now opens
// nothing, or offers nothing to press, and the user presses what is there with real input.
class ChatKeylessReplyTest : public ChatFailedReadSweepTest
{
};

TEST_F(ChatKeylessReplyTest, AReplyWithoutTheConversationsKeysLeadsToNoWriteWithoutThem)
{
    using FakeReplyShapes::Kind;
    const struct
    {
        const char *name;
        QString read;
        FakeReplyShapes::Variant shape;
        QStringList told;
        bool opens;
        QString unsent; // the write the fault made
    } cases[] = {
        // The server makes a new conversation for a check without a key, and the page sent to it.
        {"check without the conversation key",
         u"VLK_Check/"_s,
         {Kind::NullField, u"Dataset0"_s, u"ChatGUID"_s},
         {u"无法打开此沟通话题，请稍后再试。"_s},
         false,
         u"VLK_SendMsg"_s},
        // The page sent with an empty "AboutID" and "ChatCropGUID".
        {"conversation without its key",
         u"VLK_NewChat/"_s,
         {Kind::MissingField, u"Dataset2"_s, u"ChatCropGUID"_s},
         {u"无法打开此沟通话题，请稍后再试。"_s},
         false,
         u"VLK_SendMsg"_s},
        // "退出本群" sent with an empty "ChatCropItemGUID".
        {"own side without its entry",
         u"VLK_NewChat/"_s,
         {Kind::NullField, u"Dataset4"_s, u"ChatCropItemGUID"_s},
         {},
         true,
         u"VLK_OutChat"_s},
        // "删除" sent "datarowid=x".
        {"shared files keyed by text",
         u"VLK_FileList/"_s,
         {Kind::TextForNumber, u"Dataset0"_s, u"DataRowID"_s},
         {u"共享文件读取失败，请稍后再试。"_s},
         true,
         u"VLK_deleteFile"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringBoxes told;
        failer.arm(c.read, {Failure::Shape, c.shape});
        openGroup();
        showSide(2);
        EXPECT_EQ(told.texts, c.told);
        EXPECT_EQ(pages().Pagecount(), c.opens ? 1 : 0);
        EXPECT_EQ(server.requests(FakeRoute::business(u"VLK_NewChat"_s)).size(), c.read == u"VLK_Check/"_s ? 0 : 1);
        ChatRun run;
        {
            Presser presser(server, [this] { relogin(); });
            pressWrites(presser, run);
        }
        for (const Action &a : run.actions)
            for (const Write &w : a.writes)
                EXPECT_FALSE(w.call.contains(c.unsent))
                    << a.press.command.toStdString() << ": " << w.text().toStdString();
        for (const Action &a : run.actions)
            for (const Write &w : a.writes)
                for (const QString &line : w.lines)
                    EXPECT_FALSE(keyLine(line) && line.endsWith(u'=') && line != u"RecGUID="_s
                                 && !line.startsWith(u"Pic"_s) && !line.startsWith(u"GTfile"_s))
                        << line.toStdString();
        failer.disarm();
        while (pages().Pagecount() > 0)
            delete pages().Getpage(0);
        DemoPlatform::install(server);
        server.clearRequests();
    }
}

QList<Shard> Shards()
{
    QList<Shard> shards;
    for (const bool reload : {false, true}) {
        const int parts = reload ? 1 : 2;
        for (int part = 0; part < parts; ++part)
            shards.append({Window::Chat, reload, part, parts});
    }
    for (const bool reload : {false, true})
        shards.append({Window::History, reload, 0, 1});
    return shards;
}

std::string shardName(const ::testing::TestParamInfo<Shard> &info)
{
    const Shard &shard = info.param;
    return std::string(shard.window == Window::Chat ? "" : "history_")
           + (shard.reload ? u"reload_"_s : u"first_"_s).toStdString() + std::to_string(shard.part + 1) + "of"
           + std::to_string(shard.parts);
}

INSTANTIATE_TEST_SUITE_P(ChatWindow, ChatFailedReadSweepTest, ::testing::ValuesIn(Shards()), shardName);

} // namespace
