// Notice recipients: the lines a save sends for the ticks changed, nothing sent without a change,
// a second save in the same visit compared with what the first one saved, and a failed save that
// keeps the ticks and the buttons.

#include "support/DemoLoginFixture.h"
#include "support/HeldReply.h"
#include "support/ReadFailures.h"
#include "support/WhileHeld.h"

#include "company/TFrmSetHintUser.h"
#include "core/uConst.h"

#include <QComboBox>
#include <QMutex>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

const QString HintBusiness = u"GetHintUserForSP"_s;
const QString UserA = u"A0000000-0000-4000-8000-00000000000A"_s;
const QString UserB = u"B0000000-0000-4000-8000-00000000000B"_s;
const QString UserC = u"C0000000-0000-4000-8000-00000000000C"_s;

// A fake server keeps one recipient set per kind, keyed by the request's lever value. Each test
// reads these sets and resets them under the same mutex that the handler holds.
class SetHintUserTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        // Kind 1 ("开单提醒") goes to B; kind 0 to A and C. A recipient key in another case is not B.
        recipients[u"0"_s] = {UserA, UserC};
        // The lowercased C key is a different string from UserC in the user table. So kind 1 ticks
        // only B's row, not C's: ticks match keys exactly, as the test at 519 expects with false,
        // true, false.
        recipients[u"1"_s] = {UserB, UserC.toLower()};
        // Every request for this business lands here. DataAction 2 applies the numbered AddID and
        // DelID lines to the kind's set. Any other action returns two tables: the fixed three
        // users, then the chosen keys.
        server.setHandler(FakeRoute::business(HintBusiness), [this](const FakeRequest &request) {
            QMutexLocker lock(&mutex);
            // operator[] creates an empty set for a lever not seen before, so a read of kind 2
            // lists every user unticked.
            QSet<QString> &chosen = recipients[request.paramsValue(u"lever"_s)];
            if (request.paramsValue(u"DataAction"_s) == u"2"_s) {
                // A missing or non-numeric AddCount reads as 0 through toInt, so the loop adds
                // nothing. For example, AddCount=1 with AddID1=A inserts A.
                for (int i = 1; i <= request.paramsValue(u"AddCount"_s).toInt(); ++i)
                    chosen.insert(request.paramsValue(u"AddID"_s + QString::number(i)));
                // Deletions run after additions, so a key sent both ways ends up removed.
                for (int i = 1; i <= request.paramsValue(u"DelCount"_s).toInt(); ++i)
                    chosen.remove(request.paramsValue(u"DelID"_s + QString::number(i)));
                return FakeReplies::result(true);
            }
            // QSet iteration order is unspecified, so the keys table comes back in no fixed order.
            // The dialog has to match ticks to users by key, not by row.
            QList<QVariantList> keys;
            for (const QString &key : chosen)
                keys.append({key});
            // Sele is false in every row, so any tick the dialog shows can come only from the
            // second table's UserGUID keys.
            return FakeReplies::dataSets({FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                                              {u"Sele"_s, FieldType::Boolean, 0},
                                                              {u"LoginName"_s, FieldType::Text, 50},
                                                              {u"ShowName"_s, FieldType::Text, 50}},
                                                             {{UserA, false, u"chenli"_s, u"陈丽"_s},
                                                              {UserB, false, u"wangfang"_s, u"王芳"_s},
                                                              {UserC, false, u"liqiang"_s, u"李强"_s}}),
                                          FakeReplies::table({{u"UserGUID"_s, FieldType::Text, 36}}, keys)});
        });
        logIn();
    }

    // Opens the dialog as the main window does, on the given kind.
    std::unique_ptr<TFrmSetHintUser> open(int kind)
    {
        // Sets the kind and then calls cbbKindChange itself, so the read is made for that kind.
        auto dialog = std::make_unique<TFrmSetHintUser>();
        dialog->cbbKind->setCurrentIndex(kind);
        dialog->cbbKindChange();
        // Clearing the requests here means saves() and later request checks see only what the test
        // does after opening.
        server.clearRequests();
        return dialog;
    }

    // Returns column 0's check state for each row in row order, which follows the user table: A,
    // B, C.
    static QList<bool> ticks(const TFrmSetHintUser &dialog)
    {
        QList<bool> ticked;
        for (int row = 0; row < dialog.grdUser->rowCount(); ++row)
            ticked.append(dialog.grdUser->item(row, 0)->checkState() == Qt::Checked);
        return ticked;
    }

    // Only requests with DataAction 2 are saves; reads use DataAction 1.
    QList<FakeRequest> saves() const
    {
        return server.requests(FakeRoute::business(HintBusiness).where(u"DataAction"_s, u"2"_s));
    }

    QMutex mutex;
    QHash<QString, QSet<QString>> recipients;
};

} // namespace

