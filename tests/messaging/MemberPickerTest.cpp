// The member picker from a conversation's "邀请成员": present members arrive ticked, the chosen
// list is sent exactly, and closing the picker sends nothing.

#include "ChatFixture.h"

#include "controls/TQvSpeedButton.h"
#include "controls/TqvBand.h"
#include "controls/TqvDBLable.h"
#include "controls/TqvPanelGrid.h"
#include "messaging/TfrmQvSelectUser.h"
#include "platform/memtable/MemTable.h"
#include "support/ModalAnswer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every test here starts with the same two answers: a contact list of two colleagues in group G1,
// and an empty reply to adding members. The two answers give the picker people to show and let an
// add finish without rows.
class MemberPickerTest : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        // The first table holds contacts whose DepID points at a DocEntry of the second table. The
        // state column ("1" for U-WANG, "0" for U-ZHAO) is what the bands later carry as
        // UserData1.
        answer(u"ChatDoMYclNew"_s,
               replyWith({textTable({u"DepID"_s, u"Name"_s, u"ShowName"_s, u"USERGUID"_s, u"state"_s},
                                    {{u"G1"_s, u"王芳"_s, u"wangfang"_s, u"U-WANG"_s, u"1"_s},
                                     {u"G1"_s, u"赵强"_s, u"zhaoqiang"_s, u"U-ZHAO"_s, u"0"_s}}),
                          textTable({u"Name"_s, u"DocEntry"_s}, {{u"本公司同事"_s, u"G1"_s}})}));
        answer(u"VLK_ReGetUser"_s, replyWith({}));
    }

    // Opens a conversation whose own members are the user and U-WANG. So in the picker U-WANG is
    // the present member and U-ZHAO the one not yet in it. The chat type decides whether invite
    // adds in place or first asks about a new group.
    Trztabsheet *openWithMembers(int chatType)
    {
        ConversationReply reply;
        reply.ownMembers = {{u"U-ME"_s, u"我"_s}, {u"U-WANG"_s, u"王芳"_s}};
        return open(reply, chatType);
    }
    // Looks among the bands the picker created, but only those whose CountUserData1 is "3", for an
    // exact, case-sensitive key match. It returns nullptr when no band matches.
    static TqvBand *bandOf(TfrmQvSelectUser &picker, const QString &user)
    {
        for (TqvBand *band : picker.grdUsers->createdBands())
            if (band->CountUserData1 == u"3"_s && band->UserData2 == user)
                return band;
        return nullptr;
    }
    // Calls the add-user button's OnClick handler directly. The picker therefore opens and is
    // answered by the queued modal callback before invite returns.
    void invite(Trztabsheet *page) { page->ChartPanel->FAdduserbtn->events.OnClick(page->ChartPanel->FAdduserbtn); }

    // Each queued callback acts on the next dialog shown, in order; shownCount tells how many
    // appeared.
    ModalAnswer modals;
};

} // namespace

TEST_F(MemberPickerTest, AddingToAGroupSendsExactlyTheTickedMembers)
{
    Trztabsheet *page = openWithMembers(Messaging::ChatTypeGroup);
    ASSERT_NE(page, nullptr);
    // Clears the requests made while opening the conversation, so only those caused by invite are
    // checked.
    calls.clear();
    // Queued before invite because the picker is modal: the callback is the only code that runs
    // while it is open.
    modals.queue([](QDialog &dialog) {
        auto *picker = qobject_cast<TfrmQvSelectUser *>(&dialog);
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->edtCaption->isHidden());
        EXPECT_EQ(picker->lblHint->text(), u"添加成员至当前沟通话题"_s);
        TqvBand *wang = bandOf(*picker, u"U-WANG"_s);
        TqvBand *zhao = bandOf(*picker, u"U-ZHAO"_s);
        ASSERT_TRUE(wang && zhao);
        // Present members arrive ticked; the on-line state shows in the band.
        EXPECT_TRUE(wang->isChecked());
        EXPECT_FALSE(zhao->isChecked());
        EXPECT_EQ(wang->GradientStartColor, BgrColor(0xFFFF));
        EXPECT_EQ(zhao->GradientStartColor, BgrColor(8421504));
        EXPECT_EQ(wang->UserData1, u"1"_s);
        EXPECT_EQ(zhao->UserData1, u"0"_s);
        wang->setChecked(false);
        zhao->setChecked(true);
        picker->btnAdd->click();
    });
    invite(page);
    EXPECT_EQ(modals.shownCount(), 1);
    // The picker fetches the contact list afresh, with DataAction=2 as the last line of the first
    // such request.
    EXPECT_EQ(linesOf(u"ChatDoMYclNew"_s).value(0).last(), u"DataAction=2"_s);
    // Only the ticked contact: the list is made anew and its count is its size.
    EXPECT_EQ(
        linesOf(u"VLK_ReGetUser"_s),
        (QList<QStringList>{{u"ChatCropItemGUIDB=B-ITEM"_s, u"ChatCropItemGUIDA=A-ITEM"_s, u"DESuserguidCount=1"_s,
                             u"ADDTYPE=2"_s, u"ResultDataset=1"_s, u"DESuserguid0=U-ZHAO"_s}}));
    // A group takes new members in place, so no new conversation is asked for.
    EXPECT_TRUE(linesOf(u"VLK_NewChat"_s).isEmpty());
}

