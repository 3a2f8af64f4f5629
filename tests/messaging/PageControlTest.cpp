// Conversation pages: found by key, opened in front or behind, captions, members, the calls a
// page raises and the side pages' loading.

#include "ChatFixture.h"

#include "messaging/MessagingRecords.h"
#include "platform/memtable/MemTable.h"

#include "controls/TQvSpeedButton.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// A message from another user with a fixed time. Only the text differs from call to call.
TMsgData message(const QString &text)
{
    TMsgData m;
    m.SenderID = u"U-OTHER"_s;
    m.SenderName = u"王经理"_s;
    m.CorpShortName = u"宏达汽配"_s;
    m.Content = text;
    m.Credate = QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3));
    return m;
}

TInitSheetData incoming(const QString &chatCorpID, const QString &text, int initType = 0)
{
    TInitSheetData init;
    init.AddType = 1;
    init.InitType = initType;
    init.NeedOpenData = true;
    init.ChatID = chatCorpID;
    init.MsgData = message(text);
    return init;
}

} // namespace

TEST_F(ChatFixture, OpeningSendsTheConversationLinesAndBuildsThePage)
{
    TChatData chat;
    chat.ChatID = u"CHAT-1"_s;
    chat.ChatType = 2;
    chat.Level = 2;
    chat.OrderCaption = u"XJ001"_s;
    chat.DestCorpID = u"CORP-OTHER"_s;
    chat.AddUserCorpID = u"CORP-ME"_s;
    chat.DestUserIDs = {u"U-1"_s, u"U-2"_s};
    // Answers VLK_NewChat with the default conversation, whose tables give both sides' members and
    // entries.
    answer(u"VLK_NewChat"_s, ConversationReply().value());
    TInitSheetData init;
    init.InitType = 1;
    init.NeedOpenData = true;
    // There is no page for this chat yet, so Newpage raises VLK_NewChat and builds the page from
    // the reply.
    Trztabsheet *page = control->Newpage(init, chat);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(businesses(), QStringList{u"VLK_NewChat"_s});
    const RaisedCall call = last(u"VLK_NewChat"_s);
    // The raised call names the new page as its sender.
    EXPECT_EQ(call.sender, page);
    // After ResultDataset=1, each destination user adds a DESUserGuid line numbered from 0.
    // DESUserCount gives how many such lines follow.
    EXPECT_EQ(call.lines, (QStringList{u"chattype=2"_s, u"Lever=2"_s, u"ChatGUID=CHAT-1"_s, u"OrderCaption=XJ001"_s,
                                       u"CropGUID=CORP-ME"_s, u"DESCropGUID=CORP-OTHER"_s, u"addUserCropGUID=CORP-ME"_s,
                                       u"MYUserGuid=U-ME"_s, u"UserLever=1"_s, u"DESUserCount=2"_s,
                                       u"ResultDataset=1"_s, u"DESUserGuid0=U-1"_s, u"DESUserGuid1=U-2"_s}));
    EXPECT_EQ(control->Activepage(), page);
    // Side pages: members, document (tab hidden), shared files, history; the members page in front.
    ASSERT_NE(page->FPagectlinfo, nullptr);
    // Each page holds its own control of four side pages.
    ASSERT_EQ(page->FPagectlinfo->Pagecount(), 4);
    QStringList captions;
    for (int i = 0; i < 4; ++i)
        captions << page->FPagectlinfo->Getpage(i)->Caption();
    EXPECT_EQ(captions, (QStringList{u"参与人员"_s, u"单据信息"_s, u"共享文件"_s, u"消息记录"_s}));
    // The document page exists, but its tab is hidden.
    EXPECT_FALSE(page->FPagectlinfo->Getpage(1)->Tabvisible());
    EXPECT_EQ(page->FPagectlinfo->Activepage(), page->FPagectlinfo->Getpage(0));
    // Members of both sides arrived in the members page's tables.
    Trztabsheet *members = page->Sidepage(0);
    // Table a holds the other side's members and table b holds the own side's, one each in the
    // default reply.
    EXPECT_EQ(members->FGropkbmtablea->recordCount(), 1);
    EXPECT_EQ(members->FGropkbmtableb->recordCount(), 1);
    EXPECT_EQ(members->FGroplbshortnameb->text(), u"我方公司"_s);
    EXPECT_EQ(page->Fcropinfob.ChatTopicID, u"B-ITEM"_s);
    EXPECT_EQ(page->Fcropinfoa.ChatTopicID, u"A-ITEM"_s);
    // A member band asks for that member's card.
    members->Showmembercard(u"U-OTHER"_s);
    EXPECT_EQ(last(u"VLK_GetUserInfo"_s).lines, (QStringList{u"MyUserGuid=U-OTHER"_s, u"ResultDataset=1"_s}));
}

