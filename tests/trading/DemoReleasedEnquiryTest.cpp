// A vague enquiry of the demo goes the whole way a supervisor takes it: split into standard parts in
// the solution workbench, released, then found in the distribution workbench as a new enquiry made
// from a solution, its history shown and one line handed to 王芳, who finds it in her quotation
// workbench.

#include "SolutionFixture.h"
#include "support/HeldReply.h"

#include "trading/DistributionRules.h"
#include "trading/TFrmEditEnquirySolution.h"
#include "trading/TFrmEnqManSel.h"
#include "trading/TFrmEnquiryDistribution.h"
#include "trading/TFrmEnquirySLShow.h"
#include "trading/TFrmOfferPrice.h"
#include "trading/TFrmPartConfigSel.h"
#include "trading/TFrmSelPart.h"

#include "platform/remote/client/RemoteCallGuard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString WangFang = u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s;

class DemoReleasedEnquiryTest : public SolutionTest
{
protected:
    // Locks the free enquiry, splits "刹车片一套" into front and rear pads, closes the other two lines
    // as not quotable ("项目不明确") and releases it.
    void splitAndRelease()
    {
        TFrmEnquirySolution form;
        open(form, Free());
        form.btnLock->click();
        tick(form, u"刹车片一套"_s);
        modals.queue(answer([](QDialog &dialog) {
            auto &editor = dynamic_cast<TFrmEditEnquirySolution &>(dialog);
            editor.btnAdd->click();
            editor.btnAdd->click();
            editor.btnOK->click();
        }));
        modals.queue(pick(u"前刹车片"_s));
        modals.queue(configure(u"陶瓷"_s, u"04465-02220"_s));
        modals.queue(pick(u"后刹车片"_s));
        modals.queue(configure(u"半金属"_s, u"04466-02160"_s));
        form.btnSplit->click();
        ASSERT_EQ(form.kbmtblPartSL->recordCount(), 2);

        form.chkAll->click();
        modals.queue(answer([](QDialog &dialog) {
            dialog.findChild<QRadioButton *>(u"rbUnclear"_s)->setChecked(true);
            dynamic_cast<TFrmEditEnquirySolution &>(dialog).btnOK->click();
        }));
        form.btnBreak->click();
        ASSERT_EQ(form.kbmtblPartSL->recordCount(), 4);
        ASSERT_TRUE(form.btnRelease->isEnabled());
        boxes.queueAnswer(QMessageBox::Yes);
        form.btnRelease->click();
        ASSERT_EQ(sent(u"GetEnquirySolutionPostSP"_s, u"1"_s).size(), 1);
        EXPECT_EQ(boxes.texts(), (QStringList{u"是否将此单使用解决方案并直接设为可分配？"_s}));
        boxes.clear();
    }

    // Lists the pending enquiries and focuses the one with this number; false when it is not listed.
    static bool focus(TFrmEnquiryDistribution &form, const QString &docNum)
    {
        form.ShowPending();
        for (int card = 1; card <= form.kbmtblOrderList->recordCount(); ++card) {
            if (form.kbmtblOrderList->row(card - 1).asString(u"DocNum") == docNum) {
                form.kbmtblOrderList->setRecNo(card);
                return true;
            }
        }
        return false;
    }

    static int listed(TFrmEnquiryDistribution &form, const QString &docNum)
    {
        int count = 0;
        for (int i = 0; i < form.kbmtblOrderList->recordCount(); ++i)
            count += form.kbmtblOrderList->row(i).asString(u"DocNum") == docNum ? 1 : 0;
        return count;
    }

    static ModalDialogs::Handler pick(const QString &name)
    {
        return answer([name](QDialog &dialog) {
            auto &picker = dynamic_cast<TFrmSelPart &>(dialog);
            picker.edtSearch->setText(name);
            QTest::keyClick(picker.edtSearch, Qt::Key_Return);
        });
    }

    // Chooses the material and types the platform part number.
    static ModalDialogs::Handler configure(const QString &material, const QString &number)
    {
        return answer([material, number](QDialog &dialog) {
            auto &config = dynamic_cast<TFrmPartConfigSel &>(dialog);
            config.edtPartNo->setText(number);
            for (QAbstractButton *b : config.grdFunctions->cellWidget(1, 1)->findChildren<QAbstractButton *>()) {
                if (b->text() == material)
                    b->click();
            }
            config.btnOK->click();
        });
    }
};

