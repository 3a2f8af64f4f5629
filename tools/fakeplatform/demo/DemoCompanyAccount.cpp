// Demo area "company account": the demo company's account with the platform (balances and a year
// of movements of every kind, through "GetAcountForSupply") and who receives the platform's
// notices of each kind (through "GetHintUserForSP"), kept while the server runs.

#include "DemoPeople.h"
#include "DemoPlatform.h"

#include <QDate>
#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Builds a year of account movements once, at install, and answers the account queries from that
// list, so balances and statements stay fixed while the server runs even if the date changes. A
// second handler keeps a set of recipient user keys for each notice kind, which requests can read
// and change. That set lives in a shared hash captured by the handler, so changes last until the
// server stops. Supplier is the only supplier key the account handler accepts, and it is also the
// key the lookup action hands out.
const QString Supplier = u"6A2F8C14-3E7B-4D95-A1C6-0B9E5D7F3A28"_s;

// One line of the statement. Each movement sets exactly one of credits, debits, ordMoney and
// gwhMny, and the opening row sets none of them.
struct Movement
{
    QDate day;
    QString kind; // empty: the opening balance
    Currency credits, debits, ordMoney, gwhMny;
    QString cdKind, remark, linked, approvedBy, closed;
    // Running balance after this movement. Only credits raise it and only debits lower it;
    // deposits and returns leave it unchanged.
    Currency balance;
};

// Takes an amount in cents and multiplies it by 100 before fromUnits, so Yuan(18650) passes
// 1865000 units.
Currency Yuan(qint64 cents)
{
    return Currency::fromUnits(cents * 100);
}