TEST_F(SetHintUserTest, LoadsTheKindAndTicksItsRecipientsByExactKey)
{
    // Kind 1 holds B and lowercase C, so only row 1 (B) is ticked. Columns 1 and 2 show LoginName
    // and ShowName.
    auto dialog = open(1);
    EXPECT_EQ(dialog->cbbKind->currentText(), u"开单提醒"_s);
    EXPECT_EQ(ticks(*dialog), (QList<bool>{false, true, false}));
    EXPECT_EQ(dialog->grdUser->item(1, 1)->text(), u"wangfang"_s);
    EXPECT_EQ(dialog->grdUser->item(1, 2)->text(), u"王芳"_s);
    EXPECT_TRUE(dialog->btnSave->isHidden());
    EXPECT_TRUE(dialog->btnCancel->isHidden());
}

TEST_F(SetHintUserTest, OneAddAndOneRemovalSendTheExactLines)
{
    auto dialog = open(1);
    // Ticking A and unticking B gives one addition and one removal. The lines come in this order:
    // AddIDs, DelIDs, both counts, then DataAction, lever, ResultDataset and Kind, with lever and
    // Kind both 1 for combo index 1.
    dialog->SetTicked(0, true);
    dialog->SetTicked(1, false);
    EXPECT_FALSE(dialog->btnSave->isHidden());
    dialog->btnSave->click();
    ASSERT_EQ(saves().size(), 1);
    EXPECT_EQ(saves()[0].paramsLines,
              (QStringList{u"AddID1="_s + UserA, u"DelID1="_s + UserB, u"AddCount=1"_s, u"DelCount=1"_s,
                           u"DataAction=2"_s, u"lever=1"_s, u"ResultDataset=0"_s, u"Kind=1"_s}));
    EXPECT_EQ(boxes.texts(), QStringList{u"保存成功！"_s});
    EXPECT_TRUE(dialog->btnSave->isHidden());
    EXPECT_TRUE(dialog->btnCancel->isHidden());
}

TEST_F(SetHintUserTest, NoChangeSendsNothingAndSaysSaved)
{
    auto dialog = open(0);
    // Ticking and then unticking the same row nets no change, so no request is sent, yet the
    // success box still appears.
    dialog->SetTicked(1, true);
    dialog->SetTicked(1, false);
    dialog->btnSave->click();
    EXPECT_TRUE(saves().isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{u"保存成功！"_s});
}

TEST_F(SetHintUserTest, ASecondSaveComparesWithWhatTheFirstSaved)
{
    auto dialog = open(1);
    // The first save adds C. After it, C counts as saved, so unticking C makes the second save a
    // single DelID with AddCount=0 rather than an empty save.
    dialog->SetTicked(2, true);
    ASSERT_TRUE(dialog->SaveRecipients());
    dialog->SetTicked(2, false);
    ASSERT_TRUE(dialog->SaveRecipients());
    ASSERT_EQ(saves().size(), 2);
    EXPECT_EQ(saves()[0].paramsLines.first(), u"AddID1="_s + UserC);
    EXPECT_EQ(saves()[1].paramsLines,
              (QStringList{u"DelID1="_s + UserC, u"AddCount=0"_s, u"DelCount=1"_s, u"DataAction=2"_s, u"lever=1"_s,
                           u"ResultDataset=0"_s, u"Kind=1"_s}));
    // Saving once more without a change sends nothing again.
    ASSERT_TRUE(dialog->SaveRecipients());
    EXPECT_EQ(saves().size(), 2);
}

TEST_F(SetHintUserTest, AFailedSaveKeepsTicksAndButtonsAndTheNextTrySendsThemAgain)
{
    auto dialog = open(1);
    dialog->SetTicked(0, true);
    // Only the next save gets the failing reply; the retry goes through the handler.
    server.queueReply(FakeRoute::business(HintBusiness).where(u"DataAction"_s, u"2"_s), FakeReplies::result(false));
    EXPECT_FALSE(dialog->SaveRecipients());
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_FALSE(dialog->btnSave->isHidden());
    // A stays ticked after the failure, along with B's loaded tick. The retry sends AddID1=A
    // again, so the failed save left the saved state it compares against unchanged.
    EXPECT_EQ(ticks(*dialog), (QList<bool>{true, true, false}));
    ASSERT_TRUE(dialog->SaveRecipients());
    ASSERT_EQ(saves().size(), 2);
    EXPECT_EQ(saves()[1].paramsLines.first(), u"AddID1="_s + UserA);
}

