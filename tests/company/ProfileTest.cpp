// The company profile: both rows loaded, the invoice page following the invoice kind, both rows
// saved in one delta write, and a read-only invoice page without an invoice-title row.

#include "FakeCompanyRecords.h"
#include "RecordFormFixture.h"

#include "support/HeldReply.h"
#include "support/ReadFailures.h"

#include "company/CompanyForms.h"
#include "company/TFrmCompanyWellRegister.h"
#include "core/FormRegistry.h"
#include "core/uConst.h"
#include "platform/memtable/MemTable.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Key of the one invoice row in BCPL5. Vat and Plain are the BillType values that rbVat and
// rbPlain stand for: the row starts as Vat, and clicking rbPlain saves Plain.
const QString InvoiceRow = u"E4A6C3B1-2D7F-4E58-9A10-6B3C8D5F7E29"_s;
const QString Vat = u"BF90CC6F-1D4D-4713-9442-F41A065B8918"_s;
const QString Plain = u"692AA887-893F-4F11-9EEF-F43E3C78473F"_s;

// Serves GetCompanyInfo from two fake tables. BCPL holds the company row keyed by DocEntry, which
// is the user's corpGUID. BCPL5 holds the invoice row keyed by DatarowID, and its DocEntry points
// back at the company. Saves write into the same tables, so later reads and the value checks see
// what was saved.
class ProfileTest : public RecordFormTest
{
protected:
    void SetUp() override
    {
        RecordFormTest::SetUp();
        tables->define(u"BCPL"_s, u"DocEntry"_s,
                       {{u"DocEntry"_s, FieldType::Text, 36},
                        {u"DefPlatePrf"_s, FieldType::Text, 2},
                        {u"Address"_s, FieldType::Text, 100},
                        {u"PostCode"_s, FieldType::Text, 6},
                        {u"Legalper"_s, FieldType::Text, 100},
                        {u"Website"_s, FieldType::Text, 100},
                        {u"Email"_s, FieldType::Text, 100},
                        {u"AcctBank"_s, FieldType::Text, 100},
                        {u"AcctSub"_s, FieldType::Text, 100},
                        {u"AcctName"_s, FieldType::Text, 100},
                        {u"AcctNum"_s, FieldType::Text, 50},
                        {u"Remark"_s, FieldType::Text, 500}});
        // Values follow the field order defined above. The six-character post code fills PostCode
        // exactly, and the trailing fields are left null.
        ASSERT_TRUE(
            tables->addRow(u"BCPL"_s, {user.corpGUID, u"粤A"_s, u"天河北路233号"_s, u"510620"_s, u"张伟"_s, QVariant(),
                                       QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}));
        tables->define(u"BCPL5"_s, u"DatarowID"_s,
                       {{u"DatarowID"_s, FieldType::Text, 36},
                        {u"DocEntry"_s, FieldType::Text, 36},
                        {u"BillType"_s, FieldType::Text, 36},
                        {u"BlName"_s, FieldType::Text, 100},
                        {u"BlAddr"_s, FieldType::Text, 100},
                        {u"BlBank"_s, FieldType::Text, 100},
                        {u"BlBkNum"_s, FieldType::Text, 50},
                        {u"BlTpNum"_s, FieldType::Text, 50},
                        {u"BlPhone"_s, FieldType::Text, 50}});
        // BillType is Vat, so the dialog must open with rbVat checked and the VAT panel shown.
        ASSERT_TRUE(tables->addRow(u"BCPL5"_s, {InvoiceRow, user.corpGUID, Vat, u"恒通汽配"_s, u"天河北路233号"_s,
                                                u"工商银行"_s, u"3602"_s, u"9144"_s, u"020-1234567"_s}));
        server.setHandler(FakeRoute::business(u"GetCompanyInfo"_s),
                          FakeCompanyRecords::companyProfile(tables, user.corpGUID));
    }

    // GetDetail is checked with EXPECT rather than ASSERT, so a failed load still returns a dialog
    // to inspect. Showing it makes isVisibleTo and clicks behave as on screen.
    std::unique_ptr<TFrmCompanyWellRegister> open()
    {
        auto dialog = std::make_unique<TFrmCompanyWellRegister>();
        EXPECT_TRUE(dialog->GetDetail());
        dialog->show();
        return dialog;
    }
};

} // namespace

