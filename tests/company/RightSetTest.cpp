// Rights settings: the tree built from groups in any order (a child before its parent, a branch
// outside the shown group, a missing parent and a cycle of parents all end and are left out),
// group states and the check rule, the save request, and editing, copying and pasting on screen.

#include "support/GatewayFixture.h"
#include "support/HeldReply.h"
#include "support/ReadFailures.h"
#include "support/WhileHeld.h"

#include "company/RightsTree.h"
#include "company/TFrmRightSet.h"
#include "core/uConst.h"

#include <QAction>
#include <QMutex>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Top = u"AD219A2B-1496-412F-96D1-10598ED8595F"_s;
const QString Root = u"103B6F2D-BC60-4CDD-93C5-01A73340CBC1"_s;
const QString UserA = u"A0000000-0000-4000-8000-00000000000A"_s;
const QString UserB = u"B0000000-0000-4000-8000-00000000000B"_s;

// Group keys "g-…", right keys "r-…"; names start with a digit so that their order is plain.
const QList<RightsTree::GroupRow> Groups{
    {u"g-sub"_s, u"2 报价子项"_s, u"g-main"_s}, // before its parent
    {u"g-main"_s, u"1 报价"_s, Top},
    {Top, u"0 系统权限"_s, Root},
    {u"g-other"_s, u"9 其他系统"_s, Root}, // a branch that is not shown
    {u"g-other-child"_s, u"9 其他子项"_s, u"g-other"_s},
    {u"g-orphan"_s, u"5 无上级"_s, u"F0000000-0000-4000-8000-00000000000F"_s},
    {u"g-loop1"_s, u"6 循环一"_s, u"g-loop2"_s},
    {u"g-loop2"_s, u"6 循环二"_s, u"g-loop1"_s},
};

QList<RightsTree::RightRow> RightsOf(int seleMain, int seleSub1, int seleSub2, int seleTop)
{
    return {
        {u"r-sub1"_s, u"2 录入价格"_s, u"g-sub"_s, seleSub1},
        {u"r-main"_s, u"1 报价分配"_s, u"g-main"_s, seleMain},
        {u"r-other"_s, u"其他"_s, u"g-other-child"_s, 1},
        {u"r-orphan"_s, u"孤立"_s, u"g-orphan"_s, 1},
        {u"r-loop"_s, u"循环"_s, u"g-loop1"_s, 1},
        {u"r-sub2"_s, u"1 完成报价"_s, u"g-sub"_s, seleSub2},
        {u"r-top"_s, u"9 我的账目"_s, Top, seleTop},
        {u"r-lost"_s, u"无组"_s, u"g-none"_s, 1},
    };
}

// The tree as "indent name [check]" lines in tree order.
QStringList Shape(const RightsTree &tree)
{
    QStringList lines;
    for (const int node : tree.TreeOrder()) {
        int depth = 0;
        for (int at = tree.Nodes()[node].parent; at >= 0; at = tree.Nodes()[at].parent)
            ++depth;
        lines.append(QString(depth * 2, u' ') + tree.Nodes()[node].name + u" ["_s
                     + QString::number(tree.Nodes()[node].check) + u']');
    }
    return lines;
}

} // namespace

TEST(RightsTreeRules, BuildsTheShownBranchSortedAndLeavesTheRestOut)
{
    RightsTree tree;
    tree.Build(Groups, RightsOf(1, 1, 0, 1));
    EXPECT_EQ(Shape(tree), (QStringList{
                               u"0 系统权限 [2]"_s,
                               u"  1 报价 [2]"_s,
                               u"    1 报价分配 [1]"_s,
                               u"    2 报价子项 [2]"_s,
                               u"      1 完成报价 [0]"_s,
                               u"      2 录入价格 [1]"_s,
                               u"  9 我的账目 [1]"_s,
                           }));
    for (const QString &left : {u"r-other"_s, u"r-orphan"_s, u"r-loop"_s, u"r-lost"_s})
        EXPECT_EQ(tree.Find(RightsTree::Right, left), -1) << left.toStdString();
}

