// The VIN lookup against the fake platform server through the real gateway: normalising and the
// length rule, what each decode answer shows and logs, when the result dialog is skipped, and
// the drop-down of earlier lookups.

#include "SupplierLoginFixture.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/ProgressWindow.h"
#include "support/HeldReply.h"
#include "support/WhileHeld.h"
#include "trading/TFrmVINFastSearch.h"
#include "trading/TFrmVINSearchResult.h"
#include "trading/TradingScreens.h"
#include "trading/VinRules.h"
#include "trading/VinSuggestionList.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMutex>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a types table of count rows keyed T-1 to T-count, all other columns equal. A count of 0
// gives an empty table, which is the "no catalogue type" case.
RemoteDataSet typeRows(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows << QVariantList{u"T-%1"_s.arg(i), u"大众朗逸 2019款 1.5L 自动舒适版"_s,
                             u"朗逸 1.5L"_s,   u"朗逸"_s,
                             u"2019款"_s,      u"DMB"_s,
                             u"1.5L"_s,        u"自动档"_s,
                             u"2018"_s,        u"上汽大众"_s,
                             u"大众"_s};
    return FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                               {u"QVSelNam"_s, FieldType::Text, 100},
                               {u"Name"_s, FieldType::Text, 100},
                               {u"CarType"_s, FieldType::Text, 50},
                               {u"ModlYear"_s, FieldType::Text, 10},
                               {u"EnginTyp"_s, FieldType::Text, 30},
                               {u"OutpVolu"_s, FieldType::Text, 10},
                               {u"GboxTyp"_s, FieldType::Text, 10},
                               {u"ProdYear"_s, FieldType::Text, 10},
                               {u"BrandVed"_s, FieldType::Text, 50},
                               {u"Brand"_s, FieldType::Text, 50}},
                              rows);
}

// A successful decode answer whose VINList holds the given text. Several lines are separated by
// "\r\n".
RemoteValue decodeReply(const QString &lines)
{
    return FakeReplies::result(true, {{u"VINList"_s, RemoteValue(lines)}});
}

// Fixture for the VIN lookup screens. It serves the types read (GetCarType DataAction 1), the
// earlier-lookups read (DataAction 7) and the log call (GetCarOwner). It inherits the logged-in
// session and the lock from CarTypeTest.
class VinSearchTest : public CarTypeTest
{
protected:
    void SetUp() override
    {
        // The handlers are added only after a login without fatal failures.
        CarTypeTest::SetUp();
        if (HasFatalFailure())
            return;
        // Replies with typeCount rows, read under the same lock that setTypeCount takes.
        server.setHandler(FakeRoute::business(u"GetCarType"_s).where(u"DataAction"_s, u"1"_s),
                          [this](const FakeRequest &) {
                              QMutexLocker locked(&lock);
                              return FakeReplies::dataSets({typeRows(typeCount)});
                          });
        // Every earlier VIN comes back with the type key 'T-1', whatever prefix was asked for. The
        // drop-down test installs its own handler that filters by prefix.
        server.setHandler(FakeRoute::business(u"GetCarType"_s).where(u"DataAction"_s, u"7"_s),
                          [this](const FakeRequest &) {
                              QMutexLocker locked(&lock);
                              QList<QVariantList> rows;
                              for (const QString &vin : std::as_const(earlier))
                                  rows << QVariantList{vin, u"'T-1'"_s};
                              return FakeReplies::dataSets({FakeReplies::table(
                                  {{u"VINOld"_s, FieldType::Text, 17}, {u"CarTypeID"_s, FieldType::Text, 100}}, rows)});
                          });
        // Every log call succeeds, so the log never adds a message box.
        server.setHandler(FakeRoute::business(u"GetCarOwner"_s),
                          [](const FakeRequest &) { return FakeReplies::result(true); });
    }
    // Set under the lock the types handler reads it under.
    void setTypeCount(int count)
    {
        QMutexLocker locked(&lock);
        typeCount = count;
    }
    // Same lock as the earlier-lookups handler.
    void setEarlier(const QStringList &vins)
    {
        QMutexLocker locked(&lock);
        earlier = vins;
    }
    // Parameter lines of each request sent to one business route, in order.
    QList<QStringList> sent(const QString &business) const { return linesSent(FakeRoute::business(business)); }
    // The VINCode of each decode call, in order. This shows exactly which text reached the
    // decoder.
    QStringList decoded() const
    {
        QStringList vins;
        for (const FakeRequest &request : server.requests(FakeRoute::call(u"VINSearch"_s)))
            vins << request.text(u"VINCode");
        return vins;
    }

