// Replies of the workbench's checks and price reads that came but cannot be used: the line-state
// check without its table, the new-assignment count missing or unreadable, prices without a column
// that changing a price reads or a row without its key. Each is a failed read: told once, nothing
// written, nothing cleared.

#include "OfferPriceFixture.h"
#include "support/HeldReply.h"

#include "FakeReplyShapes.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridModel.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace OfferPriceData;

namespace {

// Matches only requests to the form's Business whose DataAction field equals dataAction, so a
// queued reply answers that one action and no other request.
FakeRoute action(const QString &dataAction)
{
    return FakeRoute::business(QString::fromUtf16(TFrmOfferPrice::Business)).where(u"DataAction"_s, dataAction);
}

// Returns a copy of reply in which field is absent from the named table, built with the
// MissingField shape of FakeReplyShapes.
RemoteValue withoutField(const RemoteValue &reply, const QString &table, const QString &field)
{
    return FakeReplyShapes::apply(reply, {FakeReplyShapes::Kind::MissingField, table, field});
}

// Returns a copy of reply in which the named field of the table holds a text that does not parse
// as a number, so reading it as its type fails.
RemoteValue textForNumber(const RemoteValue &reply, const QString &table, const QString &field)
{
    return FakeReplyShapes::apply(reply, {FakeReplyShapes::Kind::TextForNumber, table, field});
}

// A click on a pending line (on its part name, not its tick box).
void clickLine(TFrmOfferPrice &f, int row)
{
    // The click lands at the centre of the row's QVPartName cell on the grid's viewport, so the
    // selection changes through the view's own mouse handling rather than a direct call.
    QTest::mouseClick(f.pending()->grdQVPart->view()->viewport(), Qt::LeftButton, {},
                      f.pending()->grdQVPart->cellRect(row, u"QVPartName"_s).center());
}

TEST_F(OfferPriceTest, ANewAssignmentCountThatCannotBeReadIsAFailedCheck)
{
    TFrmOfferPrice &f = openAndLoad();
    Served data = threeLines();
    // A first good tick with a count of 3 puts up the notice, so each bad reply below can be
    // checked to leave that notice in place.
    data.newnum = 3;
    serve(data);
    f.NewPartsTimerTick();
    const QString notice = u"您有3个新分配的配件,请点击刷新按钮进行刷新。"_s;
    ASSERT_EQ(f.pending()->lblPollMessage->text(), notice);

    // A good reply holds two tables: one with a DocEntry column and no rows, then one with a
    // single newnum row of 3; each case breaks it in one way.
    RemoteDataSetBuilder none({{u"DocEntry"_s, FieldType::Text, 36}});
    RemoteDataSetBuilder counts({{u"newnum"_s, FieldType::Integer, 0}});
    counts.appendRow({3});
    const RemoteValue good = FakeReplies::dataSets({none.finish(), counts.finish()});
    const struct
    {
        const char *name;
        RemoteValue reply;
    } cases[] = {
        {"without its count table", FakeReplies::dataSets({none.finish()})},
        {"without newnum", withoutField(good, u"Dataset1"_s, u"newnum"_s)},
        {"newnum as a text that is no number", textForNumber(good, u"Dataset1"_s, u"newnum"_s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes and recorded requests are reset per case, so the checks below see only this tick's
        // effects.
        boxes.clear();
        server.clearRequests();
        server.queueReply(action(u"9"_s), c.reply);
        f.NewPartsTimerTick();
        // Exactly one box with the query error text; a second box or a different text fails the
        // case.
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(f.pending()->lblPollMessage->text(), notice) << "the notice is not cleared without a word";
        EXPECT_TRUE(f.pending()->tmrNewParts->isActive()) << "the poll goes on";
        // A failed count must not lead to an action 2 request.
        EXPECT_TRUE(sent(u"2"_s).isEmpty());
        // CheckNewParts sends its own request, so the same bad reply is queued again for the
        // direct call, which must report failure.
        server.queueReply(action(u"9"_s), c.reply);
        EXPECT_FALSE(f.pending()->CheckNewParts()) << "the check did not succeed";
    }
}

TEST_F(OfferPriceTest, ALineStateCheckWithoutItsTableIsAFailedRead)
{
    TFrmOfferPrice &f = openAndLoad();
    clickLine(f, 1); // DSTR-2, with two prices
    ASSERT_EQ(f.NowDstrID(), u"DSTR-2"_s);
    ASSERT_TRUE(f.pending()->btnEditPrice->isEnabled());
    const struct
    {
        const char *name;
        QPushButton *button;
    } cases[] = {
        {"add", f.pending()->btnAddPrice},
        {"change", f.pending()->btnEditPrice},
        {"delete", f.pending()->btnDeletePrice},
    };
    RemoteDataSetBuilder other({{u"Msg"_s, FieldType::Text, 10}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        server.clearRequests();
        // The reply carries no table at all, so the line-state check has nothing to read.
        server.queueReply(action(u"14"_s), FakeReplies::dataSets({}));
        RealInput::click(c.button);
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()}) << "not \"changed\", and told once";
        // No dialog opens for any of the three commands once the check fails.
        EXPECT_EQ(modals.shownCount(), 0);
        // Only the one action 14 request goes out, and no action 4 follows it.
        EXPECT_EQ(sent(u"14"_s).size(), 1);
        EXPECT_TRUE(sent(u"4"_s).isEmpty());
        EXPECT_TRUE(sent(u"2"_s).isEmpty()) << "no reload: nothing is known to have changed";
        // The selected line and its two prices stay as they were before the click.
        EXPECT_EQ(f.NowDstrID(), u"DSTR-2"_s);
        EXPECT_EQ(f.pending()->grdInPrice->model()->rowCount(), 2);
    }
}

// A price read that was refused, or whose reply lacks a column the change dialog is filled from or
// the commands send, has a row without its key or a value that does not read as its type (an amount,
// a tick, a number of days): the prices are not shown, every command on the line that counts on them
// is off and pressing it raises nothing; the line read again with a good reply offers them again.
TEST_F(OfferPriceTest, PricesThatCannotBeReadOrUsedLeaveNoCommandOnTheLine)
{
    TFrmOfferPrice &f = openAndLoad();
    // Every case below is derived from this good reply of DSTR-2's served prices; each column case
    // removes one column from Dataset0.
    const RemoteValue good = pricesReply(served.prices.value(u"DSTR-2"_s));
    QList<std::pair<QString, RemoteValue>> cases;
    cases.append({u"refused"_s, FakeReplies::refusal(u"服务暂不可用"_s)});
    for (const QString &column : {u"DatarowID"_s, u"InPrice"_s, u"DsctRate"_s, u"Price"_s, u"SDocNum"_s, u"Remark"_s,
                                  u"Quality"_s, u"QltBak"_s, u"EftvTime"_s, u"OdStat"_s, u"ODDay"_s, u"status"_s})
        cases.append({u"without "_s + column, withoutField(good, u"Dataset0"_s, column)});
    cases.append({u"InPrice as a text that is no amount"_s, textForNumber(good, u"Dataset0"_s, u"InPrice"_s)});
    cases.append({u"OdStat as a text that is no tick"_s, textForNumber(good, u"Dataset0"_s, u"OdStat"_s)});
    cases.append({u"EftvTime as a text that is no number"_s, textForNumber(good, u"Dataset0"_s, u"EftvTime"_s)});
    QList<Price> keyless = served.prices.value(u"DSTR-2"_s);
    // Clearing the id of the second price gives a reply with a row that has an empty key, while
    // every column is still present.
    keyless[1].id.clear();
    cases.append({u"a row with an empty key"_s, pricesReply(keyless)});
    int row = 1;
    for (const auto &[name, reply] : cases) {
        SCOPED_TRACE(name.toStdString());
        clickLine(f, 0);
        boxes.clear();
        server.queueReply(action(u"6"_s), reply);
        row = row == 1 ? 2 : 1; // another line each time, so that its prices are read
        clickLine(f, row);
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        // A failed read shows no prices at all, not some of them.
        EXPECT_EQ(f.pending()->grdInPrice->model()->rowCount(), 0);
        // All five commands stay visible but are disabled.
        for (QPushButton *button : {f.pending()->btnAddPrice, f.pending()->btnEditPrice, f.pending()->btnDeletePrice,
                                    f.pending()->btnFinishQuote, f.pending()->btnCannotQuote}) {
            EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        }
        server.clearRequests();
        // The modal count is saved here so the clicks below can be checked to open nothing new.
        const int shown = modals.shownCount();
        // Clicks on the disabled buttons must produce no box, no dialog and no request.
        for (QPushButton *button : {f.pending()->btnAddPrice, f.pending()->btnEditPrice, f.pending()->btnDeletePrice,
                                    f.pending()->btnFinishQuote, f.pending()->btnCannotQuote})
            RealInput::click(button);
        // The single box is still the one from the failed read.
        EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(u" / "_s).toStdString();
        EXPECT_EQ(modals.shownCount(), shown);
        EXPECT_TRUE(sent().isEmpty());
        EXPECT_TRUE(sentEnding().isEmpty());

        // The same line clicked again reads its prices again, and the commands are back.
        clickLine(f, row);
        EXPECT_EQ(f.pending()->grdInPrice->model()->rowCount(), row == 1 ? 2 : 1);
        for (QPushButton *button : {f.pending()->btnAddPrice, f.pending()->btnEditPrice, f.pending()->btnCannotQuote})
            EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        // The good read raises no further box.
        EXPECT_EQ(boxes.texts().size(), 1);
    }
}

TEST_F(OfferPriceTest, LateEntryPricesWithoutAColumnTheCommandsReadAreAFailedRead)
{
    TFrmOfferPrice &f = open();
    // The ribbon command has to succeed before the history grid and its late-price buttons are
    // used.
    ASSERT_TRUE(f.RunRibbonCommand(u"已报价配件"_s));
    ASSERT_TRUE(f.history()->btnEditLatePrice->isEnabled());
    // The reply pairs DSTR-H1's history prices with its late prices; every case breaks only
    // Dataset1.
    const RemoteValue good =
        historyPricesReply(served.historyPrices.value(u"DSTR-H1"_s), served.latePrices.value(u"DSTR-H1"_s));
    QList<std::pair<QString, RemoteValue>> cases;
    for (const QString &column : {u"InPrice"_s, u"DsctRate"_s, u"Price"_s, u"SDocNum"_s, u"Remark"_s, u"Quality"_s,
                                  u"QltBak"_s, u"EftvTime"_s, u"OdStat"_s, u"ODDay"_s})
        cases.append({u"without "_s + column, withoutField(good, u"Dataset1"_s, column)});
    cases.append({u"Price as a text that is no amount"_s, textForNumber(good, u"Dataset1"_s, u"Price"_s)});
    cases.append({u"ODDay as a text that is no number"_s, textForNumber(good, u"Dataset1"_s, u"ODDay"_s)});
    QList<Price> keyless = served.latePrices.value(u"DSTR-H1"_s);
    keyless[2].id.clear(); // the second open one
    cases.append({u"a row with an empty key"_s, historyPricesReply(served.historyPrices.value(u"DSTR-H1"_s), keyless)});
    QTableView *lines = f.history()->grdQVPartHis->view();
    for (const auto &[name, reply] : cases) {
        SCOPED_TRACE(name.toStdString());
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                          f.history()->grdQVPartHis->cellRect(1, u"QVPartName"_s).center());
        boxes.clear();
        server.queueReply(action(u"8"_s), reply);
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                          f.history()->grdQVPartHis->cellRect(0, u"QVPartName"_s).center());
        // Stops the case if the selection did not move to DSTR-H1, since every check after this
        // depends on it.
        ASSERT_EQ(f.history()->kbmtblQVPartHis->asString(u"DatarowID"), u"DSTR-H1"_s);
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(f.history()->grdInPriceBL->model()->rowCount(), 0);
        // Both late-price commands are disabled after the failed read.
        EXPECT_FALSE(f.history()->btnEditLatePrice->isEnabled());
        EXPECT_FALSE(f.history()->btnDeleteLatePrice->isEnabled());
        server.clearRequests();
        const int shown = modals.shownCount();
        // Clicks on the two disabled buttons add no box and open no dialog.
        RealInput::click(f.history()->btnEditLatePrice);
        RealInput::click(f.history()->btnDeleteLatePrice);
        EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(u" / "_s).toStdString();
        EXPECT_EQ(modals.shownCount(), shown);
        // No action 4 request is sent for the late prices.
        EXPECT_TRUE(sent(u"4"_s).isEmpty());
    }
}

} // namespace
