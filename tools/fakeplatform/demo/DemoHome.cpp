// Demo area "home": what the client loads right after log-in: the company record, the user's
// rights, the home-page figures, the platform news, the certified vehicle types and the server date.

#include "DemoPeople.h"
#include "DemoPlatform.h"
#include "DemoVehicles.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

using FakeReplies::table;

// Builds a one-row table whose key, number, name and short name come from the DemoCompany passed
// in; the other cells are fixed sample values, and OthSourc is sent as a null string. Each row
// gives its values in the order of the field list, so a column added to one list must be added at
// the same place in the other.
RemoteDataSet companyRecord(const DemoCompany &company)
{
    return table({{u"DocEntry"_s, FieldType::Text, 36},
                  {u"DocNum"_s, FieldType::Text, 20},
                  {u"Name"_s, FieldType::Text, 100},
                  {u"LinkMan"_s, FieldType::Text, 30},
                  {u"ShortName"_s, FieldType::Text, 50},
                  {u"AreaCode"_s, FieldType::Text, 10},
                  {u"Telephone"_s, FieldType::Text, 30},
                  {u"ExtsNum"_s, FieldType::Text, 10},
                  {u"Mobile"_s, FieldType::Text, 20},
                  {u"NatinTax"_s, FieldType::Text, 30},
                  {u"LandTax"_s, FieldType::Text, 30},
                  {u"District2"_s, FieldType::Text, 50},
                  {u"District3"_s, FieldType::Text, 50},
                  {u"District4"_s, FieldType::Text, 50},
                  {u"CorpKind"_s, FieldType::Integer, 0},
                  {u"Source"_s, FieldType::Integer, 0},
                  {u"OthSourc"_s, FieldType::Text, 100}},
                 {{company.corpGUID, company.corpAccount, company.corpName, u"陈丽"_s, company.corpShortName, u"020"_s,
                   u"38801234"_s, u"801"_s, u"13802212345"_s, u"91440106MA59C7XK3R"_s, u"440106MA59C7XK3R"_s,
                   u"广东省"_s, u"广州市"_s, u"天河区"_s, 1, 2, QString()}});
}

// Every right of the program; the demo user holds them all, so that every screen can be tried.
// Rights an ordinary clerk of the demo company is refused: users, the account statement, notice
// recipients and rights settings.
bool refusedToClerk(const QString &id)
{
    // Names four of the eight ids listed in rights(). An id added there is granted to clerks
    // unless it is also named here.
    return id == u"E0CCD310-1C88-483C-8956-2285A641FB9B"_s || id == u"29BC9FE1-6C6C-4812-AC3C-F6D67A36C9DF"_s
           || id == u"DF8F3284-1DAD-4C2C-B0C4-0A5A9311B988"_s || id == u"A991E829-EEFB-4246-829F-736B72267293"_s;
}

// Gives one row per id in ids, in that order, with Enabled taken from `enabled` unless the account
// belongs to a clerk and the id is refused to clerks. When no user is found for the account,
// including with the default argument, nobody counts as a clerk and every row carries `enabled`
// unchanged.
RemoteDataSet rights(bool enabled, const QString &userAccount = QString())
{
    static const QString ids[] = {
        u"E0CCD310-1C88-483C-8956-2285A641FB9B"_s, u"D2ED6320-19DB-46DB-8468-35A945ABCD3E"_s,
        u"BCB2BCEC-C68A-4D5C-BA75-790307A8104F"_s, u"16D8C069-8363-4607-A08B-AB237CDF04F0"_s,
        u"29BC9FE1-6C6C-4812-AC3C-F6D67A36C9DF"_s, u"CC02D6ED-F062-45E3-AEB3-109EAF232575"_s,
        u"DF8F3284-1DAD-4C2C-B0C4-0A5A9311B988"_s, u"A991E829-EEFB-4246-829F-736B72267293"_s,
    };
    QList<QVariantList> rows;
    // The lookup may yield null, so the role is only read after the pointer check below.
    const DemoPeople::User *user = DemoPeople::userByAccount(userAccount);
    const bool clerk = user && user->role == DemoPeople::Role::Clerk;
    for (const QString &id : ids)
        rows.append({id, enabled && !(clerk && refusedToClerk(id))});
    return table({{u"RightID"_s, FieldType::Text, 36}, {u"Enabled"_s, FieldType::Boolean, 0}}, rows);
}

// Returns one row. The balance is derived from `today` by demoAccountBalance, and the three Car
// counts come from the catalogue at request time. The other figures are fixed, and TotalMoney is
// passed as text into a Currency column. AStartDate and AEndDate span the current calendar year,
// both at midnight: for any day of year Y they run from 1 January Y 00:00 to 31 December Y 00:00.
RemoteDataSet homeFigures(const QDate &today)
{
    return table({{u"TotalMoney"_s, FieldType::Currency, 0},
                  {u"Balance"_s, FieldType::Currency, 0},
                  {u"InputCar"_s, FieldType::Integer, 0},
                  {u"InCar"_s, FieldType::Integer, 0},
                  {u"DVSH"_s, FieldType::Integer, 0},
                  {u"TotalPri"_s, FieldType::Integer, 0},
                  {u"TotalPart"_s, FieldType::Integer, 0},
                  {u"Car1"_s, FieldType::Integer, 0},
                  {u"Car2"_s, FieldType::Integer, 0},
                  {u"Car3"_s, FieldType::Integer, 0},
                  {u"AStartDate"_s, FieldType::DateTime, 0},
                  {u"AEndDate"_s, FieldType::DateTime, 0}},
                 {{u"286450.50"_s, QVariant::fromValue(demoAccountBalance(today)), 36, 214, 1572, 4386, 1291,
                   DemoCatalogue::CountryCount(), DemoCatalogue::BrandCount(), DemoCatalogue::SaleModelCount(),
                   QDateTime(QDate(today.year(), 1, 1), QTime()), QDateTime(QDate(today.year(), 12, 31), QTime())}});
}