TEST_F(MemberPickerTest, ClosingThePickerSendsNothing)
{
    // Both chat types are run, because the one-to-one path asks a question before the picker
    // appears.
    struct Case
    {
        const char *name;
        int chatType;
    };
    for (const Case c : {Case{"group", Messaging::ChatTypeGroup}, Case{"one to one", Messaging::ChatTypeOneToOne}}) {
        SCOPED_TRACE(c.name);
        Trztabsheet *page = openWithMembers(c.chatType);
        ASSERT_NE(page, nullptr);
        // Counted before invite, so a page opened by mistake would show as one more.
        const int pages = control->Pagecount();
        calls.clear();
        // For the group case this Yes is never asked for. The clear at the end of the loop drops
        // it so it cannot answer the next case.
        boxes.queueAnswer(QMessageBox::Yes); // the one-to-one question
        modals.queue([](QDialog &dialog) {
            auto *picker = qobject_cast<TfrmQvSelectUser *>(&dialog);
            ASSERT_NE(picker, nullptr);
            bandOf(*picker, u"U-ZHAO"_s)->setChecked(true);
            picker->btnClose->click();
        });
        invite(page);
        EXPECT_EQ(businesses(), QStringList{u"ChatDoMYclNew"_s});
        EXPECT_EQ(control->Pagecount(), pages);
        // Leaves no queued answer or recorded box for the next case.
        boxes.clear();
    }
}

TEST_F(MemberPickerTest, AOneToOneConversationBecomesAGroupOnlyOnAdd)
{
    Trztabsheet *page = openWithMembers(Messaging::ChatTypeOneToOne);
    ASSERT_NE(page, nullptr);
    calls.clear();
    // No: nothing is asked of the server and no picker shows.
    boxes.queueAnswer(QMessageBox::No);
    invite(page);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(modals.shownCount(), 0);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().caption, u"确认信息"_s);
    EXPECT_EQ(boxes.shown().first().text, u"当前对话不能直接添加成员,您要建立新群吗？"_s);
    // The question defaults to No, so only an explicit Yes turns the conversation into a group.
    EXPECT_EQ(boxes.shown().first().defaultButton, QMessageBox::No);

    // Yes, a search with an empty box, then "添加" with no group name.
    boxes.clear();
    boxes.queueAnswer(QMessageBox::Yes);
    modals.queue([this](QDialog &dialog) {
        auto *picker = qobject_cast<TfrmQvSelectUser *>(&dialog);
        ASSERT_NE(picker, nullptr);
        EXPECT_FALSE(picker->edtCaption->isHidden());
        // A search with an empty box shows the keyword hint instead of searching.
        picker->Button2->click();
        EXPECT_EQ(boxes.texts().last(), u"请输入搜索关键字"_s);
        picker->Edit2->setText(u"赵"_s);
        // The key-up handler runs the search; "赵" marks exactly one label.
        picker->Edit2KeyUp();
        EXPECT_EQ(picker->grdUsers->markedLabels().size(), 1);
        bandOf(*picker, u"U-ZHAO"_s)->setChecked(true);
        picker->btnAdd->click();
    });
    // Answered with a default conversation reply so the new group can open as a page of its own.
    answer(u"VLK_NewChat"_s, ConversationReply().value());
    const int pages = control->Pagecount();
    invite(page);
    const QList<QStringList> sent = linesOf(u"VLK_NewChat"_s);
    ASSERT_EQ(sent.size(), 1);
    const QStringList lines = sent.first();
    EXPECT_EQ(lines.at(0), u"chattype=1"_s);
    // With no group name typed, the caption becomes "临时沟通" followed by six digits, a space and
    // hh:mm.
    EXPECT_TRUE(QRegularExpression(u"^OrderCaption=临时沟通\\d{6} \\d{2}:\\d{2}$"_s).match(lines.at(3)).hasMatch())
        << lines.at(3).toStdString();
    EXPECT_EQ(lines.mid(9), (QStringList{u"DESUserCount=2"_s, u"ResultDataset=1"_s, u"DESUserGuid0=U-WANG"_s,
                                         u"DESUserGuid1=U-ZHAO"_s}));
    EXPECT_EQ(control->Pagecount(), pages + 1);
}

