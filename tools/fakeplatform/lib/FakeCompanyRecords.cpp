/*
 * Builds the fake platform's handlers for a company's own records: departments, staff, the company
 * profile, a supplier's scope of models, districts and delivery addresses. Each handler except the
 * district one is a closure over a shared FakeTables. Handlers made from the same pointer
 * therefore read and change the same rows across calls, and deleting a department also removes its
 * staff. Most handlers pick a branch from the request's "DataAction". A read answers with data
 * sets of rows, a write with a true or false result, and an action the handler does not know
 * answers false.
 */
#include "FakeCompanyRecords.h"

#include "platform/memtable/MemTable.h"

#include <QSet>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace FakeCompanyRecords {

namespace {

const QString DepartmentTable = u"BCRL"_s;
const QString StaffTable = u"BCFL"_s;

QString text(const MemRow &row, QStringView field)
{
    return row.asString(row.fieldIndex(field));
}

// The next number of a kind: the prefix and one more than the highest number in use.
QString nextNumber(const FakeTables &tables, const QString &table, const QString &prefix)
{
    int highest = 0;
    // rowsWhere is used here only to visit every row: the predicate always returns false and the
    // returned set is discarded. Rows of every company count toward the highest number, not just
    // one company's rows.
    tables.rowsWhere(table, [&](const MemRow &row) {
        const QString number = text(row, u"DocNum");
        if (number.startsWith(prefix))
            highest = qMax(highest, number.mid(prefix.size()).toInt());
        return false;
    });
    // Pads to four digits. With "BM0003" and "BM0010" in use the next is "BM0011", and with none
    // it is "BM0001". Past 9999 it grows to five digits, and a suffix that is not a number counts
    // as 0.
    return prefix + u"%1"_s.arg(highest + 1, 4, 10, QChar(u'0'));
}

} // namespace

FakeHandler departments(const std::shared_ptr<FakeTables> &tables, const QString &corpGUID)
{
    return [tables, corpGUID](const FakeRequest &request) -> RemoteValue {
        const QString action = request.paramsValue(u"DataAction"_s);
        const QString key = request.paramsValue(u"DocEntry"_s);
        // Company membership compares the row's "CorpID" with the GUID the handler was made with.
        const auto ofCompany = [&corpGUID](const MemRow &row) { return text(row, u"CorpID") == corpGUID; };
        if (action == u"1")
            return FakeReplies::dataSets({tables->fieldsOnly(DepartmentTable)});
        // A single department is looked up by key alone, without the company test that actions 3
        // and 4 apply.
        if (action == u"2")
            return FakeReplies::dataSets({tables->rows(DepartmentTable, u"DocEntry"_s, key)});
        // Actions 3 and 4 give the same reply: every department of the company.
        if (action == u"3" || action == u"4")
            return FakeReplies::dataSets({tables->rowsWhere(DepartmentTable, ofCompany)});
        if (action == u"5") {
            // A failed deletion answers false before any staff row is touched.
            if (!tables->deleteRow(DepartmentTable, key))
                return FakeReplies::result(false);
            // Staff keys are gathered first and deleted afterwards, so no row is removed while
            // rowsWhere walks the staff table. Staff are matched by "DepID" alone, whatever their
            // company.
            QStringList staffKeys;
            tables->rowsWhere(StaffTable, [&](const MemRow &row) {
                if (text(row, u"DepID") == key)
                    staffKeys.append(text(row, u"DocEntry"));
                return false;
            });
            for (const QString &staffKey : std::as_const(staffKeys))
                tables->deleteRow(StaffTable, staffKey);
            return FakeReplies::result(true);
        }
        // Name check: the reply lists the company's departments that already hold the name, so an
        // empty set means no other department has it. For an edit (7) the department being edited
        // is left out, so keeping its own name is not a clash.
        if (action == u"6" || action == u"7") {
            const QString name = request.paramsValue(u"Name"_s);
            const bool edit = action == u"7";
            return FakeReplies::dataSets({tables->rowsWhere(DepartmentTable, [&](const MemRow &row) {
                return ofCompany(row) && text(row, u"Name") == name && !(edit && text(row, u"DocEntry") == key);
            })});
        }
        // Gives the department the next "BM" number; the reply is setValue's outcome.
        if (action == u"8")
            return FakeReplies::result(
                tables->setValue(DepartmentTable, key, u"DocNum"_s, nextNumber(*tables, DepartmentTable, u"BM"_s)));
        return FakeReplies::result(false);
    };
}

