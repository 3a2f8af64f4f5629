// The designer panel in use: controls from a layout, values in and out, and its reads and writes
// on the server.

#include "DesignTestSupport.h"
#include "controls/DesignControls.h"
#include "controls/DesignFormat.h"
#include "controls/TqvDesignCheckBox.h"
#include "core/DesignDB.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace DesignTest;

namespace {

// The label (type 3) has no info. Type 6 is a kind the panel does not build, so five controls
// result.
const QList<Row> AllKinds = {
    {u"1"_s, u"info1"_s, u"G1"_s, QString(), QString(), 0, 10, 2, 120, 20},
    {u"2"_s, u"info2"_s, u"G2"_s, QString(), u"a;b"_s, 2, 140, 2, 110, 20},
    {u"3"_s, QString(), u"G3"_s, u"排量:"_s, QString(), 0, 10, 26, 60, 20},
    {u"4"_s, u"info4"_s, u"G4"_s, QString(), QString(), 0, 80, 26, 150, 100},
    {u"5"_s, u"info5"_s, u"G5"_s, u"带风扇"_s, QString(), 0, 240, 26, 90, 22},
    {u"6"_s, u"info6"_s, u"G6"_s, QString(), QString(), 0, 0, 0, 10, 10},
};

// dynamic_cast gives nullptr when the control at that index is of another kind.
template <typename T>
T *ctlAt(TDesginPanel &panel, int index)
{
    return dynamic_cast<T *>(panel.controls().at(size_t(index)));
}

TEST(DesignFormatTest, EntriesSplitAtSemicolonsAndBlanksUnlessQuoted)
{
    const struct
    {
        QString stored;
        QStringList entries;
    } cases[] = {
        {u"a;b"_s, {u"a"_s, u"b"_s}},
        {u"2.0 L;x"_s, {u"2.0"_s, u"L"_s, u"x"_s}},
        {u"\"2.0 L\";x"_s, {u"2.0 L"_s, u"x"_s}},
        {u"可配置;"_s, {u"可配置"_s, QString()}},
        {u"a;;b"_s, {u"a"_s, QString(), u"b"_s}},
        {u"  a ; b  "_s, {u"a"_s, u"b"_s}},
        {u"\"say \"\"hi\"\"\""_s, {u"say \"hi\""_s}},
        {QString(), {}},
        {u"a\u0000b"_s, {u"a"_s, u"b"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesignFormat::SplitEntries(c.stored), c.entries) << c.stored.toStdString();
}

TEST(DesignPanelTest, LoadCtlBuildsFiveKindsWithGeometryAndEnabledRule)
{
    // Both flag values are run. Check boxes (type 5) are enabled only when the flag is true, and
    // every other kind only when it is false.
    for (const bool checkEnabled : {false, true}) {
        SCOPED_TRACE(checkEnabled);
        TDesginPanel panel;
        panel.resize(400, 200);
        const auto layout = layoutTable(AllKinds);
        // LoadCtl returns 0 when it built controls and 1 for an empty layout.
        EXPECT_EQ(panel.LoadCtl(*layout, checkEnabled), 0);
        ASSERT_EQ(panel.controlCount(), 5); // type 6 makes nothing
        const int types[] = {1, 2, 3, 4, 5};
        for (int i = 0; i < 5; ++i) {
            DesignCtl *ctl = panel.controls().at(size_t(i));
            EXPECT_EQ(ctl->CtlType(), types[i]);
            EXPECT_EQ(ctl->c_Guid, AllKinds[i].guid);
            EXPECT_EQ(ctl->info, AllKinds[i].info);
            const Row &r = AllKinds[i];
            EXPECT_EQ(ctl->widget()->geometry(), QRect(r.l, r.t, r.w, r.h));
            EXPECT_EQ(ctl->widget()->isEnabled(), types[i] == 5 ? checkEnabled : !checkEnabled);
        }
        auto *combo = ctlAt<TqvDesignComboBox>(panel, 1);
        EXPECT_EQ(combo->entries(), (QStringList{u"a"_s, u"b"_s}));
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(ctlAt<TqvDesignLable>(panel, 2)->text(), u"排量:"_s);
        EXPECT_EQ(ctlAt<TqvDesignCheckBox>(panel, 4)->Caption(), u"带风扇"_s);
        EXPECT_EQ(ctlAt<TqvDesignCheckBox>(panel, 4)->Check(), 0);
    }
    TDesginPanel panel;
    EXPECT_EQ(panel.LoadCtl(*layoutTable({}), false), 1);
}

TEST(DesignPanelTest, UpdateDataShowsTheRowAndCommitQuotesInPanelOrder)
{
    TDesginPanel panel;
    // Changing the entries to "a;b;2.0 L" adds "2.0" and "L" as entries. Inserting an editable
    // list (setting 1, info3) at index 1 moves every later control one index up.
    QList<Row> layout = AllKinds;
    layout[1].values = u"a;b;2.0 L"_s; // "2.0" and "L" as entries
    layout.insert(1, {u"2"_s, u"info3"_s, u"G7"_s, QString(), u"x;y"_s, 1, 0, 50, 80, 20});
    panel.LoadCtl(*layoutTable(layout), false);
    // The row holds RecordGUID, partGUID, then info1 to info5 in field order. info3 holds a text
    // that is no entry of its list, and info5 holds a text that is no number.
    const auto values =
        valueTable({{u"R1"_s, u"P1"_s, u"O'Neil"_s, u"2.0 L"_s, u"自定"_s, u"多行\u000b文字"_s, u"x"_s}});
    EXPECT_EQ(panel.UpdateData(*values), 1);

    auto *list = ctlAt<TqvDesignComboBox>(panel, 2);
    EXPECT_EQ(list->currentIndex(), -1) << "a stored value that is no entry selects none";
    // The editable list shows "自定" although it is no entry, while the fixed list at index 2 shows
    // nothing.
    EXPECT_EQ(ctlAt<TqvDesignComboBox>(panel, 1)->currentText(), u"自定"_s);
    // The stored U+000B comes back as a line break in the memo.
    EXPECT_EQ(ctlAt<TqvDesignMemo>(panel, 4)->toPlainText(), u"多行\n文字"_s);
    EXPECT_EQ(ctlAt<TqvDesignCheckBox>(panel, 5)->Check(), 0) << "no whole number shows not set";

    // Untouched, the list keeps the stored value; the label (no info) is never stored.
    EXPECT_EQ(panel.CommitUserData(true),
              (QStringList{u"info1=O'Neil"_s, u"info3=自定"_s, u"info2=2.0 L"_s, u"info4=多行\n文字"_s, u"info5=0"_s}));
    // With true, each value is written as info=text unchanged; with false, the text is quoted with
    // apostrophes doubled. The order is the panel's, so info3 comes second, and the memo keeps its
    // real line break at this stage.
    EXPECT_EQ(panel.CommitUserData(false), (QStringList{u"info1='O''Neil'"_s, u"info3='自定'"_s, u"info2='2.0 L'"_s,
                                                        u"info4='多行\n文字'"_s, u"info5='0'"_s}));

    // Once the user picks an entry, that entry is stored; an emptied edit box stores ''.
    list->activated(list->findText(u"b"_s));
    list->setCurrentIndex(list->findText(u"b"_s));
    ctlAt<TqvDesignEdit>(panel, 0)->clear();
    EXPECT_EQ(panel.CommitUserData(false).mid(0, 3), (QStringList{u"info1=''"_s, u"info3='自定'"_s, u"info2='b'"_s}));

    // A number shows its tick; an empty table changes nothing.
    panel.UpdateData(*valueTable({{u"R1"_s, u"P1"_s, u"A"_s, u"a"_s, u"x"_s, QString(), u"2"_s}}));
    EXPECT_EQ(ctlAt<TqvDesignCheckBox>(panel, 5)->Check(), 2);
    EXPECT_EQ(list->currentText(), u"a"_s);
    panel.UpdateData(*valueTable({}));
    EXPECT_EQ(ctlAt<TqvDesignEdit>(panel, 0)->text(), u"A"_s);

    // A value field the table lacks is an error of the table, not silently nothing.
    auto narrow = std::make_unique<MemTable>();
    // This table has only RecordGUID and info1, so the fields of the other infos are missing.
    narrow->defineFields({{u"RecordGUID"_s, FieldType::Text, 36}, {u"info1"_s, FieldType::Text, 50}});
    narrow->appendRecord({u"R"_s, u"v"_s});
    EXPECT_THROW(panel.UpdateData(*narrow), MemTableError);
}

TEST(DesignPanelTest, TickBoxClicksAlternateTickAndCross)
{
    TqvDesignCheckBox box;
    box.resize(100, 20);
    QList<int> seen;
    for (int i = 0; i < 3; ++i) {
        // Starting from 0, each click advances the check to 1 and then alternates between 2 and 1.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(50, 10));
        seen << box.Check();
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 1}));
    const QImage crossed = TqvDesignCheckBox::CheckImage(2);
    box.SetCheck(2);
    box.SetCheck(7); // stored only: the picture stays the cross
    EXPECT_EQ(box.Check(), 7);
    EXPECT_EQ(box.PngImage(), crossed);
    // Only the values 0, 1 and 2 have pictures; 3 gives a null image.
    EXPECT_NE(TqvDesignCheckBox::CheckImage(0), TqvDesignCheckBox::CheckImage(1));
    EXPECT_TRUE(TqvDesignCheckBox::CheckImage(3).isNull());
}

class DesignDBTest : public ServerTest
{
protected:
    // Each helper answers GetDesginInfo calls of one DataAction. The answer is layout rows, value
    // rows (action 2), or a plain yes or no for writes.
    void serveLayout(const QString &action, const QList<Row> &rows)
    {
        const RemoteDataSet set = layoutSet(rows);
        server.setHandler(FakeRoute::business(u"GetDesginInfo"_s).where(u"DataAction"_s, action),
                          [set](const FakeRequest &) { return FakeReplies::dataSets({set}); });
    }
    void serveValues(const QList<QVariantList> &rows)
    {
        const RemoteDataSet set = valueSet(rows);
        server.setHandler(FakeRoute::business(u"GetDesginInfo"_s).where(u"DataAction"_s, u"2"_s),
                          [set](const FakeRequest &) { return FakeReplies::dataSets({set}); });
    }
    void answerWrites(const QString &action, bool ok)
    {
        server.setHandler(FakeRoute::business(u"GetDesginInfo"_s).where(u"DataAction"_s, action),
                          [ok](const FakeRequest &) { return FakeReplies::result(ok); });
    }
};

TEST_F(DesignDBTest, ReadsAndWritesSendTheirLinesInOrder)
{
    serveLayout(u"1"_s, AllKinds);
    serveLayout(u"17"_s, AllKinds);
    serveValues({{u"REC-1"_s, u"PART-1"_s, u"甲\n乙"_s, u"b"_s}});
    answerWrites(u"4"_s, true);
    answerWrites(u"5"_s, true);
    MemTable table;
    TDesginPanel panel;
    panel.PartGUID = u"PART-1"_s;
    panel.RecordGUID = u"REC-1"_s;

    // LoadPartDesign returns false on success and reads the layout by PartGuid with action 1.
    // LoadRecordDesign uses action 17, sends the RecordGUID as PartGuid, and returns 0 on success.
    EXPECT_FALSE(DesignDB::LoadPartDesign(table, panel));
    EXPECT_EQ(panel.controlCount(), 5);
    EXPECT_FALSE(table.isActive()) << "the table is closed afterwards";
    EXPECT_EQ(DesignDB::LoadRecordDesign(table, panel, false), 0);
    DesignDB::LoadRecordValues(table, panel);
    EXPECT_EQ(ctlAt<TqvDesignEdit>(panel, 0)->text(), u"甲\n乙"_s);
    // SaveRecordValues sends action 4 with the quoted values joined in pstr, and DeleteDesignCtl
    // sends action 5 with the GUID. Both return true when the server agrees.
    EXPECT_TRUE(DesignDB::SaveRecordValues(nullptr, panel));
    EXPECT_TRUE(DesignDB::DeleteDesignCtl(nullptr, u"G2"_s));

    // The joiner carries the line break inside "pstr" as U+000B, so no value adds a line.
    EXPECT_EQ(designCalls(), (QList<QStringList>{
                                 {u"DataAction=1"_s, u"PartGuid=PART-1"_s, u"ResultDataset=1"_s},
                                 {u"DataAction=17"_s, u"PartGuid=REC-1"_s, u"ResultDataset=1"_s},
                                 {u"DataAction=2"_s, u"PartGuid=REC-1"_s, u"ResultDataset=1"_s},
                                 {u"DataAction=4"_s, u"pstr=info1='甲\u000b乙',info2='b',info4='',info5='0'"_s,
                                  u"PartGuid=REC-1"_s, u"ResultDataset=0"_s},
                                 {u"DataAction=5"_s, u"CtlID=G2"_s, u"ResultDataset=0"_s},
                             }));
}

TEST_F(DesignDBTest, MissingLayoutsEmptyThePanelAndRefusedWritesReportFailure)
{
    MemTable table;
    TDesginPanel panel;
    // The panel is filled first so that each failure can be seen to empty it.
    panel.LoadCtl(*layoutTable(AllKinds), false);
    serveLayout(u"17"_s, {});
    // An empty layout set makes LoadRecordDesign return 1 and removes every control. A server
    // error makes LoadPartDesign return true and empties the panel as well.
    EXPECT_EQ(DesignDB::LoadRecordDesign(table, panel, false), 1);
    EXPECT_EQ(panel.controlCount(), 0);
    panel.LoadCtl(*layoutTable(AllKinds), false);
    server.queueError(FakeRoute::business(u"GetDesginInfo"_s), u"E0102"_s);
    EXPECT_TRUE(DesignDB::LoadPartDesign(table, panel));
    EXPECT_EQ(panel.controlCount(), 0);

    answerWrites(u"4"_s, false);
    answerWrites(u"5"_s, false);
    EXPECT_FALSE(DesignDB::SaveRecordValues(nullptr, panel));
    EXPECT_FALSE(DesignDB::DeleteDesignCtl(nullptr, u"G2"_s));
    server.queueError(FakeRoute::business(u"GetDesginInfo"_s), u"E0102"_s);
    answerWrites(u"4"_s, true);
    // With the error queued ahead of it, the save reports failure even though action 4 is set to
    // agree.
    EXPECT_FALSE(DesignDB::SaveRecordValues(nullptr, panel));
}

TEST_F(DesignDBTest, RecordWithoutValuesNeverShowsTheLastRecordsValues)
{
    serveLayout(u"17"_s, AllKinds);
    serveValues({{u"REC-A"_s, u"P"_s, u"A的值"_s}});
    MemTable table;
    TDesginPanel panel;
    panel.RecordGUID = u"REC-A"_s;
    // The same table and panel are reused from REC-A to REC-B as a screen would use them. REC-B
    // has no value rows.
    DesignDB::LoadRecordDesign(table, panel, false);
    DesignDB::LoadRecordValues(table, panel);
    ASSERT_EQ(ctlAt<TqvDesignEdit>(panel, 0)->text(), u"A的值"_s);

    serveValues({});
    panel.RecordGUID = u"REC-B"_s;
    DesignDB::LoadRecordDesign(table, panel, false);
    DesignDB::LoadRecordValues(table, panel);
    // The edit must be cleared rather than keep REC-A's text, and the table must not still hold
    // REC-A's row.
    EXPECT_EQ(ctlAt<TqvDesignEdit>(panel, 0)->text(), QString());
    EXPECT_TRUE(table.isEmpty()) << "the reused table holds nothing of REC-A";
}

TEST_F(DesignDBTest, ValuesReadAgainWithoutALayoutReadBetweenHoldNothingOfTheLastRecord)
{
    serveLayout(u"17"_s, AllKinds);
    serveValues({{u"REC-A"_s, u"P"_s, u"A的值"_s}});
    MemTable table;
    TDesginPanel panel;
    panel.RecordGUID = u"REC-A"_s;
    DesignDB::LoadRecordDesign(table, panel, false);
    DesignDB::LoadRecordValues(table, panel);
    ASSERT_EQ(ctlAt<TqvDesignEdit>(panel, 0)->text(), u"A的值"_s);
    ASSERT_FALSE(table.isEmpty());

    // The same table straight into the next record's values: it is emptied before the read.
    serveValues({});
    panel.RecordGUID = u"REC-B"_s;
    DesignDB::LoadRecordValues(table, panel);
    EXPECT_TRUE(table.isEmpty()) << "the reused table holds nothing of REC-A";
}

TEST(DesignStoreTest, StoreEditsOrAppendsAndLeavesTheTableAsItWasOnError)
{
    TDesginPanel panel;
    panel.LoadCtl(*layoutTable(AllKinds), false);
    panel.PartGUID = u"PART"_s;
    const QString longText = QString(60, u'长');
    ctlAt<TqvDesignEdit>(panel, 0)->setText(longText);
    ctlAt<TqvDesignComboBox>(panel, 1)->setCurrentIndex(1);
    // The table has two rows: R1 with old values in info1 to info3, and R2 with only info1.
    auto local = valueTable({{u"R1"_s, u"PART"_s, u"旧1"_s, u"旧2"_s, u"旧3"_s}, {u"R2"_s, u"PART"_s, u"x"_s}});

    // Edit: the row's other value fields are cleared; the full text is kept, whatever the size.
    panel.RecordGUID = u"R1"_s;
    // R1 exists, so its row is edited and each control's value goes to its info field. info3,
    // which belongs to no control here, is cleared, and the unset check box writes "0".
    DesignDB::StoreRecordValues(*local, panel);
    ASSERT_EQ(local->recordCount(), 2);
    const MemRow first = local->row(0);
    EXPECT_EQ(first.asString(u"info1"), longText);
    EXPECT_EQ(first.asString(u"info2"), u"b"_s);
    EXPECT_EQ(first.asString(u"info3"), QString());
    EXPECT_EQ(first.asString(u"info5"), u"0"_s);

    // Append: a new row with both keys.
    panel.RecordGUID = u"R3"_s;
    // R3 is new, so a row is appended with the RecordGUID and partGUID taken from the panel.
    DesignDB::StoreRecordValues(*local, panel);
    ASSERT_EQ(local->recordCount(), 3);
    EXPECT_EQ(local->row(2).asString(u"RecordGUID"), u"R3"_s);
    EXPECT_EQ(local->row(2).asString(u"partGUID"), u"PART"_s);
    // ShowRecordValues returns whether the table has a row for the panel's RecordGUID.
    EXPECT_TRUE(DesignDB::ShowRecordValues(*local, panel));
    panel.RecordGUID = u"R9"_s;
    EXPECT_FALSE(DesignDB::ShowRecordValues(*local, panel));

    // An info the table lacks, or too few fields: refused before anything changes.
    panel.controls().at(0)->info = u"info99"_s;
    panel.RecordGUID = u"R2"_s;
    // The missing field is found before any edit begins, so the table stays in Browse with its
    // rows unchanged.
    EXPECT_THROW(DesignDB::StoreRecordValues(*local, panel), MemTableError);
    EXPECT_EQ(local->state(), MemTableState::Browse);
    EXPECT_EQ(local->recordCount(), 3);
    EXPECT_EQ(local->row(1).asString(u"info1"), u"x"_s);

    panel.controls().at(0)->info = u"info1"_s;
    MemTable narrow;
    narrow.defineFields({{u"RecordGUID"_s, FieldType::Text, 36},
                         {u"partGUID"_s, FieldType::Text, 36},
                         {u"info1"_s, FieldType::Text, 50}});
    narrow.appendRecord({u"R2"_s, u"PART"_s, u"keep"_s});
    // A table with only info1 lacks info2 to info5, so it is refused in the same way before
    // anything changes.
    EXPECT_THROW(DesignDB::StoreRecordValues(narrow, panel), MemTableError);
    EXPECT_EQ(narrow.state(), MemTableState::Browse);
    EXPECT_EQ(narrow.row(0).asString(u"info1"), u"keep"_s);

    // A value its field cannot hold fails while writing: the edit is cancelled.
    MemTable typed;
    // info1 is an integer field, so the 60-character text fails while the edit is being written.
    // The edit is cancelled, and the row keeps "keep" in info2.
    QList<MemField> fields = {{u"RecordGUID"_s, FieldType::Text, 36}, {u"partGUID"_s, FieldType::Text, 36}};
    for (int i = 1; i <= 30; ++i)
        fields.append({u"info"_s + QString::number(i), i == 1 ? FieldType::Integer : FieldType::Text, 50});
    typed.defineFields(fields);
    typed.appendRecord({u"R2"_s, u"PART"_s, 7, u"keep"_s});
    EXPECT_ANY_THROW(DesignDB::StoreRecordValues(typed, panel));
    EXPECT_EQ(typed.state(), MemTableState::Browse);
    EXPECT_EQ(typed.row(0).asString(u"info2"), u"keep"_s);
}

} // namespace