TEST_F(MemberPickerTest, AContactInTwoGroupsIsSentOnce)
{
    // The same colleague is listed in two groups, with keys that differ only in case.
    answer(u"ChatDoMYclNew"_s,
           replyWith({textTable({u"DepID"_s, u"Name"_s, u"ShowName"_s, u"USERGUID"_s, u"state"_s},
                                {{u"G1"_s, u"王芳"_s, u"wangfang"_s, u"U-WANG"_s, u"1"_s},
                                 {u"G2"_s, u"王芳"_s, u"wangfang"_s, u"u-wang"_s, u"1"_s},
                                 {u"G2"_s, u"赵强"_s, u"zhaoqiang"_s, u"U-ZHAO"_s, u"0"_s}}),
                      textTable({u"Name"_s, u"DocEntry"_s}, {{u"本公司同事"_s, u"G1"_s}, {u"采购部"_s, u"G2"_s}})}));
    Trztabsheet *page = openWithMembers(Messaging::ChatTypeGroup);
    ASSERT_NE(page, nullptr);
    calls.clear();
    modals.queue([](QDialog &dialog) {
        auto *picker = qobject_cast<TfrmQvSelectUser *>(&dialog);
        ASSERT_NE(picker, nullptr);
        // The present member is ticked in both groups, whatever the case of the key.
        int ticked = 0;
        for (TqvBand *band : picker->grdUsers->createdBands())
            if (band->CountUserData1 == u"3"_s && band->UserData2.compare(u"U-WANG"_s, Qt::CaseInsensitive) == 0)
                ticked += band->isChecked() ? 1 : 0;
        // Matching the present member is case-insensitive, so both bands arrive ticked.
        EXPECT_EQ(ticked, 2);
        picker->btnAdd->click();
    });
    invite(page);
    // Although ticked twice, the key goes out once and the count is 1.
    EXPECT_EQ(
        linesOf(u"VLK_ReGetUser"_s),
        (QList<QStringList>{{u"ChatCropItemGUIDB=B-ITEM"_s, u"ChatCropItemGUIDA=A-ITEM"_s, u"DESuserguidCount=1"_s,
                             u"ADDTYPE=2"_s, u"ResultDataset=1"_s, u"DESuserguid0=U-WANG"_s}}));
}

// Builds the picker on its own, without a fixture, filling its tables directly.
TEST(MemberPickerListTest, ALongListScrollsAndASearchHitComesIntoView)
{
    TfrmQvSelectUser picker;
    // kbmtbl3 holds the groups; kbmtbl4 holds the contacts, whose DepID names a group's DocEntry.
    picker.kbmtbl3->defineFields(
        {MemField{u"Name"_s, FieldType::Text, 50}, MemField{u"DocEntry"_s, FieldType::Text, 36}});
    picker.kbmtbl3->appendRecord({u"本公司同事"_s, u"G1"_s});
    QList<MemField> fields;
    for (const QString &name : {u"DepID"_s, u"Name"_s, u"ShowName"_s, u"USERGUID"_s, u"state"_s})
        fields.append(MemField{name, FieldType::Text, 50});
    picker.kbmtbl4->defineFields(fields);
    // Thirty contacts in one group make the list longer than it can show at once.
    for (int i = 1; i <= 30; ++i)
        picker.kbmtbl4->appendRecord({u"G1"_s, QString(u"同事"_s + QString::number(i)), QString(),
                                      QString(u"U-"_s + QString::number(i)), u"0"_s});
    picker.GetUser(TChatData());
    // Shown before the bands are laid out; a widget that is not visible has an empty
    // visibleRegion, so the last check needs a shown window.
    picker.show();
    picker.ShowUsers();

    picker.Edit2->setText(u"同事30"_s);
    picker.Edit2KeyUp();
    const QList<TqvDBLable *> marked = picker.grdUsers->markedLabels();
    ASSERT_EQ(marked.size(), 1);
    const TqvDBLable *hit = marked.first();
    EXPECT_EQ(hit->Caption(), u"同事30"_s);
    // Seen whole, not cut by the list's edge.
    EXPECT_TRUE(hit->isVisible());
    // A visible region equal to the label's whole rect means the hit is not clipped by the list's
    // edge.
    EXPECT_EQ(hit->visibleRegion(), QRegion(hit->rect()));
}
