// The staff picker's own reads: its quick commands after a failed read.

#include "DepartmentFixture.h"

#include "company/TFrmCompanyStaffSel.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"

#include <QPushButton>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

// The staff picker's quick add and quick edit open no staff member whose read failed: said once,
// nothing to edit or save.
TEST_F(DepartmentTest, TheStaffPickersQuickCommandsOpenNoStaffMemberWhoseReadFailed)
{
    const struct
    {
        const char *name;
        QPushButton *TFrmCompanyStaffSel::*button;
        QString dataAction;
        bool refused; // else a reply without its table
    } cases[] = {
        {"quick add refused", &TFrmCompanyStaffSel::btnQuickAdd, u"1"_s, true},
        {"quick add without its table", &TFrmCompanyStaffSel::btnQuickAdd, u"1"_s, false},
        {"quick edit refused", &TFrmCompanyStaffSel::btnQuickEdit, u"2"_s, true},
        {"quick edit without its table", &TFrmCompanyStaffSel::btnQuickEdit, u"2"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFrmCompanyStaffSel picker;
        ASSERT_TRUE(picker.datasel());
        ASSERT_GT(picker.kbmtblDataSel->recordCount(), 0);
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        const FakeRoute route = FakeRoute::business(u"GetCompanyStaffKH"_s).where(u"DataAction"_s, c.dataAction);
        server.queueReply(route, FakeReplies::result(!c.refused));
        server.clearRequests();
        boxes.clear();
        const int shownBefore = modals.shownCount();
        QTest::mouseClick(picker.*c.button, Qt::LeftButton);
        EXPECT_EQ(server.requests(route).size(), 1);
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(modals.shownCount(), shownBefore);
        EXPECT_EQ(countOf(u"UpdateData"_s), 0);
    }
}
