// The company screens as the main window opens them through the form registry: each name makes its
// screen, and the preparation or refresh the main window asks for reads what the screen shows.

#include "DepartmentFixture.h"

#include "company/CompanyForms.h"
#include "company/TFrmCompanyBankManage.h"
#include "company/TFrmCompanyBusiness.h"
#include "company/TFrmCompanyDepartDetail.h"
#include "company/TFrmCompanyDepartment.h"
#include "company/TFrmCompanyDlvAdressManage.h"
#include "company/TFrmCompanyStaff.h"
#include "company/TFrmCompanyWellRegister.h"
#include "company/TFrmCorpAccount.h"
#include "company/TFrmSetHintUser.h"
#include "core/FormRegistry.h"
#include "platform/memtable/MemTable.h"

#include <QTreeWidget>

namespace {

// Each test starts from an empty form registry with only the company forms registered, and leaves
// it empty for the next test. The `server` it uses comes from DepartmentTest.
class CompanyFormsTest : public DepartmentTest
{
protected:
    void SetUp() override
    {
        DepartmentTest::SetUp();
        // The registry is cleared before Register so that a form left registered by an earlier
        // test cannot answer for one of these names.
        FormRegistry::clear();
        CompanyForms::Register();
    }
    void TearDown() override
    {
        // The registry is emptied before the base fixture tears down, so registrations never
        // outlive the test that made them.
        FormRegistry::clear();
        DepartmentTest::TearDown();
    }
};

// Creates the screen registered under the name and keeps it only for this call, then reports
// whether it is a Form or derives from one. If create gives null, qobject_cast also gives null, so
// the answer is false.
template <typename Form>
bool makes(const char16_t *name)
{
    std::unique_ptr<QWidget> form(FormRegistry::create(QString::fromUtf16(name)));
    return qobject_cast<Form *>(form.get()) != nullptr;
}

} // namespace

TEST_F(CompanyFormsTest, EachNameMakesItsScreen)
{
    EXPECT_TRUE(makes<TFrmCompanyDepartment>(FormNames::CompanyDepartment));
    EXPECT_TRUE(makes<TFrmCompanyDepartDetail>(FormNames::CompanyDepartDetail));
    EXPECT_TRUE(makes<TFrmCompanyStaff>(FormNames::CompanyStaff));
    EXPECT_TRUE(makes<TFrmCompanyWellRegister>(FormNames::CompanyWellRegister));
    EXPECT_TRUE(makes<TFrmCompanyBankManage>(FormNames::CompanyBankManage));
    EXPECT_TRUE(makes<TFrmCompanyDlvAdressManage>(FormNames::CompanyDlvAdressManage));
    EXPECT_TRUE(makes<TFrmCompanyBusiness>(FormNames::CompanyBusiness));
    EXPECT_TRUE(makes<TFrmCorpAccount>(FormNames::CorpAccount));
    EXPECT_TRUE(makes<TFrmSetHintUser>(FormNames::SetHintUser));
}

TEST_F(CompanyFormsTest, TheStatementAndTheRecipientsReadBeforeTheyShow)
{
    // Each case holds a form name, the business name that the last request sent during prepare
    // must carry, and that request's DataAction value.
    const struct
    {
        const char16_t *name;
        const char16_t *business;
        const char16_t *lastAction;
    } cases[] = {{FormNames::CorpAccount, u"GetAcountForSupply", u"2"},
                 {FormNames::SetHintUser, u"GetHintUserForSP", u"1"}};
    // The statement is the supplier's: it reads only once the supplier's key is in.
    server.setHandler(
        FakeRoute::business(u"GetAcountForSupply"_s).where(u"DataAction"_s, u"3"_s), [](const FakeRequest &) {
            // Only requests to GetAcountForSupply with DataAction 3 get an answer with a row, a
            // single DocEntry "S-1". The statement is expected to end on DataAction 2, so its
            // DataAction 3 read has to come first.
            return FakeReplies::dataSets({FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36}}, {{u"S-1"_s}})});
        });
    for (const auto &c : cases) {
        std::unique_ptr<QWidget> form(FormRegistry::create(QString::fromUtf16(c.name)));
        // Requests are cleared after create, so lastRequest shows only what prepare sent.
        server.clearRequests();
        FormRegistry::prepare(form.get(), {});
        const FakeRequest last = server.lastRequest();
        EXPECT_EQ(last.businessName, QString::fromUtf16(c.business));
        EXPECT_EQ(last.paramsValue(u"DataAction"_s), QString::fromUtf16(c.lastAction));
    }
}

TEST_F(CompanyFormsTest, TheMainWindowsPreparationAndRefreshReadWhatTheScreensShow)
{
    // "部门与员工": refreshed once before it shows.
    std::unique_ptr<QWidget> screen(FormRegistry::create(QString::fromUtf16(FormNames::CompanyDepartment)));
    // The refresh command is run by its caption. DepartmentTest's data is expected to give exactly
    // two top-level departments in the tree.
    ASSERT_TRUE(FormRegistry::runCommand(screen.get(), u"刷新列表"_s));
    EXPECT_EQ(qobject_cast<TFrmCompanyDepartment *>(screen.get())->tvDepart->topLevelItemCount(), 2);

    // "增加部门": an empty department dialog, its fields read.
    server.clearRequests();
    std::unique_ptr<QWidget> detail(FormRegistry::create(QString::fromUtf16(FormNames::CompanyDepartDetail)));
    // An append request with no key, as the main window sends for adding a department.
    FormRegistry::prepare(detail.get(), FormRequest{TTableAction::TaAppend, {}});
    auto *department = qobject_cast<TFrmCompanyDepartDetail *>(detail.get());
    EXPECT_EQ(department->TableAction, TTableAction::TaAppend);
    // The read is checked line for line: DataAction=1 followed by ResultDataset=1, and nothing
    // else.
    EXPECT_EQ(server.lastRequest().paramsLines, (QStringList{u"DataAction=1"_s, u"ResultDataset=1"_s}));
    // Even with no record to edit, the append read still has to give the result table all 10 of
    // its fields.
    EXPECT_EQ(department->kbmtblResult->fieldCount(), 10);
}