TEST_F(DemoReleasedEnquiryTest, AReleasedSolutionIsDistributedLikeANewEnquiry)
{
    const QString docNum = Free();
    {
        // Not there before the release.
        TFrmEnquiryDistribution before;
        EXPECT_FALSE(focus(before, docNum));
    }
    splitAndRelease();
    ASSERT_FALSE(HasFatalFailure());
    const FakeRequest release = sent(u"GetEnquirySolutionPostSP"_s, u"1"_s).first();

    TFrmEnquiryDistribution form;
    ASSERT_TRUE(focus(form, docNum));
    EXPECT_EQ(form.NowOrderID, release.paramsValue(u"NewOrderID"_s));
    EXPECT_EQ(form.kbmtblOrderList->asString(u"LastLkID"), release.paramsValue(u"LinkID"_s));
    EXPECT_EQ(form.edtCarTypeName->text(), u"大众 速腾 1.4T 自动 舒适型"_s);
    EXPECT_EQ(form.edtVIN->text(), u"LFVAA21K6G3012345"_s);
    EXPECT_EQ(form.lblState->text(), u"单据状态：未分配"_s);
    EXPECT_EQ(form.lblCount->text(), u"项目数量：2"_s);
    EXPECT_TRUE(form.imgOrigin->isVisibleTo(&form));
    EXPECT_TRUE(form.btnSolution->isVisibleTo(&form)); // a buyer's enquiry, not our own
    EXPECT_TRUE(form.btnCorrect->isVisibleTo(&form));
    // Only the quotable solution lines, in their order, as split lines still to be given out, with the
    // part number and the material chosen for them.
    ASSERT_EQ(form.kbmtblPart->recordCount(), 2);
    const struct
    {
        QString name, number, config;
    } expected[] = {{u"前刹车片"_s, u"04465-02220"_s, u"材质：陶瓷;前后都要，原厂品质"_s},
                    {u"后刹车片"_s, u"04466-02160"_s, u"材质：半金属;前后都要，原厂品质"_s}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(form.grdPart->cellText(i, u"PartName"), expected[i].name);
        EXPECT_EQ(form.grdPart->cellText(i, u"LastKind"), u"拆分"_s);
        EXPECT_EQ(form.grdPart->cellText(i, u"InqStats"), u"未分配"_s);
        EXPECT_EQ(form.grdPart->cellText(i, u"Config"), expected[i].config);
        EXPECT_TRUE(form.grdPart->cellText(i, u"CstPartNO").endsWith(u"平台编码："_s + expected[i].number))
            << form.grdPart->cellText(i, u"CstPartNO").toStdString();
    }

    // The history: the three old lines and the four solution lines, the closed ones with their reason.
    QStringList oldLines, solutionLines;
    modals.queue(answer([&](QDialog &dialog) {
        auto &history = dynamic_cast<TFrmEnquirySLShow &>(dialog);
        for (int i = 0; i < history.kbmtblPart->recordCount(); ++i)
            oldLines << history.kbmtblPart->row(i).asString(u"PartName") + u'|'
                            + QString::number(history.kbmtblPart->row(i).asInteger(u"NextKind"));
        for (int i = 0; i < history.kbmtblPartSL->recordCount(); ++i) {
            const MemRow row = history.kbmtblPartSL->row(i);
            solutionLines << row.asString(u"PartName") + u'|' + QString::number(row.asInteger(u"LastKind")) + u'|'
                                 + row.asString(u"BrkReson");
        }
    }));
    form.imgOrigin->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    const QList<FakeRequest> historyReads = sent(u"GetInquiryDocumentsPT"_s, u"18"_s);
    ASSERT_EQ(historyReads.size(), 1);
    EXPECT_EQ(historyReads[0].paramsValue(u"DocEntry"_s), form.NowOrderID);
    EXPECT_EQ(historyReads[0].paramsValue(u"LastLkID"_s), release.paramsValue(u"LinkID"_s));
    EXPECT_EQ(oldLines, (QStringList{u"刹车片一套|2"_s, u"保养件|4"_s, u"左大灯|4"_s}));
    EXPECT_EQ(solutionLines,
              (QStringList{u"前刹车片|2|"_s, u"后刹车片|2|"_s, u"保养件|4|项目不明确"_s, u"左大灯|4|项目不明确"_s}));

    // The rear pads go to 王芳.
    const QString rear = form.kbmtblPart->row(1).asString(u"DocEntry");
    ASSERT_TRUE(form.grdPart->toggleCheck(1, u"Sele"));
    modals.queue([](QDialog &dialog) {
        auto &picker = dynamic_cast<TFrmEnqManSel &>(dialog);
        for (int row = 0; row < picker.grdStaff->rowCount(); ++row) {
            for (int column = 0; column < picker.grdStaff->columnCount(); ++column) {
                if (picker.grdStaff->item(row, column) && picker.grdStaff->item(row, column)->text() == u"王芳"_s)
                    picker.grdStaff->setCurrentCell(row, column);
            }
        }
        picker.btnOK->click();
    });
    form.btnDistribute->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    const QList<FakeRequest> given = sent(u"GetEnquiryDistributionSP"_s, u"4"_s);
    ASSERT_EQ(given.size(), 1);
    EXPECT_EQ(given[0].paramsValue(u"DocEntry"_s), form.NowOrderID);
    EXPECT_EQ(given[0].paramsValue(u"EnqMan"_s), WangFang);
    EXPECT_EQ(given[0].paramsValue(u"PartID1"_s), rear);
    EXPECT_EQ(given[0].paramsValue(u"PartCount"_s), u"1"_s);
    EXPECT_EQ(messaging.calls,
              (QStringList{u"VLKOutSend|报价任务|系统给您分配了报价任务,请尽快完成！||1|"_s + WangFang + u"|1"_s}));
    ASSERT_TRUE(form.kbmtblPart->locate(u"DocEntry", rear));
    EXPECT_EQ(form.kbmtblPart->asString(u"DstbStat"), QString::fromUtf16(DistributionRules::Distributed));
    EXPECT_TRUE(form.LineTexts().value(rear).enqMan.startsWith(u"王芳(未报价)"_s));
    EXPECT_EQ(form.kbmtblPart->row(0).asString(u"DstbStat"), QString::fromUtf16(DistributionRules::Undistributed));
    // The enquiry's card was read again with its lines: its state shows at once.
    ASSERT_EQ(form.NowOrderID, release.paramsValue(u"NewOrderID"_s));
    EXPECT_EQ(form.lblState->text(), u"单据状态：分配中"_s);

    // 王芳 finds the rear pads of the new enquiry in her quotation workbench.
    TdmRemoteAccess colleague;
    colleague.setServerUrl(server.baseUrl());
    ASSERT_TRUE(colleague.UserLoginOperate(DemoPlatform::demoLogin().corpAccount, u"wangfang"_s, u"demo123"_s));
    dmRemoteAccess = &colleague;
    TFrmOfferPrice workbench;
    const bool loaded = workbench.LoadPendingParts();
    dmRemoteAccess = gateway.get();
    ASSERT_TRUE(loaded);
    QStringList mine;
    for (int i = 0; i < workbench.pending()->kbmtblQVPart->recordCount(); ++i) {
        const MemRow row = workbench.pending()->kbmtblQVPart->row(i);
        if (row.asString(u"DocEntry") == rear)
            mine << row.asString(u"InquiryID");
    }
    EXPECT_EQ(mine, QStringList{release.paramsValue(u"NewOrderID"_s)});
}

