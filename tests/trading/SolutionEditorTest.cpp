// The solution editor against the demo company, opened from the workbench on a locked enquiry:
// what a split sends and in which order, and how it behaves when a write fails on the way.

#include "SolutionFixture.h"

#include "core/uTools.h"
#include "platform/memtable/MemTableDelta.h"
#include "platform/remote/RemoteValue.h"
#include "trading/TFrmEditEnquirySolution.h"
#include "trading/TFrmSelPart.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// A catalogue part as the picker hands it over: the key becomes the part's DocEntry and the stem
// of its derived IDs, and each configuration value becomes one configuration row.
struct Picked
{
    QString key;
    QString name;
    QStringList configValues;
};

// What the part picker returns for catalogue parts with their configuration rows.
void fillPicker(TFrmSelPart &picker, const QList<Picked> &parts)
{
    // Seven text columns; each record appended below fills them in this order.
    picker.kbmtblTempPartShow->defineFields({{u"DocEntry"_s, FieldType::Text, 36},
                                             {u"QVPartID"_s, FieldType::Text, 36},
                                             {u"Name"_s, FieldType::Text, 50},
                                             {u"num"_s, FieldType::Text, 10},
                                             {u"PartNO"_s, FieldType::Text, 50},
                                             {u"Remark"_s, FieldType::Text, 500},
                                             {u"CstQlt"_s, FieldType::Text, 36}});
    // DocEntry here carries the owning part's key, which is what ties a configuration row to its
    // part.
    picker.kbmtblTempConfigShow->defineFields({{u"DocEntry"_s, FieldType::Text, 36},
                                               {u"name"_s, FieldType::Text, 50},
                                               {u"Value"_s, FieldType::Text, 50},
                                               {u"ConfigID"_s, FieldType::Text, 36},
                                               {u"CfgValueID"_s, FieldType::Text, 36},
                                               {u"ShowOrder"_s, FieldType::Text, 10}});
    // Each part adds one part row, then one configuration row per value.
    for (const Picked &part : parts) {
        // For key "P1" this gives DocEntry "P1", QVPartID "QV-P1", PartNO "NO-P1" and count "1".
        // The remark and the quality ID are the same for every part.
        picker.kbmtblTempPartShow->appendRecord(QVariantList{part.key, QString(u"QV-"_s + part.key), part.name, u"1"_s,
                                                             QString(u"NO-"_s + part.key), u"前后都要"_s,
                                                             u"D60F2B01-550D-4FD9-B6AC-E944D3546390"_s});
        // ShowOrder restarts for each part, so P1's two values get "0" and "1" and P2's single
        // value gets "0".
        int order = 0;
        for (const QString &value : part.configValues)
            picker.kbmtblTempConfigShow->appendRecord(QVariantList{part.key, u"材质"_s, value, u"CFG-1"_s,
                                                                   QString(u"V-"_s + value), QString::number(order++)});
    }
}

// Stands in for the user picking these parts. A fresh picker is filled, its rows are handed to
// AddPickedLines, and the picker is destroyed on return.
void addParts(TFrmEditEnquirySolution &editor, const QList<Picked> &parts)
{
    TFrmSelPart picker;
    fillPicker(picker, parts);
    editor.AddPickedLines(picker);
}

class SolutionEditorTest : public SolutionTest
{
protected:
    // The free enquiry, locked, with its vague brake-pad line ticked.
    void SetUp() override
    {
        // The base opens the demo company. A fatal failure there leaves nothing to open, so the
        // rest is skipped.
        SolutionTest::SetUp();
        if (HasFatalFailure())
            return;
        // Locking and ticking leave one open line selected, which the split, break and delete
        // buttons act on.
        form = std::make_unique<TFrmEnquirySolution>();
        open(*form, Free());
        form->btnLock->click();
        tick(*form, u"刹车片一套"_s);
        // The ticked line's key, expected later as PartID1 in the save parameters.
        lineKey = form->kbmtblPart->row(0).asString(u"DocEntry");
        // Drops the opening and locking requests, so each test sees only what its own clicks sent.
        server.clearRequests();
    }
    void TearDown() override
    {
        form.reset();
        SolutionTest::TearDown();
    }

