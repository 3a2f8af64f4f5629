// The configuration confirmation of a part line: which mark each item shows, where the marks sit,
// what is read from the server, and its opening from the quotation workbench.

#include "FakeReplyShapes.h"
#include "OfferPriceFixture.h"
#include "controls/TDesginPanel.h"
#include "controls/TqvDesignCheckBox.h"
#include "core/uConst.h"
#include "trading/PartConfirmRules.h"
#include "trading/TfrmPartConfirm.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

// Without a first check both marks are 0. With one, the base mark is 1 only for status "1", so
// "0", "2" and an empty status all give 2. The configuration mark is 1 for sfqr true and 2 for
// false.
TEST(PartConfirmRulesTest, MarksFollowTheConfirmationState)
{
    const struct
    {
        bool firstCheck;
        QString status;
        bool sfqr;
        int base;
        int config;
    } cases[] = {
        {true, u"1"_s, true, 1, 1},     {true, u"0"_s, false, 2, 2}, {true, QString(), true, 2, 1},
        {true, u"2"_s, false, 2, 2},    {false, u"1"_s, true, 0, 0}, {false, u"0"_s, false, 0, 0},
        {false, QString(), true, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        EXPECT_EQ(PartConfirmRules::BaseMark(c.firstCheck, c.status), c.base);
        EXPECT_EQ(PartConfirmRules::ConfigMark(c.firstCheck, c.sfqr), c.config);
    }
}

// Marks are 150 by 40 with a one-pixel gap, so columns step by 151 and lines by 41, and a line
// holds as many marks as fit whole. At 639 four fit (453+150=603) but not five (604+150=754).
// Three need 302+150=452, hence two per line at 451 and three at 452. At 300 even a second mark
// (151+150=301) does not fit.
TEST(PartConfirmRulesTest, MarksSitFourToALineIn639Pixels)
{
    EXPECT_EQ(PartConfirmRules::MarkPlacement(9, 639),
              (QList<QPoint>{{0, 0}, {151, 0}, {302, 0}, {453, 0}, {0, 41}, {151, 41}, {302, 41}, {453, 41}, {0, 82}}));
    EXPECT_EQ(PartConfirmRules::MarkPlacement(3, 451), (QList<QPoint>{{0, 0}, {151, 0}, {0, 41}}));
    EXPECT_EQ(PartConfirmRules::MarkPlacement(3, 452), (QList<QPoint>{{0, 0}, {151, 0}, {302, 0}}));
    EXPECT_EQ(PartConfirmRules::MarkPlacement(2, 300), (QList<QPoint>{{0, 0}, {0, 41}}));
    EXPECT_TRUE(PartConfirmRules::MarkPlacement(0, 639).isEmpty());
}

// Builds on the quotation-workbench fixture, adding fake replies for the confirmation dialog's
// reads and a reader for the parameter lines sent.
class PartConfirmTest : public OfferPriceTest
{
protected:
    struct Config
    {
        QString name;
        QString value;
        bool sfqr;
    };

    // Installs the four replies the dialog reads: configuration values and base items under
    // DataAction 7, the confirmation state under 18, the custom-field layout under 17 and the
    // stored field values under 2.
    void serveConfirmation(const QList<Config> &values, const QList<std::pair<QString, QString>> &base,
                           std::optional<bool> judged)
    {
        RemoteDataSetBuilder config({{u"Name"_s, FieldType::Text, 50},
                                     {u"CfgValue"_s, FieldType::Text, 100},
                                     {u"DatarowID"_s, FieldType::Text, 36},
                                     {u"sfqr"_s, FieldType::Boolean, 0}});
        int n = 0;
        for (const Config &c : values)
            config.appendRow(QVariantList{c.name, c.value, QString(u"CFG-"_s + QString::number(++n)), c.sfqr});
        RemoteDataSetBuilder empty({{u"DocEntry"_s, FieldType::Text, 36}});
        const RemoteDataSet none = empty.finish();
        RemoteDataSetBuilder baseRows({{u"chname"_s, FieldType::Text, 10}, {u"status"_s, FieldType::Text, 2}});
        for (const auto &[name, status] : base)
            baseRows.appendRow(QVariantList{name, status});
        // The values go in the first dataset and the base items in the fifth; the three between
        // are empty one-field tables.
        const RemoteValue reply = FakeReplies::dataSets({config.finish(), none, none, none, baseRows.finish()});
        server.setHandler(FakeRoute::business(u"GetCofirmPartConfig"_s).where(u"DataAction"_s, u"7"_s),
                          [reply](const FakeRequest &) { return reply; });
        RemoteDataSetBuilder state({{u"CfgCnfrm"_s, FieldType::Boolean, 0}});
        // Only a present judgement adds a row; nullopt leaves the state table empty, which is how
        // the reply says nothing was confirmed yet.
        if (judged)
            state.appendRow({*judged});
        const RemoteValue stateReply = FakeReplies::dataSets({state.finish()});
        const FakeRoute design = FakeRoute::business(u"GetDesginInfo"_s);
        server.setHandler(design.where(u"DataAction"_s, u"18"_s),
                          [stateReply](const FakeRequest &) { return stateReply; });
        RemoteDataSetBuilder layout({{u"guid"_s, FieldType::Text, 36},
                                     {u"c_type"_s, FieldType::Text, 2},
                                     {u"info"_s, FieldType::Text, 10},
                                     {u"l"_s, FieldType::Integer, 0},
                                     {u"t"_s, FieldType::Integer, 0},
                                     {u"w"_s, FieldType::Integer, 0},
                                     {u"h"_s, FieldType::Integer, 0}});
        // One custom field, key info1, placed at left 10 and top 2, 120 wide and 20 high.
        layout.appendRow({u"G1"_s, u"1"_s, u"info1"_s, 10, 2, 120, 20});
        const RemoteValue layoutReply = FakeReplies::dataSets({layout.finish()});
        server.setHandler(design.where(u"DataAction"_s, u"17"_s),
                          [layoutReply](const FakeRequest &) { return layoutReply; });
        RemoteDataSetBuilder stored({{u"RecordGUID"_s, FieldType::Text, 36}, {u"info1"_s, FieldType::Text, 50}});
        // The stored value belongs to record PART-2, the part guid the tests pass.
        stored.appendRow({u"PART-2"_s, u"左前"_s});
        const RemoteValue valuesReply = FakeReplies::dataSets({stored.finish()});
        server.setHandler(design.where(u"DataAction"_s, u"2"_s),
                          [valuesReply](const FakeRequest &) { return valuesReply; });
    }

    // Returns, in order, the parameter lines of each request sent to one business.
    QList<QStringList> linesOf(const QString &business) const
    {
        QList<QStringList> calls;
        for (const FakeRequest &r : server.requests(FakeRoute::business(business)))
            calls << r.paramsLines;
        return calls;
    }
};

TEST_F(PartConfirmTest, ShowsEachItemsMarkTheCustomFieldsAndTheDescription)
{
    QList<Config> values;
    // Thirteen items with sfqr true on the even ones, so their marks alternate between 1 and 2.
    for (int i = 0; i < 13; ++i)
        values.append({u"项"_s + QString::number(i), u"值"_s, i % 2 == 0});
    // Base status "1" for quality and "0" for quantity give marks 1 and 2.
    serveConfirmation(values, {{u"品质"_s, u"1"_s}, {u"数量"_s, u"0"_s}}, true);
    // The setup's requests are dropped so that the checks below see only the dialog's.
    server.clearRequests();

    TfrmPartConfirm dialog;
    dialog.pzBtn->SetCaption(u"原厂品质"_s);
    dialog.mmo1->setPlainText(u"原车喷漆件"_s);
    // MyCreateData sends actions 7 and 18 with InquiryID and DocEntry. GreatePnl then sends 17 and
    // 2, carrying its second argument as PartGuid.
    dialog.MyCreateData(0, u"INQ-1"_s, u"PART-2"_s);
    dialog.GreatePnl(u"QV-PART-2"_s, u"PART-2"_s);

    EXPECT_TRUE(dialog.F_FirstCheck);
    EXPECT_EQ(dialog.pzBtn->Check(), 1);
    EXPECT_EQ(dialog.slBtn->Check(), 2);
    // With a confirmation state present, the base mark is disabled and OK is hidden.
    EXPECT_FALSE(dialog.pzBtn->isEnabled());
    EXPECT_TRUE(dialog.btnOK->isHidden());
    ASSERT_EQ(dialog.ckBtn.size(), 13);
    for (int i = 0; i < 13; ++i) {
        const TqvDesignCheckBox *mark = dialog.ckBtn[i];
        EXPECT_EQ(mark->Caption(), u"项"_s + QString::number(i) + u"(值)"_s);
        EXPECT_EQ(mark->UserData1, u"CFG-"_s + QString::number(i + 1));
        EXPECT_EQ(mark->Check(), i % 2 == 0 ? 1 : 2);
        EXPECT_FALSE(mark->isEnabled());
        // Mark i sits at column i % 4 and line i / 4, so item 5, for example, lands at (151, 41).
        EXPECT_EQ(mark->geometry(), QRect(151 * (i % 4), 41 * (i / 4), 150, 40));
    }
    // Shown, not changeable: the caption reads in the normal text colour, not a disabled grey.
    {
        // The darkest grey in the left half of the drawn mark must be below 80.
        const QImage drawn = dialog.ckBtn[0]->grab().toImage();
        int darkest = 255;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width() / 2; ++x)
                darkest = qMin(darkest, qGray(drawn.pixel(x, y)));
        }
        EXPECT_LT(darkest, 80);
    }
    // Four lines of marks do not fit the 120 pixels: the area scrolls instead of cutting them off.
    EXPECT_EQ(dialog.pnlConfig->height(), 4 * 41 - 1);
    EXPECT_GT(dialog.pnlConfig->height(), dialog.scbConfig->height());
    EXPECT_EQ(dialog.scbConfig->widget(), dialog.pnlConfig);

    EXPECT_FALSE(dialog.mmo1->isHidden());
    EXPECT_TRUE(dialog.lblNoDescription->isHidden());
    ASSERT_EQ(dialog.pnl->controlCount(), 1);
    // The one custom field shows the value stored for PART-2.
    EXPECT_EQ(dialog.pnl->CommitUserData(true), QStringList{u"info1=左前"_s});

    EXPECT_EQ(linesOf(u"GetCofirmPartConfig"_s), (QList<QStringList>{{u"DataAction=7"_s, u"ResultDataset=1"_s,
                                                                      u"InquiryID=INQ-1"_s, u"DocEntry=PART-2"_s}}));
    EXPECT_EQ(
        linesOf(u"GetDesginInfo"_s),
        (QList<QStringList>{{u"DataAction=18"_s, u"ResultDataset=1"_s, u"InquiryID=INQ-1"_s, u"DocEntry=PART-2"_s},
                            {u"DataAction=17"_s, u"PartGuid=PART-2"_s, u"ResultDataset=1"_s},
                            {u"DataAction=2"_s, u"PartGuid=PART-2"_s, u"ResultDataset=1"_s}}));
    // A read that succeeds throughout shows no message box.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(PartConfirmTest, AnItemWithoutAValueHasNoMark)
{
    // As in the line's configuration text: an item the shop left without a value (or only blanks)
    // is not shown as "拖车钩盖()"; the marks that follow close up.
    serveConfirmation({{u"雷达孔"_s, u"带4孔"_s, true},
                       {u"拖车钩盖"_s, QString(), true},
                       {u"雾灯框"_s, u"  "_s, false},
                       {u"颜色"_s, u"糖果白"_s, false}},
                      {{u"品质"_s, u"1"_s}}, true);
    TfrmPartConfirm dialog;
    dialog.MyCreateData(0, u"INQ-1"_s, u"PART-2"_s);
    QStringList captions;
    QList<QRect> places;
    QStringList keys;
    // Collects the caption, place and key of every mark in order.
    for (const TqvDesignCheckBox *mark : std::as_const(dialog.ckBtn)) {
        captions << mark->Caption();
        places << mark->geometry();
        keys << mark->UserData1;
    }
    EXPECT_EQ(captions, (QStringList{u"雷达孔(带4孔)"_s, u"颜色(糖果白)"_s}));
    // The keys keep the server's numbering: CFG-2 and CFG-3 vanish with their items instead of
    // shifting the others.
    EXPECT_EQ(keys, (QStringList{u"CFG-1"_s, u"CFG-4"_s}));
    // 颜色 closes up to the second place of the first line.
    EXPECT_EQ(places, (QList<QRect>{QRect(0, 0, 150, 40), QRect(151, 0, 150, 40)}));
    // 颜色 has sfqr false, so its mark is 2.
    EXPECT_EQ(dialog.ckBtn[1]->Check(), 2);
}

