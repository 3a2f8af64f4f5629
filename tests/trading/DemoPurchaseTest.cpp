// Purchase lines and stock preparation as a new user sees them against the demo company.

#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "support/DemoLoginFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessageBoxes.h"
#include "trading/TFrmPurchaseSP.h"
#include "trading/TFrmSpReason.h"
#include "trading/TFrmSpStock.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DemoPurchaseTest : public DemoLoginFixture
{
protected:
    // Returns the 0-based index of the first row with that part name, or -1 if there is none.
    static int rowOf(const MemTable &table, const QString &partName)
    {
        for (int r = 0; r < table.recordCount(); ++r) {
            if (table.row(r).asString(u"QVPartName") == partName)
                return r;
        }
        return -1;
    }
};

TEST_F(DemoPurchaseTest, AnAcceptedLineGoesThroughStockPreparation)
{
    TFrmPurchaseSP purchase;
    purchase.RunRibbonCommand(u"待处理"_s);
    const int pending = purchase.List()->recordCount();
    ASSERT_GE(pending, 3);
    const int row = rowOf(*purchase.List(), u"机油滤清器"_s);
    ASSERT_GE(row, 0);
    // setRecNo is 1-based. The sele mark goes through edit and post so that the batch action sees
    // it.
    purchase.List()->setRecNo(row + 1);
    purchase.List()->edit();
    purchase.List()->setValue(u"sele", true);
    purchase.List()->post();
    // The reason dialog that the batch action opens is answered with the in-stock choice, and the
    // accepted line then leaves the pending list.
    modals.queue([](QDialog &d) {
        auto &dialog = dynamic_cast<TFrmSpReason &>(d);
        dialog.Choose(PurchaseRules::ReasonChoice::InStock);
        dialog.ConfirmClicked();
    });
    purchase.BatchClicked();
    EXPECT_EQ(purchase.List()->recordCount(), pending - 1);
    EXPECT_TRUE(boxes.shown().isEmpty());

    TFrmSpStock stock;
    stock.RunRibbonCommand(u"待备货"_s);
    int line = rowOf(*stock.List(), u"机油滤清器"_s);
    ASSERT_GE(line, 0);
    // Waiting, then being prepared, then prepared: two double-clicks on the part name.
    for (const char *next : {"备货中", "备货完成"}) {
        SCOPED_TRACE(next);
        stock.List()->setRecNo(line + 1);
        // Each double-click asks for confirmation and is answered Yes. The line then leaves the
        // current list and is looked up again under the next state's command.
        boxes.queueAnswer(QMessageBox::Yes);
        emit stock.Grid()->cellDoubleClicked(line, u"QVPartName"_s);
        EXPECT_EQ(rowOf(*stock.List(), u"机油滤清器"_s), -1);
        stock.RunRibbonCommand(QString::fromUtf8(next));
        line = rowOf(*stock.List(), u"机油滤清器"_s);
        ASSERT_GE(line, 0);
    }
    EXPECT_EQ(stock.List()->row(line).asString(u"StockMan"), u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s);
}

} // namespace