    // The inserted rows of each delta table of the UpdateData calls, in order.
    QList<std::pair<QString, int>> deltaRows() const
    {
        QList<std::pair<QString, int>> rows;
        // Every UpdateData request counts, including refused ones, so a retried delta appears once
        // per send.
        for (const FakeRequest &request : server.requests()) {
            if (request.function != u"UpdateData"_s)
                continue;
            // One call carries UpdateCount tables, numbered Delta0/TableName0, Delta1/TableName1
            // and so on.
            const int count = int(request.params.value(u"UpdateCount").toInteger());
            for (int i = 0; i < count; ++i) {
                const MemTableDelta delta =
                    MemTableDelta::fromRemoteValue(request.params.value(QString(u"Delta"_s + QString::number(i))));
                // Records each table name with its number of inserted rows. Two new lines with
                // three configuration values give {OIPD8, 2} then {OIPD3, 3}.
                rows.append({request.text(QString(u"TableName"_s + QString::number(i))), int(delta.inserted.size())});
            }
        }
        return rows;
    }

    std::unique_ptr<TFrmEnquirySolution> form;
    QString lineKey;
};

TEST_F(SolutionEditorTest, SplitSendsTheNewLinesThenLinksThem)
{
    // Starts at -1 so a dialog that never opened fails the check below.
    int result = -1;
    QString link;
    // The callback runs once clicking Split shows the editor modally, and it drives the whole
    // dialog.
    modals.queue([&](QDialog &dialog) {
        auto &editor = dynamic_cast<TFrmEditEnquirySolution &>(dialog);
        // The link ID is kept to match it against ELastLkID in the save and NextLkID on the old
        // line.
        link = editor.ELastLkID;
        EXPECT_TRUE(editor.rbSplit->isChecked());
        EXPECT_FALSE(editor.rbMerge->isEnabled());
        addParts(editor, {{u"P1"_s, u"前刹车片"_s, {u"陶瓷"_s, u"带报警线"_s}}});
        EXPECT_FALSE(editor.btnOK->isEnabled()); // a split needs a second line
        addParts(editor, {{u"P2"_s, u"后刹车片"_s, {u"陶瓷"_s}}});
        EXPECT_TRUE(editor.btnOK->isEnabled());
        editor.btnOK->click();
        result = editor.result();
        // Closes a dialog that OK left open, so the modal call returns. Its result of 2 then fails
        // the check against 1.
        if (editor.isVisible())
            editor.done(2);
    });
    form->btnSplit->click();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // P1's two configuration values plus P2's one give three OIPD3 rows.
    EXPECT_EQ(deltaRows(), (QList<std::pair<QString, int>>{{u"OIPD8"_s, 2}, {u"OIPD3"_s, 3}}));
    // DataAction 6 is the solution save. PartCount is 1 because one line was ticked.
    const QList<FakeRequest> saves = sent(u"6"_s);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(
        saves[0].paramsLines,
        (QStringList{u"PartID1="_s + lineKey, u"PartCount=1"_s, u"ELastLkID="_s + link, u"ELastKind=2"_s,
                     u"DataAction=6"_s, u"InquiryID="_s + form->NowOrderID, u"MaxSrlNo=2"_s, u"ResultDataset=0"_s}));
    // The deltas went first; the workbench shows the two new lines linked to the old one.
    int deltaAt = -1, saveAt = -1;
    // Keeps the last index of each kind, so the check below holds only if every delta precedes the
    // save.
    for (int i = 0; i < server.requests().size(); ++i) {
        if (server.requests()[i].function == u"UpdateData"_s)
            deltaAt = i;
        if (server.requests()[i].paramsValue(u"DataAction"_s) == u"6"_s)
            saveAt = i;
    }
    EXPECT_LT(deltaAt, saveAt);
    ASSERT_EQ(form->kbmtblPartSL->recordCount(), 2);
    EXPECT_EQ(form->grdPartSL->cellText(0, u"LastKind"), u"拆分"_s);
    EXPECT_EQ(form->grdPartSL->cellText(1, u"PartNO"), u"NO-P2"_s);
    EXPECT_EQ(form->kbmtblPart1->row(0).asString(u"NextLkID"), link);
}