TEST_F(DemoReleasedEnquiryTest, AReleaseSentAgainIsAcceptedAndItsKeyStaysItsOwn)
{
    splitAndRelease();
    ASSERT_FALSE(HasFatalFailure());
    QStringList lines = sent(u"GetEnquirySolutionPostSP"_s, u"1"_s).first().paramsLines;
    lines.removeAll(u"ResultDataset=0"_s);
    EXPECT_TRUE(gateway->UpdateTable(lines, u"GetEnquirySolutionPostSP"_s));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();

    // A new release of the same enquiry is still refused.
    QStringList again = lines;
    again.replaceInStrings(QRegularExpression(u"^NewOrderID=.*"_s),
                           u"NewOrderID=8A0C7D5E-1B2F-4C3D-9E4F-5A6B7C8D9E0F"_s);
    EXPECT_FALSE(gateway->UpdateTable(again, u"GetEnquirySolutionPostSP"_s));

    // Another enquiry released under the key already taken is refused and stays to be released.
    TFrmEnquirySolution other;
    open(other, Corrected());
    other.btnLock->click();
    other.chkAll->click();
    boxes.queueAnswer(QMessageBox::Yes);
    other.btnNormal->click();
    ASSERT_TRUE(other.btnRelease->isEnabled());
    QStringList taken = lines;
    taken.replaceInStrings(QRegularExpression(u"^(DocEntry|OldOrderID)=.*"_s), u"\\1="_s + other.NowOrderID);
    EXPECT_FALSE(gateway->UpdateTable(taken, u"GetEnquirySolutionPostSP"_s));
    boxes.clear();
    other.ShowPending();
    bool stays = false;
    for (int i = 0; i < other.kbmtblOrderList->recordCount(); ++i)
        stays = stays || other.kbmtblOrderList->row(i).asString(u"DocNum") == Corrected();
    EXPECT_TRUE(stays);

    TFrmEnquiryDistribution form;
    form.ShowPending();
    EXPECT_EQ(listed(form, Free()), 1);
    EXPECT_EQ(listed(form, Corrected()), 0);
}

// The user leaves while the history of a released enquiry is read: the read given up once the
// program ends failed for nobody, and no message holds the ending.
TEST_F(DemoReleasedEnquiryTest, TheHistoryReadGivenUpAsTheProgramEndsTellsNothing)
{
    splitAndRelease();
    ASSERT_FALSE(HasFatalFailure());
    TFrmEnquiryDistribution form;
    ASSERT_TRUE(focus(form, Free()));
    ASSERT_TRUE(form.imgOrigin->isEnabled());
    boxes.clear();
    const int shownBefore = modals.shownCount();
    const auto back = qScopeGuard([] { RemoteCallGuard::reset(); });
    HeldReply read(server, FakeRoute::business(u"GetInquiryDocumentsPT"_s));
    EXPECT_TRUE(
        read.run([&] { QTest::mouseClick(form.imgOrigin, Qt::LeftButton); }, [] { RemoteCallGuard::beginQuitting(); }));
    EXPECT_EQ(boxes.texts().join(u'|').toStdString(), "");
    EXPECT_EQ(modals.shownCount(), shownBefore);
}

} // namespace