FakeHandler staff(const std::shared_ptr<FakeTables> &tables, const QString &corpGUID)
{
    return [tables, corpGUID](const FakeRequest &request) -> RemoteValue {
        const QString action = request.paramsValue(u"DataAction"_s);
        const QString key = request.paramsValue(u"DocEntry"_s);
        const auto ofCompany = [&corpGUID](const MemRow &row) { return text(row, u"CorpID") == corpGUID; };
        if (action == u"1")
            return FakeReplies::dataSets({tables->fieldsOnly(StaffTable)});
        // Returns two sets: the staff row for "DocEntry" and the department named by the request's
        // "DepID", which is read from the request and not from the staff row.
        if (action == u"2")
            return FakeReplies::dataSets(
                {tables->rows(StaffTable, u"DocEntry"_s, key),
                 tables->rows(DepartmentTable, u"DocEntry"_s, request.paramsValue(u"DepID"_s))});
        if (action == u"3") {
            bool ok = false;
            // Departments arrive as "DepCount" plus "DepID1" to "DepIDn", and a count that is not
            // a number or lies outside 0..10000 answers false. With DepCount=2, DepID1=A and
            // DepID2=B, the reply is the company's staff in A or B. A count of 0 gives an empty
            // set, and repeated ids collapse in the set.
            const int count = request.paramsValue(u"DepCount"_s).toInt(&ok);
            if (!ok || count < 0 || count > 10000)
                return FakeReplies::result(false);
            QSet<QString> departments;
            for (int i = 1; i <= count; ++i)
                departments.insert(request.paramsValue(u"DepID"_s + QString::number(i)));
            return FakeReplies::dataSets({tables->rowsWhere(StaffTable, [&](const MemRow &row) {
                return ofCompany(row) && departments.contains(text(row, u"DepID"));
            })});
        }
        if (action == u"4") {
            const QString kind = request.paramsValue(u"SelKind"_s);
            const QString search = request.paramsValue(u"SearchText"_s);
            return FakeReplies::dataSets({tables->rowsWhere(StaffTable, [&](const MemRow &row) {
                if (!ofCompany(row))
                    return false;
                // SelKind 2 searches "DocNum" and "Name" for the text as a substring, so an empty
                // search matches everyone. Kind 3 picks one member by key, and any other kind
                // lists the whole company.
                if (kind == u"2")
                    return text(row, u"DocNum").contains(search) || text(row, u"Name").contains(search);
                if (kind == u"3")
                    return text(row, u"DocEntry") == key;
                return true;
            })});
        }
        // Deletion checks only the key, not the company.
        if (action == u"5")
            return FakeReplies::result(tables->deleteRow(StaffTable, key));
        // Same numbering as departments, with the prefix "YG".
        if (action == u"6")
            return FakeReplies::result(
                tables->setValue(StaffTable, key, u"DocNum"_s, nextNumber(*tables, StaffTable, u"YG"_s)));
        return FakeReplies::result(false);
    };
}

FakeHandler companyProfile(const std::shared_ptr<FakeTables> &tables, const QString &corpGUID)
{
    // Ignores the request and returns the "BCPL" and "BCPL5" rows whose "DocEntry" is the company
    // GUID, in that order.
    return [tables, corpGUID](const FakeRequest &) -> RemoteValue {
        return FakeReplies::dataSets(
            {tables->rows(u"BCPL"_s, u"DocEntry"_s, corpGUID), tables->rows(u"BCPL5"_s, u"DocEntry"_s, corpGUID)});
    };
}