// Each failure keeps the editor open with the user's lines; the retry sends what is still missing.
TEST_F(SolutionEditorTest, FailedWritesKeepTheEditorOpenAndRetrySafely)
{
    // Each case arms one failure, then expects a message box, a retry that succeeds, and these
    // totals of delta rows and saves.
    struct Case
    {
        const char *name;
        std::function<void(FakePlatformServer &)> fail;
        QString message;
        QList<std::pair<QString, int>> deltasAfterRetry;
        int savesAfterRetry;
    };
    const QString saveFailed = u"保存数据失败，请稍后重试或者联系开发中心"_s;
    // Only the solution save of GetEnquirySolutionSP, told apart from its other actions by
    // DataAction 6.
    const FakeRoute save = FakeRoute::business(u"GetEnquirySolutionSP"_s).where(u"DataAction"_s, u"6"_s);
    const Case cases[] = {
        {"delta refused",
         [](FakePlatformServer &s) {
             s.queueReply(FakeRoute::call(u"UpdateData"_s), FakeReplies::refusal(u"数据已被修改"_s));
         },
         u"数据已被修改"_s,
         {{u"OIPD8"_s, 2}, {u"OIPD3"_s, 1}},
         1},
        {"delta answered with something other than a record",
         [](FakePlatformServer &s) { s.queueReply(FakeRoute::call(u"UpdateData"_s), RemoteValue(u"OK"_s)); },
         saveFailed,
         {{u"OIPD8"_s, 2}, {u"OIPD3"_s, 1}},
         1},
        // The deltas were stored: only the solution save goes again.
        {"solution save refused",
         [save](FakePlatformServer &s) { s.queueReply(save, FakeReplies::refusal(u"x"_s)); },
         saveFailed,
         {{u"OIPD8"_s, 2}, {u"OIPD3"_s, 1}},
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The form carries over between cases; requests and boxes are reset per case.
        server.clearRequests();
        boxes.clear();
        c.fail(server);
        bool stayedOpen = false;
        int result = -1;
        modals.queue([&](QDialog &dialog) {
            auto &editor = dynamic_cast<TFrmEditEnquirySolution &>(dialog);
            // Fresh keys each case, so these lines never share keys with lines stored by an
            // earlier case. The second part has no configuration, hence a single OIPD3 row.
            addParts(editor,
                     {{uTools::NewGUIDText(), u"前刹车片"_s, {u"陶瓷"_s}}, {uTools::NewGUIDText(), u"后刹车片"_s, {}}});
            editor.btnOK->click();
            // Read right after the failing OK, before the retry.
            stayedOpen = editor.isVisible();
            EXPECT_EQ(boxes.texts(), QStringList{c.message});
            EXPECT_TRUE(editor.btnOK->isEnabled());
            EXPECT_EQ(editor.kbmtblSLPartShow->recordCount(), 2);
            // The retry, which must succeed and close the dialog with result 1.
            editor.btnOK->click();
            result = editor.result();
            if (editor.isVisible())
                editor.done(2);
        });
        form->btnSplit->click();
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(result, 1);
        // The refused delta was not stored, so it goes once more; a stored one never twice.
        QList<std::pair<QString, int>> expected = c.deltasAfterRetry;
        // A single save means the delta send failed first, so the deltas went twice:
        // {OIPD8,2},{OIPD3,1},{OIPD8,2},{OIPD3,1}.
        if (c.savesAfterRetry == 1)
            expected = expected + c.deltasAfterRetry;
        EXPECT_EQ(deltaRows(), expected);
        EXPECT_EQ(sent(u"6"_s).size(), c.savesAfterRetry);
        EXPECT_EQ(form->kbmtblPartSL->recordCount(), 2);

        // Back to an open line for the next case.
        boxes.queueAnswer(QMessageBox::Yes);
        // The queued Yes answers the delete confirmation. Ticking the line again reopens it for
        // the next split.
        form->DeleteSolutionClicked();
        tick(*form, u"刹车片一套"_s);
    }
}

TEST_F(SolutionEditorTest, FailedCannotQuoteSaveStaysOpenForARetry)
{
    // Only the first cannot-quote save (DataAction 5) is refused.
    server.queueReply(FakeRoute::business(u"GetEnquirySolutionSP"_s).where(u"DataAction"_s, u"5"_s),
                      FakeReplies::refusal(u"x"_s));
    QStringList steps;
    modals.queue(answer([&](QDialog &dialog) {
        auto &editor = dynamic_cast<TFrmEditEnquirySolution &>(dialog);
        EXPECT_TRUE(editor.btnOK->isEnabled());
        // The first OK has no reason chosen and the second has an empty "other" reason. Both stop
        // with a box and send nothing.
        editor.btnOK->click();
        editor.rbOther->setChecked(true);
        editor.btnOK->click();
        editor.edtOther->setText(u" 车型停产 "_s);
        // The first send, refused, so the editor stays open. The following OK retries it.
        editor.btnOK->click();
        steps << (editor.isVisible() ? u"open"_s : u"closed"_s);
        editor.btnOK->click();
        steps << (editor.isVisible() ? u"open"_s : u"closed"_s);
    }));
    form->btnBreak->click();
    EXPECT_EQ(boxes.texts(), (QStringList{u"请选择无法报价原因"_s, u"请输入无法报价原因"_s,
                                          u"保存数据失败，请稍后重试或者联系开发中心"_s}));
    EXPECT_EQ(steps, (QStringList{u"open"_s, u"closed"_s}));
    const QList<FakeRequest> breaks = sent(u"5"_s);
    ASSERT_EQ(breaks.size(), 2);
    // The retry sends the reason trimmed of its surrounding spaces.
    EXPECT_EQ(breaks[1].paramsLines, (QStringList{u"PartID1="_s + lineKey, u"PartCount=1"_s, u"BrkReson=车型停产"_s,
                                                  u"DataAction=5"_s, u"ResultDataset=0"_s}));
    EXPECT_EQ(form->grdPart1->cellText(0, u"NextKind"), u"无法报价"_s);
}

TEST_F(SolutionEditorTest, FailedLoadLeavesNothingToAddOrSave)
{
    // The edit-detail load (DataAction 10) fails with an error.
    server.queueError(FakeRoute::business(u"GetEnquirySolutionSP"_s).where(u"DataAction"_s, u"10"_s),
                      u"询价单已被删除"_s);
    modals.queue(answer([](QDialog &dialog) {
        auto &editor = dynamic_cast<TFrmEditEnquirySolution &>(dialog);
        EXPECT_FALSE(editor.Loaded());
        EXPECT_FALSE(editor.btnAdd->isEnabled());
        EXPECT_FALSE(editor.btnOK->isEnabled());
        // Switching kind must not enable adding or confirming on an unloaded editor.
        editor.ChooseKind(SolutionEditRules::Merge);
        EXPECT_FALSE(editor.btnAdd->isEnabled());
        editor.AddClicked(); // nothing opens
        editor.ChooseKind(SolutionEditRules::CannotQuote);
        editor.findChild<QRadioButton *>(u"rbShortage"_s)->setChecked(true);
        EXPECT_FALSE(editor.btnOK->isEnabled());
        // Must send nothing: the checks after the dialog expect no UpdateData and no DataAction 5.
        editor.ConfirmClicked();
    }));
    form->btnSplit->click();
    // One shown modal means AddClicked opened no picker.
    EXPECT_EQ(modals.shownCount(), 1);
    EXPECT_EQ(boxes.texts(), (QStringList{u"询价单已被删除"_s}));
    EXPECT_EQ(calls(u"UpdateData"_s), 0);
    EXPECT_TRUE(sent(u"5"_s).isEmpty());
}

// An edit-detail reply whose tables are all complete, with this highest serial number.
RemoteValue editDetailWithSerial(FieldType type, const QVariant &maxSerial)
{
    // Builds a data set with the given text columns and no rows.
    const auto table = [](const QStringList &names) {
        QList<RemoteField> fields;
        for (const QString &name : names)
            fields.append({name, FieldType::Text, 50});
        RemoteDataSetBuilder builder(fields);
        return builder.finish();
    };
    // Only a text column gets a size (20); other types get 0. A null QVariant stands for a table
    // that has no serial number yet.
    RemoteDataSetBuilder serial({{u"MaxSrlNo"_s, type, type == FieldType::Text ? 20 : 0}});
    serial.appendRow({maxSerial});
    // The four tables come first and the serial number last, in one reply.
    return FakeReplies::dataSets(
        {table({u"DatarowID"_s, u"QVPartID"_s, u"Name"_s, u"CstQlt"_s, u"Num"_s, u"PartNO"_s, u"Remark"_s,
                u"PartType"_s, u"Status"_s}),
         table({u"DocEntry"_s, u"DatarowID"_s, u"name"_s, u"value"_s, u"ConfigID"_s, u"CfgValueID"_s, u"ShowOrder"_s}),
         table({u"InquiryID"_s, u"SerialNo"_s, u"LastLkID"_s, u"LastKind"_s, u"DatarowID"_s, u"QVPartID"_s, u"CstQlt"_s,
                u"Num"_s, u"CstPartNO"_s, u"PartNO"_s, u"Remark"_s, u"Status"_s, u"PartType"_s, u"CreMan"_s,
                u"Credate"_s, u"NCreMan"_s}),
         table({u"DocEntry"_s, u"DatarowID"_s, u"InquiryID"_s, u"ConfigID"_s, u"CfgValueID"_s, u"CreMan"_s,
                u"Credate"_s, u"ShowOrder"_s}),
         serial.finish()});
}

TEST_F(SolutionEditorTest, HighestSerialNumberIsReadAndAnUnsoundOneIsAFailedLoad)
{
    // New lines are numbered on from it: a wrong one numbers them over the existing lines.
    struct Case
    {
        const char *name;
        FieldType type;
        QVariant value;
        // A value of 7 or " 7" reads as 7 and a null reads as 0. Text that is no number, a
        // negative value and 2147483647 each fail the load.
        int read; // -1: the load fails
    };
    const Case cases[] = {
        {"number", FieldType::Integer, 7, 7},
        {"text", FieldType::Text, u" 7"_s, 7},
        {"none yet", FieldType::Integer, QVariant(), 0},
        {"no number", FieldType::Text, u"abc"_s, -1},
        {"negative", FieldType::Integer, -3, -1},
        {"past any enquiry", FieldType::Integer, 2147483647, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        server.queueReply(FakeRoute::business(u"GetEnquirySolutionSP"_s).where(u"DataAction"_s, u"10"_s),
                          editDetailWithSerial(c.type, c.value));
        // Built directly, without the workbench, and loaded through GetEditDetail.
        TFrmEditEnquirySolution editor;
        editor.EInquiryID = form->NowOrderID;
        editor.ELastKind = SolutionEditRules::Split;
        EXPECT_EQ(editor.GetEditDetail(), c.read >= 0);
        // A failed load leaves MaxSrlNo at 0, hence qMax.
        EXPECT_EQ(editor.MaxSrlNo, qMax(c.read, 0));
        EXPECT_EQ(editor.btnAdd->isEnabled(), c.read >= 0);
        EXPECT_EQ(boxes.texts(),
                  c.read >= 0 ? QStringList() : QStringList{u"数据查询发生错误，请稍后重试或者联系开发中心"_s});
    }
}

TEST_F(SolutionEditorTest, DeletingANewLineTakesItsConfigurationAlong)
{
    modals.queue(answer([](QDialog &dialog) {
        auto &editor = dynamic_cast<TFrmEditEnquirySolution &>(dialog);
        addParts(editor, {{u"P1"_s, u"前刹车片"_s, {u"陶瓷"_s, u"带报警线"_s}}, {u"P2"_s, u"后刹车片"_s, {u"陶瓷"_s}}});
        ASSERT_EQ(editor.kbmtblSLConfigShow->recordCount(), 3);
        // Selects P1, so the delete below removes it and its two configuration rows.
        editor.kbmtblSLPartShow->first();
        editor.DeleteClicked();
        EXPECT_EQ(editor.kbmtblSLPartShow->recordCount(), 1);
        EXPECT_EQ(editor.kbmtblSLConfigShow->recordCount(), 1);
        EXPECT_EQ(editor.kbmtblSLConfigShow->row(0).asString(u"DocEntry"), u"P2"_s);
        // A split with one line left cannot be confirmed.
        EXPECT_FALSE(editor.btnOK->isEnabled());
    }));
    // Answers the delete confirmation, whose text names the deleted line.
    boxes.queueAnswer(QMessageBox::Yes);
    form->btnSplit->click();
    EXPECT_EQ(boxes.texts(), (QStringList{u"是否确定删除 前刹车片 的信息？"_s}));
}

} // namespace
