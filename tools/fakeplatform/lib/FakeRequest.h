#pragma once
// What the fake platform server records of each call, and how tests name the calls they script.

#include "platform/remote/RemoteValue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// One decoded call as the server received it.
struct FakeRequest
{
    QString modulePath;      // "/$System" or "/$Business"
    QString function;        // "Login", "GetData", ...
    RemoteRecord params;     // every parameter, in the order sent
    QString businessName;    // text of "BusinessName" (empty when absent)
    QStringList paramsLines; // "Params" split at CR LF, in the order sent, without the last line end
    // "Params" as key=value (split at the first "="), keys case-folded: a server knows its keys
    // without regard to case. A key given twice (in any case) keeps its last value.
    QHash<QString, QString> paramsMap;
    QString sessionKey;   // text of "SessionKey" (empty when absent)
    QString userAccount;  // the user the session key was issued to (empty when not a live key)
    QString retryKey;     // the "Idempotency-Key" header without its quotes (empty when absent)
    int connectionId = 0; // which TCP connection carried it (counting from 1)

    // Text form of a parameter (empty when absent).
    QString text(QStringView name) const { return params.value(name).asText(); }
    bool hasParam(QStringView name) const { return params.contains(name); }
    // A value of the parsed "Params" map, its key spelt in any case (empty when absent).
    QString paramsValue(const QString &key) const { return paramsMap.value(key.toCaseFolded()); }
};

// Which calls a script entry or handler applies to. The more specific route wins: a business
// name with conditions on "Params" beats a business name alone, which beats a function alone.
struct FakeRoute
{
    QString functionName;                          // empty: any function
    QString businessName;                          // empty: any business name
    QList<std::pair<QString, QString>> conditions; // parsed "Params" entries that must match (keys in any case)

    // Every call of a function ("Login", "UpdateData", ...).
    static FakeRoute call(const QString &function);
    // "GetData" calls with this business name.
    static FakeRoute business(const QString &businessName);
    // This route narrowed to calls whose "Params" hold key=value (any position, any order).
    FakeRoute where(const QString &key, const QString &value) const;

    bool matches(const FakeRequest &request) const;
    int specificity() const;
};

// Answers a call with a value (a record with "Result", an error value, ...). Runs on the
// server's thread: guard anything it shares with the test.
using FakeHandler = std::function<RemoteValue(const FakeRequest &request)>;

// Changes what a handler answered before it is sent (a test's view of a server of another shape).
using FakeReplyFilter = std::function<RemoteValue(const FakeRequest &request, const RemoteValue &reply)>;

// A user the default "Login" knows.
struct FakeUser
{
    QString corp; // company account, 10 characters
    QString user; // user account
    QString password;
    QString corpGUID;
    QString corpName;
    QString corpShortName;
    QString userGUID;
    QString userName;
    QString userShowName;
    QString defImeName;
};

// Helpers for handlers: the usual reply shapes.
namespace FakeReplies {

// A record with "Result" and the given extra fields, in order.
RemoteValue result(bool ok, const QList<std::pair<QString, RemoteValue>> &fields = {});
// A record with "Result" true and "Dataset0", "Dataset1", ... in order.
RemoteValue dataSets(const QList<RemoteDataSet> &tables);
// A record with "Result" false and a "Message".
RemoteValue refusal(const QString &message);
// A dataset with these fields and rows (each row's values in field order, converted to the field types);
// a row that does not fit raises std::invalid_argument.
RemoteDataSet table(const QList<RemoteField> &fields, const QList<QVariantList> &rows);

} // namespace FakeReplies