TEST(RightsTreeRules, GroupStatesFollowTheirRights)
{
    const struct
    {
        int sub1, sub2;
        int expected;
    } cases[] = {{1, 1, RightsTree::Checked}, {1, 0, RightsTree::Grayed}, {0, 0, RightsTree::Unchecked}};
    for (const auto &c : cases) {
        RightsTree tree;
        tree.Build(Groups, RightsOf(0, c.sub1, c.sub2, 0));
        EXPECT_EQ(tree.Nodes()[tree.Find(RightsTree::Group, u"g-sub"_s)].check, c.expected);
    }
}

TEST(RightsTreeRules, CheckRuleSetsDescendantsAndSettlesAncestors)
{
    RightsTree tree;
    tree.Build(Groups, RightsOf(1, 1, 1, 1));
    const auto check = [&tree](const QString &key, RightsTree::Kind kind = RightsTree::Right) {
        return tree.Nodes()[tree.Find(kind, key)].check;
    };
    EXPECT_EQ(check(Top, RightsTree::Group), RightsTree::Checked);
    tree.SetCheck(tree.Find(RightsTree::Group, u"g-main"_s), RightsTree::Unchecked);
    EXPECT_EQ(check(u"r-main"_s), 0);
    EXPECT_EQ(check(u"r-sub1"_s), 0);
    EXPECT_EQ(check(u"g-sub"_s, RightsTree::Group), 0);
    EXPECT_EQ(check(Top, RightsTree::Group), RightsTree::Grayed);
    tree.SetCheck(tree.Find(RightsTree::Group, u"g-sub"_s), RightsTree::Checked);
    EXPECT_EQ(check(u"r-sub2"_s), 1);
    EXPECT_EQ(check(u"g-main"_s, RightsTree::Group), RightsTree::Grayed);
    tree.SetCheck(tree.Find(RightsTree::Right, u"r-main"_s), RightsTree::Checked);
    EXPECT_EQ(check(Top, RightsTree::Group), RightsTree::Checked);

    tree.Invert();
    EXPECT_EQ(Shape(tree).join(u'|'),
              u"0 系统权限 [0]|  1 报价 [0]|    1 报价分配 [0]|    2 报价子项 [0]|      1 完成报价 "
              u"[0]|      2 录入价格 [0]|  9 我的账目 [0]"_s);
    tree.Invert();
    EXPECT_EQ(check(Top, RightsTree::Group), RightsTree::Checked);
}

TEST(RightsTreeRules, SaveSendsCheckedRightsInTreeOrderAndTheirCount)
{
    RightsTree tree;
    tree.Build(Groups, RightsOf(1, 1, 1, 0));
    EXPECT_EQ(tree.SaveLines(UserA),
              (QStringList{u"DataAction=2"_s, u"LinkerID="_s + UserA, u"ResultDataset=0"_s, u"RightID1=r-main"_s,
                           u"RightID2=r-sub2"_s, u"RightID3=r-sub1"_s, u"Count=3"_s}));
    tree.Build(Groups, RightsOf(0, 0, 0, 0));
    EXPECT_EQ(tree.SaveLines(UserA),
              (QStringList{u"DataAction=2"_s, u"LinkerID="_s + UserA, u"ResultDataset=0"_s, u"Count=0"_s}));
}

namespace {

class RightSetTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        granted[UserA] = {1, 1, 1, 1};
        granted[UserB] = {0, 0, 1, 0};
        server.setHandler(FakeRoute::business(u"GetRightSP"_s), [this](const FakeRequest &request) {
            QMutexLocker lock(&mutex);
            const QString action = request.paramsValue(u"DataAction"_s);
            if (action == u"3"_s)
                return FakeReplies::dataSets(
                    {FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                         {u"showname"_s, FieldType::Text, 50},
                                         {u"StaffName"_s, FieldType::Text, 50}},
                                        {{UserA, u"chenli"_s, u"陈立"_s}, {UserB, u"wangfang"_s, u"周敏"_s}})});
            if (action == u"1"_s) {
                const QList<int> s = granted.value(request.paramsValue(u"LinkerID"_s));
                if (s.size() != 4)
                    return FakeReplies::result(false);
                QList<QVariantList> groups;
                for (const RightsTree::GroupRow &g : Groups)
                    groups.append({g.key, g.name, g.parentKey});
                QList<QVariantList> rights;
                // The second user's server sends the rights in another order.
                QList<RightsTree::RightRow> rows = RightsOf(s[0], s[1], s[2], s[3]);
                if (request.paramsValue(u"LinkerID"_s) == UserB)
                    std::reverse(rows.begin(), rows.end());
                for (const RightsTree::RightRow &r : rows)
                    rights.append({r.key, r.name, r.groupKey, r.sele});
                return FakeReplies::dataSets({FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                                                  {u"Name"_s, FieldType::Text, 50},
                                                                  {u"ParentID"_s, FieldType::Text, 36}},
                                                                 groups),
                                              FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                                                  {u"Name"_s, FieldType::Text, 50},
                                                                  {u"DaGupID"_s, FieldType::Text, 36},
                                                                  {u"sele"_s, FieldType::Integer, 0}},
                                                                 rights)});
            }
            return FakeReplies::result(true);
        });
        logIn();
    }

    QList<FakeRequest> saves() const
    {
        return server.requests(FakeRoute::business(u"GetRightSP"_s).where(u"DataAction"_s, u"2"_s));
    }

    QMutex mutex;
    QHash<QString, QList<int>> granted;
};

} // namespace