TEST_F(SetHintUserTest, ChangingTheKindOrCancellingDropsUnsavedTicks)
{
    auto dialog = open(1);
    dialog->SetTicked(0, true);
    // Moving to kind 0 rereads the list and drops the unsaved tick on A. Kind 0's set is A and C,
    // which gives true, false, true.
    dialog->cbbKind->setCurrentIndex(0);
    dialog->cbbKindChange();
    EXPECT_EQ(server.requests(FakeRoute::business(HintBusiness)).last().paramsLines,
              (QStringList{u"DataAction=1"_s, u"lever=0"_s, u"ResultDataset=1"_s}));
    EXPECT_EQ(ticks(*dialog), (QList<bool>{true, false, true}));
    dialog->SetTicked(1, true);
    // Cancel puts back kind 0's ticks as read, dropping the tick on B, and sends no save.
    dialog->btnCancel->click();
    EXPECT_EQ(ticks(*dialog), (QList<bool>{true, false, true}));
    EXPECT_TRUE(dialog->btnSave->isHidden());
    EXPECT_TRUE(saves().isEmpty());
}

// Another kind whose read fails: the list names the kind whose ticks it shows again, so that a
// tick changed and saved goes to that kind's set; each other set on the server stays as it was. A
// first read that fails leaves nothing to tick.
TEST_F(SetHintUserTest, AKindThatCannotBeReadLeavesTheTicksUnderTheirOwnKind)
{
    // Only reads of kind 0 match, so the reads and saves of kind 1 reach the handler normally.
    const FakeRoute kindRead = FakeRoute::business(HintBusiness).where(u"lever"_s, u"0"_s);
    QList<ReadFailure> failures = ReadFailure::Common(u"Dataset0"_s, {u"DocEntry"_s, u"LoginName"_s});
    // From the keys table's failure shapes, only those from the third on are added.
    failures.append(ReadFailure::Common(u"Dataset1"_s, {u"UserGUID"_s}).mid(2));
    // A server's tick that is no tick would be saved as an addition or left out.
    failures.append(ReadFailure::Shape(FakeReplyShapes::Kind::TextForNumber, u"Dataset0"_s, u"Sele"_s));
    const QHash<QString, QSet<QString>> before = recipients;
    QHash<QString, QSet<QString>> afterSave = before;
    // The only change expected on the server is B removed from kind 1. Kind 0 must stay exactly as
    // it was.
    afterSave[u"1"_s].remove(UserB);
    for (const ReadFailure &failure : failures) {
        SCOPED_TRACE(failure.name.toStdString());
        auto dialog = open(1);
        dialog->show();
        ASSERT_EQ(ticks(*dialog), (QList<bool>{false, true, false}));
        boxes.clear();
        {
            const ServedFailure served(server, modals, kindRead, failure);
            // Key_Up moves the combo from kind 1 to kind 0 through the widget, which triggers the
            // failing read.
            QTest::keyClick(dialog->cbbKind, Qt::Key_Up);
        }
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(dialog->cbbKind->currentText(), u"开单提醒"_s);
        ASSERT_EQ(ticks(*dialog), (QList<bool>{false, true, false}));

        // Untick 王芳 as the user would, and save.
        ClickRow(dialog->grdUser, 1);
        // Space on row 1 unticks B, which shows the Save button.
        QTest::keyClick(dialog->grdUser, Qt::Key_Space);
        ASSERT_TRUE(dialog->btnSave->isVisible());
        RealInput::click(dialog->btnSave);
        // boxes keeps every message shown, so the earlier read error comes before the success box.
        EXPECT_EQ(boxes.texts(), (QStringList{uConst::QueryErrorText(), u"保存成功！"_s}));
        ASSERT_EQ(saves().size(), 1);
        EXPECT_EQ(saves()[0].paramsLines,
                  (QStringList{u"DelID1="_s + UserB, u"AddCount=0"_s, u"DelCount=1"_s, u"DataAction=2"_s, u"lever=1"_s,
                               u"ResultDataset=0"_s, u"Kind=1"_s}));
        {
            QMutexLocker lock(&mutex);
            EXPECT_EQ(recipients, afterSave);
            // The sets are restored so the next failure shape starts from the same server state.
            recipients = before;
        }

        // The first read fails: no user to tick, nothing to save.
        TFrmSetHintUser fresh;
        fresh.show();
        boxes.clear();
        server.clearRequests();
        {
            const ServedFailure served(server, modals, kindRead, failure);
            // The fresh dialog's first read is the one that fails, so it has no earlier list to
            // fall back on.
            fresh.cbbKindChange();
        }
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(fresh.grdUser->rowCount(), 0);
        EXPECT_FALSE(fresh.grdUser->isEnabled());
        EXPECT_FALSE(fresh.SaveRecipients());
        EXPECT_TRUE(saves().isEmpty());
    }
}

