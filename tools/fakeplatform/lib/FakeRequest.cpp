/*
 * Builds the routes that scripts match calls against, and the reply values that scripted handlers
 * send back. A route may name a function, a business name and parameter conditions. matches tests
 * a request against every part of a route that is set, and specificity ranks the routes that
 * match. FakeReplies makes records carrying "Result", numbered data sets, refusals, and tables
 * built from rows.
 */
#include "FakeRequest.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

FakeRoute FakeRoute::call(const QString &function)
{
    FakeRoute route;
    route.functionName = function;
    return route;
}

// Business routes always carry the function "GetData" as well as the business name.
FakeRoute FakeRoute::business(const QString &businessName)
{
    FakeRoute route;
    route.functionName = u"GetData"_s;
    route.businessName = businessName;
    return route;
}

// Returns a copy, so a base route can be extended with different conditions without changing it.
FakeRoute FakeRoute::where(const QString &key, const QString &value) const
{
    FakeRoute route = *this;
    route.conditions.append({key, value});
    return route;
}

// An empty function or business name matches any request. Each condition looks up its key
// case-folded in paramsMap and must equal the value exactly.
bool FakeRoute::matches(const FakeRequest &request) const
{
    if (!functionName.isEmpty() && functionName != request.function)
        return false;
    if (!businessName.isEmpty() && businessName != request.businessName)
        return false;
    for (const auto &[key, value] : conditions) {
        const auto it = request.paramsMap.constFind(key.toCaseFolded());
        if (it == request.paramsMap.cend() || *it != value)
            return false;
    }
    return true;
}

// Weights: a business name counts 1000, each condition 10 and a function 1. Example:
// business("X").where(a, b) scores 1011, above call("GetData") with three conditions, which scores
// 31.
int FakeRoute::specificity() const
{
    return (functionName.isEmpty() ? 0 : 1) + (businessName.isEmpty() ? 0 : 1000) + int(conditions.size()) * 10;
}

namespace FakeReplies {

RemoteValue result(bool ok, const QList<std::pair<QString, RemoteValue>> &fields)
{
    RemoteRecord record;
    record.insert(u"Result"_s, ok);
    for (const auto &[name, value] : fields)
        record.insert(name, value);
    return record;
}

// Tables are named "Dataset0", "Dataset1", and so on, in list order.
RemoteValue dataSets(const QList<RemoteDataSet> &tables)
{
    RemoteRecord record;
    record.insert(u"Result"_s, true);
    for (qsizetype i = 0; i < tables.size(); ++i)
        record.insert(u"Dataset"_s + QString::number(i), tables.at(i));
    return record;
}

RemoteValue refusal(const QString &message)
{
    return result(false, {{u"Message"_s, message}});
}

RemoteDataSet table(const QList<RemoteField> &fields, const QList<QVariantList> &rows)
{
    RemoteDataSetBuilder builder(fields);
    // A row that does not fit its fields is a mistake in the script, never a row to drop quietly.
    if (!builder.isValid())
        throw std::invalid_argument(builder.errorString().toStdString());
    for (const QVariantList &row : rows) {
        if (!builder.appendRow(row))
            throw std::invalid_argument("a row does not fit the table's fields");
    }
    return builder.finish();
}

} // namespace FakeReplies
