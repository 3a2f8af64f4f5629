// The demo company's departments, addresses, profile and business scope, worked through the
// screens as a new user would: what they show and that every save changes the demo's tables.

#include "DemoPlatform.h"
#include "core/GatewayFixture.h"

#include "company/DistrictCascade.h"
#include "company/TFrmCompanyBusiness.h"
#include "company/TFrmCompanyDepartDetail.h"
#include "company/TFrmCompanyDepartSel.h"
#include "company/TFrmCompanyDepartment.h"
#include "company/TFrmCompanyDlvAdressDetail.h"
#include "company/TFrmCompanyDlvAdressManage.h"
#include "company/TFrmCompanyWellRegister.h"
#include "core/TdmApplicationDatabase.h"
#include "core/uDistrictFiles.h"
#include "platform/memtable/MemTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

class DemoCompanyRecordsTest : public GatewayTest
{
protected:
    // Creates the application database and points the global dmApplicationDatabase at it before
    // logging in to the installed demo.
    void SetUp() override
    {
        GatewayTest::SetUp();
        database = std::make_unique<TdmApplicationDatabase>();
        dmApplicationDatabase = database.get();
        DemoPlatform::install(server);
        const DemoLogin demo = DemoPlatform::demoLogin();
        ASSERT_TRUE(gateway->UserLoginOperate(demo.corpAccount, demo.user, demo.password));
    }
    void TearDown() override
    {
        // The global is cleared before the database is destroyed, so it never points at a deleted
        // object.
        dmApplicationDatabase = nullptr;
        database.reset();
        GatewayTest::TearDown();
    }
    std::unique_ptr<TdmApplicationDatabase> database;
};

// Finds the deepest level with an explicit stack instead of recursion. Top-level items are level
// 1, so a root with a child and a grandchild gives 3, and an empty tree gives 0.
int depth(const QTreeWidget *tree)
{
    int deepest = 0;
    QList<std::pair<QTreeWidgetItem *, int>> stack;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        stack.append({tree->topLevelItem(i), 1});
    while (!stack.isEmpty()) {
        const auto [item, level] = stack.takeLast();
        deepest = qMax(deepest, level);
        for (int i = 0; i < item->childCount(); ++i)
            stack.append({item->child(i), level + 1});
    }
    return deepest;
}

} // namespace

TEST_F(DemoCompanyRecordsTest, ADepartmentAddedUnderAnotherGetsItsNumberAndCanBeDeleted)
{
    TFrmCompanyDepartment screen;
    screen.RefreshDepartments();
    // The demo starts with a three-level department tree and two staff records.
    EXPECT_EQ(depth(screen.tvDepart), 3);
    EXPECT_EQ(screen.kbmtblStaff->recordCount(), 2);
    const int departments = screen.kbmtblDepart->recordCount();

    modals.queue([this](QDialog &dialog) {
        auto &detail = static_cast<TFrmCompanyDepartDetail &>(dialog);
        detail.edtName->setText(u"配件采购组"_s);
        // The parent: "销售部", from the picker.
        modals.queue([](QDialog &pickerDialog) {
            auto &picker = static_cast<TFrmCompanyDepartSel &>(pickerDialog);
            const QList<QTreeWidgetItem *> found =
                picker.tvDepart->findItems(u"销售部"_s, Qt::MatchExactly | Qt::MatchRecursive);
            // MatchRecursive searches every level of the tree, and the name must occur exactly
            // once.
            ASSERT_EQ(found.size(), 1);
            picker.tvDepart->setCurrentItem(found.first());
            picker.SelectDepartment();
        });
        // The picker handler was queued before ChooseParent opens the picker, so that dialog finds
        // its answer waiting.
        detail.ChooseParent();
        detail.btnSave->click();
    });
    ASSERT_TRUE(screen.AddDepartment());
    ASSERT_EQ(screen.kbmtblDepart->recordCount(), departments + 1);
    ASSERT_TRUE(screen.kbmtblDepart->locate(u"Name", u"配件采购组"_s));
    const QString key = screen.kbmtblDepart->asString(u"DocEntry");
    // Saving assigns the new department a DocNum.
    EXPECT_FALSE(screen.kbmtblDepart->asString(u"DocNum").isEmpty());
    ASSERT_TRUE(screen.FocusDepartment(key));
    // The tree files the new department under the department picked in the picker.
    EXPECT_EQ(screen.Tree().Name(screen.Tree().ParentOf(key)), u"销售部"_s);

    // Answers the delete confirmation with Yes.
    boxes.queueAnswer(QMessageBox::Yes);
    ASSERT_TRUE(screen.DeleteDepartment());
    // The refresh reloads from the demo, so the restored count shows that the delete reached its
    // tables.
    screen.RefreshDepartments();
    EXPECT_EQ(screen.kbmtblDepart->recordCount(), departments);
}

