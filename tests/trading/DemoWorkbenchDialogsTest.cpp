// The workbench's dialogs against the demo server's own data: a catalogue vehicle with its
// equipment, a custom one, a description log that grows, and the staff list of the picker.

#include "DemoVehicles.h"
#include "support/DemoLoginFixture.h"
#include "trading/TFrmCarTypeExpand.h"
#include "trading/TFrmEnqManSel.h"
#include "trading/TfrmPartDescLog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

class DemoWorkbenchDialogsTest : public DemoLoginFixture
{
};

TEST_F(DemoWorkbenchDialogsTest, CatalogueAndCustomVehicles)
{
    TFrmCarTypeExpand catalogue;
    catalogue.cartypeid = u"any"_s;
    catalogue.SVIN = u"LSVAV2186K2123456"_s;
    catalogue.getcartype();
    EXPECT_FALSE(catalogue.LiYangID.isEmpty());
    EXPECT_EQ(catalogue.pgcCarType->currentWidget(), catalogue.tsStandard);
    EXPECT_EQ(catalogue.cardList->count(), 2); // both gearboxes of the 2019 model
    EXPECT_GT(catalogue.grdAttributes->rowCount(), 4);

    // A VIN nobody enquired about yet (the README's lookups): the chosen type alone, with its
    // equipment.
    for (const QString &vin : {u"LSVAA2181K2123456"_s, u"LFVBA24G9L3012345"_s}) {
        SCOPED_TRACE(vin.toStdString());
        const QStringList decoded = DemoVin::Decode(vin);
        ASSERT_GE(decoded.size(), 3);
        TFrmCarTypeExpand looked;
        looked.cartypeid = decoded.first();
        looked.SVIN = vin;
        looked.getcartype();
        EXPECT_TRUE(looked.LiYangID.isEmpty());
        EXPECT_EQ(looked.pgcCarType->currentWidget(), looked.tsStandard);
        ASSERT_EQ(looked.cardList->count(), 1);
        EXPECT_TRUE(looked.cardList->item(0)->text().contains(DemoVin::SaleName(decoded.first())));
        EXPECT_GT(looked.grdAttributes->rowCount(), 4);
    }

    // The demo's custom type of the Honda enquiry, keyed as the quotation area keys it.
    const QUuid space(u"5E0C2A71-9B3D-4C86-A1F4-7D2B9E6C0A35"_s);
    TFrmCarTypeExpand custom;
    custom.cartypeid = QUuid::createUuidV5(space, u"cartype/本田雅阁 2020款 260TURBO 精英版"_s)
                           .toString(QUuid::WithoutBraces)
                           .toUpper();
    custom.IDSign = 1;
    custom.getcartype();
    EXPECT_EQ(custom.pgcCarType->currentWidget(), custom.tsCustom);
    EXPECT_EQ(custom.customValues.at(0)->text(), u"雅阁"_s);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(DemoWorkbenchDialogsTest, ARemarkGrowsTheLogAndTheStaffCanBePicked)
{
    TfrmPartDescLog log;
    log.SearchKind = u"2"_s;
    log.pPartID = u"8A1C7E20-5B3D-4F96-A0C2-7D4E9B1F3A65"_s;
    log.CanAdd = true;
    log.FormShow();
    const int before = log.grdLog->rowCount();
    ASSERT_GT(before, 0);
    log.btnAdd->click();
    log.mmoRemark->setPlainText(u"已与客户确认：\n要原厂包装"_s);
    log.btnAdd->click();
    EXPECT_EQ(log.grdLog->rowCount(), before + 1);
    EXPECT_TRUE(log.HasAppend);

    TFrmEnqManSel picker;
    picker.datasel();
    EXPECT_EQ(picker.grdStaff->rowCount(), 5);
    picker.edtSearch->setText(u"li"_s);
    EXPECT_EQ(picker.grdStaff->rowCount(), 3); // chenli, liqiang, liuyang
    EXPECT_TRUE(boxes.shown().isEmpty());
}

} // namespace