// Dates three notices relative to `now`, so they never age. In each row, StartDate and CreDate are
// the same moment, StartDate2 is midnight of that day, and EndDate2 is midnight some days ahead.
// The first notice, for instance, starts three days ago at 09:00 and ends 30 days from today at
// 00:00. Only the first carries AutoShowW "10".
RemoteDataSet news(const QDateTime &now)
{
    const QDate today = now.date();
    // Negative `days` reach into the past. `hour` always falls on the hour, and hour 0 gives
    // midnight.
    const auto at = [&](int days, int hour) { return QDateTime(today.addDays(days), QTime(hour, 0)); };
    return table(
        {{u"Title"_s, FieldType::Text, 100},
         {u"StartDate"_s, FieldType::DateTime, 0},
         {u"Content"_s, FieldType::Text, 4000},
         {u"AutoShowW"_s, FieldType::Text, 10},
         {u"CreDate"_s, FieldType::DateTime, 0},
         {u"StartDate2"_s, FieldType::DateTime, 0},
         {u"EndDate2"_s, FieldType::DateTime, 0}},
        {{u"平台春节期间服务安排"_s, at(-3, 9),
          u"春节期间平台照常接收询价，客服中心值班时间为每日9:00至18:00。\n请各供应商提前安排好报价人员，确保询价及时处理。"_s,
          u"10"_s, at(-3, 9), at(-3, 0), at(30, 0)},
         {u"报价录入界面更新说明"_s, at(-10, 14),
          u"报价录入界面新增品质选择提示，旧件品质报价请注明成色。\n如有疑问请联系Tollan客服。"_s, u"00"_s, at(-10, 14),
          at(-10, 0), at(20, 0)},
         {u"关于规范配件编码填写的通知"_s, at(-21, 10),
          u"为提高询价匹配准确率，请在报价时填写原厂配件编码，无法确认时请选择“编码待查”。"_s, u"00"_s, at(-21, 10),
          at(-21, 0), at(9, 0)}});
}

// A table with a single cell, holding the moment passed in.
RemoteDataSet serverDate(const QDateTime &now)
{
    return table({{u"pServerDate"_s, FieldType::DateTime, 0}}, {{now}});
}

// Four fixed rows, all valid from 1 January to 31 December of today's year at midnight. The Flag
// texts are sent as they stand.
RemoteDataSet certifiedCarTypes(const QDate &today)
{
    const QDateTime start(QDate(today.year(), 1, 1), QTime());
    const QDateTime end(QDate(today.year(), 12, 31), QTime());
    return table({{u"FBrand"_s, FieldType::Text, 50},
                  {u"CarType"_s, FieldType::Text, 100},
                  {u"Flag"_s, FieldType::Text, 2},
                  {u"FStartDate"_s, FieldType::DateTime, 0},
                  {u"FEndDate"_s, FieldType::DateTime, 0}},
                 {{u"丰田"_s, u"凯美瑞 2.0L 2018-2023"_s, u"1"_s, start, end},
                  {u"本田"_s, u"雅阁 1.5T 2018-2022"_s, u"1"_s, start, end},
                  {u"日产"_s, u"轩逸 1.6L 2019-2023"_s, u"0"_s, start, end},
                  {u"大众"_s, u"朗逸 1.5L 2018-2022"_s, u"2"_s, start, end}});
}

} // namespace

// The company is copied once here, so later changes to state->company do not reach the
// GetCompanyInfo handler. GetCompanyInfo answers only DataAction 3. GetRightsList answers whatever
// DataAction is sent. GetDataForMainUI is split between DataAction 2 and 11.
void installDemoHome(FakePlatformServer &server, const std::shared_ptr<DemoState> &state)
{
    const DemoCompany company = state->company;
    server.setHandler(FakeRoute::business(u"GetCompanyInfo"_s).where(u"DataAction"_s, u"3"_s),
                      [company](const FakeRequest &) { return FakeReplies::dataSets({companyRecord(company)}); });
    // The first set depends on the caller's account through request.userAccount. The second is the
    // same list with every right off.
    server.setHandler(FakeRoute::business(u"GetRightsList"_s), [](const FakeRequest &request) {
        // "Dataset0": the user's own settings; "Dataset1": every right, off unless granted.
        return FakeReplies::dataSets({rights(true, request.userAccount), rights(false)});
    });
    server.setHandler(FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"2"_s),
                      [](const FakeRequest &) { return FakeReplies::dataSets({homeFigures(QDate::currentDate())}); });
    server.setHandler(FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"11"_s),
                      [](const FakeRequest &) {
                          // A single reading of the clock feeds all three sets, so the news dates,
                          // the server date and the certified year range agree even when a request
                          // arrives at midnight.
                          const QDateTime now = QDateTime::currentDateTime();
                          return FakeReplies::dataSets({news(now), serverDate(now), certifiedCarTypes(now.date())});
                      });
}