TEST_F(RightSetTest, OpensOnTheFirstUserAndEditsOnlyWhenAsked)
{
    TFrmRightSet screen;
    ASSERT_TRUE(screen.FormOpen());
    EXPECT_EQ(server.requests().first().paramsLines,
              (QStringList{u"DataAction=3"_s, u"Status=2C1D71A2-E5E1-4778-A23D-EFA8855E1C64"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(screen.SelectedUserKey(), UserA);
    EXPECT_TRUE(screen.tbTree->isHidden());
    EXPECT_TRUE(screen.actEdit->isEnabled());
    EXPECT_FALSE(screen.actSave->isEnabled());
    EXPECT_FALSE(screen.actSelectAll->isEnabled());
    const int sub = screen.Tree().Find(RightsTree::Group, u"g-sub"_s);
    EXPECT_FALSE(screen.ItemOf(sub)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(screen.tvRight->topLevelItem(0)->checkState(0), Qt::Checked);

    screen.actEdit->trigger();
    EXPECT_TRUE(screen.ItemOf(sub)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(screen.grdUser->isEnabled());
    // A click on a box applies the check rule.
    screen.ItemOf(sub)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(screen.ItemOf(screen.Tree().Find(RightsTree::Group, u"g-main"_s))->checkState(0), Qt::PartiallyChecked);
    screen.actSave->trigger();
    ASSERT_EQ(saves().size(), 1);
    EXPECT_EQ(saves()[0].paramsLines, (QStringList{u"DataAction=2"_s, u"LinkerID="_s + UserA, u"ResultDataset=0"_s,
                                                   u"RightID1=r-main"_s, u"RightID2=r-top"_s, u"Count=2"_s}));
    EXPECT_EQ(boxes.texts(), QStringList{u"权限保存成功！"_s});
    EXPECT_FALSE(screen.IsEditing());
}

TEST_F(RightSetTest, AFailedSaveStaysEditing)
{
    TFrmRightSet screen;
    ASSERT_TRUE(screen.FormOpen());
    screen.EditRights();
    screen.actSelectAll->trigger();
    server.queueReply(FakeRoute::business(u"GetRightSP"_s).where(u"DataAction"_s, u"2"_s), FakeReplies::result(false));
    EXPECT_FALSE(screen.SaveRights());
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_TRUE(screen.IsEditing());
    EXPECT_TRUE(screen.actSave->isEnabled());
    EXPECT_FALSE(screen.grdUser->isEnabled());
    screen.CancelEdit();
    EXPECT_FALSE(screen.IsEditing());
}

TEST_F(RightSetTest, CopyGoesByKeyAndNeverOntoItsOwnUser)
{
    TFrmRightSet screen;
    ASSERT_TRUE(screen.FormOpen());
    screen.actCopy->trigger();
    screen.EditRights();
    EXPECT_TRUE(screen.actPaste->isEnabled());
    EXPECT_FALSE(screen.PasteRights());
    EXPECT_EQ(boxes.texts(), QStringList{u"不能把权限复制到自身"_s});
    screen.CancelEdit();

    screen.SelectUser(1);
    ASSERT_EQ(screen.SelectedUserKey(), UserB);
    screen.EditRights();
    boxes.clear();
    ASSERT_TRUE(screen.PasteRights());
    EXPECT_EQ(boxes.shown().first().text, u"是否要把 陈立 权限复制到 周敏？"_s);
    screen.actSave->trigger();
    ASSERT_EQ(saves().size(), 1);
    EXPECT_EQ(saves()[0].paramsLines,
              (QStringList{u"DataAction=2"_s, u"LinkerID="_s + UserB, u"ResultDataset=0"_s, u"RightID1=r-main"_s,
                           u"RightID2=r-sub2"_s, u"RightID3=r-sub1"_s, u"RightID4=r-top"_s, u"Count=4"_s}));

    // Inverting user B's copy from A leaves nothing granted.
    screen.EditRights();
    screen.actInvert->trigger();
    EXPECT_EQ(screen.tvRight->topLevelItem(0)->checkState(0), Qt::Unchecked);
}

// Moving back to the first user while the second user's rights are read: the second user's late
// reply is dropped, and what is edited and saved is the first user's own rights under its own key.
TEST_F(RightSetTest, ALateRightsReplyForAUserLeftIsDroppedAndTheSaveKeepsItsUser)
{
    // The screen's own key checks, without the gate that would drop the input meanwhile.
    const GateOff gateOff;
    TFrmRightSet screen;
    screen.show();
    ASSERT_TRUE(screen.FormOpen());
    auto clickRow = [&](int row) {
        QTest::mouseClick(screen.grdUser->viewport(), Qt::LeftButton, {},
                          screen.grdUser->visualRect(screen.grdUser->model()->index(row, 1)).center());
    };
    const FakeRoute rightsRead = FakeRoute::business(u"GetRightSP"_s).where(u"DataAction"_s, u"1"_s);
    ASSERT_TRUE(HeldReply(server, rightsRead)
                    .run([&] { clickRow(1); },
                         [&] {
                             // The tree still shows A's rights while B's are read: it is not B's to edit.
                             screen.actEdit->trigger();
                             EXPECT_FALSE(screen.IsEditing());
                             clickRow(0);
                         }));
    ASSERT_EQ(screen.SelectedUserKey(), UserA);
    // A's four rights are shown, not B's one.
    EXPECT_EQ(screen.tvRight->topLevelItem(0)->checkState(0), Qt::Checked);
    screen.actEdit->trigger();
    ASSERT_TRUE(screen.IsEditing());
    screen.actSave->trigger();
    ASSERT_EQ(saves().size(), 1);
    EXPECT_EQ(saves()[0].paramsLines,
              (QStringList{u"DataAction=2"_s, u"LinkerID="_s + UserA, u"ResultDataset=0"_s, u"RightID1=r-main"_s,
                           u"RightID2=r-sub2"_s, u"RightID3=r-sub1"_s, u"RightID4=r-top"_s, u"Count=4"_s}));
}

// A right whose tick comes empty (null) is a right not granted, shown unticked and saved as not
// granted; a tick that reads as no number is a failed read: told once, nothing shown to edit.
TEST_F(RightSetTest, AnEmptyTickIsNotGrantedAndATickThatIsNoNumberIsAFailedRead)
{
    using FakeReplyShapes::Kind;
    const FakeRoute rightsRead = FakeRoute::business(u"GetRightSP"_s).where(u"DataAction"_s, u"1"_s);
    {
        const ServedFailure served(server, modals, rightsRead,
                                   ReadFailure::Shape(Kind::NullField, u"Dataset1"_s, u"sele"_s));
        TFrmRightSet screen;
        ASSERT_TRUE(screen.FormOpen());
        EXPECT_TRUE(boxes.texts().isEmpty());
        EXPECT_EQ(screen.SelectedUserKey(), UserA);
        EXPECT_EQ(screen.tvRight->topLevelItem(0)->checkState(0), Qt::Unchecked);
        screen.actEdit->trigger();
        ASSERT_TRUE(screen.IsEditing());
        screen.actSave->trigger();
        ASSERT_EQ(saves().size(), 1);
        EXPECT_EQ(saves()[0].paramsLines,
                  (QStringList{u"DataAction=2"_s, u"LinkerID="_s + UserA, u"ResultDataset=0"_s, u"Count=0"_s}));
    }
    server.clearRequests();
    boxes.clear();
    {
        const ServedFailure served(server, modals, rightsRead,
                                   ReadFailure::Shape(Kind::TextForNumber, u"Dataset1"_s, u"sele"_s));
        TFrmRightSet screen;
        EXPECT_FALSE(screen.FormOpen());
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_FALSE(screen.actEdit->isEnabled());
    }
}

// A save sends the user's key and every right by its key: a user, group or right read without its
// key is a failed read, told once, with nothing to edit or save.
TEST_F(RightSetTest, AUserOrRightReadWithoutItsKeyIsAFailedRead)
{
    using FakeReplyShapes::Kind;
    const FakeRoute rightsRead = FakeRoute::business(u"GetRightSP"_s).where(u"DataAction"_s, u"1"_s);
    const FakeRoute usersRead = FakeRoute::business(u"GetRightSP"_s).where(u"DataAction"_s, u"3"_s);
    const struct
    {
        FakeRoute route;
        ReadFailure failure;
    } cases[] = {
        {usersRead, ReadFailure::Shape(Kind::NullField, u"Dataset0"_s, u"DocEntry"_s)},
        {rightsRead, ReadFailure::Shape(Kind::NullField, u"Dataset0"_s, u"DocEntry"_s)},
        {rightsRead, ReadFailure::Shape(Kind::NullField, u"Dataset1"_s, u"DocEntry"_s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failure.name.toStdString());
        server.clearRequests();
        boxes.clear();
        const ServedFailure served(server, modals, c.route, c.failure);
        TFrmRightSet screen;
        EXPECT_FALSE(screen.FormOpen());
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_FALSE(screen.actEdit->isEnabled());
        screen.actSave->trigger();
        EXPECT_TRUE(saves().isEmpty());
    }
}

// The rights read lists every group and right, each with its keys. A reply with no group or no
// right, or without the keys that place the rights in the tree, would show no right granted, and
// 保存权限 would take every right of the user away: it is a failed read, on opening and on moving
// to another user alike. The user is told once, and 编辑权限 then 保存权限 send nothing.
TEST_F(RightSetTest, ARightsReadThatPlacesNoRightIsAFailedReadAndSavesNothing)
{
    using FakeReplyShapes::Kind;
    const FakeRoute rightsRead = FakeRoute::business(u"GetRightSP"_s).where(u"DataAction"_s, u"1"_s);
    const ReadFailure cases[] = {
        ReadFailure::Shape(Kind::EmptyTable, u"Dataset0"_s),
        ReadFailure::Shape(Kind::EmptyTable, u"Dataset1"_s),
        ReadFailure::Shape(Kind::EmptyText, u"Dataset0"_s, u"ParentID"_s),
        ReadFailure::Shape(Kind::EmptyText, u"Dataset1"_s, u"DaGupID"_s),
        // The groups cut to one row, without the top group the screen shows.
        ReadFailure::Shape(Kind::HugeText, u"Dataset0"_s),
    };
    for (const ReadFailure &failure : cases) {
        SCOPED_TRACE(failure.name.toStdString());
        const auto editThenSave = [](TFrmRightSet &screen) {
            QTest::mouseClick(screen.tbMain->widgetForAction(screen.actEdit), Qt::LeftButton);
            QTest::mouseClick(screen.tbMain->widgetForAction(screen.actSave), Qt::LeftButton);
        };
        // Opening on the first user.
        {
            server.clearRequests();
            boxes.clear();
            const ServedFailure served(server, modals, rightsRead, failure);
            TFrmRightSet screen;
            screen.show();
            EXPECT_FALSE(screen.FormOpen());
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
            editThenSave(screen);
            EXPECT_FALSE(screen.IsEditing());
            EXPECT_TRUE(saves().isEmpty());
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        }
        // Moving to the second user: the first user's tree stays shown, and nobody's is editable.
        {
            server.clearRequests();
            boxes.clear();
            TFrmRightSet screen;
            screen.show();
            ASSERT_TRUE(screen.FormOpen());
            const ServedFailure served(server, modals, rightsRead.where(u"LinkerID"_s, UserB), failure);
            QTest::mouseClick(screen.grdUser->viewport(), Qt::LeftButton, {},
                              screen.grdUser->visualRect(screen.grdUser->model()->index(1, 1)).center());
            ASSERT_EQ(screen.SelectedUserKey(), UserB);
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
            editThenSave(screen);
            EXPECT_FALSE(screen.IsEditing());
            EXPECT_TRUE(saves().isEmpty());
            EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        }
    }
}
