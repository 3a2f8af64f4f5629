// Demo area "company business": the demo company's business scope (vehicle models, main or side
// business, audited or pending) and the models the platform offers to add, through
// "GetSupplierManageSP".

#include "DemoPlatform.h"
#include "FakeCompanyRecords.h"

using namespace Qt::StringLiterals;

// Sets up three tables in the shared demo tables and hands them to the supplier-scope handler.
// BSUP ties the supplier key, with its item number and short name, to the company; BSTY is a
// catalog of 14 vehicle models; BSLI2 holds the supplier's scope lines. Scope lines refer to the
// supplier through DocEntry and to catalog models through FQVID, which carries the model's
// FItemID. The supplier key has the same value that the company account area accepts.
void installDemoCompanyBusiness(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    FakeTables &tables = *state->tables;
    const QString corp = state->company.corpGUID;
    const QString supplier = u"6A2F8C14-3E7B-4D95-A1C6-0B9E5D7F3A28"_s;
    tables.define(u"BSUP"_s, u"DocEntry"_s,
                  {{u"DocEntry"_s, FieldType::Text, 36},
                   {u"FItemID"_s, FieldType::Text, 20},
                   {u"ShortName"_s, FieldType::Text, 50},
                   {u"CorpID"_s, FieldType::Text, 36}});
    tables.addRow(u"BSUP"_s, {supplier, u"GYS20261"_s, state->company.corpShortName, corp});

    tables.define(u"BSTY"_s, u"DocEntry"_s,
                  {{u"Check"_s, FieldType::Integer, 0},
                   {u"DocEntry"_s, FieldType::Text, 36},
                   {u"DocNum"_s, FieldType::Text, 20},
                   {u"FItemID"_s, FieldType::Text, 20},
                   {u"Name"_s, FieldType::Text, 100}});
    const char16_t *models[] = {u"大众 朗逸", u"大众 速腾", u"大众 帕萨特", u"丰田 卡罗拉",  u"丰田 凯美瑞",
                                u"本田 雅阁", u"本田 思域", u"日产 轩逸",   u"别克 英朗",    u"现代 伊兰特",
                                u"奥迪 A4L",  u"宝马 3系",  u"奔驰 C级",    u"马自达 阿特兹"};
    int number = 0;
    for (const char16_t *model : models) {
        ++number;
        // Keys, numbers and item IDs come from the position in the list. The third model, for
        // example, gets a key ending in 000000000003, DocNum CX0003 and FItemID FQ1003. Check
        // starts at 0 for every model.
        tables.addRow(u"BSTY"_s, {0, u"C0000000-0000-4000-8000-%1"_s.arg(number, 12, 10, QChar(u'0')),
                                  u"CX%1"_s.arg(number, 4, 10, QChar(u'0')), u"FQ%1"_s.arg(1000 + number),
                                  QString::fromUtf16(model)});
    }

    tables.define(u"BSLI2"_s, u"DatarowID"_s,
                  {{u"DatarowID"_s, FieldType::Text, 36},
                   {u"DocEntry"_s, FieldType::Text, 36},
                   {u"Sele"_s, FieldType::Integer, 0},
                   {u"TypeID"_s, FieldType::Text, 10},
                   {u"FSTName"_s, FieldType::Text, 100},
                   {u"Flag"_s, FieldType::Text, 4},
                   {u"Source"_s, FieldType::Text, 4},
                   {u"FQVID"_s, FieldType::Text, 20}});
    const struct
    {
        const char16_t *key, *type, *name, *flag, *source, *item;
    } lines[] = {
        {u"B1000000-0000-4000-8000-000000000001", u"40274", u"大众 朗逸", u"1", u"1", u"FQ1001"},
        {u"B1000000-0000-4000-8000-000000000002", u"40274", u"大众 速腾", u"1", u"1", u"FQ1002"},
        {u"B1000000-0000-4000-8000-000000000003", u"40274", u"丰田 卡罗拉", u"1", u"0", u"FQ1004"},
        {u"B1000000-0000-4000-8000-000000000004", u"40275", u"本田 雅阁", u"0", u"1", u"FQ1006"},
        {u"B1000000-0000-4000-8000-000000000005", u"40275", u"日产 轩逸", u"2", u"1", u"FQ1008"},
    };
    // Each line's item points to the catalog by position; for example, the 丰田 卡罗拉 line carries
    // FQ1004 because that model is fourth. Sele starts at 0 on every line.
    for (const auto &line : lines)
        tables.addRow(u"BSLI2"_s, {QString::fromUtf16(line.key), supplier, 0, QString::fromUtf16(line.type),
                                   QString::fromUtf16(line.name), QString::fromUtf16(line.flag),
                                   QString::fromUtf16(line.source), QString::fromUtf16(line.item)});

    server.setHandler(FakeRoute::business(u"GetSupplierManageSP"_s),
                      FakeCompanyRecords::supplierScope(state->tables, corp));
}
