// Configuring a standard part before it becomes a new line: the function items, the configuration
// rows the choices give, the checks of "确定", the part code box and the dialog's height.

#include "OfferPriceFixture.h"
#include "PartConfigTables.h"
#include "controls/DesignControls.h"
#include "controls/TDesginPanel.h"
#include "core/DesignDB.h"
#include "platform/memtable/MemTable.h"
#include "trading/PartConfigRules.h"
#include "trading/TFrmPartConfigSel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using PartConfigRules::Choice;
using PartConfigRules::FunctionItem;
using PartConfigRules::ItemChoice;

namespace {

// Each item has a key, a name, a required flag, a selection model and its choices as (text, key)
// pairs. In the cases below, item 0 (selection model 0) takes one index, item 1 (model 1) a list
// of indexes, and item 2 is optional.
const QList<FunctionItem> Items = {
    {u"I1"_s, u"排量"_s, true, 0, {{u"1.6 L"_s, u"C1"_s}, {u"2.0 L"_s, u"C2"_s}}},
    {u"I2"_s,
     u"附件"_s,
     true,
     1,
     {{u"风扇"_s, u"C3"_s}, {u"支架"_s, u"C4"_s}, {u"水管"_s, u"C5"_s}, {u"盖"_s, u"C6"_s}}},
    {u"I3"_s, u"材质"_s, false, 0, {{u"铝"_s, u"C7"_s}}},
};

// Joins each row's six fields with '|' so that whole rows compare as plain strings.
QStringList rowTexts(const QList<PartConfigRules::ConfigRow> &rows)
{
    QStringList texts;
    for (const auto &r : rows)
        texts << QStringList{r.DocEntry, r.name, r.Value, r.ConfigID, r.CfgValueID, r.ShowOrder}.join(u'|');
    return texts;
}

TEST(PartConfigRulesTest, ChoicesGiveOneRowPerChosenValue)
{
    const struct
    {
        const char *name;
        QList<ItemChoice> choices;
        QStringList rows;
        int missing;
    } cases[] = {
        {"radio and first and third of four",
         {{1, {}}, {-1, {0, 2}}, {}},
         {u"L|排量|2.0 L|I1|C2|0"_s, u"L|附件|风扇|I2|C3|0"_s, u"L|附件|水管|I2|C5|2"_s},
         -1},
        {"required check item empty", {{0, {}}, {}, {0, {}}}, {u"L|排量|1.6 L|I1|C1|0"_s, u"L|材质|铝|I3|C7|0"_s}, 1},
        {"nothing chosen", {{}, {}, {}}, {}, 0},
        {"optional item may stay empty",
         {{0, {}}, {-1, {3}}, {}},
         {u"L|排量|1.6 L|I1|C1|0"_s, u"L|附件|盖|I2|C6|3"_s},
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The line key passed in, "L", becomes every row's DocEntry.
        EXPECT_EQ(rowTexts(PartConfigRules::ConfigRows(Items, c.choices, u"L"_s)), c.rows);
        EXPECT_EQ(PartConfigRules::FirstMissingRequired(Items, c.choices), c.missing);
    }
    // Required items get a leading '*' in their caption, and optional ones do not.
    EXPECT_EQ(Items[0].caption(), u"*排量："_s);
    EXPECT_EQ(Items[2].caption(), u"材质："_s);
}

TEST(PartConfigRulesTest, PartCodeKeepsUpperCaseAscii)
{
    // Letters are upper-cased and non-ASCII characters dropped, so "ab中文12" becomes "AB12". The
    // '-' in "x-1é€" is kept.
    EXPECT_EQ(PartConfigRules::FilterPartCode(u"ab中文12"_s), u"AB12"_s);
    EXPECT_EQ(PartConfigRules::FilterPartCode(u"x-1é€"_s), u"X-1"_s);
    // A false first flag takes off 118, and each other false flag takes off 128. A fourth argument
    // of 150 with the first flag on adds 150 − 118 = 32, but with the first flag off it changes
    // nothing (607 − 118 − 128).
    EXPECT_EQ(PartConfigRules::WindowHeight(false, false, false), 607 - 118 - 128 - 128);
    EXPECT_EQ(PartConfigRules::WindowHeight(true, true, false), 607 - 128);
    EXPECT_EQ(PartConfigRules::WindowHeight(true, true, false, 150), 607 - 128 + 32);
    EXPECT_EQ(PartConfigRules::WindowHeight(false, true, false, 150), 607 - 118 - 128);
}

class PartConfigSelTest : public OfferPriceTest
{
protected:
    // Serves the three reads the dialog makes. GetPartConfig answers five data sets, with items
    // and their choices filled from Items only when withItems is set. The layout read returns one
    // control only when withLayout is set, and the stored-values read returns none.
    void serveParts(bool withItems, bool withLayout)
    {
        RemoteDataSetBuilder items(PartConfigTables::itemFields());
        RemoteDataSetBuilder values(PartConfigTables::choiceFields());
        if (withItems) {
            for (const FunctionItem &item : Items) {
                // One item row is written per function item, and one value row per choice, keyed
                // by its item.
                items.appendRow(QVariantList{item.key, item.name, item.required, item.selModel});
                for (const Choice &c : item.choices)
                    values.appendRow(QVariantList{item.key, c.value, c.key});
            }
        }
        RemoteDataSetBuilder links(PartConfigTables::linkFields());
        RemoteDataSetBuilder part(PartConfigTables::partFields());
        RemoteDataSetBuilder config(PartConfigTables::configFields());
        const RemoteValue reply =
            FakeReplies::dataSets({items.finish(), links.finish(), values.finish(), part.finish(), config.finish()});
        server.setHandler(FakeRoute::business(u"GetPartConfig"_s).where(u"DataAction"_s, u"1"_s),
                          [reply](const FakeRequest &) { return reply; });
        RemoteDataSetBuilder layout({{u"guid"_s, FieldType::Text, 36},
                                     {u"c_type"_s, FieldType::Text, 2},
                                     {u"info"_s, FieldType::Text, 10},
                                     {u"l"_s, FieldType::Integer, 0},
                                     {u"t"_s, FieldType::Integer, 0},
                                     {u"w"_s, FieldType::Integer, 0},
                                     {u"h"_s, FieldType::Integer, 0}});
        if (withLayout)
            layout.appendRow(QVariantList{u"G1"_s, u"1"_s, u"info1"_s, 10, 2, 120, 20});
        const RemoteValue layoutReply = FakeReplies::dataSets({layout.finish()});
        server.setHandler(FakeRoute::business(u"GetDesginInfo"_s).where(u"DataAction"_s, u"1"_s),
                          [layoutReply](const FakeRequest &) { return layoutReply; });
        // A new line has no stored values yet.
        RemoteDataSetBuilder stored({{u"RecordGUID"_s, FieldType::Text, 36}, {u"info1"_s, FieldType::Text, 50}});
        const RemoteValue storedReply = FakeReplies::dataSets({stored.finish()});
        server.setHandler(FakeRoute::business(u"GetDesginInfo"_s).where(u"DataAction"_s, u"2"_s),
                          [storedReply](const FakeRequest &) { return storedReply; });
        // Clearing here leaves only the dialog's own requests for the call check in the first
        // test.
        server.clearRequests();
    }

    // Sets the caller's inputs and then calls LoadConfig, which sends the reads. IsShowLink false
    // hides a section, which is why even a full dialog expects 607 − 128.
    void open(TFrmPartConfigSel &dialog, MemTable *userData = nullptr)
    {
        dialog.CPartID = u"PART-X"_s;
        dialog.CPartName = u"水箱散热器"_s;
        dialog.CCstQlt = QString::fromUtf16(PartConfigRules::NewPart);
        dialog.CNum = u"2"_s;
        dialog.CPartNo = u"16400-0V120"_s;
        dialog.IsShowLink = false;
        dialog.LoadConfig(nullptr, userData);
    }

    // Row 0 of the functions grid is its header, so item i sits in row i + 1. The matching button
    // is searched for by its text, and the result is null when none matches.
    QAbstractButton *choice(TFrmPartConfigSel &dialog, int item, const QString &text)
    {
        QWidget *row = dialog.grdFunctions->cellWidget(item + 1, 1);
        for (QAbstractButton *b : row->findChildren<QAbstractButton *>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
};

TEST_F(PartConfigSelTest, ConfirmedChoicesComeBackAsPartAndConfigurationRows)
{
    serveParts(true, true);
    TFrmPartConfigSel dialog;
    open(dialog);
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    EXPECT_FALSE(dialog.grpFunctions->isHidden());
    EXPECT_FALSE(dialog.grpCustom->isHidden());
    EXPECT_EQ(dialog.FormHeight, 607 - 128);
    // One entry per item, "1" for required and "0" otherwise, in the order of Items.
    EXPECT_EQ(dialog.RequiredList, (QStringList{u"1"_s, u"1"_s, u"0"_s}));
    EXPECT_EQ(dialog.grdFunctions->item(0, 0)->text(), u"功能配置   "_s);
    EXPECT_EQ(dialog.grdFunctions->item(2, 0)->text(), u"*附件："_s);
    EXPECT_EQ(dialog.mmoRemark->placeholderText(), u"可以在此处录入您对这个配件的相关描述内容"_s);

    // A required multiple-choice item with nothing ticked stops "确定".
    choice(dialog, 0, u"2.0 L"_s)->click();
    dialog.btnOK->click();
    EXPECT_EQ(boxes.texts(), QStringList{u"附件为必选项目"_s});
    EXPECT_EQ(dialog.result(), 0);

    choice(dialog, 1, u"风扇"_s)->click();
    choice(dialog, 1, u"水管"_s)->click();
    // The served layout has one control, a line edit, whose text goes into info1.
    static_cast<QLineEdit *>(dialog.pnl->findChild<QLineEdit *>())->setText(u"自定义值"_s);
    dialog.btnOK->click();
    ASSERT_EQ(dialog.result(), 1);
    // The new line's 36-character key is the DocEntry of both the part row and its configuration
    // rows.
    const QString line = dialog.pnl->RecordGUID;
    EXPECT_EQ(line.size(), 36);

    ASSERT_EQ(dialog.kbmtblTempPart->recordCount(), 1);
    const MemRow part = dialog.kbmtblTempPart->row(0);
    EXPECT_EQ(part.asString(u"DocEntry"), line);
    EXPECT_EQ(part.asString(u"QVPartID"), u"PART-X"_s);
    EXPECT_EQ(part.asString(u"Name"), u"水箱散热器"_s);
    EXPECT_EQ(part.asString(u"Num"), u"2"_s);
    EXPECT_EQ(part.asString(u"PartNO"), u"16400-0V120"_s);
    EXPECT_EQ(part.asString(u"Remark"), QString()) << "the placeholder is no description";
    EXPECT_EQ(part.asString(u"CstQlt"), QString::fromUtf16(PartConfigRules::NewPart));
    QStringList rows;
    for (int i = 0; i < dialog.kbmtblTempConfig->recordCount(); ++i) {
        const MemRow r = dialog.kbmtblTempConfig->row(i);
        // Rows carrying the new key are written as "L", so the expected strings match the first
        // case of the choice rules.
        rows << QStringList{r.asString(u"DocEntry") == line ? u"L"_s : u"?"_s,
                            r.asString(u"name"),
                            r.asString(u"Value"),
                            r.asString(u"ConfigID"),
                            r.asString(u"CfgValueID"),
                            r.asString(u"ShowOrder")}
                    .join(u'|');
    }
    EXPECT_EQ(rows, (QStringList{u"L|排量|2.0 L|I1|C2|0"_s, u"L|附件|风扇|I2|C3|0"_s, u"L|附件|水管|I2|C5|2"_s}));

    // The caller keeps the custom-field values under the new line.
    MemTable userData;
    // RecordGUID, partGUID and info1 to info30, each info field text of 50.
    QList<MemField> fields = {{u"RecordGUID"_s, FieldType::Text, 36}, {u"partGUID"_s, FieldType::Text, 36}};
    for (int i = 1; i <= 30; ++i)
        fields.append({u"info"_s + QString::number(i), FieldType::Text, 50});
    userData.defineFields(fields);
    // The panel's values are stored as one row under its RecordGUID, which is the same key as the
    // part row.
    DesignDB::StoreRecordValues(userData, *dialog.pnl);
    ASSERT_EQ(userData.recordCount(), 1);
    EXPECT_EQ(userData.row(0).asString(u"RecordGUID"), line);
    EXPECT_EQ(userData.row(0).asString(u"info1"), u"自定义值"_s);

    QList<QStringList> calls;
    // Each request becomes its business name followed by its parameter lines, and the three reads
    // must come in this order.
    for (const FakeRequest &r : server.requests())
        calls << (QStringList{r.businessName} + r.paramsLines);
    EXPECT_EQ(calls, (QList<QStringList>{
                         {u"GetPartConfig"_s, u"DataAction=1"_s, u"DocEntry=PART-X"_s, u"ResultDataset=1"_s},
                         {u"GetDesginInfo"_s, u"DataAction=1"_s, u"PartGuid=PART-X"_s, u"ResultDataset=1"_s},
                         {u"GetDesginInfo"_s, u"DataAction=2"_s, u"PartGuid="_s, u"ResultDataset=1"_s},
                     }));
}

// The memo starts at 50 and is 60 high, so it ends at 110, past the section's design height. The
// dialog must grow so the memo fits inside the section.
TEST_F(PartConfigSelTest, ALayoutTallerThanTheSectionIsShownWhole)
{
    serveParts(true, true);
    // The demo radiator's layout ends with a memo 60 pixels high at 50.
    RemoteDataSetBuilder layout({{u"guid"_s, FieldType::Text, 36},
                                 {u"c_type"_s, FieldType::Text, 2},
                                 {u"info"_s, FieldType::Text, 10},
                                 {u"l"_s, FieldType::Integer, 0},
                                 {u"t"_s, FieldType::Integer, 0},
                                 {u"w"_s, FieldType::Integer, 0},
                                 {u"h"_s, FieldType::Integer, 0}});
    // These two rows replace the layout handler that serveParts installed.
    layout.appendRow(QVariantList{u"G1"_s, u"1"_s, u"info1"_s, 92, 2, 120, 20});
    layout.appendRow(QVariantList{u"G2"_s, u"4"_s, u"info2"_s, 92, 50, 344, 60});
    const RemoteValue layoutReply = FakeReplies::dataSets({layout.finish()});
    server.setHandler(FakeRoute::business(u"GetDesginInfo"_s).where(u"DataAction"_s, u"1"_s),
                      [layoutReply](const FakeRequest &) { return layoutReply; });
    TFrmPartConfigSel dialog;
    open(dialog);
    ASSERT_EQ(dialog.pnl->controlCount(), 2);
    dialog.show();
    // Lets the shown dialog lay itself out before its sizes are measured.
    QApplication::processEvents();
    EXPECT_GT(dialog.FormHeight, 607 - 128);
    EXPECT_EQ(dialog.height(), dialog.FormHeight);
    QWidget *memo = dialog.pnl->controls().back()->widget();
    // The memo's rectangle in the section's coordinates must lie within its contents rectangle.
    const QRect shown(memo->mapTo(dialog.grpCustom, QPoint(0, 0)), memo->size());
    EXPECT_TRUE(dialog.grpCustom->contentsRect().contains(shown))
        << shown.bottom() << " below " << dialog.grpCustom->contentsRect().bottom();
    EXPECT_GE(dialog.pnl->height(), 110);

    // A short layout keeps the design height.
    serveParts(true, true);
    TFrmPartConfigSel shortOne;
    open(shortOne);
    EXPECT_EQ(shortOne.grpCustom->height(), 118);
    EXPECT_EQ(shortOne.FormHeight, 607 - 128);
}

TEST_F(PartConfigSelTest, APartWithoutItemsOrFieldsIsShort)
{
    serveParts(false, false);
    TFrmPartConfigSel dialog;
    open(dialog);
    EXPECT_TRUE(dialog.grpFunctions->isHidden());
    EXPECT_TRUE(dialog.grpCustom->isHidden());
    EXPECT_TRUE(dialog.grpLinks->isHidden());
    // All three sections hidden gives 607 − 118 − 128 − 128 = 233, the height checked once the
    // dialog is shown.
    EXPECT_EQ(dialog.FormHeight, 607 - 118 - 128 - 128);
    dialog.show();
    EXPECT_EQ(dialog.height(), 233);
    // With nothing to choose, "确定" accepts the dialog and writes no configuration rows.
    dialog.btnOK->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.kbmtblTempConfig->recordCount(), 0);
}

TEST_F(PartConfigSelTest, ConfirmChecksQualityAndQuantity)
{
    serveParts(false, false);
    // The checks run in order: quality first, then whether the quantity is a number, then whether
    // it is at least 1. Each case breaks one of them.
    const struct
    {
        const char *name;
        QString quality;
        QString num;
        QString message;
    } cases[] = {
        {"no quality", u"other"_s, u"1"_s, u"必须选择品质！"_s},
        {"not a number", QString::fromUtf16(PartConfigRules::UsedPart), u"x"_s, u"请输入正确的数字！"_s},
        {"zero", QString::fromUtf16(PartConfigRules::UsedPart), u"0"_s, u"数量不能小于1"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        TFrmPartConfigSel dialog;
        open(dialog);
        dialog.CCstQlt = c.quality;
        dialog.CNum = c.num;
        // LoadConfig runs again after the inputs change, so the dialog works from this case's
        // quality and quantity.
        dialog.LoadConfig(nullptr, nullptr);
        dialog.btnOK->click();
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        EXPECT_EQ(dialog.result(), 0);
        // A refused "确定" leaves the button usable so the user can correct the input, and no part
        // row is written.
        EXPECT_TRUE(dialog.btnOK->isEnabled());
        EXPECT_EQ(dialog.kbmtblTempPart->recordCount(), 0);
    }
}

TEST_F(PartConfigSelTest, AFailedLoadLeavesNothingToConfirm)
{
    serveParts(true, false);
    // The first open gets this error. Its code is shown as the message, the button is disabled and
    // the functions section stays hidden.
    server.queueError(FakeRoute::business(u"GetPartConfig"_s), u"E0102"_s);
    TFrmPartConfigSel dialog;
    open(dialog);
    EXPECT_EQ(boxes.texts(), QStringList{u"E0102"_s});
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    EXPECT_TRUE(dialog.grpFunctions->isHidden());

    boxes.clear();
    // A refusal, unlike an error, is told with the general query-failure text.
    server.queueReply(FakeRoute::business(u"GetPartConfig"_s), FakeReplies::refusal(u"refused"_s));
    TFrmPartConfigSel again;
    open(again);
    EXPECT_EQ(boxes.texts(), QStringList{u"数据查询发生错误，请稍后重试或者联系开发中心"_s});
    EXPECT_FALSE(again.btnOK->isEnabled());
}

TEST_F(PartConfigSelTest, AFailedCustomFieldReadIsToldOnceAndLeavesNothingToConfirm)
{
    const FakeRoute design = FakeRoute::business(u"GetDesginInfo"_s);
    const struct
    {
        const char *what;
        bool mainRefused;
        QStringList refused; // the custom-field reads refused
        QString told;
    } cases[] = {
        {"the layout", false, {u"1"_s}, u"数据查询发生错误，请稍后重试或者联系开发中心"_s},
        {"the values", false, {u"2"_s}, u"数据查询发生错误，请稍后重试或者联系开发中心"_s},
        {"every read of the dialog", true, {u"1"_s, u"2"_s}, u"E0102"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        serveParts(true, true);
        if (c.mainRefused)
            server.queueError(FakeRoute::business(u"GetPartConfig"_s), u"E0102"_s);
        for (const QString &action : c.refused)
            server.queueReply(design.where(u"DataAction"_s, action), FakeReplies::result(false));
        boxes.clear();
        TFrmPartConfigSel dialog;
        open(dialog);
        EXPECT_EQ(boxes.texts(), QStringList{c.told});
        EXPECT_EQ(dialog.pnl->controlCount(), 0);
        EXPECT_TRUE(dialog.grpCustom->isHidden());

        // The line would be kept without the values it should have: "确定" takes nothing.
        dialog.show();
        // A real mouse click needs the dialog to be shown.
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(dialog.kbmtblTempPart->recordCount(), 0);
        dialog.close();
    }
}

TEST_F(PartConfigSelTest, PartCodeBoxKeepsLettersAndDigits)
{
    serveParts(false, false);
    TFrmPartConfigSel dialog;
    open(dialog);
    dialog.edtPartNo->clear();
    QTest::keyClicks(dialog.edtPartNo, u"ab"_s);
    // Typed and inserted text are both filtered: lower case is upper-cased, the Chinese text is
    // dropped, and the cursor ends after the four kept characters.
    dialog.edtPartNo->insert(u"中文"_s);
    QTest::keyClicks(dialog.edtPartNo, u"12"_s);
    EXPECT_EQ(dialog.edtPartNo->text(), u"AB12"_s);
    EXPECT_EQ(dialog.edtPartNo->cursorPosition(), 4);
}

} // namespace