TEST_F(ChatFixture, CaptionsByTopicAndKind)
{
    struct Case
    {
        int level;
        int chatType;
        const char16_t *caption;
        const char16_t *label; // caption bar
        const char16_t *tab;
        bool leaveShown;
    };
    // Examples: level 2, type 2 gives "正在报价:" + short name + caption in the caption bar, and the
    // tab leaves out the caption. Level 12 has no prefix, so the bar reads short name + caption.
    // Level 0, type 0 names the other person in both places and hides the leave button.
    const Case cases[] = {
        {2, 2, u"XJ001", u"正在报价:宏达汽配XJ001", u"正在报价:宏达汽配", true},
        {1, 1, u"采购部群", u"内部群聊:采购部群", u"采购部群", true},
        {10, 2, u"", u"专属客服:宏达汽配", u"专属客服:宏达汽配", true},
        {12, 2, u"CG01", u"宏达汽配CG01", u"宏达汽配", true},
        {13, 1, u"", u"", u"宏达汽配", true},
        {0, 0, u"", u"张三", u"张三", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        ConversationReply reply;
        reply.level = c.level;
        reply.caption = QString::fromUtf16(c.caption);
        // A new key for each case, so each open builds a new page instead of finding the page of
        // the case before.
        reply.chatCorpID = Messaging::NewGuidText();
        // In the type-0 case, the name shown is the member who is not U-ME.
        reply.ownMembers = {{u"U-ME"_s, u"我"_s}, {u"U-ZHANG"_s, u"张三"_s}};
        Trztabsheet *page = open(reply, c.chatType);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->FLbcropshortname->text(), QString::fromUtf16(c.label));
        EXPECT_EQ(page->Caption(), QString::fromUtf16(c.tab));
        EXPECT_EQ(page->ChartPanel->FOutbtn->isVisibleTo(page), c.leaveShown);
        // The members page uses its own-side layout only for chat types 0 and 1.
        EXPECT_EQ(page->Sidepage(0)->Ownsidelayout(), c.chatType < 2);
    }
}

// Leaving names the own side's entry: without one read there is nothing to leave with.
TEST_F(ChatFixture, LeavingIsOfferedOnlyWithTheOwnSidesEntry)
{
    for (const QString &ownItem : {u"B-ITEM"_s, QString()}) {
        SCOPED_TRACE(ownItem.toStdString());
        ConversationReply reply;
        reply.chatCorpID = Messaging::NewGuidText();
        // An empty ownItem stands for a reply with no own-side entry.
        reply.ownItem = ownItem;
        Trztabsheet *page = open(reply, 2);
        ASSERT_NE(page, nullptr);
        // The leave button is enabled only when the own side's entry was read.
        EXPECT_EQ(page->ChartPanel->FOutbtn->isEnabled(), !ownItem.isEmpty());
    }
}

TEST_F(ChatFixture, PrefixesOfTopics)
{
    // Levels 5, 12 and 13, and unknown levels such as -1, have no prefix.
    const QMap<int, QString> prefixes{{0, u"独立沟通:"_s},  {1, u"内部群聊:"_s},  {2, u"正在报价:"_s},
                                      {3, u"完成报价:"_s},  {4, u"售后服务:"_s},  {9, u"投诉与建议:"_s},
                                      {10, u"专属客服:"_s}, {11, u"询价沟通:"_s}, {5, QString()},
                                      {12, QString()},      {13, QString()},      {-1, QString()}};
    for (auto it = prefixes.begin(); it != prefixes.end(); ++it)
        EXPECT_EQ(Messaging::TopicPrefix(it.key()), it.value()) << it.key();
}