// A year up to today: the opening balance, then sales, receipts, deposits and returns in turn,
// with the balance carried along; months before this one are closed.
QList<Movement> MakeMovements(const QDate &today)
{
    QList<Movement> rows;
    // The list starts 365 days back. With a row every three days from start+2, the last row falls
    // on today itself (2 + 3 × 121 = 365), which gives 122 movements after the opening row.
    const QDate start = today.addDays(-365);
    Currency balance = Yuan(1250000);
    rows.append(
        {start, QString(), {}, {}, {}, {}, QString(), u"上年结转"_s, QString(), u"财务部"_s, u"True"_s, balance});
    int step = 0;
    for (QDate day = start.addDays(2); day <= today; day = day.addDays(3), ++step) {
        Movement m{day, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
        // Amounts run from 18650 to 283649 cents. Step 0 gives 18650, step 1 gives 26569 and step
        // 2 gives 34488.
        const qint64 cents = 18650 + (step * 7919) % 265000; // varied amounts with cents
        // Kinds cycle by step modulo 5: steps 0 and 1 are sales, 2 is a receipt, 3 a deposit and 4
        // a return, so sales appear twice as often as each other kind.
        switch (step % 5) {
        case 0:
        case 1:
            m.kind = u"销售出库"_s;
            m.credits = Yuan(cents);
            m.cdKind = u"0"_s;
            m.linked = u"OSID"_s;
            m.remark = u"配件出库结算"_s;
            balance = balance + m.credits;
            break;
        case 2:
            m.kind = u"回款"_s;
            // A receipt takes twice the step's amount off the balance; for example, step 2 debits
            // 68976 cents.
            m.debits = Yuan(cents * 2);
            m.cdKind = u"1"_s;
            m.linked = u"BCPL8"_s;
            m.remark = u"银行转账回款"_s;
            balance = balance - m.debits;
            break;
        case 3:
            m.kind = u"订金"_s;
            // Integer division truncates: step 3 has 42407 cents and records 14135.
            m.ordMoney = Yuan(cents / 3);
            m.cdKind = u"1"_s;
            m.linked = u"CZD"_s; // a kind of document the statement shows as other documents
            m.remark = u"采购订金冲数"_s;
            break;
        default:
            m.kind = u"退货挂账"_s;
            // Step 4 has 50326 cents and records 12581 after truncating division by 4.
            m.gwhMny = Yuan(cents / 4);
            m.cdKind = u"1"_s;
            m.linked = u"ORDB"_s;
            m.remark = u"质量问题退货"_s;
            break;
        }
        m.balance = balance;
        // The latest days are not yet checked; earlier months are closed.
        m.approvedBy = day > today.addDays(-5) ? QString() : u"财务部"_s;
        // Rows of the current calendar month report False and earlier months report True. The year
        // check keeps the same month of last year closed, since the list reaches back 365 days.
        m.closed = day.month() == today.month() && day.year() == today.year() ? u"False"_s : u"True"_s;
        rows.append(m);
    }
    return rows;
}

// Keeps rows with from <= day < until, so the ToDate day itself is excluded. Values follow the
// field list column by column, and CreDate is the day with a fixed 09:30:00 time.
RemoteDataSet MovementTable(const QList<Movement> &rows, const QDate &from, const QDate &until)
{
    const QList<RemoteField> fields{{u"CreDate"_s, FieldType::Text, 20},    {u"EventDate"_s, FieldType::Text, 10},
                                    {u"EventKind"_s, FieldType::Text, 20},  {u"Credits"_s, FieldType::Currency, 0},
                                    {u"Debits"_s, FieldType::Currency, 0},  {u"CDKind"_s, FieldType::Text, 2},
                                    {u"balance"_s, FieldType::Currency, 0}, {u"OrdMoney1"_s, FieldType::Currency, 0},
                                    {u"GwhMny1"_s, FieldType::Currency, 0}, {u"EventBak"_s, FieldType::Text, 100},
                                    {u"LnkDocKd"_s, FieldType::Text, 10},   {u"AprMan"_s, FieldType::Text, 20},
                                    {u"IsClose"_s, FieldType::Text, 6}};
    QList<QVariantList> shown;
    for (const Movement &m : rows) {
        if (m.day < from || m.day >= until)
            continue;
        shown.append({QString(m.day.toString(u"yyyy-MM-dd"_s) + u" 09:30:00"_s), m.day.toString(u"yyyy-MM-dd"_s),
                      m.kind, QVariant::fromValue(m.credits), QVariant::fromValue(m.debits), m.cdKind,
                      QVariant::fromValue(m.balance), QVariant::fromValue(m.ordMoney), QVariant::fromValue(m.gwhMny),
                      m.remark, m.linked, m.approvedBy, m.closed});
    }
    return FakeReplies::table(fields, shown);
}

// One-row, one-column currency table whose column is named by field.
RemoteDataSet OneAmount(const QString &field, Currency amount)
{
    return FakeReplies::table({{field, FieldType::Currency, 0}}, {{QVariant::fromValue(amount)}});
}

// The demo user chenli and the clerk wangfang.
const QString Chenli = u"2F8B6D31-90AE-4C57-B3E2-71A4C05D9E68"_s;
const QString Wangfang = u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s;

// Every log-in user of the company may receive notices: as the user administration lists them.
QList<DemoCompanyUser> CompanyUsers(const DemoState &state)
{
    // A user list supplied through the state takes precedence; otherwise the static demo people
    // are used.
    if (state.companyUsers)
        return state.companyUsers();
    QList<DemoCompanyUser> users;
    for (const DemoPeople::User &u : DemoPeople::users())
        users.append({u.key, u.account, u.showName});
    return users;
}

} // namespace

// Rebuilds the movements for the given day and returns the closing balance. It matches the
// handler's BlcMny only while today equals the install day, because the handler's list is built
// once.
Currency demoAccountBalance(const QDate &today)
{
    return MakeMovements(today).last().balance;
}