TEST_F(PartConfirmTest, WithoutConfirmationStateNothingIsJudged)
{
    // There is no state row even though sfqr and the statuses say 1, so every mark stays 0 and
    // F_FirstCheck stays false.
    serveConfirmation({{u"颜色"_s, u"白"_s, true}, {u"孔"_s, u"4"_s, false}},
                      {{u"品质"_s, u"1"_s}, {u"数量"_s, u"1"_s}}, std::nullopt);
    TfrmPartConfirm dialog;
    dialog.MyCreateData(0, u"INQ-1"_s, u"PART-2"_s);
    EXPECT_FALSE(dialog.F_FirstCheck);
    EXPECT_EQ(dialog.pzBtn->Check(), 0);
    EXPECT_EQ(dialog.slBtn->Check(), 0);
    ASSERT_EQ(dialog.ckBtn.size(), 2);
    EXPECT_EQ(dialog.ckBtn[0]->Check(), 0);
    EXPECT_EQ(dialog.ckBtn[1]->Check(), 0);
    EXPECT_TRUE(dialog.mmo1->isHidden()) << "an empty description shows the notice";
    EXPECT_FALSE(dialog.lblNoDescription->isHidden());
}

TEST_F(PartConfirmTest, AServerErrorTextIsShownAndTheDialogGoesOn)
{
    serveConfirmation({{u"颜色"_s, u"白"_s, true}}, {}, true);
    // The error on action 7 is shown in the server's own words.
    server.queueError(FakeRoute::business(u"GetCofirmPartConfig"_s), u"该配件已被删除"_s);
    TfrmPartConfirm dialog;
    dialog.MyCreateData(0, u"INQ-1"_s, u"PART-2"_s);
    EXPECT_EQ(boxes.texts(), QStringList{u"该配件已被删除"_s});
    EXPECT_TRUE(dialog.ckBtn.isEmpty());
    EXPECT_TRUE(dialog.F_FirstCheck) << "the design-state read still ran";
}