TEST_F(ChatFixture, OnePagePerConversation)
{
    ConversationReply first;
    Trztabsheet *a = open(first, 2);
    ASSERT_NE(a, nullptr);
    calls.clear();

    struct Case
    {
        const char *name;
        bool activeFirst;
        int initType;
        QStringList users;
        bool marked;
        QStringList sent;
    };
    ConversationReply second;
    second.chatCorpID = u"99999999-2222-3333-4444-555555555555"_s;
    // The third argument 0 opens the page behind the first. The new page is marked, and the first
    // stays active.
    Trztabsheet *b = open(second, 2, 0); // opened behind the first
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Msghint());
    EXPECT_EQ(control->Activepage(), a);
    calls.clear();

    // A message for the active page is appended without mark or request.
    EXPECT_EQ(control->Newpage(incoming(first.chatCorpID.toLower(), u"在吗"_s), TChatData()), a);
    EXPECT_FALSE(a->Msghint());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(a->ChartPanel->FMsgShow->toPlainText().contains(u"在吗"_s));
    // For a page behind: its tab is marked, the active page stays.
    b->SetMsghint(false);
    EXPECT_EQ(control->Newpage(incoming(second.chatCorpID, u"报价好了"_s), TChatData()), b);
    EXPECT_TRUE(b->Msghint());
    EXPECT_EQ(control->Activepage(), a);
    EXPECT_TRUE(calls.isEmpty());
    // Opening it again brings it to the front and reloads its members with the first user only.
    answer(u"VLK_ReGetUser"_s, replyWith({textTable({u"userCaption"_s}, {}), textTable({u"userCaption"_s}, {})}));
    TChatData chat;
    chat.DestUserIDs = {u"U-7"_s, u"U-8"_s};
    // InitType 1 brings the page to the front, clears its mark and sends only the first of the two
    // users (DESuserguidCount=1).
    EXPECT_EQ(control->Newpage(incoming(second.chatCorpID, QString(), 1), chat), b);
    EXPECT_EQ(control->Activepage(), b);
    EXPECT_FALSE(b->Msghint());
    EXPECT_EQ(last(u"VLK_ReGetUser"_s).lines,
              (QStringList{u"ChatCropItemGUIDB=B-ITEM"_s, u"ChatCropItemGUIDA=A-ITEM"_s, u"DESuserguidCount=1"_s,
                           u"ADDTYPE=1"_s, u"ResultDataset=1"_s, u"DESuserguid0=U-7"_s}));
    // Adding members sends them all.
    EXPECT_EQ(control->Newpage(incoming(second.chatCorpID, QString(), 2), chat), b);
    EXPECT_EQ(last(u"VLK_ReGetUser"_s).lines,
              (QStringList{u"ChatCropItemGUIDB=B-ITEM"_s, u"ChatCropItemGUIDA=A-ITEM"_s, u"DESuserguidCount=2"_s,
                           u"ADDTYPE=2"_s, u"ResultDataset=1"_s, u"DESuserguid0=U-7"_s, u"DESuserguid1=U-8"_s}));
    EXPECT_EQ(control->Pagecount(), 2);
    // calls was cleared after the pages were opened, so finding the pages raised no new
    // VLK_NewChat.
    EXPECT_FALSE(businesses().contains(u"VLK_NewChat"_s));
}

