// The solution workbench against the demo company: who may do what under the lock, the ticks and
// the button column, unlocking with and without the notice, commands that lock first, and the
// corrected-model comparison.

#include "SolutionFixture.h"
#include "support/HeldReply.h"
#include "support/ReadFailures.h"
#include "support/WhileHeld.h"

#include "platform/ui/DataGrid.h"
#include "trading/TFrmEditEnquirySolution.h"
#include "trading/TfrmShowcheckCarType.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString ChenLi = u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s;
const QString WangFang = u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s;
const QString ReadFailed = u"数据查询发生错误，请稍后重试或者联系开发中心"_s;

// The card of the enquiry with this number, or -1.
int rowOf(const TFrmEnquirySolution &form, const QString &docNum)
{
    for (int i = 0; i < form.kbmtblOrderList->recordCount(); ++i) {
        if (form.kbmtblOrderList->row(i).asString(u"DocNum") == docNum)
            return i;
    }
    return -1;
}

TEST_F(SolutionTest, LockStateShowsWhatEachUserMayDo)
{
    struct Case
    {
        const char *name;
        QString user;
        QString password;
        QString docNum;
        bool lockFirst;
        QString lockCaption;
        bool lockEnabled;
        bool warning;
        bool tickable; // "全选" and single ticks
        bool noSolution;
    };
    const Case cases[] = {
        {"free", u"chenli"_s, u"demo123"_s, Free(), false, u"锁定"_s, true, true, false, true},
        {"mine", u"chenli"_s, u"demo123"_s, Free(), true, u"解锁"_s, true, false, true, true},
        {"another's, administrator", u"quelp"_s, u"admin123"_s, Locked(), false, u"解锁"_s, true, false, false, false},
        {"another's", u"chenli"_s, u"demo123"_s, Locked(), false, u"解锁"_s, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        logInAs(c.user, c.password);
        TFrmEnquirySolution form;
        open(form, c.docNum);
        if (c.lockFirst)
            form.btnLock->click();
        EXPECT_EQ(form.btnLock->text(), c.lockCaption);
        EXPECT_EQ(form.btnLock->isEnabled(), c.lockEnabled);
        EXPECT_EQ(form.lblWarning->isVisibleTo(&form), c.warning);
        EXPECT_EQ(form.chkAll->isEnabled(), c.tickable);
        EXPECT_EQ(form.btnNoSolution->isEnabled(), c.noSolution);
        EXPECT_EQ(form.actDeleteSolution->isEnabled(), c.tickable);
        // Every line still open: release is not offered yet.
        EXPECT_FALSE(form.btnRelease->isVisibleTo(&form));

        // A tick counts only for the holder of the lock.
        form.grdPart->toggleCheck(0, u"sele");
        EXPECT_EQ(form.NowSelCount, c.tickable ? 1 : 0);
        EXPECT_EQ(form.btnSplit->isEnabled(), c.tickable);
        EXPECT_FALSE(form.btnMerge->isEnabled());
        if (c.tickable) {
            form.grdPart->toggleCheck(1, u"sele");
            EXPECT_EQ(form.NowSelCount, 2);
            EXPECT_TRUE(form.btnMerge->isEnabled());
            EXPECT_FALSE(form.btnSplit->isEnabled());
            EXPECT_FALSE(form.btnReplace->isEnabled());
            EXPECT_TRUE(form.btnNormal->isEnabled());
            EXPECT_TRUE(form.btnBreak->isEnabled());
            form.btnLock->click(); // leave the demo as it was
        }
        EXPECT_TRUE(boxes.texts().isEmpty() || c.lockFirst) << boxes.texts().join(u'|').toStdString();
        boxes.clear();
    }
    EXPECT_TRUE(messaging.calls.isEmpty()) << messaging.calls.join(u'\n').toStdString();
}

TEST_F(SolutionTest, UnlockingAnotherUsersLockNotifiesTheFormerHolder)
{
    logInAs(u"quelp"_s, u"admin123"_s);
    TFrmEnquirySolution form;
    open(form, Locked());
    EXPECT_EQ(form.lblHolder->text(), u"王芳"_s);
    boxes.queueAnswer(QMessageBox::Yes);
    form.btnLock->click();

    const QList<FakeRequest> locks = sent(u"7"_s);
    ASSERT_EQ(locks.size(), 1);
    EXPECT_EQ(locks[0].paramsLines, (QStringList{u"PartCount=0"_s, u"DataAction=7"_s, u"InquiryID="_s + form.NowOrderID,
                                                 u"SLMan="_s, u"ResultDataset=0"_s}));
    EXPECT_EQ(messaging.calls, (QStringList{u"VLKOutSend|解锁方案|系统管理员解除了您对询价单号为：("_s + Locked()
                                            + u") 的锁定！||1|"_s + WangFang + u"|1"_s}));
    EXPECT_EQ(boxes.texts(),
              (QStringList{u"是否确定解锁此单？"_s, u"您已经解除了此单的锁定状态，同时已发送消息给原处理人。"_s}));
    // Read again: nobody holds it now.
    EXPECT_EQ(form.btnLock->text(), u"锁定"_s);
    EXPECT_TRUE(form.lblHolder->text().isEmpty());
}

TEST_F(SolutionTest, UnlockingOnesOwnLockSendsNoNoticeAndNoIsNoUnlock)
{
    TFrmEnquirySolution form;
    open(form, Free());
    form.btnLock->click();
    EXPECT_EQ(form.lblHolder->text(), u"陈丽"_s);
    EXPECT_EQ(form.HolderKey(), ChenLi);

    boxes.queueAnswer(QMessageBox::No);
    form.btnLock->click();
    EXPECT_EQ(sent(u"7"_s).size(), 1);
    EXPECT_EQ(form.btnLock->text(), u"解锁"_s);

    boxes.queueAnswer(QMessageBox::Yes);
    form.btnLock->click();
    ASSERT_EQ(sent(u"7"_s).size(), 2);
    EXPECT_EQ(sent(u"7"_s)[1].paramsValue(u"SLMan"_s), QString());
    EXPECT_TRUE(messaging.calls.isEmpty());
    EXPECT_EQ(boxes.texts(), (QStringList{u"是否确定解锁此单？"_s, u"是否确定解锁此单？"_s}));
}

TEST_F(SolutionTest, NoSolutionTakesTheLockFirstAndNeedsItToBeOwn)
{
    TFrmEnquirySolution form;
    open(form, Locked());
    form.btnNoSolution->click(); // disabled: another user holds it
    EXPECT_TRUE(sent(u"3"_s).isEmpty());

    open(form, Free());
    ASSERT_TRUE(form.btnNoSolution->isEnabled());
    server.clearRequests();
    boxes.queueAnswer(QMessageBox::Yes);
    form.btnNoSolution->click();
    QStringList order;
    for (const FakeRequest &request : server.requests()) {
        if (request.businessName == QString::fromUtf16(Business))
            order << request.paramsValue(u"DataAction"_s);
    }
    // Lock, read again, then the no-solution write and the new list.
    EXPECT_EQ(order, (QStringList{u"7"_s, u"2"_s, u"3"_s, u"1"_s, u"2"_s}));
    EXPECT_EQ(sent(u"7"_s).first().paramsValue(u"SLMan"_s), ChenLi);
    EXPECT_EQ(sent(u"3"_s).first().paramsLines,
              (QStringList{u"DataAction=3"_s, u"DocEntry="_s + sent(u"7"_s).first().paramsValue(u"InquiryID"_s),
                           u"SubEqSt=BE33876E-AC2B-49C9-AA88-8E86C6168767"_s, u"ResultDataset=0"_s}));
    EXPECT_EQ(boxes.texts(), (QStringList{u"是否确定此单无需方案？"_s}));
    // The enquiry left the list.
    for (int i = 0; i < form.kbmtblOrderList->recordCount(); ++i)
        EXPECT_NE(form.kbmtblOrderList->row(i).asString(u"DocNum"), Free());
}

TEST_F(SolutionTest, FailedDetailReadLeavesNothingOfThePreviousEnquiryToActOn)
{
    TFrmEnquirySolution form;
    open(form, Free());
    form.btnLock->click();
    ASSERT_TRUE(form.btnNoSolution->isEnabled());

    // The enquiry another user holds cannot be read: the lock, lines and commands of the one before
    // must not carry over to it.
    int locked = -1;
    for (int i = 0; i < form.kbmtblOrderList->recordCount(); ++i) {
        if (form.kbmtblOrderList->row(i).asString(u"DocNum") == Locked())
            locked = i;
    }
    ASSERT_GE(locked, 0);
    server.queueError(FakeRoute::business(QString::fromUtf16(Business)).where(u"DataAction"_s, u"2"_s), u"网络繁忙"_s);
    form.lstOrders->setCurrentRow(locked);
    EXPECT_EQ(form.NowOrderID, form.kbmtblOrderList->row(locked).asString(u"DocEntry"));
    EXPECT_EQ(boxes.texts(), (QStringList{u"网络繁忙"_s}));
    EXPECT_TRUE(form.HolderKey().isEmpty());
    EXPECT_TRUE(form.lblHolder->text().isEmpty());
    EXPECT_EQ(form.kbmtblPart->recordCount(), 0);
    EXPECT_EQ(form.kbmtblPartSL->recordCount(), 0);
    EXPECT_TRUE(form.edtDocNum->text().isEmpty());
    EXPECT_FALSE(form.btnCarPicIcon->isVisibleTo(&form));
    for (QWidget *control :
         std::initializer_list<QWidget *>{form.btnLock, form.btnNoSolution, form.btnRelease, form.chkAll})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(form.actDeleteSolution->isEnabled());
    server.clearRequests();
    form.btnNoSolution->click();
    form.btnRelease->click();
    EXPECT_TRUE(sent(u"7"_s).isEmpty());
    EXPECT_TRUE(sent(u"3"_s).isEmpty());
    EXPECT_TRUE(sent(u"GetEnquirySolutionPostSP"_s, u"1"_s).isEmpty());

    // Read again: the other user's lock as it stands.
    boxes.clear();
    form.btnRefreshParts->click();
    EXPECT_EQ(form.lblHolder->text(), u"王芳"_s);
    EXPECT_FALSE(form.btnLock->isEnabled());
    EXPECT_FALSE(form.btnNoSolution->isEnabled());
    EXPECT_EQ(form.edtDocNum->text(), Locked());
}

// Details whose holder cannot be read look unlocked: "锁定" would then take an enquiry another user
// holds, and "无需方案" would lock it first. Such details are a failed read, and the lines of the
// enquiry shown before do not stay under the new card.
TEST_F(SolutionTest, DetailsWithoutTheirHolderOfferNoLock)
{
    using FakeReplyShapes::Kind;
    const ReadFailure failures[] = {
        ReadFailure::Shape(Kind::MissingTable, u"Dataset5"_s),
        ReadFailure::Shape(Kind::MissingField, u"Dataset5"_s, u"SLMan"_s),
        ReadFailure::Shape(Kind::NullField, u"Dataset5"_s, u"SLMan"_s),
    };
    const FakeRoute detailRead = FakeRoute::business(QString::fromUtf16(Business)).where(u"DataAction"_s, u"2"_s);
    for (const ReadFailure &failure : failures) {
        SCOPED_TRACE(failure.name.toStdString());
        TFrmEnquirySolution form;
        form.show();
        open(form, Free());
        const int locked = rowOf(form, Locked());
        ASSERT_GE(locked, 0);
        server.clearRequests();
        boxes.clear();
        {
            const ServedFailure served(server, modals, detailRead, failure);
            ClickRow(form.lstOrders, locked);
        }
        EXPECT_EQ(boxes.texts(), (QStringList{ReadFailed}));
        EXPECT_EQ(form.kbmtblPart->recordCount(), 0);
        EXPECT_TRUE(form.edtDocNum->text().isEmpty());
        for (QPushButton *button : {form.btnLock, form.btnNoSolution, form.btnRelease})
            QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(sent(u"7"_s).isEmpty()) << sent(u"7"_s).first().paramsLines.join(u"; "_s).toStdString();
        EXPECT_TRUE(sent(u"3"_s).isEmpty());
    }
}

// "设为可分配(&F)" sends the counts of the processed lines' kinds: details whose kinds are missing or
// cannot be read would release the enquiry with lines counted as none, or with open lines taken
// for processed ones.
TEST_F(SolutionTest, ReleaseSendsOnlyKindsThatWereRead)
{
    using FakeReplyShapes::Kind;
    struct Case
    {
        std::optional<ReadFailure> failure;
        bool normalFirst; // lock, tick every line and set them normal (its reading again fails), then release
        QString nrlNum;   // of the release sent; empty: none sent
    };
    const Case cases[] = {
        {std::nullopt, true, u"3"_s},
        {ReadFailure::Shape(Kind::MissingTable, u"Dataset6"_s), true, {}},
        {ReadFailure::Shape(Kind::MissingField, u"Dataset6"_s, u"NextKind"_s), true, {}},
        {ReadFailure::Shape(Kind::TextForNumber, u"Dataset6"_s, u"NextKind"_s), true, {}},
        {ReadFailure::Shape(Kind::NullField, u"Dataset6"_s, u"NextKind"_s), true, {}},
        // The enquiry with a processed line and a solution focused while its open lines' kinds
        // come as text: they would look processed, and release offered.
        {ReadFailure::Shape(Kind::TextForNumber, u"Dataset1"_s, u"NextKind"_s), false, {}},
    };
    const FakeRoute detailRead = FakeRoute::business(QString::fromUtf16(Business)).where(u"DataAction"_s, u"2"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failure ? c.failure->name.toStdString() : std::string("read whole"));
        freshDemo();
        TFrmEnquirySolution form;
        form.show();
        open(form, Free());
        boxes.clear();
        std::optional<ServedFailure> served;
        if (c.normalFirst) {
            QTest::mouseClick(form.btnLock, Qt::LeftButton);
            QTest::mouseClick(form.chkAll, Qt::LeftButton);
            ASSERT_EQ(form.NowSelCount, 3);
            if (c.failure)
                served.emplace(server, modals, detailRead, *c.failure);
            QTest::mouseClick(form.btnNormal, Qt::LeftButton);
            ASSERT_EQ(sent(u"4"_s).size(), 1);
        } else {
            served.emplace(server, modals, detailRead, *c.failure);
            ClickRow(form.lstOrders, rowOf(form, Corrected()));
        }
        QTest::mouseClick(form.btnRelease, Qt::LeftButton);
        const QList<FakeRequest> released = sent(u"GetEnquirySolutionPostSP"_s, u"1"_s);
        if (c.nrlNum.isEmpty()) {
            EXPECT_TRUE(released.isEmpty()) << released.first().paramsLines.join(u"; "_s).toStdString();
            EXPECT_EQ(sent(u"7"_s).size(), c.normalFirst ? 1 : 0);
            EXPECT_EQ(boxes.texts().count(ReadFailed), 1);
        } else {
            ASSERT_EQ(released.size(), 1);
            EXPECT_EQ(released[0].paramsValue(u"NrlNum"_s), c.nrlNum);
        }
        boxes.clear();
    }
}