TEST_F(ProfileTest, LoadsBothRowsAndTheInvoicePageFollowsTheInvoiceKind)
{
    auto dialog = open();
    // A load sends exactly these two parameter lines.
    EXPECT_EQ(server.lastRequest().paramsLines, (QStringList{u"DataAction=2"_s, u"ResultDataset=1"_s}));
    // The dialog opens on pgOther, and the invoice checks below need pgInvoice in front.
    EXPECT_EQ(dialog->pages->currentWidget(), dialog->pgOther);
    dialog->pages->setCurrentWidget(dialog->pgInvoice);
    EXPECT_EQ(dialog->edtAddress->text(), u"天河北路233号"_s);
    EXPECT_EQ(dialog->edtDefPlatePrf->text(), u"粤A"_s);
    EXPECT_EQ(dialog->edtBlName->text(), u"恒通汽配"_s);
    EXPECT_TRUE(dialog->rbVat->isChecked());
    EXPECT_TRUE(dialog->InvoiceEditable());
    EXPECT_FALSE(dialog->lblNoInvoice->isVisibleTo(dialog.get()));
    EXPECT_TRUE(dialog->pnlVat->isVisibleTo(dialog.get()));
    EXPECT_TRUE(dialog->pnlDefault->isVisibleTo(dialog.get()));
    // The default invoicing choice maps to no field: shown, not changeable.
    EXPECT_FALSE(dialog->cbbDefault->isEnabled());
    EXPECT_EQ(dialog->cbbDefault->currentText(), u"无默认"_s);
    EXPECT_EQ(dialog->lblDefault->text(), u"说明：保存询价单前，必须手动选择开票方式"_s);

    // One entry per invoice kind, with the panels it must show. None hides both panels, plain
    // shows only the default choice, and VAT shows both.
    const struct
    {
        QRadioButton *TFrmCompanyWellRegister::*kind;
        bool vat, defaults;
    } kinds[] = {{&TFrmCompanyWellRegister::rbNone, false, false},
                 {&TFrmCompanyWellRegister::rbPlain, false, true},
                 {&TFrmCompanyWellRegister::rbVat, true, true}};
    for (const auto &k : kinds) {
        ((*dialog).*k.kind)->click();
        EXPECT_EQ(dialog->pnlVat->isVisibleTo(dialog.get()), k.vat);
        EXPECT_EQ(dialog->pnlDefault->isVisibleTo(dialog.get()), k.defaults);
    }

    // Nothing changed: nothing sent.
    server.clearRequests();
    // A save with nothing changed still reports Saved and shows the success box, yet sends no
    // request.
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(boxes.texts(), (QStringList{u"保存成功！"_s}));
}

TEST_F(ProfileTest, OneSaveSendsTheCompanyRowAndTheInvoiceRow)
{
    auto dialog = open();
    // The surrounding spaces must be trimmed: the server ends up holding the address without them.
    dialog->edtWebsite->setText(u" www.hengtong.cn "_s);
    dialog->rbPlain->click();
    dialog->edtBlName->setText(u"广州市恒通汽车配件有限公司"_s);
    server.clearRequests();
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);

    // Both rows travel in one update request. Table index 0 is BCPL and index 1 is BCPL5, with
    // UpdateCount 2.
    const QList<FakeRequest> sent = updates();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].text(u"TableName0"), u"BCPL"_s);
    EXPECT_EQ(sent[0].text(u"KeyField0"), u"DocEntry"_s);
    EXPECT_EQ(sent[0].text(u"TableName1"), u"BCPL5"_s);
    EXPECT_EQ(sent[0].text(u"KeyField1"), u"DatarowID"_s);
    EXPECT_EQ(sent[0].params.value(u"UpdateCount").toInteger(), 2);
    // The delta of table index 1 carries a single modified row, keyed by the existing invoice row.
    const MemTableDelta invoice = deltaOf(sent[0], 1);
    ASSERT_EQ(invoice.modified.size(), 1);
    EXPECT_EQ(invoice.modified.first().key.toString(), InvoiceRow);
    // What the server now holds.
    EXPECT_EQ(tables->value(u"BCPL"_s, user.corpGUID, u"Website"_s).toString(), u"www.hengtong.cn"_s);
    EXPECT_EQ(tables->value(u"BCPL5"_s, InvoiceRow, u"BillType"_s).toString(), Plain);
    EXPECT_EQ(tables->value(u"BCPL5"_s, InvoiceRow, u"BlName"_s).toString(), u"广州市恒通汽车配件有限公司"_s);

    // Only the invoice changed: only its row is sent.
    server.clearRequests();
    // Only an invoice field changes here. Table indices are given to changed tables in turn, so
    // BCPL5 now sits at index 0 and UpdateCount is 1.
    dialog->edtBlPhone->setText(u"020-7654321"_s);
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].text(u"TableName0"), u"BCPL5"_s);
    EXPECT_EQ(updates()[0].params.value(u"UpdateCount").toInteger(), 1);
}