FakeHandler supplierScope(const std::shared_ptr<FakeTables> &tables, const QString &corpGUID)
{
    return [tables, corpGUID](const FakeRequest &request) -> RemoteValue {
        const QString action = request.paramsValue(u"DataAction"_s);
        const QString supplier = request.paramsValue(u"DocEntry"_s);
        // A lambda rather than a stored value, so the reply is read after any edits below and
        // shows their effect.
        const auto lines = [&] { return tables->rows(u"BSLI2"_s, u"DocEntry"_s, supplier); };
        // Suppliers are matched by "CorpID". The model search of action 7 is not limited to the
        // company.
        if (action == u"3")
            return FakeReplies::dataSets({tables->rows(u"BSUP"_s, u"CorpID"_s, corpGUID)});
        if (action == u"4")
            return FakeReplies::dataSets({lines()});
        if (action == u"7") {
            const QString search = request.paramsValue(u"SearchName"_s);
            return FakeReplies::dataSets(
                {tables->rowsWhere(u"BSTY"_s, [&](const MemRow &row) { return text(row, u"Name").contains(search); })});
        }
        // Any action other than 6 that reaches this line answers false. So does an edit for a
        // supplier key missing from "BSUP".
        if (action != u"6" || tables->value(u"BSUP"_s, supplier, u"DocEntry"_s).isNull())
            return FakeReplies::result(false);
        bool ok = false;
        const int count = request.paramsValue(u"ItemCount"_s).toInt(&ok);
        if (!ok || count < 0 || count > 10000)
            return FakeReplies::result(false);
        // Items are applied one by one, from 1 to n. A rejected item, or an "EditKind" other than
        // "Add" or "Del", stops with false and leaves the earlier items applied. With a count of 0
        // nothing is checked and the current lines come back.
        const QString kind = request.paramsValue(u"EditKind"_s);
        for (int i = 1; i <= count; ++i) {
            const QString n = QString::number(i);
            if (kind == u"Add") {
                const QString model = request.paramsValue(u"DocEntryFKey"_s + n);
                // Only models the platform knows, under the name it knows them by.
                if (tables->value(u"BSTY"_s, model, u"DocEntry"_s).isNull()
                    || tables->value(u"BSTY"_s, model, u"FItemID"_s).toString() != request.paramsValue(u"FQVID"_s + n)
                    || tables->value(u"BSTY"_s, model, u"Name"_s).toString() != request.paramsValue(u"FQVName"_s + n))
                    return FakeReplies::result(false);
                // The new line gets an upper-case UUID without braces as its key, and its values
                // are given positionally. "TypeID" is read without a number, so every item of one
                // call gets the same type.
                tables->addRow(u"BSLI2"_s, {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), supplier, 0,
                                            request.paramsValue(u"TypeID"_s), request.paramsValue(u"FQVName"_s + n),
                                            u"0"_s, u"1"_s, request.paramsValue(u"FQVID"_s + n)});
            } else if (kind == u"Del") {
                // Deletion ignores whether the row existed or belongs to this supplier.
                tables->deleteRow(u"BSLI2"_s, request.paramsValue(u"DatarowID"_s + n));
            } else {
                return FakeReplies::result(false);
            }
        }
        return FakeReplies::dataSets({lines()});
    };
}

FakeHandler districts(const std::shared_ptr<const QList<FakeDistrict>> &districts)
{
    return [districts](const FakeRequest &request) -> RemoteValue {
        const QString action = request.paramsValue(u"DataAction"_s);
        const QString parent = request.paramsValue(u"parentid"_s);
        // Actions 1, 2 and 3 ask for levels 2, 3 and 4. Level 2 lists every district of that
        // level, while lower levels list only the children of "parentid". For example, action 2
        // with parentid P returns the level-3 districts whose parent key is P, in the list's
        // order.
        int level = 0;
        if (action == u"1")
            level = 2;
        else if (action == u"2")
            level = 3;
        else if (action == u"3")
            level = 4;
        else
            return FakeReplies::result(false);
        QList<QVariantList> rows;
        for (const FakeDistrict &district : *districts) {
            if (district.level == level && (level == 2 || district.parentKey == parent))
                rows.append({district.key, district.name});
        }
        return FakeReplies::dataSets(
            {FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36}, {u"name"_s, FieldType::Text, 100}}, rows)});
    };
}