TEST_F(ChatFixture, FailedLoadsLeaveNoPageAndEmptyKeysNeverMatch)
{
    // A conversation that does not load leaves no page behind, and no refusal.
    const struct
    {
        const char *name;
        bool answered;
        bool result;
        bool loggedIn;
    } failures[] = {
        {"call failed", false, true, true}, {"refused call", true, false, true}, {"logged off", true, true, false}};
    for (const auto &failure : failures) {
        SCOPED_TRACE(failure.name);
        // Clears the previous round's answer, so the first case really has none.
        answers.remove(u"VLK_NewChat"_s);
        if (failure.answered)
            answer(u"VLK_NewChat"_s, ConversationReply().value());
        // The return value of the raised call for this business.
        results[u"VLK_NewChat"_s] = failure.result;
        me.UserLogin = failure.loggedIn;
        EXPECT_EQ(control->Newpage(incoming(ConversationReply().chatCorpID, u"你好"_s, 1), TChatData()), nullptr);
        EXPECT_EQ(control->Pagecount(), 0);
        EXPECT_TRUE(control->Lastloadfailed());
        EXPECT_EQ(control->Lastrefusal(), 0);
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
    // Restores a normal call result and the logged-in state for the keyless case below.
    results.remove(u"VLK_NewChat"_s);
    me.UserLogin = true;

    // A conversation that came without its key is one that could not be loaded: a page of it
    // would send with no key, and every message with an empty key would land there.
    ConversationReply keyless;
    // The reply comes without its chat-company key. This is treated as a failed load, and no page
    // is made.
    keyless.chatCorpID.clear();
    answer(u"VLK_NewChat"_s, keyless.value());
    EXPECT_EQ(control->Newpage(incoming(QString(), u"群消息"_s, 1), TChatData()), nullptr);
    EXPECT_TRUE(control->Lastloadfailed());
    EXPECT_EQ(control->Pagecount(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Two empty keys never match, so messages with no key cannot be routed to any page.
    EXPECT_FALSE(Messaging::SameChatKey(QString(), QString()));
    EXPECT_TRUE(Messaging::SameChatKey(u"abc"_s, u"ABC"_s));
}

TEST_F(ChatFixture, RefusedConversationsGoAway)
{
    struct Case
    {
        int refusal;
        const char16_t *text;
    };
    for (const Case c : {Case{1, u"您没有权限进入此沟通话题"}, Case{2, u"此询价沟通话题已经过期!"}}) {
        SCOPED_TRACE(c.refusal);
        boxes.clear();
        // The previous round hid the window along with its last page, so it is shown again to test
        // that again.
        window->show();
        ConversationReply reply;
        reply.refusal = c.refusal;
        // A refusal in the reply gives no page, and the refusal's own message appears.
        EXPECT_EQ(open(reply, 2), nullptr);
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf16(c.text)});
        EXPECT_EQ(control->Pagecount(), 0);
        EXPECT_FALSE(window->isVisible()); // the last page took the window with it
    }
    // With another page open the window stays.
    window->show();
    ASSERT_NE(open(ConversationReply(), 2), nullptr);
    ConversationReply expired;
    expired.refusal = 2;
    expired.chatCorpID = Messaging::NewGuidText();
    // A new key, so the expired reply is not matched to the page already open.
    EXPECT_EQ(open(expired, 2), nullptr);
    EXPECT_EQ(control->Pagecount(), 1);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ChatFixture, EachCallHasItsOwnResult)
{
    Trztabsheet *page = open(ConversationReply(), 2);
    ASSERT_NE(page, nullptr);
    // While one page's call waits for its answer, another call runs and fails.
    TCheckData nested{u"x"_s, u"y"_s};
    // VLK_Check fails. Every other call succeeds and, while still inside the call, runs a
    // VLK_Check.
    control->Onopendata = [&](Trztabsheet *, TOpenData &info, const QStringList &, RemoteValue &reply) {
        if (info.Business == u"VLK_Check"_s) {
            info.Result = false;
            return;
        }
        info.Result = true;
        reply = replyWith({});
        nested = control->Vlk_check(TChatData());
    };
    RemoteValue reply;
    // The outer call returns its own success, even though the nested call it ran failed.
    EXPECT_TRUE(control->Opendatacall(page, u"VLK_ReGetUser"_s, {}, reply));
    EXPECT_TRUE(nested.CorpAID.isEmpty());
}

TEST_F(ChatFixture, ConversationCheck)
{
    TChatData chat;
    chat.ChatID = u"REQ"_s;
    chat.DestCorpID = u"CORP-OTHER"_s;
    chat.Order = u"ORDER-1"_s;
    chat.Level = 2;
    chat.ChatType = 2;
    // The check's reply has the two columns but no row.
    answer(u"VLK_Check"_s, replyWith({textTable({u"ChatGUID"_s, u"ChatCropGUID"_s}, {})}));
    // With no row, CorpAID falls back to the ChatID sent ("REQ") and CorpBID stays empty.
    TCheckData answer1 = control->Vlk_check(chat);
    EXPECT_EQ(answer1.CorpAID, u"REQ"_s);
    EXPECT_TRUE(answer1.CorpBID.isEmpty());
    EXPECT_EQ(last(u"VLK_Check"_s).lines,
              (QStringList{u"ChatMe=U-ME"_s, u"CropGUID=CORP-ME"_s, u"DESCropGUID=CORP-OTHER"_s, u"Order=ORDER-1"_s,
                           u"Lever=2"_s, u"Chattype=2"_s, u"ChatGUID=REQ"_s, u"ResultDataset=1"_s}));
    // A destination user adds a Chatto line after ResultDataset.
    chat.DestUserIDs = {u"U-9"_s};
    answer(u"VLK_Check"_s, replyWith({textTable({u"ChatGUID"_s, u"ChatCropGUID"_s}, {{u"C1"_s, u"CC1"_s}})}));
    const TCheckData answer2 = control->Vlk_check(chat);
    EXPECT_EQ(answer2.CorpAID, u"C1"_s);
    EXPECT_EQ(answer2.CorpBID, u"CC1"_s);
    EXPECT_EQ(last(u"VLK_Check"_s).lines.last(), u"Chatto=U-9"_s);
    // The session state is read at each call: logged off, nothing is sent.
    me.UserLogin = false;
    calls.clear();
    EXPECT_TRUE(control->Vlk_check(chat).CorpAID.isEmpty());
    EXPECT_TRUE(calls.isEmpty());
}

namespace {

// The main window's contact list: a person and a conversation under one group.
const QStringList ListFields{u"DepID"_s,    u"USERTYPE"_s, u"state"_s, u"USERGUID"_s, u"SHOWNAME"_s,    u"Name"_s,
                             u"ChatGUID"_s, u"CropGUID"_s, u"lever"_s, u"Chattype"_s, u"ChatCropGUID"_s};
// Row 0 is a person (USERTYPE 1) with a user key. Row 1 is a conversation (USERTYPE 2) with a chat
// key and no user key. Both are in group D-1.
const QList<QStringList> ListRows{
    {u"D-1"_s, u"1"_s, u"1"_s, u"U-1"_s, u"张三"_s, u"张三"_s, {}, {}, {}, {}, {}},
    {u"D-1"_s, u"2"_s, u"0"_s, {}, u"询价"_s, u"询价"_s, u"C-1"_s, u"CORP-B"_s, u"11"_s, u"2"_s, u"CB-1"_s}};

} // namespace

TEST_F(ChatFixture, ContactListNeedsContactsAndGroups)
{
    MemTable contacts, groups;
    // The first table holds the contacts, the second the groups, keyed by CorpID.
    answer(u"ChatDoMYclNew"_s, replyWith({textTable(ListFields, ListRows),
                                          textTable({u"CorpID"_s, u"Name"_s}, {{u"D-1"_s, u"销售部"_s}})}));
    // Kind "1" reads ListFields. Success returns true and fills both tables.
    EXPECT_TRUE(control->Openuserdata(contacts, groups, u"1"_s));
    EXPECT_FALSE(control->Lastuserdatafailed());
    // DataAction comes after ResultDataset and carries the kind passed in.
    EXPECT_EQ(last(u"ChatDoMYclNew"_s).lines,
              (QStringList{u"ChatCorpGUID=CORP-ME"_s, u"ResultDataset=1"_s, u"DataAction=1"_s}));
    EXPECT_EQ(contacts.recordCount(), 2);
    EXPECT_EQ(groups.recordCount(), 1);
    // No groups: nothing is filled, and nothing failed.
    answer(u"ChatDoMYclNew"_s, replyWith({textTable({u"DepID"_s, u"Name"_s, u"ShowName"_s, u"USERGUID"_s, u"state"_s},
                                                    {{u"D-1"_s, u"李四"_s, {}, u"U-2"_s, u"1"_s}}),
                                          textTable({u"DocEntry"_s, u"Name"_s}, {})}));
    // Kind "2" with an empty groups table returns false without counting as a failure. Both tables
    // keep what the first read put there.
    EXPECT_FALSE(control->Openuserdata(contacts, groups, u"2"_s));
    EXPECT_FALSE(control->Lastuserdatafailed());
    EXPECT_EQ(contacts.recordCount(), 2);
    EXPECT_EQ(groups.recordCount(), 1);
}

TEST_F(ChatFixture, AContactListWithoutTheFieldsOrKeysItsListsReadIsAFailedRead)
{
    // Copies the rows with one cell emptied. Column 0 is DepID (the group), 3 is USERGUID and 6 is
    // ChatGUID.
    const auto without = [](int row, int column) {
        QList<QStringList> rows = ListRows;
        rows[row][column].clear();
        return rows;
    };
    QStringList noState = ListFields;
    noState.removeOne(u"state"_s);
    QList<QStringList> stateless = ListRows;
    for (QStringList &row : stateless)
        row.removeAt(2);
    QList<QStringList> unknownKind = ListRows;
    // USERTYPE 3 is neither a person (1) nor a conversation (2).
    unknownKind[1][1] = u"3"_s;
    const struct
    {
        const char *name;
        RemoteValue reply;
    } cases[] = {
        {"no state",
         replyWith({textTable(noState, stateless), textTable({u"CorpID"_s, u"Name"_s}, {{u"D-1"_s, u"销售部"_s}})})},
        {"a person without its key", replyWith({textTable(ListFields, without(0, 3)),
                                                textTable({u"CorpID"_s, u"Name"_s}, {{u"D-1"_s, u"销售部"_s}})})},
        {"a conversation without its key", replyWith({textTable(ListFields, without(1, 6)),
                                                      textTable({u"CorpID"_s, u"Name"_s}, {{u"D-1"_s, u"销售部"_s}})})},
        {"a contact without its group", replyWith({textTable(ListFields, without(0, 0)),
                                                   textTable({u"CorpID"_s, u"Name"_s}, {{u"D-1"_s, u"销售部"_s}})})},
        {"a contact neither person nor conversation",
         replyWith(
             {textTable(ListFields, unknownKind), textTable({u"CorpID"_s, u"Name"_s}, {{u"D-1"_s, u"销售部"_s}})})},
        {"a group without its key",
         replyWith({textTable(ListFields, ListRows), textTable({u"CorpID"_s, u"Name"_s}, {{QString(), u"销售部"_s}})})},
        {"no groups table", replyWith({textTable(ListFields, ListRows)})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemTable contacts, groups;
        // The groups table starts with one row, KEPT. A failed read must leave it unchanged.
        groups.defineFields({MemField{u"CorpID"_s, FieldType::Text, 36}});
        groups.appendRecord({u"KEPT"_s});
        answer(u"ChatDoMYclNew"_s, c.reply);
        EXPECT_FALSE(control->Openuserdata(contacts, groups, u"1"_s));
        EXPECT_TRUE(control->Lastuserdatafailed());
        ASSERT_EQ(groups.recordCount(), 1);
        EXPECT_EQ(groups.row(0).asString(0), u"KEPT"_s);
    }
    // The member picker reads other fields: its colleagues need their user key.
    answer(u"ChatDoMYclNew"_s, replyWith({textTable({u"DepID"_s, u"Name"_s, u"ShowName"_s, u"USERGUID"_s, u"state"_s},
                                                    {{u"D-1"_s, u"李四"_s, {}, {}, u"1"_s}}),
                                          textTable({u"DocEntry"_s, u"Name"_s}, {{u"D-1"_s, u"销售部"_s}})}));
    MemTable contacts, groups;
    EXPECT_FALSE(control->Openuserdata(contacts, groups, u"2"_s));
    EXPECT_TRUE(control->Lastuserdatafailed());
    // The failed read adds no contacts.
    EXPECT_EQ(contacts.recordCount(), 0);
}

TEST_F(ChatFixture, SidePagesLoadOnFirstActivation)
{
    // A single shared file, answered to every page that asks.
    answer(u"VLK_FileList"_s,
           replyWith({textTable({u"DataRowID"_s, u"GTfileName"_s, u"GTfileguid"_s, u"showname"_s, u"SendManGUID"_s},
                                {{u"7"_s, u"报价单.xlsx"_s, u"F-1"_s, u"小李"_s, u"U-ME"_s}})}));
    ConversationReply front;
    // The third argument opens a in front (1) and b behind (0).
    Trztabsheet *a = open(front, 2, 1);
    ConversationReply behind;
    behind.chatCorpID = u"99999999-2222-3333-4444-555555555555"_s;
    Trztabsheet *b = open(behind, 2, 0);
    ASSERT_TRUE(a && b);
    // Building the side pages loads none of them.
    EXPECT_FALSE(businesses().contains(u"VLK_FileList"_s)); // building loads nothing
    for (Trztabsheet *page : {a, b}) {
        SCOPED_TRACE(page == a ? "front" : "background");
        // The page is activated first, so each round tests loading from a page brought to the
        // front, whether it was opened in front or behind.
        control->SetActivepage(page);
        calls.clear();
        // Activating the shared-files page (index 2) for the first time raises VLK_FileList, and
        // only that.
        page->FPagectlinfo->SetActivepage(page->Sidepage(2));
        ASSERT_EQ(businesses(), QStringList{u"VLK_FileList"_s});
        EXPECT_EQ(last(u"VLK_FileList"_s).lines,
                  (QStringList{u"MyUserGUID=U-ME"_s, u"ChatCropGUID="_s + page->Fcropinfoa.ChatCorpID,
                               u"ResultDataset=1"_s}));
        EXPECT_EQ(page->Sidepage(2)->FSharelistkbmtable->recordCount(), 1);
        // The history button shows the history page, which asks for its page count.
        answer(u"VLK_ChatMsgListNew"_s, replyWith({textTable({u"CountNum"_s}, {{u"120"_s}})}));
        // A click inside the history button switches to the history side page (index 3).
        QTest::mouseClick(page->ChartPanel->FQrybtn, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(page->FPagectlinfo->Activepage(), page->Sidepage(3));
        // The count, then the last (newest) page.
        QStringList actions;
        for (const RaisedCall &call : calls)
            if (call.business == u"VLK_ChatMsgListNew"_s)
                actions << call.lines.first();
        // First the count (DataAction=1), then a page (DataAction=2).
        EXPECT_EQ(actions, (QStringList{u"DataAction=1"_s, u"DataAction=2"_s}));
        // A count of 120 gives 3 pages.
        EXPECT_EQ(page->Sidepage(3)->Ftotalpage, 3);
    }
}

TEST_F(ChatFixture, ClosingMovingAndIndexes)
{
    QList<Trztabsheet *> pages;
    for (int i = 0; i < 3; ++i) {
        ConversationReply reply;
        reply.chatCorpID = Messaging::NewGuidText();
        reply.shortName = u"公司"_s + QString::number(i);
        pages << open(reply, 2);
    }
    // The page opened last is the active one.
    EXPECT_EQ(control->Activepage(), pages[2]);
    // With three pages the valid indexes are 0 to 2, so 3 throws.
    EXPECT_THROW(pages[0]->SetPageindex(3), Erztabcontrolerror);
    try {
        pages[0]->SetPageindex(5);
    } catch (const Erztabcontrolerror &e) {
        EXPECT_EQ(e.text(), u"5 is an invalid PageIndex value. PageIndex must be between 0 and 2"_s);
    }
    // Hiding a page through SetVisible throws the control's error.
    EXPECT_THROW(pages[0]->SetVisible(false), Erztabcontrolerror);
    // Dragging the active tab onto the first moves its page there.
    const QRect from = control->Tabrect(2);
    const QRect to = control->Tabrect(0);
    // Tabs can be dragged only after this is set.
    control->SetAllowtabdragging(true);
    QTest::mousePress(control, Qt::LeftButton, {}, from.center());
    // The move is sent with the left button held, between the press and the release, so the
    // control sees a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to.center()), QPointF(control->mapToGlobal(to.center())), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &move);
    QTest::mouseRelease(control, Qt::LeftButton, {}, to.center());
    // Dropping on tab 0 moves the page there. The order is now pages[2], pages[0], pages[1].
    EXPECT_EQ(control->Getpage(0), pages[2]);
    EXPECT_EQ(pages[2]->Pageindex(), 0);
    EXPECT_EQ(control->Tab(0).Fcaption, pages[2]->Caption());
    // Closing the active page selects the one before it (or the first); the last closes the window.
    control->SetActivepage(pages[0]); // now at index 1
    // Closing pages[0] selects the page before it, pages[2].
    pages[0]->ChartPanel->FClosebtn->click();
    EXPECT_EQ(control->Pagecount(), 2);
    EXPECT_EQ(control->Activepage(), pages[2]);
    // pages[2] is at index 0 and has no page before it, so the first page, pages[1], is selected.
    control->Closeactivetab();
    EXPECT_EQ(control->Activepage(), pages[1]);
    EXPECT_TRUE(window->isVisible());
    // Closing the last page hides the window.
    control->Closeactivetab();
    EXPECT_EQ(control->Pagecount(), 0);
    EXPECT_FALSE(window->isVisible());
}

TEST(PageControlPaintTest, PageAreaInTheActivePagesColourAndPagesFollowTheControl)
{
    Trzpagecontrol control;
    control.resize(400, 200);
    control.SetTabstyle(Trzcustomtabcontrol::Tsroundcorners);
    control.SetUsegradients(false);
    control.SetShowshadow(false);
    // Colours are given as BGR values. 0x0000FF is red as a QColor (255, 0, 0), and 0x00FF00 is
    // green either way.
    control.SetColor(0xFFFFFF);
    auto *first = new Trztabsheet(&control);
    first->SetCaption(u"甲"_s);
    auto *second = new Trztabsheet(&control);
    second->SetCaption(u"乙"_s);
    control.SetActivepage(second);
    // A colour of the active page's own shows where the page area is open under its tab.
    second->SetColor(0x0000FF);
    // One pixel above the page area, under the active tab's centre.
    const QPoint joint(control.Tabrect(1).center().x(), control.Pagearea().top() - 1);
    // The active page's red shows there, so the page area is open under its tab.
    EXPECT_EQ(control.grab().toImage().pixelColor(joint), QColor(255, 0, 0));
    // Without coloured tabs a new control colour reaches every page.
    control.SetColor(0x00FF00);
    // Without coloured tabs, setting the control's colour sets every page's colour.
    EXPECT_EQ(first->Color(), BgrColor(0x00FF00));
    EXPECT_EQ(second->Color(), BgrColor(0x00FF00));
    EXPECT_EQ(control.grab().toImage().pixelColor(joint), QColor(0, 255, 0));
    // With coloured tabs, a new control colour no longer reaches the pages. second keeps green.
    control.SetUsecoloredtabs(true);
    control.SetColor(0xFF0000);
    EXPECT_EQ(second->Color(), BgrColor(0x00FF00));

    // A page's images reach its tab.
    QPixmap red(10, 10), blue(10, 10);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    // Index 0 is red and index 1 is blue.
    control.SetImages({red, blue});
    first->SetImageindex(0);
    first->SetDisabledindex(1);
    EXPECT_EQ(control.Tab(0).Fimageindex, 0);
    EXPECT_EQ(control.Tab(0).Fdisabledindex, 1);
    const QRect image = control.Tabcontentplacement(0).image;
    ASSERT_EQ(image.size(), QSize(10, 10));
    EXPECT_EQ(control.grab().toImage().pixelColor(image.center()), QColor(Qt::red));
    // A disabled tab draws its disabled image, index 1, which is blue.
    first->SetTabenabled(false);
    EXPECT_EQ(control.grab().toImage().pixelColor(control.Tabcontentplacement(0).image.center()), QColor(Qt::blue));

    // A page paints its own background when its hook handles it, else its gradient from the page colour.
    second->resize(200, 100);
    const QColor start = second->grab().toImage().pixelColor(0, 50); // where the gradient begins
    // The red + (255 - green) + blue sum measures distance from pure green. Up to 3 means the
    // gradient starts at the page's green colour.
    EXPECT_LE(start.red() + (255 - start.green()) + start.blue(), 3) << start.name().toStdString();
    // The hook fills the rect and sets handled, so the page draws no gradient.
    second->Onpaintbackground = [](QPainter &canvas, const QRect &rect, bool &handled) {
        canvas.fillRect(rect, Qt::magenta);
        handled = true;
    };
    EXPECT_EQ(second->grab().toImage().pixelColor(0, 50), QColor(Qt::magenta));
}

TEST(PageControlPaintTest, HideAndShowAllTabs)
{
    Trzpagecontrol control;
    control.resize(400, 200);
    auto *first = new Trztabsheet(&control);
    first->SetCaption(u"甲"_s);
    auto *second = new Trztabsheet(&control);
    second->SetCaption(u"乙"_s);
    control.SetActivepage(second);
    // Every tab is hidden, their rectangles become null, and the active page stays.
    control.Hidealltabs();
    EXPECT_FALSE(first->Tabvisible());
    EXPECT_FALSE(second->Tabvisible());
    EXPECT_TRUE(control.Tabrect(1).isNull());
    EXPECT_EQ(control.Activepage(), second);
    // Showing all tabs makes them visible again and gives them rectangles.
    control.Showalltabs();
    EXPECT_TRUE(first->Tabvisible());
    EXPECT_FALSE(control.Tabrect(1).isNull());

    // A layout tells its owner once the pages sit in the new page area.
    QList<QRect> aligned;
    // The hook records the active page's geometry each time a layout finishes.
    control.Onaligncontrols = [&] { aligned.append(second->geometry()); };
    control.show();
    // The control is exposed first, so the resize below runs a real layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    const int before = control.Pagearea().width();
    aligned.clear();
    // 100 pixels narrower, so the page area shrinks by the same 100.
    control.resize(300, 180);
    ASSERT_FALSE(aligned.isEmpty());
    // The last call saw the page already placed in the new page area.
    EXPECT_EQ(aligned.last(), control.Pagearea());
    EXPECT_EQ(aligned.last().width(), before - 100);
}