    // Records the open, position and close calls of the progress window for the normalising test.
    ProgressWindowRecorder progress;
    // By default a types read returns two rows, so the result dialog would ask the user.
    int typeCount = 2;
    QStringList earlier;
};

// Runs without a fixture, since VinRules is pure text handling.
TEST(VinRulesTest, NormalisingAndTheLengthRule)
{
    const struct
    {
        QString input;
        QString normalised;
        bool enabled;
        QString length;
    } cases[] = {
        {u"LFV2A21K5A3000001"_s, u"LFV2A21K5A3000001"_s, true, u"【号码长度：17位】"_s},
        {u"IOQ2A21K5A3000001"_s, u"1092A21K5A3000001"_s, true, u"【号码长度：17位】"_s},
        {u"ioq2a21k5a3000001"_s, u"1092a21k5a3000001"_s, true, u"【号码长度：17位】"_s},
        {u"LFV2A21K5A300000O"_s, u"LFV2A21K5A3000000"_s, true, u"【号码长度：17位】"_s},
        {u"LFV2A21K5A300000"_s, u"LFV2A21K5A300000"_s, false, u"【号码长度：16位】"_s},
        {u" LFV2A21K5A300000"_s, u" LFV2A21K5A300000"_s, false, u"【号码长度：16位】"_s},
        {QString(), QString(), false, u"【号码长度：0位】"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(VinRules::Normalise(c.input), c.normalised);
        EXPECT_EQ(VinRules::SearchEnabled(c.input), c.enabled);
        EXPECT_EQ(VinRules::LengthText(c.input), c.length);
    }
    // An item with a space, a quote or a comma is quoted, and an inner quote is doubled. "C" stays
    // bare.
    EXPECT_EQ(VinRules::DelimitedText({u"a b"_s, u"x\"y"_s, u"A,B"_s, u"C"_s}), u"\"a b\",\"x\"\"y\",\"A,B\",C"_s);
}

// Every decode answer: the page and text it shows, the identifier list it reads, and the one log
// call it makes (none for an error text or no reply at all).
TEST_F(VinSearchTest, EachDecodeAnswerShowsAndLogsWhatItMeans)
{
    // Used as the expected text when a reply cannot be read at all or the types read fails.
    const QString readFailure = uConst::QueryErrorText();
    const struct
    {
        const char *name;
        std::function<void(FakePlatformServer &)> script;
        int types;      // rows of the types read; -1: the read fails
        bool none;      // ends on the no-result page
        QString text;   // the no-result text, or the message box
        QString liYang; // the identifier list
        QString result; // "liyangResult="
        bool logged;
        bool okEnabled;
    } cases[] = {
        {"error text",
         [](FakePlatformServer &s) { s.queueError(FakeRoute::call(u"VINSearch"_s), u"解码服务维护中"_s); }, 2, false,
         u"解码服务维护中"_s, QString(), QString(), false, false},
        {"no reply", [](FakePlatformServer &s) { s.queueRawReply(FakeRoute::call(u"VINSearch"_s), "not a reply"); }, 2,
         false, readFailure, QString(), QString(), false, false},
        {"result false",
         [](FakePlatformServer &s) { s.queueReply(FakeRoute::call(u"VINSearch"_s), FakeReplies::result(false)); }, 2,
         true, u"没有查询到对应的车型信息"_s, QString(), u"没有返回数据"_s, true, false},
        {"no lines",
         [](FakePlatformServer &s) { s.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(QString())); }, 2, true,
         u"没有查询到对应的车型信息"_s, QString(), QString(), true, false},
        {"E1", [](FakePlatformServer &s) { s.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"E1"_s)); }, 2,
         true, u"VIN码不是17位"_s, QString(), u"E1"_s, true, false},
        {"E2", [](FakePlatformServer &s) { s.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"E2"_s)); }, 2,
         true, u"VIN码包含了错误字符 ‘ O ’ ， ‘ I ’ ， ‘ Q ’ ！"_s, QString(), u"E2"_s, true, false},
        {"E3", [](FakePlatformServer &s) { s.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"E3"_s)); }, 2,
         true, u"此VIN码是奔驰的底盘号非标准VIN码"_s, QString(), u"E3"_s, true, false},
        {"E4", [](FakePlatformServer &s) { s.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"E4"_s)); }, 2,
         true, u"此VIN码是非国标码"_s, QString(), u"E4"_s, true, false},
        {"other line",
         [](FakePlatformServer &s) { s.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"CT-1"_s)); }, 2, true,
         u"此VIN码不符合校验规则或为非国标码"_s, QString(), u"CT-1"_s, true, false},
        {"two lines",
         [](FakePlatformServer &s) { s.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"A\r\nX"_s)); }, 2,
         false, QString(), u"'A'"_s, u"A,X"_s, true, true},
        {"three lines",
         [](FakePlatformServer &s) { s.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"A\r\nX\r\nY"_s)); }, 2,
         false, QString(), u"'A'"_s, u"A,X,Y"_s, true, true},
        {"four lines",
         [](FakePlatformServer &s) {
             s.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"A\r\nB\r\nX\r\n2019 款"_s));
         },
         2, false, QString(), u"'A','B'"_s, u"A,B,X,\"2019 款\""_s, true, true},
        {"no catalogue type",
         [](FakePlatformServer &s) { s.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"A\r\nX"_s)); }, 0,
         true, u"当前车型库没有对应的车型信息"_s, u"'A'"_s, u"A,X"_s, true, false},
        {"types read fails",
         [](FakePlatformServer &s) {
             s.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"A\r\nX"_s));
             s.queueReply(FakeRoute::business(u"GetCarType"_s).where(u"DataAction"_s, u"1"_s),
                          FakeReplies::result(false));
         },
         2, false, readFailure, u"'A'"_s, u"A,X"_s, true, false},
    };
    // Each case clears requests and boxes and uses a new dialog, so no case sees another's state.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        boxes.clear();
        setTypeCount(c.types);
        // The script queues the replies for just this case: a decode answer and, for one case, a
        // refused types read.
        c.script(server);
        TFrmVINSearchResult dialog;
        // The first VIN is the normalised one that gets decoded. The second is the text as typed,
        // logged as VINOld.
        dialog.SearchVin(u"LSVAA2180K2123456"_s, u"LSVAA218OK2123456"_s);

        EXPECT_EQ(decoded(), QStringList{u"LSVAA2180K2123456"_s});
        EXPECT_EQ(dialog.pages->currentWidget() == dialog.tsNone, c.none);
        // A no-result answer puts its text on the dialog's page. Any other failure uses a message
        // box, and a success shows nothing.
        if (c.none)
            EXPECT_EQ(dialog.lblNoResult->text(), c.text);
        else if (!c.text.isEmpty())
            EXPECT_EQ(boxes.texts(), QStringList{c.text});
        else
            EXPECT_TRUE(boxes.texts().isEmpty());
        // The identifier list comes from some of the returned lines, per the table: "A\r\nX" gives
        // 'A' and four lines give 'A','B'. All lines go, delimited, into liyangResult.
        EXPECT_EQ(dialog.LiYangID, c.liYang);
        EXPECT_EQ(dialog.btnOk->isEnabled(), c.okEnabled);
        const QList<QStringList> typeReads = sent(u"GetCarType"_s);
        // A types read is sent only when there is an identifier list, so error codes and empty
        // answers cost no read.
        EXPECT_EQ(typeReads.size(), c.liYang.isEmpty() ? 0 : 1);
        if (!c.liYang.isEmpty()) {
            EXPECT_EQ(typeReads.first(),
                      (QStringList{u"DataAction=1"_s, u"LiYangID="_s + c.liYang, u"ResultDataset=1"_s}));
        }
        const QList<QStringList> logs = sent(u"GetCarOwner"_s);
        // ASSERT, so logs.first() below is only reached when exactly one log is expected.
        ASSERT_EQ(logs.size(), c.logged ? 1 : 0);
        if (c.logged) {
            // SResult carries the no-result text only when the dialog ends on that page. CarTypeID
            // repeats the identifier list.
            EXPECT_EQ(logs.first(),
                      (QStringList{u"DataAction=6"_s, u"VINOld=LSVAA218OK2123456"_s, u"VINNew=LSVAA2180K2123456"_s,
                                   u"liyangResult="_s + c.result, u"SResult="_s + (c.none ? c.text : QString()),
                                   u"CarTypeID="_s + c.liYang, u"ResultDataset=0"_s}));
        }
    }
}

