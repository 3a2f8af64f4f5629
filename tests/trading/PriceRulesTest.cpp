// The sale price the buyer sees, and the parameter lines of the price writes.

#include "trading/PriceRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Ordinary = QString::fromUtf16(PriceRules::OrdinaryInvoice);
const QString Vat = QString::fromUtf16(PriceRules::VatInvoice);
// A bill type equal to neither invoice constant, so CalcOutPrice should treat it as having no
// invoice.
const QString NoInvoice = u"B71D9B92-7677-48FA-8FED-0FFEEC363E6C"_s;

Currency amount(const char16_t *text)
{
    // Every test text is expected to parse; value() unwraps the parsed amount.
    return Currency::fromString(QStringView(text)).value();
}

TEST(CalcOutPriceTest, SalePrices)
{
    struct Case
    {
        const char *name;
        QString billType;
        const char16_t *price;
        const char16_t *sale;
    };
    // These cases expect the following rule. An ordinary or VAT invoice multiplies the price by
    // 1.08, and the result is rounded to cents with ties going to the even cent. Any result above
    // 1.00 is then raised to the next whole unit. For example, 12.34 × 1.08 = 13.3272 rounds to
    // 13.33, which is raised to 14. With no invoice, 12.34 is raised to 13. A VAT price of 0.50
    // becomes 0.54 and stays below 1.00.
    const Case cases[] = {
        {"ordinary invoice: 1333 cents, raised", Ordinary, u"12.34", u"14"},
        {"no invoice: 12.34, raised", NoInvoice, u"12.34", u"13"},
        {"VAT invoice below 1.00", Vat, u"0.50", u"0.54"},
        {"exactly 1.00 is not raised", NoInvoice, u"1.00", u"1"},
        {"just above 1.00 is raised", NoInvoice, u"1.01", u"2"},
        {"a tie rounds to the even cent", NoInvoice, u"0.125", u"0.12"},
        {"1.0001 rounds to 1.00 and has nothing left to raise", NoInvoice, u"1.0001", u"1"},
        {"1.0001 with an invoice gives 1.08, raised", Ordinary, u"1.0001", u"2"},
        {"an empty invoice type counts as none", QString(), u"0.125", u"0.12"},
        {"any other text counts as none", u"692aa887-893f-4f11-9eef-f43e3c78473f"_s, u"0.50", u"0.5"},
        // 3750 × 100 × 1.08 is 405000.0000000000000347 in extended precision: just above the
        // half, where a double lands exactly on it and would give 0.40.
        {"a tie only extended precision decides", Ordinary, u"0.375", u"0.41"},
        {"zero stays zero", Ordinary, u"0", u"0"},
        {"a whole price above 1.00 with an invoice", Vat, u"100", u"108"},
    };
    for (const Case &c : cases) {
        // Tags any failure inside this iteration with the case name, since all cases share one
        // test.
        SCOPED_TRACE(c.name);
        // The comparison goes through toString, so the expected texts also fix its format:
        // trailing zeros are dropped, as in 0.50 giving "0.5" and 1.00 giving "1".
        EXPECT_EQ(PriceRules::CalcOutPrice(c.billType, amount(c.price)).toString(), QString::fromUtf16(c.sale));
    }
}

// Fills every field the write lines carry with a distinct value, so a field that is misplaced or
// dropped shows in the comparison.
PriceRules::PriceEntry samplePrice()
{
    PriceRules::PriceEntry p;
    // Printed back as "InPrice=12.5", since the trailing zero is dropped.
    p.InPrice = amount(u"12.50");
    p.DsctRate = amount(u"100");
    p.Price = amount(u"0");
    p.SDocNum = u"18G941005B"_s;
    p.Remark = u"现货"_s;
    p.Quality = u"F4756355-B17D-4F08-8B0C-73D72FC07614"_s;
    p.QltBak = u"海拉"_s;
    p.EftvTime = u"30"_s;
    p.OdStat = u"1"_s;
    p.ODDay = u"3"_s;
    return p;
}