void installDemoCompanyAccount(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    const QDate today = QDate::currentDate();
    // Held through a shared pointer so the handler lambda, which the server keeps, owns the list.
    const auto movements = std::make_shared<QList<Movement>>(MakeMovements(today));
    server.setHandler(FakeRoute::business(u"GetAcountForSupply"_s), [movements](const FakeRequest &request) {
        const QString action = request.paramsValue(u"DataAction"_s);
        // Action 3 looks up the supplier key and is answered before the NowSupplyID check, so it
        // needs no supplier.
        if (action == u"3"_s)
            return FakeReplies::dataSets({FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36}}, {{Supplier}})});
        if (request.paramsValue(u"NowSupplyID"_s) != Supplier)
            return FakeReplies::result(false);
        // The first table holds the balance of the last movement; the two TmpBL tables carry fixed
        // amounts.
        if (action == u"1"_s)
            return FakeReplies::dataSets({OneAmount(u"BlcMny"_s, movements->last().balance),
                                          OneAmount(u"TmpBL"_s, Yuan(350000)), OneAmount(u"TmpBL"_s, Yuan(86050))});
        if (action == u"2"_s) {
            // Both dates must parse as yyyy-MM-dd, or the request fails.
            const QDate from = QDate::fromString(request.paramsValue(u"FromDate"_s), u"yyyy-MM-dd"_s);
            const QDate until = QDate::fromString(request.paramsValue(u"ToDate"_s), u"yyyy-MM-dd"_s);
            if (!from.isValid() || !until.isValid())
                return FakeReplies::result(false);
            return FakeReplies::dataSets({MovementTable(*movements, from, until)});
        }
        return FakeReplies::result(false);
    });

    // Recipients per notice kind ("lever" 0 to 2), as user keys.
    const auto recipients = std::make_shared<QHash<QString, QSet<QString>>>();
    (*recipients)[u"0"_s] = {Chenli, Wangfang};
    (*recipients)[u"1"_s] = {Chenli};
    (*recipients)[u"2"_s] = {Wangfang};
    // Captures state so the company's users are read at request time, and users added later appear
    // in the list.
    server.setHandler(FakeRoute::business(u"GetHintUserForSP"_s), [recipients, state](const FakeRequest &request) {
        const QString kind = request.paramsValue(u"lever"_s);
        // Only kinds 0, 1 and 2 exist. Any other lever value fails here without creating an entry,
        // which the operator[] below would otherwise do.
        if (!recipients->contains(kind))
            return FakeReplies::result(false);
        QSet<QString> &chosen = (*recipients)[kind];
        if (request.paramsValue(u"DataAction"_s) == u"1"_s) {
            QList<QVariantList> users;
            for (const DemoCompanyUser &user : CompanyUsers(*state))
                users.append({user.key, false, user.account, user.showName});
            QList<QVariantList> keys;
            for (const QString &key : chosen)
                keys.append({key});
            return FakeReplies::dataSets({FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36},
                                                              {u"Sele"_s, FieldType::Boolean, 0},
                                                              {u"LoginName"_s, FieldType::Text, 50},
                                                              {u"ShowName"_s, FieldType::Text, 50}},
                                                             users),
                                          FakeReplies::table({{u"UserGUID"_s, FieldType::Text, 36}}, keys)});
        }
        if (request.paramsValue(u"DataAction"_s) == u"2"_s) {
            // Missing or non-numeric counts become 0 through toInt, so nothing changes.
            const int added = request.paramsValue(u"AddCount"_s).toInt();
            const int removed = request.paramsValue(u"DelCount"_s).toInt();
            // Additions run before removals, so a key both added and deleted in one request ends
            // up removed. IDs are numbered from 1, as in AddID1 and AddID2.
            for (int i = 1; i <= added; ++i)
                chosen.insert(request.paramsValue(u"AddID"_s + QString::number(i)));
            for (int i = 1; i <= removed; ++i)
                chosen.remove(request.paramsValue(u"DelID"_s + QString::number(i)));
            return FakeReplies::result(true);
        }
        return FakeReplies::result(false);
    });
}