// The result dialog is left out only when exactly one type came back; "确定" never returns an
// empty type.
TEST_F(VinSearchTest, TheResultDialogIsSkippedOnlyForOneType)
{
    TFrmVINFastSearch form;
    const QString vin = u"LSVAA2180K2123456"_s;

    // One type comes back, so no modal dialog is shown, and the form goes straight to its result
    // page with T-1.
    server.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"A\r\nX"_s));
    setTypeCount(1);
    form.edtVIN->setText(vin);
    form.Search();
    EXPECT_EQ(modals.shownCount(), 0);
    EXPECT_EQ(form.pages->currentWidget(), form.tsResult);
    EXPECT_EQ(form.FCarID, u"T-1"_s);
    EXPECT_EQ(form.resultLabels[0]->text(), vin);
    EXPECT_EQ(form.resultLabels[2]->text(), u"朗逸"_s);

    // Two types: the user is asked, and takes the second card.
    server.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"A\r\nB\r\nX\r\nY"_s));
    setTypeCount(2);
    bool cardsShown = false;
    modals.queue([&cardsShown](QDialog &dialog) {
        auto &result = static_cast<TFrmVINSearchResult &>(dialog);
        cardsShown = result.cardList->isVisible() && result.lblNoCards->isHidden();
        result.cardList->setCurrentRow(1);
        result.btnOk->click();
    });
    form.Search();
    // shownCount counts over the whole test, so this is the first dialog.
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_TRUE(cardsShown);
    EXPECT_EQ(form.FCarID, u"T-2"_s);

    // No type: the dialog is shown, and "确定" cannot return an empty row.
    server.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"A\r\nX"_s));
    // With no type, OK must stay disabled. The click on it does nothing, and "again" closes the
    // dialog and returns the form to its input page.
    setTypeCount(0);
    bool okEnabled = true;
    modals.queue([&okEnabled](QDialog &dialog) {
        auto &result = static_cast<TFrmVINSearchResult &>(dialog);
        okEnabled = result.btnOk->isEnabled();
        result.btnOk->click();
        result.btnAgain->click();
    });
    form.Search();
    EXPECT_EQ(modals.shownCount(), 2);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(form.pages->currentWidget(), form.tsInfo);
}