// A reply without a table or field the marks are built from is a failed read: said once as a
// refusal is, and no mark shows a judgement the reply did not hold.
TEST_F(PartConfirmTest, AReplyWithoutWhatTheMarksShowIsToldOnceAndJudgesNothing)
{
    using FakeReplyShapes::Kind;
    // Each case damages one reply by dropping a table or a field. A fault in the action 7 reply
    // leaves no mark. A fault in the state reply keeps the single mark but leaves it unjudged.
    // Either way the general query error is shown exactly once.
    const struct
    {
        const char *what;
        QString business;
        FakeReplyShapes::Variant shape;
        qsizetype marks; // configuration marks shown
    } cases[] = {
        {"no configuration values", u"GetCofirmPartConfig"_s, {Kind::MissingTable, u"Dataset0"_s, {}}, 0},
        {"values without confirmation", u"GetCofirmPartConfig"_s, {Kind::MissingField, u"Dataset0"_s, u"sfqr"_s}, 0},
        {"no base items", u"GetCofirmPartConfig"_s, {Kind::MissingTable, u"Dataset4"_s, {}}, 0},
        {"no confirmation state", u"GetDesginInfo"_s, {Kind::MissingTable, u"Dataset0"_s, {}}, 1},
        {"state without its field", u"GetDesginInfo"_s, {Kind::MissingField, u"Dataset0"_s, u"CfgCnfrm"_s}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        serveConfirmation({{u"颜色"_s, u"白"_s, true}}, {{u"品质"_s, u"1"_s}}, true);
        const QString business = c.business;
        const FakeReplyShapes::Variant shape = c.shape;
        // The filter reshapes only the named business's replies and leaves the other reads intact.
        server.setReplyFilter([business, shape](const FakeRequest &request, const RemoteValue &reply) {
            return request.businessName == business ? FakeReplyShapes::apply(reply, shape) : reply;
        });
        boxes.clear();
        TfrmPartConfirm dialog;
        dialog.MyCreateData(0, u"INQ-1"_s, u"PART-2"_s);
        // Removed right after the reads so that it does not outlive this case.
        server.setReplyFilter(nullptr);
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(dialog.pzBtn->Check(), PartConfirmRules::NotJudged);
        ASSERT_EQ(dialog.ckBtn.size(), c.marks);
        for (const TqvDesignCheckBox *mark : std::as_const(dialog.ckBtn))
            EXPECT_EQ(mark->Check(), PartConfirmRules::NotJudged);
    }
}

// The custom fields' reads failing: said once for the whole dialog, and no field shown empty as if
// the shop had left it so.
TEST_F(PartConfirmTest, AFailedCustomFieldReadIsToldOnceAndShowsNoFields)
{
    // Refusals are queued as failed results ahead of the handlers. Even when all four reads fail,
    // the general query error is shown only once, and the panel gets no controls rather than empty
    // ones.
    const FakeRoute design = FakeRoute::business(u"GetDesginInfo"_s);
    const struct
    {
        const char *what;
        QStringList refused; // the actions refused, in the order they are asked
    } cases[] = {
        {"the layout", {u"17"_s}},
        {"the values", {u"2"_s}},
        {"every read of the dialog", {u"7"_s, u"18"_s, u"17"_s, u"2"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        serveConfirmation({{u"颜色"_s, u"白"_s, true}}, {}, true);
        for (const QString &action : c.refused) {
            // Action 7 belongs to GetCofirmPartConfig; the others belong to GetDesginInfo.
            const FakeRoute refused = action == u"7"_s ? FakeRoute::business(u"GetCofirmPartConfig"_s) : design;
            server.queueReply(refused.where(u"DataAction"_s, action), FakeReplies::result(false));
        }
        boxes.clear();
        TfrmPartConfirm dialog;
        dialog.MyCreateData(0, u"INQ-1"_s, u"PART-2"_s);
        dialog.GreatePnl(u"QV-PART-2"_s, u"PART-2"_s);
        EXPECT_EQ(boxes.texts(), QStringList{uConst::QueryErrorText()});
        EXPECT_EQ(dialog.pnl->controlCount(), 0);
    }
}

TEST_F(PartConfirmTest, TheWorkbenchCommandOpensTheConfirmation)
{
    serveConfirmation({{u"颜色"_s, u"白"_s, true}}, {{u"品质"_s, u"1"_s}}, true);
    QString caption;
    int marks = -1;
    QString quantity;
    // The queued handler reads the modal dialog as it opens and closes it with its close button,
    // so the click below returns.
    modals.queue([&](QDialog &dialog) {
        auto *confirm = qobject_cast<TfrmPartConfirm *>(&dialog);
        ASSERT_NE(confirm, nullptr);
        caption = confirm->windowTitle();
        marks = int(confirm->ckBtn.size());
        quantity = confirm->slBtn->Caption();
        confirm->btnClose->click();
    });
    TFrmOfferPrice &f = openAndLoad();
    // The setup's requests are dropped so that the check sees only what the command sends.
    server.clearRequests();
    f.pending()->edtSearchQVP->setText(u"大灯"_s);
    f.pending()->btnConfig->click();
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_EQ(caption, u"配件配置确认"_s);
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(quantity, u"数量(2)"_s);
    // The test passes neither the inquiry nor the part, so INQ-1 and PART-2 come from the
    // workbench's loaded data.
    EXPECT_EQ(linesOf(u"GetCofirmPartConfig"_s), (QList<QStringList>{{u"DataAction=7"_s, u"ResultDataset=1"_s,
                                                                      u"InquiryID=INQ-1"_s, u"DocEntry=PART-2"_s}}));
}

} // namespace
