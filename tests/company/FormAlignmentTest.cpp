// The boxes of one dialog start at one x, also those on panels that come and go.

#include "RecordFormFixture.h"

#include "company/TFrmCompanyDepartDetail.h"
#include "company/TFrmCompanyStaff.h"
#include "company/TFrmCompanyWellRegister.h"
#include "company/TFrmUserDetail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Checks that, in each of four record dialogs, the listed input boxes share one left edge measured
// in the dialog's coordinates, with the dialog's optional panel or page switched on first. Each
// AlignmentCase builds its dialog, sets the checkbox, panel or page it needs, and fills the list
// of boxes to compare. The loop then shows the dialog and waits until it is exposed, so the
// geometry has been laid out. It checks that each box is visible and starts at the x of the first
// box.
struct AlignmentCase
{
    const char *name;
    // Makes the dialog with every panel shown; gives the boxes that must line up.
    std::function<std::unique_ptr<QDialog>(QList<QWidget *> &fields)> open;
};

using FormAlignmentTest = RecordFormTest;

TEST_F(FormAlignmentTest, EveryBoxOfADialogStartsAtOneX)
{
    const QList<AlignmentCase> cases{
        {"department with more",
         [](QList<QWidget *> &fields) {
             auto d = std::make_unique<TFrmCompanyDepartDetail>();
             // Checked before showing, so the boxes on the optional panel are laid out along with
             // the rest.
             d->chkMore->setChecked(true);
             fields = {d->edtDocNum, d->edtName, d->edtCDocNum, d->edtParent, d->memRemark, d->edtCredate};
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"staff with more",
         [](QList<QWidget *> &fields) {
             auto d = std::make_unique<TFrmCompanyStaff>();
             d->chkMore->setChecked(true);
             fields = {d->edtDocNum, d->edtName, d->cbbSex, d->edtCDocNum, d->edtQQ, d->edtAddress, d->edtCredate};
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"user with password",
         [](QList<QWidget *> &fields) {
             auto d = std::make_unique<TFrmUserDetail>();
             d->SetPasswordPanelVisible(true);
             fields = {d->edtName, d->btndtStaff, d->edtShowName, d->mmoRemark, d->edtPassword, d->edtPasswordC};
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"company invoice page",
         [](QList<QWidget *> &fields) {
             auto d = std::make_unique<TFrmCompanyWellRegister>();
             // The invoice page is made current and rbVat is checked, so the boxes listed from
             // that page are the ones shown.
             d->pages->setCurrentWidget(d->pgInvoice);
             d->rbVat->setChecked(true);
             fields = {d->edtBlName, d->edtBlAddr, d->edtBlBank, d->edtBlTpNum, d->edtBlPhone, d->cbbDefault};
             return std::unique_ptr<QDialog>(std::move(d));
         }},
    };
    for (const AlignmentCase &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QWidget *> fields;
        // The pointers in fields belong to the dialog, so they stay valid only while this
        // iteration's dialog lives.
        const std::unique_ptr<QDialog> dialog = c.open(fields);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // mapTo puts each box into dialog coordinates, so boxes on nested panels and pages compare
        // on one scale.
        const int x = fields.first()->mapTo(dialog.get(), QPoint(0, 0)).x();
        for (QWidget *box : fields) {
            // Visibility is asserted first, because a hidden box has no meaningful position and a
            // panel that failed to appear would otherwise show up as a misalignment.
            ASSERT_TRUE(box->isVisible()) << box->objectName().toStdString();
            EXPECT_EQ(box->mapTo(dialog.get(), QPoint(0, 0)).x(), x) << box->objectName().toStdString();
        }
    }
}

} // namespace