FakeHandler deliveryAddresses(const std::shared_ptr<FakeTables> &tables, const QString &corpGUID,
                              const std::shared_ptr<const QList<FakeDistrict>> &districts,
                              const QStringList &defaultDistricts)
{
    const QString table = u"BCPL4"_s;
    // District names are looked up once, when the handler is made; for a key listed twice, the
    // later name wins.
    QHash<QString, QString> names;
    for (const FakeDistrict &district : *districts)
        names.insert(district.key, district.name);
    return [tables, corpGUID, table, names, defaultDistricts](const FakeRequest &request) -> RemoteValue {
        const QString action = request.paramsValue(u"DataAction"_s);
        // Here the company's GUID sits in the address row's "DocEntry", while each address's own
        // key is "DatarowID".
        const auto ofCompany = [&corpGUID](const MemRow &row) { return text(row, u"DocEntry") == corpGUID; };
        if (action == u"1") {
            const QList<RemoteField> fields{{u"District2"_s, FieldType::Text, 36},
                                            {u"District3"_s, FieldType::Text, 36},
                                            {u"District4"_s, FieldType::Text, 36}};
            // The default districts fill the three columns in order. If the list has fewer than
            // three, the rest are empty strings.
            QVariantList row;
            for (int i = 0; i < 3; ++i)
                row.append(defaultDistricts.value(i));
            return FakeReplies::dataSets({tables->fieldsOnly(table), FakeReplies::table(fields, {row})});
        }
        // Fetches one address by key, without the company test.
        if (action == u"2")
            return FakeReplies::dataSets({tables->rows(table, u"DatarowID"_s, request.paramsValue(u"DatarowID"_s))});
        if (action == u"31") {
            QList<QVariantList> rows;
            tables->rowsWhere(table, [&](const MemRow &row) {
                if (!ofCompany(row))
                    return false;
                // The phone joins the non-empty parts with '-'. Area code "010", number "1234567"
                // and no extension give "010-1234567".
                QStringList phone;
                for (QStringView part : {u"AreaCode", u"LinkTel", u"ExtsNum"}) {
                    if (!text(row, part).isEmpty())
                        phone.append(text(row, part));
                }
                // A null "isdef" reads as not default.
                const int isdef = row.fieldIndex(u"isdef");
                // The shown address is the three district names followed by the street, run
                // together with no separator. An unknown district key adds nothing.
                rows.append({text(row, u"DatarowID"), !row.isNull(isdef) && row.asBoolean(isdef), text(row, u"Linkman"),
                             text(row, u"LinkPhone"), phone.join(u'-'),
                             QString(names.value(text(row, u"District2")) + names.value(text(row, u"District3"))
                                     + names.value(text(row, u"District4")) + text(row, u"StrAddr"))});
                return false;
            });
            return FakeReplies::dataSets({FakeReplies::table({{u"DatarowID"_s, FieldType::Text, 36},
                                                              {u"IsDef"_s, FieldType::Boolean, 0},
                                                              {u"Linkman"_s, FieldType::Text, 25},
                                                              {u"LinkPhone"_s, FieldType::Text, 11},
                                                              {u"TelPhone"_s, FieldType::Text, 30},
                                                              {u"ShowAddress"_s, FieldType::Text, 400}},
                                                             rows)});
        }
        if (action == u"5")
            return FakeReplies::result(tables->deleteRow(table, request.paramsValue(u"DatarowID"_s)));
        if (action == u"7") {
            const QString key = request.paramsValue(u"DefID"_s);
            // Only "1" turns the default on; any other IsDef value turns it off. An unknown
            // address key answers false before anything changes.
            const bool on = request.paramsValue(u"IsDef"_s) == u"1";
            if (tables->value(table, key, u"DatarowID"_s).isNull())
                return FakeReplies::result(false);
            // Turning one address on first clears every other address of the company, so
            // afterwards it is the company's only default. Turning one off leaves the others as
            // they are. Keys are gathered before setValue runs, so the table is not changed during
            // the scan.
            if (on) {
                QStringList others;
                tables->rowsWhere(table, [&](const MemRow &row) {
                    if (ofCompany(row) && text(row, u"DatarowID") != key)
                        others.append(text(row, u"DatarowID"));
                    return false;
                });
                for (const QString &other : std::as_const(others))
                    tables->setValue(table, other, u"isdef"_s, false);
            }
            return FakeReplies::result(tables->setValue(table, key, u"isdef"_s, on));
        }
        return FakeReplies::result(false);
    };
}

} // namespace FakeCompanyRecords
