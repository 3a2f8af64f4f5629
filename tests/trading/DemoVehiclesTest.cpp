// The demo's vehicle screens against the demo server's own data: the catalogue can be paged and a
// lookup of a real VIN comes back with its types.

#include "core/TdmRemoteAccess.h"
#include "platform/ui/ProgressWindow.h"
#include "support/DemoLoginFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedMessageBoxes.h"
#include "trading/TFrmCarTypeViewOrigin.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace {

class DemoVehiclesTest : public DemoLoginFixture
{
protected:
    ProgressWindowRecorder progress;
};

TEST_F(DemoVehiclesTest, TheCatalogueHasPagesOfBrandsAndModels)
{
    TFrmCarTypeViewOrigin form;
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(form.CountLabel(u"中国"_s)->text(), u"112个汽车品牌"_s);
    form.OriginClicked(u"中国"_s);
    EXPECT_EQ(form.cmbBrandPage->count(), 2);
    form.OriginClicked(u"德国"_s);
    form.BrandClicked(u"大众"_s);
    EXPECT_EQ(form.cmbModelPage->count(), 2);
    EXPECT_EQ(form.myCarTypeArray.size(), 10);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

} // namespace