// A result dialog shown without any search opens on the card page, showing the no-cards notice
// instead of the list.
TEST_F(VinSearchTest, TheCardListSaysWhenItHasNoCards)
{
    TFrmVINSearchResult result;
    result.show();
    EXPECT_EQ(result.pages->currentWidget(), result.tsMulti);
    EXPECT_TRUE(result.lblNoCards->isVisible());
    EXPECT_EQ(result.lblNoCards->text(), u"当前没有相关车型信息"_s);
    EXPECT_FALSE(result.cardList->isVisible());
}

TEST_F(VinSearchTest, ShortTextsNeverReachTheServerAndTheNoticeFollowsNormalising)
{
    TFrmVINFastSearch form;
    // Sixteen characters: the search button is off and no notice shows.
    form.edtVIN->setText(u"LSVAA2180K212345"_s);
    EXPECT_TRUE(form.lblNotice->isHidden());
    EXPECT_FALSE(form.btnSearch->isEnabled());
    EXPECT_EQ(form.lblLength->text(), u"【号码长度：16位】"_s);
    // Search() is called directly, bypassing the disabled button. The length rule still stops it
    // with a box and no decode call.
    form.Search();
    EXPECT_EQ(boxes.texts(), QStringList{u"您输入的车架号码不够17位！"_s});
    EXPECT_TRUE(decoded().isEmpty());

    // The refused decode ends on the no-result page. The queued handler clicks "again" to close
    // the dialog.
    server.queueReply(FakeRoute::call(u"VINSearch"_s), FakeReplies::result(false));
    modals.queue([](QDialog &dialog) { static_cast<TFrmVINSearchResult &>(dialog).btnAgain->click(); });
    // This is 17 characters, and normalising turns it into 1SVAA2180K2123459. That normalised text
    // is decoded, and the notice appears because the text was changed.
    form.edtVIN->setText(u"ISVAA218OK212345Q"_s);
    EXPECT_TRUE(form.btnSearch->isEnabled());
    progress.clear();
    form.btnSearch->click();
    // The progress window opens with range 100 and steps through 20, 30, 50 and 80 before closing.
    EXPECT_EQ(progress.events(), (QStringList{u"open 正在为您查询车架号码信息 100"_s, u"position 20"_s,
                                              u"position 30"_s, u"position 50"_s, u"position 80"_s, u"close"_s}));
    EXPECT_EQ(decoded(), QStringList{u"1SVAA2180K2123459"_s});
    EXPECT_FALSE(form.lblNotice->isHidden());
    // The log keeps the text as typed, not the normalised one.
    EXPECT_EQ(sent(u"GetCarOwner"_s).value(0).value(1), u"VINOld=ISVAA218OK212345Q"_s);
}