// "无需方案" ends the enquiry and reads the list again: when that read fails, the enquiry's details
// (its lock held by the user) must not be offered, or "解锁" writes to an enquiry already ended.
TEST_F(SolutionTest, AFailedListReadAfterNoSolutionLeavesNothingOfTheEndedEnquiry)
{
    const FakeRoute listRead = FakeRoute::business(QString::fromUtf16(Business)).where(u"DataAction"_s, u"1"_s);
    for (const ReadFailure &failure : ReadFailure::Common(u"Dataset0"_s, {u"DocEntry"_s})) {
        SCOPED_TRACE(failure.name.toStdString());
        freshDemo();
        TFrmEnquirySolution form;
        form.show();
        open(form, Free());
        QTest::mouseClick(form.btnLock, Qt::LeftButton);
        ASSERT_EQ(form.btnLock->text(), u"解锁"_s);
        {
            const ServedFailure served(server, modals, listRead, failure);
            QTest::mouseClick(form.btnNoSolution, Qt::LeftButton);
        }
        ASSERT_EQ(sent(u"3"_s).size(), 1);
        for (QPushButton *button : {form.btnLock, form.btnNoSolution, form.btnRelease})
            QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(sent(u"7"_s).size(), 1) << sent(u"7"_s).last().paramsLines.join(u"; "_s).toStdString();
        EXPECT_EQ(sent(u"3"_s).size(), 1);
        EXPECT_TRUE(sent(u"GetEnquirySolutionPostSP"_s, u"1"_s).isEmpty());
        boxes.clear();
    }
}

