// The workbench as a new user sees it against the demo company.

#include "DemoPlatform.h"
#include "core/MessagingFacade.h"
#include "core/TdmRemoteAccess.h"
#include "platform/memtable/MemTable.h"
#include "platform/remote/client/RemoteCallGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridModel.h"
#include "support/ExitRecorder.h"
#include "support/FakeServerFixture.h"
#include "support/ScriptedMessageBoxes.h"
#include "trading/TFrmOfferPrice.h"

#include <QLabel>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

class DemoQuotationTest : public FakeServerFixture
{
protected:
    void SetUp() override
    {
        FakeServerFixture::SetUp();
        DemoPlatform::install(server());
        gateway = std::make_unique<TdmRemoteAccess>();
        dmRemoteAccess = gateway.get();
        gateway->setServerUrl(baseUrl());
        const DemoLogin demo = DemoPlatform::demoLogin();
        ASSERT_TRUE(gateway->UserLoginOperate(demo.corpAccount, demo.user, demo.password));
    }
    void TearDown() override
    {
        delete form.data();
        RemoteCallGuard::reset();
        gateway.reset();
        dmRemoteAccess = nullptr;
        FakeServerFixture::TearDown();
    }

    ScriptedMessageBoxes boxes;
    ExitRecorder exits;
    std::unique_ptr<TdmRemoteAccess> gateway;
    QPointer<TFrmOfferPrice> form;
};

TEST_F(DemoQuotationTest, TheDemoUserSeesTheirPendingLinesWithPicturesConfigurationAndPrices)
{
    form = OpenOfferPrice(nullptr);
    ASSERT_TRUE(form);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_FALSE(form->NowSupplyID().isEmpty());
    const MemTable &lines = *form->kbmtblQVPart;
    ASSERT_GE(lines.recordCount(), 10);
    EXPECT_EQ(form->lblCount->text(), u"共 %1 项配件"_s.arg(lines.recordCount()));

    int withVehiclePictures = 0, withPartPictures = 0, withPrices = 0, withConfiguration = 0;
    QSet<QString> enquiries;
    for (int r = 0; r < lines.recordCount(); ++r) {
        const MemRow row = lines.row(r);
        enquiries.insert(row.asString(u"InquiryID"));
        withVehiclePictures += row.asBoolean(u"CarImg");
        withPartPictures += row.asBoolean(u"PartImg");
        withPrices += row.asInteger(u"PrcNum") > 0;
        withConfiguration += form->grdQVPart->cellText(r, u"Config"_s).contains(u'：');
    }
    EXPECT_GE(enquiries.size(), 3);
    EXPECT_GT(withVehiclePictures, 0);
    EXPECT_GT(withPartPictures, 0);
    EXPECT_GT(withPrices, 0);
    EXPECT_GT(withConfiguration, 0);

    // A line with a void price shows only its live ones.
    ASSERT_TRUE(form->kbmtblQVPart->locate(u"QVPartName", u"前刹车片"_s));
    EXPECT_EQ(form->grdQVPart->focusedText(u"PrcNum"_s), u"2"_s);
    EXPECT_EQ(form->kbmtblInPrice->recordCount(), 2);
    EXPECT_FALSE(form->lblPollMessage->text().contains(u"您有"_s));
    form->NewPartsTimerTick();
    EXPECT_TRUE(form->lblPollMessage->text().isEmpty());
    EXPECT_EQ(form->CheckDstrState(form->NowDstrID()), TFrmOfferPrice::DstrState::Current);
    EXPECT_EQ(form->CheckDstrState(u"NO-SUCH-LINE"_s), TFrmOfferPrice::DstrState::Changed);
}

} // namespace