// Typing goes on while earlier lookups are read: the lookups read for "LSVB" come back after the
// user went back to "LSVA" and are dropped, so the list shows what fits the text in the box.
TEST_F(VinSearchTest, EarlierLookupsReadForATextTypedOverAreDropped)
{
    // This handler returns only the earlier VINs that start with the requested VINSearch prefix,
    // so a reply for "LSVB" would list the B VIN.
    server.setHandler(FakeRoute::business(u"GetCarType"_s).where(u"DataAction"_s, u"7"_s),
                      [](const FakeRequest &request) {
                          QList<QVariantList> rows;
                          for (const QString &vin : {u"LSVAA2180K2123456"_s, u"LSVBB2180K2123499"_s})
                              if (vin.startsWith(request.paramsValue(u"VINSearch"_s)))
                                  rows << QVariantList{vin, u"'T-1'"_s};
                          return FakeReplies::dataSets({FakeReplies::table(
                              {{u"VINOld"_s, FieldType::Text, 17}, {u"CarTypeID"_s, FieldType::Text, 100}}, rows)});
                      });
    TFrmVINFastSearch form;
    form.show();
    QListWidget *list = form.suggestions->list();
    form.edtVIN->setFocus();
    QTest::keyClicks(form.edtVIN, u"LSV"_s);
    const FakeRoute lookups = FakeRoute::business(u"GetCarType"_s).where(u"DataAction"_s, u"7"_s);
    // The lookup for "LSVB" is held while the user erases the B and types A. Its late answer must
    // not replace the list for "LSVA".
    ASSERT_TRUE(HeldReply(server, lookups)
                    .run([&] { QTest::keyClicks(form.edtVIN, u"B"_s); },
                         [&] {
                             QTest::keyClick(form.edtVIN, Qt::Key_Backspace);
                             QTest::keyClicks(form.edtVIN, u"A"_s);
                         }));
    ASSERT_EQ(form.edtVIN->text(), u"LSVA"_s);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), u"LSVAA2180K2123456"_s);
    // FSearchCount follows the one item shown.
    EXPECT_EQ(form.FSearchCount(), 1);
}