TEST_F(DemoCompanyRecordsTest, AnAddressInTianheBecomesTheDefault)
{
    TFrmCompanyDlvAdressManage list;
    list.RefreshList();
    const int before = list.kbmtblManage->recordCount();
    ASSERT_GT(before, 1);
    QStringList districts;
    modals.queue([&](QDialog &dialog) {
        auto &detail = static_cast<TFrmCompanyDlvAdressDetail &>(dialog);
        districts = {detail.cbbProvince->currentText(), detail.cbbCity->currentText(), detail.cbbCounty->currentText()};
        EXPECT_FALSE(detail.chkDefault->isChecked());
        // The new address opens on a preset county, whose key must equal the key built from the
        // given code.
        EXPECT_EQ(detail.Districts()->CountyKey(), uDistrictFiles::DistrictKey(u"440106"));
        detail.memStrAddr->setPlainText(u"体育西路191号"_s);
        detail.edtLinkman->setText(u"周敏"_s);
        detail.edtLinkPhone->setText(u"13902278811"_s);
        detail.chkDefault->setChecked(true);
        detail.btnSave->click();
    });
    ASSERT_TRUE(list.AddRecord());
    EXPECT_EQ(districts, (QStringList{u"广东省"_s, u"广州市"_s, u"天河区"_s}));
    ASSERT_EQ(list.kbmtblManage->recordCount(), before + 1);
    // Making the new address the default must leave exactly one row whose column 0 isn't "否". That
    // row's column 4 joins province, city, county and street, "广东省"+"广州市"+"天河区"+"体育西路191号".
    int defaults = 0;
    for (int row = 0; row < list.grid->model()->rowCount(); ++row) {
        if (list.grid->shownText(row, 0) != u"否"_s) {
            ++defaults;
            EXPECT_EQ(list.grid->shownText(row, 4), u"广东省广州市天河区体育西路191号"_s);
        }
    }
    EXPECT_EQ(defaults, 1);
}

TEST_F(DemoCompanyRecordsTest, TheProfileHasAnInvoiceRowAndTheScopeAuditedAndPendingLines)
{
    TFrmCompanyWellRegister profile;
    ASSERT_TRUE(profile.GetDetail());
    EXPECT_TRUE(profile.InvoiceEditable());
    EXPECT_TRUE(profile.rbVat->isChecked());
    // Switches the invoice type and saves. A second form, reading afresh, must then show the new
    // type.
    profile.rbPlain->setChecked(true);
    EXPECT_EQ(profile.SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    TFrmCompanyWellRegister again;
    ASSERT_TRUE(again.GetDetail());
    EXPECT_TRUE(again.rbPlain->isChecked());

    TFrmCompanyBusiness scope;
    ASSERT_TRUE(scope.GetSupplierBusiness());
    QStringList audits;
    // Column 3 holds the audit state, and the scope must have lines in both states.
    for (int row = 0; row < scope.grdCar->rowCount(); ++row)
        audits.append(scope.grdCar->item(row, 3)->text());
    EXPECT_TRUE(audits.contains(u"通过审核"_s));
    EXPECT_TRUE(audits.contains(u"未审核"_s));
}
