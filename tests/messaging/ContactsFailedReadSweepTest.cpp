// The contact list's read and the service staff's, on the demo company, while one read at a time
// fails: the server refuses it, the connection is lost, or the reply comes in another shape; on the
// first load and on a load made again after a good one. Each is read as the user reaches it, with
// real input: the contact pane of the main window ("内部沟通", its first person then double-clicked),
// the member picker ("邀请成员" in the sales group, "添加" pressed when it shows) and the service
// conversations ("企业专属客服", "投诉与建议"). Each run is compared with the same run where nothing
// fails. A case fails when the user is not told (exactly once for a refusal, a lost connection or a
// reply without what the lists read; at most once for an empty table), when a list that was read
// is emptied or a list is shown from a failed read, when a key is sent that the good run does not
// send, or when an exception escapes. One test per read and load; each prints its table.

#include "DemoLoginFixture.h"
#include "support/FailedReadSweep.h"

#include "controls/TQvSpeedButton.h"
#include "controls/TqvBand.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvPanelGrid.h"
#include "core/TFrmMain.h"
#include "core/TdmApplicationDatabase.h"
#include "messaging/Tchartpanel.h"
#include "messaging/TfrmQvSelectUser.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/RibbonBar.h"
#include "support/TempProgramFolder.h"

#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextStream>
#include <QToolButton>
#include <QtTest/QTest>

#include <iostream>

using namespace Qt::StringLiterals;
using namespace FailedReadSweep;

namespace {

enum class Flow {
    ContactPane,  // "内部沟通": the contact pane of the main window
    MemberPicker, // "邀请成员" of the sales group
    Service,      // "企业专属客服"
    Complaint,    // "投诉与建议"
};

struct Shard
{
    Flow flow = Flow::ContactPane;
    bool reload = false;
};

QString readOf(Flow flow)
{
    switch (flow) {
    case Flow::ContactPane:
        return u"ChatDoMYclNew/1"_s;
    case Flow::MemberPicker:
        return u"ChatDoMYclNew/2"_s;
    case Flow::Service:
        return u"VLK_GetZSKF/1"_s;
    case Flow::Complaint:
        return u"VLK_GetZSKF/2"_s;
    }
    return {};
}

void PrintTo(const Shard &shard, std::ostream *out)
{
    *out << readOf(shard.flow).toStdString() << (shard.reload ? " reload" : " first load");
}

// One load (or the press after them): what it told and the keys it sent.
struct Step
{
    QString name;
    QStringList told;
    QStringList sent;
    QString escaped;
    int failedReads = 0; // calls of the failing read that had failed when it ended
};

struct SweepRun
{
    QList<Step> steps;
    QStringList shown;   // the contact pane's names, or the picker's when it showed
    bool picker = false; // the member picker showed on the last load
    int failedAt = -1;
};

// The lines that carry whom a conversation is with or who joins it.
bool keyLine(const FakeRequest &request, const QString &line)
{
    static const QRegularExpression members(u"^DESuserguid\\d+="_s);
    if (request.businessName == u"VLK_Check"_s)
        return line.startsWith(u"Chatto="_s) || line.startsWith(u"DESCropGUID="_s);
    if (request.businessName == u"VLK_ReGetUser"_s)
        return line.startsWith(u"ChatCropItemGUID"_s) || members.match(line).hasMatch();
    if (request.businessName == u"VLK_NewChat"_s)
        return line.startsWith(u"DESUserGuid"_s) && !line.startsWith(u"DESUserCount"_s);
    return false;
}

class ContactsFailedReadSweepTest : public DemoChatClientTest, public ::testing::WithParamInterface<Shard>
{
protected:
    void SetUp() override
    {
        DemoChatClientTest::SetUp();
        if (HasFatalFailure())
            return;
        readStartupTables();
        if (HasFatalFailure())
            return;
        ModalDialogs::setHandler([this](QDialog &dialog) { answer(dialog); });
    }
    void TearDown() override
    {
        ModalDialogs::setHandler({});
        closeMain();
        releaseStartupTables();
        DemoChatClientTest::TearDown();
    }

