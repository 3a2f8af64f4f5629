// The demo company's users worked through the screens as an administrator would: a user added
// with a staff member from the picker, its password set, and the new passwords working at the
// next log-in.

#include "DemoPlatform.h"
#include "core/GatewayFixture.h"

#include "company/TFrmCompanyStaffSel.h"
#include "company/TFrmPasswordReset.h"
#include "company/TFrmUserDetail.h"
#include "company/TFrmUserInfoManage.h"
#include "company/TFrmUserManagement.h"
#include "platform/memtable/MemTable.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class DemoUsersTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        DemoPlatform::install(server);
        ASSERT_TRUE(logInAs(DemoPlatform::demoLogin().user, DemoPlatform::demoLogin().password));
    }

    bool logInAs(const QString &name, const QString &password)
    {
        return gateway->UserLoginOperate(DemoPlatform::demoLogin().corpAccount, name, password);
    }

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
        picker.kbmtblDataSel->setRecNo(3);
        picker.SelectStaff();
    });
    ASSERT_TRUE(list.AddUser());
    const int added = rowOf(*list.kbmtblManage, u"lisi"_s);
    ASSERT_GE(added, 0);
    EXPECT_EQ(list.kbmtblManage->row(added).asString(u"StaffName"), u"黄志强"_s);

    list.kbmtblManage->setRecNo(added + 1);
    modals.queue([](QDialog &dialog) {
        auto &reset = static_cast<TFrmPasswordReset &>(dialog);
        QTest::keyClicks(reset.edtnew, u"reset22"_s);
        QTest::keyClicks(reset.edtconfirm, u"reset22"_s);
        reset.btnSave->click();
    });
    ASSERT_TRUE(list.ResetPassword());

    EXPECT_FALSE(logInAs(u"lisi"_s, u"start1"_s));
    ASSERT_TRUE(logInAs(u"lisi"_s, u"reset22"_s));
    {
        TFrmUserManagement own;
        QTest::keyClicks(own.edtold, u"reset22"_s);
        QTest::keyClicks(own.edtnew, u"mine333"_s);
        QTest::keyClicks(own.edtconfirm, u"mine333"_s);
        ASSERT_TRUE(own.ChangePassword());
    }
    EXPECT_FALSE(logInAs(u"lisi"_s, u"reset22"_s));
    EXPECT_TRUE(logInAs(u"lisi"_s, u"mine333"_s));
}