TEST(PriceLinesTest, EveryWriteSendsItsLinesInItsOrder)
{
    // The three parts are expected to become DstrID, DocEntry and InquiryID, in that order.
    const PriceRules::PriceLine line{u"DSTR-1"_s, u"PART-1"_s, u"INQ-1"_s};
    const PriceRules::PriceEntry p = samplePrice();
    // The three lines that the add, change and both late writes all send right after their
    // identifying lines.
    const QStringList fields = {u"InPrice=12.5"_s, u"DsctRate=100"_s, u"Price=0"_s};
    struct Case
    {
        const char *name;
        QStringList sent;
        QStringList expected;
    };
    // Adds send Kind=1 with the line's three ids. Changes send Kind=2 and deletes send Kind=3,
    // each with DatarowID alone. The late forms leave out OutPrice. The late change also puts
    // Remark before SDocNum, and neither change sends SupplyID.
    const Case cases[] = {
        {"add", PriceRules::AddLines(line, p, amount(u"13.5"), u"SUP-1"_s),
         QStringList{u"DataAction=4"_s, u"Kind=1"_s, u"DstrID=DSTR-1"_s, u"DocEntry=PART-1"_s, u"InquiryID=INQ-1"_s}
             + fields
             + QStringList{u"OutPrice=13.5"_s, u"SDocNum=18G941005B"_s, u"Remark=现货"_s, u"SupplyID=SUP-1"_s,
                           u"Quality=F4756355-B17D-4F08-8B0C-73D72FC07614"_s, u"QltBak=海拉"_s, u"EftvTime=30"_s,
                           u"OdStat=1"_s, u"ODDay=3"_s}},
        {"change", PriceRules::ChangeLines(u"P-7"_s, p, amount(u"14")),
         QStringList{u"DataAction=4"_s, u"Kind=2"_s, u"DatarowID=P-7"_s} + fields
             + QStringList{u"OutPrice=14"_s, u"SDocNum=18G941005B"_s, u"Remark=现货"_s,
                           u"Quality=F4756355-B17D-4F08-8B0C-73D72FC07614"_s, u"QltBak=海拉"_s, u"EftvTime=30"_s,
                           u"OdStat=1"_s, u"ODDay=3"_s}},
        {"delete", PriceRules::DeleteLines(u"P-7"_s), {u"DataAction=4"_s, u"Kind=3"_s, u"DatarowID=P-7"_s}},
        {"late add: no sale price", PriceRules::LateAddLines(line, p, u"SUP-1"_s),
         QStringList{u"DataAction=4"_s, u"Kind=1"_s, u"DstrID=DSTR-1"_s, u"DocEntry=PART-1"_s, u"InquiryID=INQ-1"_s}
             + fields
             + QStringList{u"SDocNum=18G941005B"_s, u"Remark=现货"_s, u"SupplyID=SUP-1"_s,
                           u"Quality=F4756355-B17D-4F08-8B0C-73D72FC07614"_s, u"QltBak=海拉"_s, u"EftvTime=30"_s,
                           u"OdStat=1"_s, u"ODDay=3"_s}},
        {"late change: remark before part number", PriceRules::LateChangeLines(u"P-7"_s, p),
         QStringList{u"DataAction=4"_s, u"Kind=2"_s, u"DatarowID=P-7"_s} + fields
             + QStringList{u"Remark=现货"_s, u"SDocNum=18G941005B"_s, u"Quality=F4756355-B17D-4F08-8B0C-73D72FC07614"_s,
                           u"QltBak=海拉"_s, u"EftvTime=30"_s, u"OdStat=1"_s, u"ODDay=3"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // QStringList equality checks order and count, so a reordered, extra or missing line fails
        // the case.
        EXPECT_EQ(c.sent, c.expected);
    }
}

} // namespace