    void relogin()
    {
        const DemoLogin demo = DemoPlatform::demoLogin();
        gateway->UserLoginOperate(demo.corpAccount, demo.user, demo.password);
    }
    void closeMain()
    {
        delete window.data();
        FrmMain = nullptr;
    }
    Trzpagecontrol &pages() const { return *client->ChatWindow()->rzpgcntrlChat; }

    // The network-failure dialog logs in again (the user reconnects); the picker gets "添加" with
    // real input and what it lists is noted; nothing else is expected.
    void answer(QDialog &dialog)
    {
        if (dialog.inherits("TFrmReconnect")) {
            relogin();
            dialog.accept();
            return;
        }
        auto *picker = qobject_cast<TfrmQvSelectUser *>(&dialog);
        if (!picker) {
            dialog.reject();
            return;
        }
        current.picker = true;
        current.shown = namesIn(picker->grdUsers);
        QTest::mouseClick(picker->btnAdd, Qt::LeftButton, {}, picker->btnAdd->rect().center());
        if (picker->isVisible())
            picker->reject();
    }

    static QStringList namesIn(TqvPanelGrid *grid)
    {
        QStringList names;
        for (TqvBand *band : grid->createdBands()) {
            if (!band->isVisibleTo(grid))
                continue;
            for (TqvDBLable *label = band->FristLB; label; label = label->NextLB)
                if (label->isVisibleTo(grid))
                    names << label->Caption();
        }
        return names;
    }

