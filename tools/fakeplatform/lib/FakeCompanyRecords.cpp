#include "FakeCompanyRecords.h"

#include "platform/memtable/MemTable.h"

#include <QSet>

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
    tables.rowsWhere(table, [&](const MemRow &row) {
        const QString number = text(row, u"DocNum");
        if (number.startsWith(prefix))
            highest = qMax(highest, number.mid(prefix.size()).toInt());
        return false;
    });
    return prefix + u"%1"_s.arg(highest + 1, 4, 10, QChar(u'0'));
}

} // namespace

FakeHandler departments(const std::shared_ptr<FakeTables> &tables, const QString &corpGUID)
{
    return [tables, corpGUID](const FakeRequest &request) -> RemoteValue {
        const QString action = request.paramsValue(u"DataAction"_s);
        const QString key = request.paramsValue(u"DocEntry"_s);
        const auto ofCompany = [&corpGUID](const MemRow &row) { return text(row, u"CorpID") == corpGUID; };
        if (action == u"1")
            return FakeReplies::dataSets({ tables->fieldsOnly(DepartmentTable) });
        if (action == u"2")
            return FakeReplies::dataSets({ tables->rows(DepartmentTable, u"DocEntry"_s, key) });
        if (action == u"3" || action == u"4")
            return FakeReplies::dataSets({ tables->rowsWhere(DepartmentTable, ofCompany) });
        if (action == u"5") {
            if (!tables->deleteRow(DepartmentTable, key))
                return FakeReplies::result(false);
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
        if (action == u"6" || action == u"7") {
            const QString name = request.paramsValue(u"Name"_s);
            const bool edit = action == u"7";
            return FakeReplies::dataSets({ tables->rowsWhere(DepartmentTable, [&](const MemRow &row) {
                return ofCompany(row) && text(row, u"Name") == name && !(edit && text(row, u"DocEntry") == key);
            }) });
        }
        if (action == u"8")
            return FakeReplies::result(tables->setValue(DepartmentTable, key, u"DocNum"_s,
                                                        nextNumber(*tables, DepartmentTable, u"BM"_s)));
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
            return FakeReplies::dataSets({ tables->fieldsOnly(StaffTable) });
        if (action == u"2")
            return FakeReplies::dataSets({ tables->rows(StaffTable, u"DocEntry"_s, key),
                                           tables->rows(DepartmentTable, u"DocEntry"_s,
                                                        request.paramsValue(u"DepID"_s)) });
        if (action == u"3") {
            bool ok = false;
            const int count = request.paramsValue(u"DepCount"_s).toInt(&ok);
            if (!ok || count < 0 || count > 10000)
                return FakeReplies::result(false);
            QSet<QString> departments;
            for (int i = 1; i <= count; ++i)
                departments.insert(request.paramsValue(u"DepID"_s + QString::number(i)));
            return FakeReplies::dataSets({ tables->rowsWhere(StaffTable, [&](const MemRow &row) {
                return ofCompany(row) && departments.contains(text(row, u"DepID"));
            }) });
        }
        if (action == u"4") {
            const QString kind = request.paramsValue(u"SelKind"_s);
            const QString search = request.paramsValue(u"SearchText"_s);
            return FakeReplies::dataSets({ tables->rowsWhere(StaffTable, [&](const MemRow &row) {
                if (!ofCompany(row))
                    return false;
                if (kind == u"2")
                    return text(row, u"DocNum").contains(search) || text(row, u"Name").contains(search);
                if (kind == u"3")
                    return text(row, u"DocEntry") == key;
                return true;
            }) });
        }
        if (action == u"5")
            return FakeReplies::result(tables->deleteRow(StaffTable, key));
        if (action == u"6")
            return FakeReplies::result(tables->setValue(StaffTable, key, u"DocNum"_s,
                                                        nextNumber(*tables, StaffTable, u"YG"_s)));
        return FakeReplies::result(false);
    };
}

} // namespace FakeCompanyRecords