TEST_F(ProfileTest, WithoutAnInvoiceRowTheInvoicePageIsReadOnlyAndSaysWhy)
{
    // With the invoice row deleted, the load returns a company row but no invoice row.
    ASSERT_TRUE(tables->deleteRow(u"BCPL5"_s, InvoiceRow));
    auto dialog = open();
    dialog->pages->setCurrentWidget(dialog->pgInvoice);
    EXPECT_FALSE(dialog->InvoiceEditable());
    EXPECT_FALSE(dialog->edtBlName->isEnabled());
    EXPECT_FALSE(dialog->rbVat->isEnabled());
    EXPECT_TRUE(dialog->lblNoInvoice->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->lblNoInvoice->text(), QString::fromUtf16(TFrmCompanyWellRegister::NoInvoiceRowText));

    // A short post code is refused; then the company row alone is saved.
    dialog->edtPostCode->setText(u"51062"_s);
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Refused);
    EXPECT_EQ(boxes.texts(), (QStringList{u"请输入正确的邮政编码！"_s}));
    dialog->edtPostCode->clear();
    server.clearRequests();
    EXPECT_EQ(dialog->SaveRecord(), TFrmRecordDetail::SaveResult::Saved);
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].text(u"TableName0"), u"BCPL"_s);
    EXPECT_EQ(updates()[0].params.value(u"UpdateCount").toInteger(), 1);
    EXPECT_TRUE(tables->value(u"BCPL"_s, user.corpGUID, u"PostCode"_s).toString().isEmpty());
}

// Every 保存 of the profile sends its two rows under their keys and the invoice kind read: a load
// that does not hold them (or a value shown for editing) is a failed read, told once, and the
// profile the main window opens offers no save.
TEST_F(ProfileTest, AProfileReadWithoutWhatItsSaveSendsOffersNoSave)
{
    // The registry is cleared and filled with the company forms so the dialog can be created by
    // name. It is cleared again at the end.
    FormRegistry::clear();
    CompanyForms::Register();
    using Kind = FakeReplyShapes::Kind;
    // Each case damages one part of the GetCompanyInfo reply. Dataset0 is the company row and
    // Dataset1 the invoice row, with either a key, the invoice kind or a shown field missing,
    // null, or the whole table empty.
    const ReadFailure failures[] = {
        ReadFailure::Shape(Kind::MissingField, u"Dataset0"_s, u"DocEntry"_s),
        ReadFailure::Shape(Kind::NullField, u"Dataset0"_s, u"DocEntry"_s),
        ReadFailure::Shape(Kind::MissingField, u"Dataset0"_s, u"Address"_s),
        ReadFailure::Shape(Kind::EmptyTable, u"Dataset0"_s),
        ReadFailure::Shape(Kind::MissingField, u"Dataset1"_s, u"DatarowID"_s),
        ReadFailure::Shape(Kind::NullField, u"Dataset1"_s, u"DatarowID"_s),
        ReadFailure::Shape(Kind::MissingField, u"Dataset1"_s, u"BillType"_s),
        ReadFailure::Shape(Kind::MissingField, u"Dataset1"_s, u"BlName"_s),
    };
    QList<std::optional<ReadFailure>> reads(std::begin(failures), std::end(failures));
    // The unbroken read is the control: there the save must go through.
    reads.append(std::nullopt);
    for (const std::optional<ReadFailure> &failure : reads) {
        SCOPED_TRACE(failure ? failure->name.toStdString() : "read whole");
        std::unique_ptr<QWidget> form(FormRegistry::create(QString::fromUtf16(FormNames::CompanyWellRegister)));
        auto *dialog = qobject_cast<TFrmCompanyWellRegister *>(form.get());
        ASSERT_NE(dialog, nullptr);
        boxes.clear();
        {
            // The served failure lives only for the block around prepare, so only the load is
            // damaged and not the later save.
            std::optional<ServedFailure> served;
            if (failure)
                served.emplace(server, modals, FakeRoute::business(u"GetCompanyInfo"_s), *failure);
            FormRegistry::prepare(form.get(), {});
        }
        dialog->show();
        // A failed read is reported exactly once, with the query-error text. A whole read shows
        // nothing.
        EXPECT_EQ(boxes.texts(), failure ? QStringList{uConst::QueryErrorText()} : QStringList());
        // A changed entry and 保存: sent only after a whole read.
        RealInput::click(dialog->edtLegalper);
        RealInput::type(dialog->edtLegalper, u"Li"_s);
        server.clearRequests();
        boxes.clear();
        RealInput::click(dialog->btnSave);
        // After a failed read the save button is disabled, so the click sends no update and shows
        // no box.
        EXPECT_EQ(dialog->btnSave->isEnabled(), !failure);
        EXPECT_EQ(updates().size(), failure ? 0 : 1);
        EXPECT_EQ(boxes.texts(), failure ? QStringList() : QStringList{u"保存成功！"_s});
    }
    FormRegistry::clear();
}