// A user listed without a key could be ticked, but no save could carry the tick: the list is a
// failed read, told once, whether it is the first list of the dialog or another kind's.
TEST_F(SetHintUserTest, AUserWithoutAKeyIsAFailedReadNotATickThatSavesNothing)
{
    // The queued replies below answer reads of kind 2 in place of the handler.
    const FakeRoute kindRead = FakeRoute::business(HintBusiness).where(u"lever"_s, u"2"_s);
    const QList<RemoteField> userFields{{u"DocEntry"_s, FieldType::Text, 36},
                                        {u"Sele"_s, FieldType::Boolean, 0},
                                        {u"LoginName"_s, FieldType::Text, 50},
                                        {u"ShowName"_s, FieldType::Text, 50}};
    const RemoteValue keyless =
        FakeReplies::dataSets({FakeReplies::table(userFields, {{UserA, false, u"chenli"_s, u"陈丽"_s},
                                                               {QVariant(), false, u"zhaomin"_s, u"赵敏"_s},
                                                               {UserC, false, u"liqiang"_s, u"李强"_s}}),
                               FakeReplies::table({{u"UserGUID"_s, FieldType::Text, 36}}, {{UserA}})});

    // The first list of the dialog: nothing is left to tick or save.
    TFrmSetHintUser fresh;
    fresh.cbbKind->setCurrentIndex(2);
    fresh.show();
    server.queueReply(kindRead, keyless);
    fresh.cbbKindChange();
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_EQ(fresh.grdUser->rowCount(), 0);
    EXPECT_FALSE(fresh.grdUser->isEnabled());
    EXPECT_TRUE(fresh.btnSave->isHidden());
    boxes.clear();
    EXPECT_FALSE(fresh.SaveRecipients());
    // With no list loaded, the save refuses without showing another box.
    EXPECT_TRUE(boxes.texts().isEmpty());

    // Another kind's list: the kind shown before stays, with its ticks, and a save goes to it.
    auto dialog = open(1);
    dialog->show();
    boxes.clear();
    server.queueReply(kindRead, keyless);
    // Key_Down moves from kind 1 to kind 2, which gets the keyless list; the combo then stays on
    // kind 1.
    QTest::keyClick(dialog->cbbKind, Qt::Key_Down);
    EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
    EXPECT_EQ(dialog->cbbKind->currentText(), u"开单提醒"_s);
    ASSERT_EQ(ticks(*dialog), (QList<bool>{false, true, false}));
    // Row 2 is C under its upper-case key, so the save adds UserC.
    ClickRow(dialog->grdUser, 2);
    QTest::keyClick(dialog->grdUser, Qt::Key_Space);
    RealInput::click(dialog->btnSave);
    ASSERT_EQ(saves().size(), 1);
    EXPECT_EQ(saves()[0].paramsLines,
              (QStringList{u"AddID1="_s + UserC, u"AddCount=1"_s, u"DelCount=0"_s, u"DataAction=2"_s, u"lever=1"_s,
                           u"ResultDataset=0"_s, u"Kind=1"_s}));
    EXPECT_EQ(boxes.texts(), (QStringList{uConst::QueryErrorText(), u"保存成功！"_s}));
    QMutexLocker lock(&mutex);
    // The server now holds UserC alongside the lowercase C key as two separate entries, because
    // keys are kept exactly as sent.
    EXPECT_EQ(recipients.value(u"1"_s), (QSet<QString>{UserB, UserC.toLower(), UserC}));
}

// A fixture with a demo login and no fake server. What is saved stays with the demo's own data.
class SetHintUserDemo : public DemoLoginFixture
{
};

TEST_F(SetHintUserDemo, TheDemoKeepsWhatWasSaved)
{
    {
        TFrmSetHintUser dialog;
        dialog.cbbKind->setCurrentIndex(2);
        dialog.cbbKindChange();
        ASSERT_GE(dialog.grdUser->rowCount(), 2);
        const bool was = dialog.grdUser->item(0, 0)->checkState() == Qt::Checked;
        // Flipping row 0 from whatever state it had makes the test work on any demo data.
        // Rereading the same kind afterwards shows what the demo stored.
        dialog.SetTicked(0, !was);
        ASSERT_TRUE(dialog.SaveRecipients());
        dialog.cbbKindChange();
        EXPECT_EQ(dialog.grdUser->item(0, 0)->checkState() == Qt::Checked, !was);
    }
}