// "无需方案" on an unlocked enquiry locks it first and reads it again: when that read fails, the
// lock's state is not known; the failure is told once and nothing more is written.
TEST_F(SolutionTest, NoSolutionStopsWhenTheLockCannotBeReadBack)
{
    const FakeRoute detailRead = FakeRoute::business(QString::fromUtf16(Business)).where(u"DataAction"_s, u"2"_s);
    for (const ReadFailure &failure : ReadFailure::Common(u"Dataset5"_s, {u"SLMan"_s})) {
        SCOPED_TRACE(failure.name.toStdString());
        freshDemo();
        TFrmEnquirySolution form;
        form.show();
        open(form, Free());
        ASSERT_EQ(form.btnLock->text(), u"锁定"_s);
        boxes.clear();
        {
            const ServedFailure served(server, modals, detailRead, failure);
            QTest::mouseClick(form.btnNoSolution, Qt::LeftButton);
        }
        EXPECT_EQ(sent(u"7"_s).size(), 1);
        EXPECT_TRUE(sent(u"3"_s).isEmpty());
        EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(u'|').toStdString();
    }
}

// "锁定" whose write fails, or whose details read back cannot be used: no holder is shown that the
// server never confirmed, neither the user who asked for the lock nor its "解锁" (docs/solutions.md).
TEST_F(SolutionTest, AFailedLockShowsNoHolderTheServerNeverConfirmed)
{
    using FakeReplyShapes::Kind;
    const FakeRoute lockWrite = FakeRoute::business(QString::fromUtf16(Business)).where(u"DataAction"_s, u"7"_s);
    const FakeRoute detailRead = FakeRoute::business(QString::fromUtf16(Business)).where(u"DataAction"_s, u"2"_s);
    const struct
    {
        const char *name;
        bool lockRefused;
        std::optional<ReadFailure> readBack;
    } cases[] = {
        {"lock refused, read back whole", true, std::nullopt},
        {"lock refused, lines unreadable", true, ReadFailure::Shape(Kind::MissingTable, u"Dataset1"_s)},
        {"lock refused, holder unreadable", true, ReadFailure::Shape(Kind::MissingField, u"Dataset5"_s, u"SLMan"_s)},
        {"lock refused, read back refused", true, ReadFailure::Refusal()},
        {"lock taken, lines unreadable", false, ReadFailure::Shape(Kind::MissingTable, u"Dataset1"_s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshDemo();
        TFrmEnquirySolution form;
        form.show();
        open(form, Free());
        ASSERT_EQ(form.btnLock->text(), u"锁定"_s);
        ASSERT_TRUE(form.lblHolder->text().isEmpty());
        if (c.lockRefused)
            server.queueReply(lockWrite, FakeReplies::result(false));
        {
            std::optional<ServedFailure> served;
            if (c.readBack)
                served.emplace(server, modals, detailRead, *c.readBack);
            QTest::mouseClick(form.btnLock, Qt::LeftButton);
        }
        ASSERT_EQ(sent(u"7"_s).size(), 1);
        EXPECT_TRUE(form.lblHolder->text().isEmpty()) << form.lblHolder->text().toStdString();
        EXPECT_TRUE(form.HolderKey().isEmpty());
        EXPECT_EQ(form.btnLock->text(), u"锁定"_s);
        // Only a lock state read back whole offers the lock again.
        EXPECT_EQ(form.btnLock->isEnabled(), !c.readBack);
        EXPECT_FALSE(form.btnNormal->isEnabled());
        EXPECT_FALSE(form.chkAll->isEnabled());
        boxes.clear();
    }
}

// "解锁" went through but the details read back cannot be used: the user who held the lock is not
// shown as its holder any more, nor is "解锁" offered again; who holds it now is not known.
TEST_F(SolutionTest, AnUnlockWhoseDetailsCannotBeReadBackShowsNoHolder)
{
    using FakeReplyShapes::Kind;
    const FakeRoute detailRead = FakeRoute::business(QString::fromUtf16(Business)).where(u"DataAction"_s, u"2"_s);
    const ReadFailure failures[] = {ReadFailure::Refusal(),
                                    ReadFailure::Shape(Kind::MissingField, u"Dataset5"_s, u"SLMan"_s)};
    for (const ReadFailure &failure : failures) {
        SCOPED_TRACE(failure.name.toStdString());
        freshDemo();
        TFrmEnquirySolution form;
        form.show();
        open(form, Free());
        QTest::mouseClick(form.btnLock, Qt::LeftButton);
        ASSERT_EQ(form.btnLock->text(), u"解锁"_s);
        ASSERT_FALSE(form.HolderKey().isEmpty());
        ASSERT_FALSE(form.lblHolder->text().isEmpty());
        boxes.clear();
        boxes.queueAnswer(QMessageBox::Yes);
        {
            const ServedFailure served(server, modals, detailRead, failure);
            QTest::mouseClick(form.btnLock, Qt::LeftButton);
        }
        ASSERT_EQ(sent(u"7"_s).size(), 2);
        EXPECT_TRUE(form.lblHolder->text().isEmpty()) << form.lblHolder->text().toStdString();
        EXPECT_TRUE(form.HolderKey().isEmpty());
        EXPECT_EQ(form.btnLock->text(), u"锁定"_s);
    }
}

// Only the lines of the clicked link are highlighted, white on the highlight colour, in every grid;
// a clicked line without a link is not highlighted (it would look like a linked set), and the
// "序号" cells stay white on red, highlighted or not.
TEST_F(SolutionTest, OnlyTheLinesOfTheClickedLinkAreHighlightedAndKeepTheirRedSerialNumbers)
{
    const auto clickLine = [](DataGrid *grid, int row) {
        QTableView *view = grid->view();
        const QRect cell = view->visualRect(view->model()->index(row, grid->columnOf(u"PartName")));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    };
    // The colour drawn just inside a cell's corner, away from its text.
    const auto drawn = [](DataGrid *grid, int row, const char16_t *column) {
        const QRect cell = grid->cellRect(row, column);
        return grid->view()->viewport()->grab(cell).toImage().pixelColor(2, 2);
    };
    const auto highlighted = [&drawn](DataGrid *grid) {
        const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
        QList<int> rows;
        for (int row = 0; row < grid->table()->recordCount(); ++row) {
            if (drawn(grid, row, u"PartName") == highlight)
                rows << row;
        }
        return rows;
    };
    const auto serialCellsRed = [&drawn](DataGrid *grid) {
        for (int row = 0; row < grid->table()->recordCount(); ++row) {
            if (drawn(grid, row, u"SerialNo") != QColor(Qt::red))
                return false;
        }
        return true;
    };
    TFrmEnquirySolution form;
    form.resize(1024, 768);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    open(form, Corrected());
    ASSERT_EQ(form.kbmtblPartSL->recordCount(), 1);
    ASSERT_EQ(form.kbmtblPart1->recordCount(), 1);
    ASSERT_GE(form.kbmtblPart->recordCount(), 2);
    // Lines without a link, clicked one after another: none is highlighted.
    clickLine(form.grdPart, 0);
    clickLine(form.grdPart, 1);
    EXPECT_EQ(form.grdPart->focusedRow(), 1);
    EXPECT_EQ(highlighted(form.grdPart), QList<int>{});
    EXPECT_EQ(highlighted(form.grdPart1), QList<int>{});
    // A solution line and the processed line it came from, highlighted together.
    clickLine(form.grdPartSL, 0);
    EXPECT_EQ(highlighted(form.grdPartSL), QList<int>{0});
    EXPECT_EQ(highlighted(form.grdPart1), QList<int>{0});
    EXPECT_EQ(highlighted(form.grdPart), QList<int>{});
    for (DataGrid *grid : {form.grdPart, form.grdPart1, form.grdPartSL})
        EXPECT_TRUE(serialCellsRed(grid)) << grid->objectName().toStdString();
    // A click on an open line afterwards leaves the linked set as it was.
    clickLine(form.grdPart, 0);
    EXPECT_EQ(highlighted(form.grdPart), QList<int>{});
    EXPECT_EQ(highlighted(form.grdPart1), QList<int>{0});
}

TEST_F(SolutionTest, OnlyTheLatestDetailReadFillsTheScreen)
{
    TFrmEnquirySolution form;
    open(form, Free());
    int locked = -1;
    for (int i = 0; i < form.kbmtblOrderList->recordCount(); ++i) {
        if (form.kbmtblOrderList->row(i).asString(u"DocNum") == Locked())
            locked = i;
    }
    ASSERT_GE(locked, 0);
    // The free enquiry's details are held back while the user focuses the locked one.
    server.queueHold(FakeRoute::business(QString::fromUtf16(Business)).where(u"DataAction"_s, u"2"_s));
    const qsizetype before = sent(u"2"_s).size();
    // Acts once the held read reached the server (the progress window turns the loop before it).
    QTimer whileHeld;
    QObject::connect(&whileHeld, &QTimer::timeout, &form, [&] {
        if (sent(u"2"_s).size() != before + 1)
            return;
        whileHeld.stop();
        form.lstOrders->setCurrentRow(locked);
        server.releaseHeld();
    });
    whileHeld.start(0);
    form.btnRefreshParts->click();
    EXPECT_FALSE(whileHeld.isActive());
    EXPECT_EQ(form.NowOrderID, form.kbmtblOrderList->row(locked).asString(u"DocEntry"));
    EXPECT_EQ(form.edtDocNum->text(), Locked());
    EXPECT_EQ(form.lblHolder->text(), u"王芳"_s);
    EXPECT_FALSE(form.btnNoSolution->isEnabled());
    EXPECT_EQ(form.kbmtblPart->row(0).asString(u"PartName"), u"三滤"_s);
}

// While the locked enquiry's details are read, the free enquiry's enabled commands are not its
// own: "无需方案" pressed then writes nothing (no lock taken, no question asked on another user's
// enquiry), and afterwards the commands show the locked enquiry's state.
TEST_F(SolutionTest, CommandsWaitForTheStateOfTheEnquiryFocused)
{
    // The screen's own key checks, without the gate that would drop the input meanwhile.
    const GateOff gateOff;
    TFrmEnquirySolution form;
    open(form, Free());
    form.show();
    ASSERT_TRUE(form.btnNoSolution->isEnabled());
    int locked = -1;
    for (int i = 0; i < form.kbmtblOrderList->recordCount(); ++i) {
        if (form.kbmtblOrderList->row(i).asString(u"DocNum") == Locked())
            locked = i;
    }
    ASSERT_GE(locked, 0);
    server.clearRequests();
    boxes.clear();
    const FakeRoute detailRead = FakeRoute::business(QString::fromUtf16(Business)).where(u"DataAction"_s, u"2"_s);
    ASSERT_TRUE(HeldReply(server, detailRead)
                    .run([&] { ClickRow(form.lstOrders, locked); },
                         [&] {
                             for (QPushButton *button : {form.btnNoSolution, form.btnLock, form.btnRelease})
                                 QTest::mouseClick(button, Qt::LeftButton);
                         }));
    EXPECT_TRUE(sent(u"7"_s).isEmpty());
    EXPECT_TRUE(sent(u"3"_s).isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(form.edtDocNum->text(), Locked());
    EXPECT_FALSE(form.btnNoSolution->isEnabled());
    EXPECT_FALSE(form.btnLock->isEnabled());
}

TEST_F(SolutionTest, HeaderShowsTheFocusedEnquiry)
{
    TFrmEnquirySolution form;
    open(form, Free());
    EXPECT_EQ(form.btnBreak->text(), u" 无法   报价"_s);
    for (const auto &[grid, key] : {std::pair{form.grdPart, u"NextKind"}, std::pair{form.grdPart1, u"NextKind"},
                                    std::pair{form.grdPartSL, u"LastKind"}}) {
        const int column = grid->columnOf(key);
        ASSERT_GE(column, 0);
        EXPECT_EQ(grid->view()->model()->headerData(column, Qt::Horizontal).toString(), u"处理 状态"_s);
    }
    EXPECT_EQ(form.edtDocNum->text(), Free());
    EXPECT_EQ(form.edtVIN->text(), u"LFVAA21K6G3012345"_s);
    // The picture count comes as a number field.
    EXPECT_TRUE(form.btnCarPicIcon->isVisibleTo(&form));
    EXPECT_EQ(form.btnCarPicIcon->toolTip(), u"此车型上传图片：2张"_s);
    EXPECT_EQ(form.lblState->text(), u"单据状态：未分配"_s);
    EXPECT_EQ(form.lblCount->text(), u"项目数量：3"_s);
    EXPECT_FALSE(form.btnChkCarType->isVisibleTo(&form));
}

TEST_F(SolutionTest, ReleaseIsRefusedWhenOnlyCannotQuoteLinesRemain)
{
    TFrmEnquirySolution form;
    open(form, Free());
    form.btnLock->click();
    form.chkAll->click();
    EXPECT_EQ(form.NowSelCount, 3);
    // Every line closed as not quotable.
    modals.queue(answer([](QDialog &dialog) {
        auto &editor = dynamic_cast<TFrmEditEnquirySolution &>(dialog);
        editor.findChild<QRadioButton *>(u"rbShortage"_s)->setChecked(true);
        editor.btnOK->click();
    }));
    form.btnBreak->click();
    ASSERT_EQ(sent(u"5"_s).size(), 1);
    EXPECT_TRUE(form.btnRelease->isVisibleTo(&form));
    EXPECT_FALSE(form.btnRelease->isEnabled());
    form.ReleaseClicked();
    EXPECT_EQ(boxes.texts().last(), u"此单的配件项目已全部设为无法报价，不能设为可分配。"_s);
    EXPECT_TRUE(sent(u"GetEnquirySolutionPostSP"_s, u"1"_s).isEmpty());
}

TEST_F(SolutionTest, TheEditorOpensUnderTheBuyerOfTheFocusedEnquiry)
{
    // Left over from another screen: custom parts must not be made under that buyer's key.
    gateway->CustDocEntry = u"STALE-BUYER"_s;
    gateway->CustAdmin = u"STALE-ADMIN"_s;
    TFrmEnquirySolution form;
    open(form, Free());
    const QString buyer = form.kbmtblOrderList->asString(u"CorpID");
    ASSERT_FALSE(buyer.isEmpty());
    form.btnLock->click();
    form.chkAll->click();
    QString buyerSeen, adminSeen;
    modals.queue(answer([&](QDialog &) {
        buyerSeen = gateway->CustDocEntry;
        adminSeen = gateway->CustAdmin;
    }));
    form.btnBreak->click();
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_EQ(buyerSeen, buyer);
    EXPECT_EQ(adminSeen, gateway->UserGUID);
}

TEST_F(SolutionTest, CorrectedModelComparisonOpensEachSideWithItsOwnKeys)
{
    TFrmEnquirySolution form;
    open(form, Corrected());
    ASSERT_TRUE(form.btnChkCarType->isVisibleTo(&form));
    QStringList boxesShown;
    modals.queue(answer([&boxesShown](QDialog &dialog) {
        auto &comparison = dynamic_cast<TfrmShowcheckCarType &>(dialog);
        boxesShown << comparison.edtLVIN->text() << comparison.edtLCarTpOrg->text() << comparison.edtNVIN->text()
                   << comparison.edtNCarType->text() << comparison.edtNCarTpOrg->text();
        comparison.btnNDetails->click();
        comparison.btnLDetails->click();
        comparison.btnClose->click();
    }));
    form.btnChkCarType->click();
    EXPECT_EQ(boxesShown, (QStringList{u"LHGCR2651J8012345"_s, u"Tollan车型库"_s, u"LHGCR2651J8012345"_s,
                                       u"本田 雅阁 2.0 自动"_s, u"自定义"_s}));
    ASSERT_EQ(details.size(), 2);
    EXPECT_EQ(details[0], u"雅阁 2.0L 自动 舒适版（客户填写）|1|LHGCR2651J8012345"_s);
    EXPECT_EQ(details[1], form.kbmtblOrder->row(0).asString(u"CarID") + u"|0|LHGCR2651J8012345"_s);
}

TEST_F(SolutionTest, ClickingASolutionLineMarksTheOldLineItCameFrom)
{
    TFrmEnquirySolution form;
    open(form, Corrected());
    ASSERT_EQ(form.kbmtblPartSL->recordCount(), 1);
    ASSERT_EQ(form.kbmtblPart1->recordCount(), 1);
    EXPECT_EQ(form.lblCount->text(), u"项目数量：3"_s);
    form.SolutionLineClicked(0);
    EXPECT_EQ(form.SeleLinkID, form.kbmtblPart1->row(0).asString(u"NextLkID"));
    EXPECT_EQ(form.grdPart1->focusedRow(), 0);
    EXPECT_EQ(form.grdPartSL->cellText(0, u"LastKind"), u"正常"_s);
    EXPECT_EQ(form.grdPart->cellText(0, u"NextKind"), u"未处理"_s);
}

} // namespace
