// The demo company's users worked through the screens as an administrator would: a user added
// with a staff member from the picker, its password set, and the new passwords working at the
// next log-in.

#include "DemoPlatform.h"
#include "support/GatewayFixture.h"

#include "company/TFrmCompanyStaffSel.h"
#include "company/TFrmPasswordReset.h"
#include "company/TFrmRightSet.h"
#include "company/TFrmUserDetail.h"
#include "company/TFrmUserInfoManage.h"
#include "company/TFrmUserManagement.h"
#include "platform/memtable/MemTable.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

class DemoUsersTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        DemoPlatform::install(server);
        // Every test starts logged in as the demo administrator.
        ASSERT_TRUE(logInAs(DemoPlatform::demoLogin().user, DemoPlatform::demoLogin().password));
    }

    // Always logs in with the demo company's account, and returns whether the gateway accepted the
    // log-in.
    bool logInAs(const QString &name, const QString &password)
    {
        return gateway->UserLoginOperate(DemoPlatform::demoLogin().corpAccount, name, password);
    }

    // The rights check's reply for the logged-in user: right key -> granted.
    QHash<QString, bool> ownRights()
    {
        RemoteValue reply;
        // Asks the gateway for the logged-in user's rights. In Dataset0, column 0 holds the right
        // key and column 1 whether it is granted.
        EXPECT_TRUE(gateway->GetData(u"BusinessName;Params"_s,
                                     {RemoteValue(u"GetRightsList"_s), RemoteValue(u"ResultDataset=1\r\n"_s)}, reply));
        QHash<QString, bool> granted;
        const RemoteDataSet own = reply.value(u"Dataset0"_s).toDataSet();
        for (qsizetype row = 0; row < own.rowCount(); ++row)
            granted.insert(own.cell(row, 0).toString(), own.cell(row, 1).toBool());
        return granted;
    }

    // Searches the table row by row on Name, and returns the 0-based row, or -1 when the name is
    // absent.
    static int rowOf(const MemTable &table, const QString &name)
    {
        for (int row = 0; row < table.recordCount(); ++row) {
            if (table.row(row).asString(u"Name") == name)
                return row;
        }
        return -1;
    }
};

} // namespace

TEST_F(DemoUsersTest, AnAddedUserLogsInWithThePasswordsItWasGiven)
{
    TFrmUserInfoManage list;
    ASSERT_TRUE(list.RefreshList());
    ASSERT_GE(rowOf(*list.kbmtblManage, u"chenli"_s), 0);

    // The two handlers are queued in the order their dialogs open: the detail first, then the
    // staff picker that its btnStaff click opens while the detail is still showing.
    modals.queue([](QDialog &dialog) {
        auto &detail = static_cast<TFrmUserDetail &>(dialog);
        QTest::keyClicks(detail.edtName, u"lisi"_s);
        detail.btnStaff->click(); // answered by the picker below
        QTest::keyClicks(detail.edtPassword, u"start1"_s);
        QTest::keyClicks(detail.edtPasswordC, u"start1"_s);
        detail.btnSave->click();
    });
    modals.queue([](QDialog &dialog) {
        auto &picker = static_cast<TFrmCompanyStaffSel &>(dialog);
        // Picks the staff record at number 3, which must be the one whose name is checked below.
        picker.kbmtblDataSel->setRecNo(3);
        picker.SelectStaff();
    });
    ASSERT_TRUE(list.AddUser());
    const int added = rowOf(*list.kbmtblManage, u"lisi"_s);
    ASSERT_GE(added, 0);
    EXPECT_EQ(list.kbmtblManage->row(added).asString(u"StaffName"), u"黄志强"_s);

    // rowOf counts from 0, and the record number passed here is one more, which selects the added
    // user for the reset.
    list.kbmtblManage->setRecNo(added + 1);
    modals.queue([](QDialog &dialog) {
        auto &reset = static_cast<TFrmPasswordReset &>(dialog);
        QTest::keyClicks(reset.edtnew, u"reset22"_s);
        QTest::keyClicks(reset.edtconfirm, u"reset22"_s);
        reset.btnSave->click();
    });
    ASSERT_TRUE(list.ResetPassword());

    // After the reset, the first password fails and the new one works.
    EXPECT_FALSE(logInAs(u"lisi"_s, u"start1"_s));
    ASSERT_TRUE(logInAs(u"lisi"_s, u"reset22"_s));
    {
        // Logged in as lisi, the own-password form needs the current password before it will
        // change it.
        TFrmUserManagement own;
        QTest::keyClicks(own.edtold, u"reset22"_s);
        QTest::keyClicks(own.edtnew, u"mine333"_s);
        QTest::keyClicks(own.edtconfirm, u"mine333"_s);
        ASSERT_TRUE(own.ChangePassword());
    }
    EXPECT_FALSE(logInAs(u"lisi"_s, u"reset22"_s));
    EXPECT_TRUE(logInAs(u"lisi"_s, u"mine333"_s));
}

TEST_F(DemoUsersTest, RightsGivenOnScreenAreWhatTheUserGetsAtTheNextLogIn)
{
    // Right keys as the rights list reports them: the one to grant, and one that must stay
    // ungranted.
    const QString account = u"29BC9FE1-6C6C-4812-AC3C-F6D67A36C9DF"_s;
    const QString rightsSettings = u"A991E829-EEFB-4246-829F-736B72267293"_s;
    ASSERT_TRUE(logInAs(u"wangfang"_s, u"demo123"_s));
    // The clerk starts without the right being granted.
    EXPECT_FALSE(ownRights().value(account));

    ASSERT_TRUE(logInAs(DemoPlatform::demoLogin().user, DemoPlatform::demoLogin().password));
    {
        TFrmRightSet screen;
        ASSERT_TRUE(screen.FormOpen());
        int clerk = -1;
        // Finds wangfang's row by column 0; if the name occurred twice, the last match would be
        // kept.
        for (int row = 0; row < screen.grdUser->rowCount(); ++row) {
            if (screen.grdUser->item(row, 0)->text() == u"wangfang"_s)
                clerk = row;
        }
        ASSERT_GE(clerk, 0);
        screen.SelectUser(clerk);
        // Only the supplier's own groups are shown: the buyer's branch and the group without parent are not.
        QStringList tops;
        for (int i = 0; i < screen.tvRight->topLevelItemCount(); ++i)
            tops.append(screen.tvRight->topLevelItem(i)->text(0));
        EXPECT_EQ(tops, QStringList{u"供应商端权限"_s});
        // A right outside the shown group is absent from the tree, so Find gives -1.
        EXPECT_EQ(screen.Tree().Find(RightsTree::Right, u"E1000000-0000-4000-8000-000000000004"_s), -1);
        // The screen is put into edit mode before the node is checked and saved.
        screen.actEdit->trigger();
        screen.SetNodeCheck(screen.Tree().Find(RightsTree::Right, account), true);
        ASSERT_TRUE(screen.SaveRights());
    }
    ASSERT_TRUE(logInAs(u"wangfang"_s, u"demo123"_s));
    const QHash<QString, bool> granted = ownRights();
    EXPECT_TRUE(granted.value(account));
    // Checking the one right must not grant the rights-settings right along with it.
    EXPECT_FALSE(granted.value(rightsSettings));
}
