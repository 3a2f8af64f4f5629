// A handler works through a vague enquiry of the demo as a new user would: locks it, splits the
// brake-pad line into front and rear pads picked from the catalogue and configured, marks the other
// lines normal, and releases the enquiry for distribution.

#include "SolutionFixture.h"

#include "trading/TFrmEditEnquirySolution.h"
#include "trading/TFrmPartConfigSel.h"
#include "trading/TFrmSelPart.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Types the part's name into the picker and takes it with Enter.
ModalDialogs::Handler pickByName(const QString &name)
{
    // The handler casts the dialog to a reference with dynamic_cast, so if the queued dialog is of
    // another type the test fails with std::bad_cast and does not act on the wrong dialog.
    return SolutionTest::answer([name](QDialog &dialog) {
        auto &picker = dynamic_cast<TFrmSelPart &>(dialog);
        picker.edtSearch->setText(name);
        QTest::keyClick(picker.edtSearch, Qt::Key_Return);
    });
}

// Clicks each button in cell (1,1) of grdFunctions whose caption equals the material. If none
// matches, OK is still clicked with no material chosen. Unlike the picker, it types no part
// number.
ModalDialogs::Handler configure(const QString &material)
{
    return SolutionTest::answer([material](QDialog &dialog) {
        auto &config = dynamic_cast<TFrmPartConfigSel &>(dialog);
        for (QAbstractButton *b : config.grdFunctions->cellWidget(1, 1)->findChildren<QAbstractButton *>()) {
            if (b->text() == material)
                b->click();
        }
        config.btnOK->click();
    });
}

TEST_F(SolutionTest, SplitAVagueLineIntoConfiguredStandardPartsAndRelease)
{
    TFrmEnquirySolution form;
    open(form, Free());
    EXPECT_EQ(form.lblCount->text(), u"项目数量：3"_s);
    form.btnLock->click();
    tick(form, u"刹车片一套"_s);
    ASSERT_TRUE(form.btnSplit->isEnabled());

    QStringList newLines;
    // Both names are expected in newLines right after the two btnAdd clicks. So each click opens
    // and answers the next queued picker and configurator before returning, and the queue order is
    // editor, then pick and configure for front, then for rear.
    modals.queue(answer([&newLines](QDialog &dialog) {
        auto &editor = dynamic_cast<TFrmEditEnquirySolution &>(dialog);
        editor.btnAdd->click();
        editor.btnAdd->click();
        for (int i = 0; i < editor.kbmtblSLPartShow->recordCount(); ++i)
            newLines << editor.kbmtblSLPartShow->row(i).asString(u"Name");
        editor.btnOK->click();
    }));
    modals.queue(pickByName(u"前刹车片"_s));
    modals.queue(configure(u"陶瓷"_s));
    modals.queue(pickByName(u"后刹车片"_s));
    modals.queue(configure(u"半金属"_s));
    form.btnSplit->click();
    EXPECT_EQ(newLines, (QStringList{u"前刹车片"_s, u"后刹车片"_s}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    ASSERT_EQ(form.kbmtblPartSL->recordCount(), 2);
    EXPECT_EQ(form.grdPartSL->cellText(0, u"PartName"), u"前刹车片"_s);
    EXPECT_EQ(form.grdPartSL->cellText(1, u"LastKind"), u"拆分"_s);
    // Release stays hidden until no line is still open; the other two lines are marked normal
    // below.
    EXPECT_FALSE(form.btnRelease->isVisibleTo(&form)); // two lines still open

    form.chkAll->click();
    // Answers the confirmation asking to set the selected lines normal, which is the first text
    // checked at the end.
    boxes.queueAnswer(QMessageBox::Yes);
    form.btnNormal->click();
    EXPECT_TRUE(form.btnRelease->isVisibleTo(&form));
    EXPECT_TRUE(form.btnRelease->isEnabled());

    boxes.queueAnswer(QMessageBox::Yes);
    form.btnRelease->click();
    const QList<FakeRequest> released = sent(u"GetEnquirySolutionPostSP"_s, u"1"_s);
    ASSERT_EQ(released.size(), 1);
    const QStringList lines = released[0].paramsLines;
    // Skips the first five parameter lines. The counts are NrlNum=2 for the two normal lines and
    // SptNum=1 for the one split line, with no merges, replacements or breaks.
    EXPECT_EQ(lines.mid(5), (QStringList{u"NrlNum=2"_s, u"MrgNum=0"_s, u"SptNum=1"_s, u"RplNum=0"_s, u"BrkNum=0"_s,
                                         u"ResultDataset=0"_s}));
    EXPECT_NE(released[0].paramsValue(u"NewOrderID"_s), released[0].paramsValue(u"LinkID"_s));
    EXPECT_EQ(boxes.texts(),
              (QStringList{u"是否确定将所选择配件设为正常？"_s, u"是否将此单使用解决方案并直接设为可分配？"_s}));
    // A released enquiry leaves this workbench's order list.
    for (int i = 0; i < form.kbmtblOrderList->recordCount(); ++i)
        EXPECT_NE(form.kbmtblOrderList->row(i).asString(u"DocNum"), Free());
}

} // namespace