    void clickCommand(const QString &tab, const QString &group, const QString &caption)
    {
        if (!window)
            return;
        RibbonTab *ribbonTab = window->ribbon->tab(tab);
        window->ribbon->setCurrentTab(ribbonTab);
        QToolButton *button = ribbonTab->group(group)->buttonFor(window->command(caption));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // The first person of the pane double-clicked: the conversation it opens.
    void openFirstContact()
    {
        if (!window || !window->grdContacts->isVisible())
            return;
        for (TqvBand *band : window->grdContacts->createdBands())
            if (band->CountUserData1 == u"3"_s && band->isVisible()) {
                QTest::mouseDClick(band, Qt::LeftButton, {}, QPoint(4, 4));
                return;
            }
    }

    void invite()
    {
        if (pages().Pagecount() == 0)
            return;
        Trztabsheet *page = pages().Getpage(0);
        if (page->ChartPanel && page->ChartPanel->FAdduserbtn->isVisible())
            QTest::mouseClick(page->ChartPanel->FAdduserbtn, Qt::LeftButton, {},
                              page->ChartPanel->FAdduserbtn->rect().center());
    }

    Step step(const QString &name, const std::function<void()> &action)
    {
        AnsweringBoxes answered;
        Step done{name, {}, {}, {}, 0};
        const qsizetype from = server.requestCount();
        try {
            action();
        } catch (const std::exception &e) {
            done.escaped = QString::fromUtf8(e.what());
        } catch (...) {
            done.escaped = u"an exception"_s;
        }
        done.told = answered.texts;
        done.failedReads = failer.failedCount();
        const QList<FakeRequest> sent = server.requests();
        for (qsizetype i = from; i < sent.size(); ++i)
            for (const QString &line : sent[i].paramsLines)
                if (keyLine(sent[i], line))
                    done.sent << sent[i].businessName + u' ' + line;
        return done;
    }

    // A run on a fresh demo company: the flow's loads (its read made again for a reload), then what
    // the user does with what was read. `arm` runs before the load it is for.
    // A fresh demo company, the main window shown, no conversation open.
    void fresh()
    {
        failer.disarm();
        closeMain();
        while (pages().Pagecount() > 0)
            delete pages().Getpage(0);
        client->ChatWindow()->hide();
        DemoPlatform::install(server);
        relogin();
        window = static_cast<TFrmMain *>(TFrmMain::CreateMainWindow());
        window->show();
        current = SweepRun();
    }

    SweepRun sweep(Flow flow, bool reload, const std::function<void()> &arm)
    {
        fresh();
        if (flow == Flow::MemberPicker)
            client->Chat(DemoSalesGroupChat, dmRemoteAccess->CorpGUID, {}, {}, 1, 1, DemoSalesGroup, {});
        const auto load = [&] {
            current.picker = false;
            switch (flow) {
            case Flow::ContactPane:
                current.steps << step(u"内部沟通"_s,
                                      [this] { clickCommand(u"OA平台"_s, u"PompoVellik"_s, u"内部沟通"_s); });
                break;
            case Flow::MemberPicker:
                current.steps << step(u"邀请成员"_s, [this] { invite(); });
                break;
            case Flow::Service:
            case Flow::Complaint: {
                const QString command = flow == Flow::Service ? u"企业专属客服"_s : u"投诉与建议"_s;
                current.steps << step(command, [&] { clickCommand(u"售后平台"_s, u"服务支持"_s, command); });
                break;
            }
            }
        };
        if (!reload)
            arm();
        load();
        if (reload) {
            arm();
            load();
        }
        if (flow == Flow::ContactPane) {
            current.shown = window->grdContacts->isVisible() ? namesIn(window->grdContacts) : QStringList();
            current.steps << step(u"双击联系人"_s, [this] { openFirstContact(); });
        }
        for (int i = 0; i < current.steps.size() && current.failedAt < 0; ++i)
            if (current.steps[i].failedReads > 0)
                current.failedAt = i;
        failer.disarm();
        return current;
    }

    TempProgramFolder folder;
    QPointer<TFrmMain> window;
    ReadFailer failer{server};
    SweepRun current;
};

// What the flow's lists read of the contact list's reply; a reply without another of its columns
// is another reply, not a failed one, and must change nothing.
bool readsField(Flow flow, const QString &table, const QString &field)
{
    static const QStringList paneContacts{u"DepID"_s,    u"USERTYPE"_s, u"state"_s,       u"USERGUID"_s,
                                          u"SHOWNAME"_s, u"Name"_s,     u"ChatGUID"_s,    u"CropGUID"_s,
                                          u"lever"_s,    u"Chattype"_s, u"ChatCropGUID"_s};
    static const QStringList pickerContacts{u"DepID"_s, u"USERGUID"_s, u"Name"_s, u"SHOWNAME"_s, u"state"_s};
    const bool contacts = table == u"Dataset0"_s;
    switch (flow) {
    case Flow::ContactPane:
        return (contacts ? paneContacts : QStringList{u"CorpID"_s, u"Name"_s}).contains(field, Qt::CaseInsensitive);
    case Flow::MemberPicker:
        return (contacts ? pickerContacts : QStringList{u"DocEntry"_s, u"Name"_s}).contains(field, Qt::CaseInsensitive);
    case Flow::Service:
    case Flow::Complaint:
        return true;
    }
    return true;
}

bool mustTell(Flow flow, const Variant &variant)
{
    if (variant.failure == Failure::Shape && variant.shape.kind == FakeReplyShapes::Kind::MissingField
        && !readsField(flow, variant.shape.table, variant.shape.field))
        return false;
    return variant.mustTell();
}

QStringList sentBy(const SweepRun &run)
{
    QStringList sent;
    for (const Step &s : run.steps)
        sent += s.sent;
    return sent;
}

// The names of the lines that differ between two good runs (new keys): not compared.
QStringList volatileKeys(const SweepRun &good, const SweepRun &again)
{
    QStringList keys;
    const QStringList a = sentBy(good);
    const QStringList b = sentBy(again);
    for (const QString &line : a + b)
        if (a.contains(line) != b.contains(line))
            keys << line.section(u'=', 0, 0);
    return keys;
}

QString verdict(Flow flow, bool reload, const Variant &variant, const SweepRun &good, const QStringList &unstable,
                const SweepRun &failed)
{
    for (const Step &s : failed.steps)
        if (!s.escaped.isEmpty())
            return s.name + u": exception escaped: "_s + s.escaped.left(160);
    const Step &at = failed.steps[failed.failedAt];
    for (const QString &text : at.told)
        if (!programWords(text))
            return at.name + u": told in words not the program's: "_s + text.left(120);
    const bool tell = mustTell(flow, variant);
    const bool unread = variant.failure == Failure::Shape && !tell && variant.mustTell();
    if (tell ? at.told.size() != 1 : at.told.size() > (unread ? 0 : 1))
        return at.name + u": told "_s + QString::number(at.told.size()) + u" times"_s
               + (at.told.isEmpty() ? QString() : u": "_s + at.told.join(u" / "_s).left(160));
    const bool lists = flow == Flow::ContactPane || flow == Flow::MemberPicker;
    // A column the lists do not read changes nothing.
    if (unread && failed.shown != good.shown)
        return u"a reply without a column not read shows "_s + failed.shown.join(u", "_s).left(80);
    if (lists && tell) {
        // A list that was read stays; nothing is listed, or offered to confirm, from a failed read.
        if (flow == Flow::MemberPicker && failed.picker)
            return u"the picker shows after a failed read"_s;
        if (flow == Flow::ContactPane && failed.shown != (reload ? good.shown : QStringList()))
            return u"the pane shows "_s + failed.shown.join(u", "_s).left(80) + u" where "_s
                   + (reload ? u"the list read before"_s : u"nothing"_s) + u" belongs"_s;
    }
    const QStringList goodSent = sentBy(good);
    const bool fallback = (flow == Flow::Service || flow == Flow::Complaint) && variant.failure == Failure::Shape
                          && variant.shape.kind == FakeReplyShapes::Kind::EmptyTable;
    for (const QString &line : sentBy(failed)) {
        if (line.endsWith(u'='))
            return u"sends an empty key: "_s + line;
        // The server names no staff member: the platform's default one, as the steps say.
        if (fallback && line.endsWith(u'=' + QString::fromUtf16(TFrmMain::DefaultServiceStaff)))
            continue;
        if (!goodSent.contains(line) && !unstable.contains(line.section(u'=', 0, 0)))
            return u"sends "_s + line + u", which a good read does not lead to"_s;
    }
    return {};
}

TEST_P(ContactsFailedReadSweepTest, AFailedReadIsToldKeepsWhatWasReadAndSendsNoKeyNotRead)
{
    const Shard &shard = GetParam();
    const QString read = readOf(shard.flow);
    const QString load = shard.reload ? u"reload"_s : u"first load"_s;
    failer.capture(true);
    const SweepRun good = sweep(shard.flow, shard.reload, [] {});
    failer.capture(false);
    const QStringList unstable = volatileKeys(good, sweep(shard.flow, shard.reload, [] {}));
    if (qEnvironmentVariableIntValue("VARNO_FAILED_READ_SWEEP_DEBUG") == 1)
        std::cout << "  good sends " << sentBy(good).join(u", "_s).toStdString() << "\n  not compared "
                  << unstable.join(u", "_s).toStdString() << '\n';
    ASSERT_TRUE(failer.captured().contains(read)) << failer.captured().join(u", "_s).toStdString();
    // The good run sends whom it talks to, and shows whom it lists: otherwise nothing is compared.
    ASSERT_FALSE(sentBy(good).isEmpty());
    if (shard.flow == Flow::ContactPane || shard.flow == Flow::MemberPicker) {
        ASSERT_FALSE(good.shown.isEmpty());
    }
    for (const Step &s : good.steps)
        EXPECT_TRUE(s.told.isEmpty()) << s.name.toStdString() << ": " << s.told.join(u" / "_s).toStdString();

    QStringList rows;
    QStringList failures;
    for (const Variant &variant : variantsOf(failer.capturedReply(read), !shard.reload)) {
        const SweepRun failed = sweep(shard.flow, shard.reload, [&] { failer.arm(read, variant); });
        const QString row = read + u" | "_s + load + u" | "_s + variant.describe() + u" | "_s;
        if (failed.failedAt < 0) {
            failures << row + u"the read was not made"_s;
            continue;
        }
        const QString fault = verdict(shard.flow, shard.reload, variant, good, unstable, failed);
        QStringList told;
        for (const Step &s : failed.steps)
            told += s.told;
        rows << row + (told.isEmpty() ? u"silent"_s : told.join(u" / "_s)) + u" | "_s
                    + (fault.isEmpty() ? u"ok"_s : QString(u"FAILS: "_s + fault));
        if (!fault.isEmpty())
            failures << row + fault;
    }
    QString printed;
    QTextStream out(&printed);
    out << "read | load | variant | told | verdict\n";
    for (const QString &line : std::as_const(rows))
        out << line << '\n';
    out.flush();
    std::cout << printed.toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failures:\n" << failures.join(u'\n').toStdString();
}

// What the user meets when one of these reads fails, with real input.
class ContactsReadTest : public ContactsFailedReadSweepTest
{
protected:
    // The read answered again (disarming takes the demo's answers with it): what the windows show
    // stays as it is.
    void restore()
    {
        failer.disarm();
        DemoPlatform::install(server);
        relogin();
    }
    QList<FakeRequest> sent(const QString &business, const QString &line) const
    {
        QList<FakeRequest> found;
        for (const FakeRequest &r : server.requests(FakeRoute::business(business)))
            if (line.isEmpty() || r.paramsLines.contains(line))
                found << r;
        return found;
    }
};

const QString ContactsNotRead = u"联系人列表读取失败，请稍后再试。"_s;

TEST_F(ContactsReadTest, AContactPaneThatCannotBeReadAgainSaysSoAndKeepsItsList)
{
    using FakeReplyShapes::Kind;
    fresh();
    AnsweringBoxes told;
    clickCommand(u"OA平台"_s, u"PompoVellik"_s, u"内部沟通"_s);
    ASSERT_TRUE(window->grdContacts->isVisible());
    const QStringList listed = namesIn(window->grdContacts);
    ASSERT_TRUE(listed.contains(u"王芳"_s)) << listed.join(u", "_s).toStdString();
    EXPECT_TRUE(told.texts.isEmpty());
    const struct
    {
        const char *name;
        Variant variant;
    } cases[] = {
        {"refused", {Failure::Refusal, {}}},
        {"people without their key", {Failure::Shape, {Kind::NullField, u"Dataset0"_s, u"USERGUID"_s}}},
        {"groups without their key", {Failure::Shape, {Kind::NullField, u"Dataset1"_s, u"CorpID"_s}}},
        {"no groups", {Failure::Shape, {Kind::MissingTable, u"Dataset1"_s, {}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        failer.arm(u"ChatDoMYclNew/1"_s, c.variant);
        clickCommand(u"OA平台"_s, u"PompoVellik"_s, u"内部沟通"_s);
        EXPECT_EQ(failer.failedCount(), 1);
        EXPECT_EQ(told.texts, QStringList{ContactsNotRead});
        EXPECT_TRUE(window->grdContacts->isVisible());
        EXPECT_EQ(namesIn(window->grdContacts), listed);
        restore();
        told.texts.clear();
    }
    // What is kept is what was read: the first person opens a conversation with that person.
    const QString first = window->kbmtblUserList->row(0).value(u"USERGUID"_s).toString();
    ASSERT_FALSE(first.isEmpty());
    openFirstContact();
    ASSERT_EQ(sent(u"VLK_Check"_s, {}).size(), 1);
    EXPECT_TRUE(sent(u"VLK_Check"_s, {}).first().paramsLines.contains(u"Chatto="_s + first));
    EXPECT_TRUE(told.texts.isEmpty());
}

TEST_F(ContactsReadTest, TheMemberPickerDoesNotOpenOnAListThatCouldNotBeRead)
{
    using FakeReplyShapes::Kind;
    fresh();
    client->Chat(DemoSalesGroupChat, dmRemoteAccess->CorpGUID, {}, {}, 1, 1, DemoSalesGroup, {});
    ASSERT_EQ(pages().Pagecount(), 1);
    AnsweringBoxes told;
    const struct
    {
        const char *name;
        Variant variant;
    } cases[] = {
        {"refused", {Failure::Refusal, {}}},
        {"connection lost", {Failure::Transport, {}}},
        {"colleagues without their key", {Failure::Shape, {Kind::NullField, u"Dataset0"_s, u"USERGUID"_s}}},
        {"no groups", {Failure::Shape, {Kind::MissingTable, u"Dataset1"_s, {}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        failer.arm(u"ChatDoMYclNew/2"_s, c.variant);
        current.picker = false;
        invite();
        EXPECT_GE(failer.failedCount(), 1);
        EXPECT_EQ(told.texts, QStringList{ContactsNotRead});
        EXPECT_FALSE(current.picker) << "nothing to confirm that was not read";
        EXPECT_TRUE(sent(u"VLK_ReGetUser"_s, u"ADDTYPE=2"_s).isEmpty());
        EXPECT_EQ(pages().Pagecount(), 1);
        restore();
        told.texts.clear();
    }
    // Read again, the picker shows the colleagues with the present members ticked and "添加"
    // sends them.
    invite();
    EXPECT_TRUE(current.picker);
    EXPECT_TRUE(current.shown.contains(u"王芳"_s)) << current.shown.join(u", "_s).toStdString();
    EXPECT_TRUE(told.texts.isEmpty());
    const QList<FakeRequest> added = sent(u"VLK_ReGetUser"_s, u"ADDTYPE=2"_s);
    ASSERT_EQ(added.size(), 1);
    EXPECT_FALSE(added.first().paramsLines.contains(u"DESuserguidCount=0"_s));
}

TEST_F(ContactsReadTest, AServiceConversationOpensOnlyWithAStaffMemberRead)
{
    using FakeReplyShapes::Kind;
    fresh();
    AnsweringBoxes told;
    const QString defaultStaff = QString::fromUtf16(TFrmMain::DefaultServiceStaff);
    const struct
    {
        const char *name;
        QString command;
        QString read;
        Variant variant;
        QStringList told;
        QString staff; // the staff member the conversation is opened with; empty: none is opened
    } cases[] = {
        {"refused",
         u"企业专属客服"_s,
         u"VLK_GetZSKF/1"_s,
         {Failure::Refusal, {}},
         {u"客服人员读取失败，请稍后再试。"_s},
         {}},
        {"without the key",
         u"投诉与建议"_s,
         u"VLK_GetZSKF/2"_s,
         {Failure::Shape, {Kind::NullField, u"Dataset0"_s, u"SievID"_s}},
         {u"客服人员读取失败，请稍后再试。"_s},
         {}},
        // The server names nobody: the platform's default staff member, as the steps say.
        {"nobody named",
         u"企业专属客服"_s,
         u"VLK_GetZSKF/1"_s,
         {Failure::Shape, {Kind::EmptyTable, u"Dataset0"_s, {}}},
         {},
         defaultStaff},
        {"read", u"投诉与建议"_s, {}, {}, {}, u"D47A1C05-3E92-4B6F-A8D0-5F1B2C9E7A36"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.read.isEmpty())
            failer.arm(c.read, c.variant);
        server.clearRequests();
        clickCommand(u"售后平台"_s, u"服务支持"_s, c.command);
        EXPECT_EQ(told.texts, c.told);
        const QList<FakeRequest> checks = sent(u"VLK_Check"_s, {});
        if (c.staff.isEmpty()) {
            EXPECT_TRUE(checks.isEmpty());
            EXPECT_TRUE(sent(u"VLK_NewChat"_s, {}).isEmpty());
            EXPECT_EQ(pages().Pagecount(), 0);
        } else {
            ASSERT_EQ(checks.size(), 1);
            EXPECT_TRUE(checks.first().paramsLines.contains(u"Chatto="_s + c.staff));
        }
        restore();
        told.texts.clear();
        while (pages().Pagecount() > 0)
            delete pages().Getpage(0);
    }
}

QList<Shard> Shards()
{
    QList<Shard> shards;
    for (const Flow flow : {Flow::ContactPane, Flow::MemberPicker, Flow::Service, Flow::Complaint})
        for (const bool reload : {false, true})
            shards.append({flow, reload});
    return shards;
}

std::string shardName(const ::testing::TestParamInfo<Shard> &info)
{
    static const char *const names[] = {"contacts", "picker", "service", "complaint"};
    return std::string(names[int(info.param.flow)]) + (info.param.reload ? "_reload" : "_first");
}

INSTANTIATE_TEST_SUITE_P(Contacts, ContactsFailedReadSweepTest, ::testing::ValuesIn(Shards()), shardName);

} // namespace