TEST_F(VinSearchTest, EarlierLookupsAreTakenByKeysAndClicks)
{
    // Three earlier VINs, all starting with LSV.
    setEarlier({u"LSVAA2180K2123456"_s, u"LSVAA2180K2123457"_s, u"LSVAA2180K2123458"_s});
    TFrmVINFastSearch form;
    form.show();
    QListWidget *list = form.suggestions->list();
    form.edtVIN->setFocus();
    QTest::keyClicks(form.edtVIN, u"LSV"_s);
    // Each key sends a lookup for the current text.
    EXPECT_EQ(sent(u"GetCarType"_s).last(), (QStringList{u"DataAction=7"_s, u"VINSearch=LSV"_s, u"ResultDataset=1"_s}));
    ASSERT_FALSE(list->isHidden());
    EXPECT_EQ(form.FSearchCount(), 3);
    EXPECT_TRUE(form.FSelName().isEmpty());

    // Up before any choice does nothing; Down walks to the last item and stops there.
    QTest::keyClick(form.edtVIN, Qt::Key_Up);
    EXPECT_EQ(form.edtVIN->text(), u"LSV"_s);
    // Four presses of Down over three items stop on the last one. The text, the chosen name and
    // its type key follow, and the cursor moves to the end (17).
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(form.edtVIN, Qt::Key_Down);
    EXPECT_EQ(form.edtVIN->text(), u"LSVAA2180K2123458"_s);
    EXPECT_EQ(form.FSelName(), u"LSVAA2180K2123458"_s);
    EXPECT_EQ(form.FCLiYangID(), u"'T-1'"_s);
    EXPECT_EQ(form.edtVIN->cursorPosition(), 17);
    // Three presses of Up from the last item reach the first.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(form.edtVIN, Qt::Key_Up);
    EXPECT_EQ(form.edtVIN->text(), u"LSVAA2180K2123456"_s);

    // A click takes the item and searches.
    server.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"A\r\nX"_s));
    setTypeCount(1);
    // The list is read again so that it is open before the click.
    form.suggestions->Read();
    ASSERT_FALSE(list->isHidden());
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(list->isHidden());
    // Taking an item closes the list and empties it, and the clicked VIN is decoded.
    EXPECT_EQ(form.FSearchCount(), 0);
    EXPECT_EQ(decoded(), QStringList{u"LSVAA2180K2123457"_s});
    EXPECT_EQ(form.pages->currentWidget(), form.tsResult);

    // A text equal to the first caption takes it at once.
    setEarlier({u"LSVAA2180K2123456"_s});
    // When the text equals the first caption, that item is chosen without any key press.
    form.edtVIN->setText(u"LSVAA2180K2123456"_s);
    EXPECT_EQ(form.FSelName(), u"LSVAA2180K2123456"_s);
    EXPECT_EQ(list->currentRow(), 0);
}

// On a slow link the lookup of the last key is still read when the user clicks "搜索" or presses
// Enter: the search runs on the VIN typed, and the lookup that comes back after it opens no list
// over the search's result.
TEST_F(VinSearchTest, ASearchRightAfterTheLastKeyRunsWhileThatKeysLookupIsRead)
{
    const QString vin = u"LSVAA2180K2123456"_s;
    setEarlier({vin});
    setTypeCount(1);
    const FakeRoute lookups = FakeRoute::business(u"GetCarType"_s).where(u"DataAction"_s, u"7"_s);
    // The search is started by clicking the button and by pressing Enter, each with a new form.
    const struct
    {
        const char *name;
        void (*search)(TFrmVINFastSearch &form);
    } cases[] = {
        {"搜索 clicked", [](TFrmVINFastSearch &form) { QTest::mouseClick(form.btnSearch, Qt::LeftButton); }},
        {"Enter", [](TFrmVINFastSearch &form) { QTest::keyClick(form.edtVIN, Qt::Key_Return); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.queueReply(FakeRoute::call(u"VINSearch"_s), decodeReply(u"A\r\nX"_s));
        TFrmVINFastSearch form;
        form.show();
        form.edtVIN->setFocus();
        // Sixteen characters are typed first, and then the 17th key's lookup is held while the
        // search runs.
        QTest::keyClicks(form.edtVIN, vin.left(16));
        bool enabledWhileRead = false;
        ASSERT_TRUE(HeldReply(server, lookups)
                        .run([&] { QTest::keyClicks(form.edtVIN, vin.right(1)); },
                             [&] {
                                 // The button must already be enabled while the last key's lookup
                                 // is still pending.
                                 enabledWhileRead = form.btnSearch->isEnabled();
                                 c.search(form);
                             }));
        EXPECT_TRUE(enabledWhileRead);
        EXPECT_EQ(form.lblLength->text(), u"【号码长度：17位】"_s);
        EXPECT_EQ(decoded(), QStringList{vin});
        EXPECT_EQ(form.pages->currentWidget(), form.tsResult);
        EXPECT_EQ(form.resultLabels[0]->text(), vin);
        // The late lookup must not reopen the list over the result page, and must not show any
        // box.
        EXPECT_TRUE(form.suggestions->list()->isHidden());
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    }
}

} // namespace
