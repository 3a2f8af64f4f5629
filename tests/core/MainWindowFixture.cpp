#include "MainWindowFixture.h"

#include "core/TdmRemoteAccess.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace MainWindowTesting {

namespace {

using FakeReplies::table;

// Text columns are declared 100 wide.
RemoteField text(const QString &name)
{
    return RemoteField{name, FieldType::Text, 100};
}

// Date-time columns carry a size of 0.
RemoteField date(const QString &name)
{
    return RemoteField{name, FieldType::DateTime, 0};
}

} // namespace

// `modal` picks a dialog style, otherwise an MDI child. `log` is not owned and must outlive the
// screen, because the destructor still writes to it.
StandInScreen::StandInScreen(const QString &screenName, bool modal, QStringList *log)
    : TFrmBase(nullptr, modal ? Style::Dialog : Style::MdiChild)
    , name(screenName)
    , m_log(log)
{
    setWindowTitle(screenName);
    // Each caption becomes an action whose trigger logs "run:<screen>:<caption>", so a test can
    // see which command the window fired on which screen.
    for (const QString &caption : {u"待报价配件"_s, u"已报价配件"_s, u"刷新列表"_s, u"待处理"_s, u"待备货"_s}) {
        auto *action = new QAction(caption, this);
        connect(action, &QAction::triggered, this,
                [this, caption] { m_log->append(u"run:"_s + name + u':' + caption); });
    }
    // The edits carry the object names the window looks up, and each starts as "(layout)" so a
    // test can tell an untouched box from a filled one.
    for (const QString &box :
         {u"edtDocNum"_s, u"edtName"_s, u"edtLinkMan"_s, u"edtShortName"_s, u"edtAreaCode"_s, u"edtTelephone"_s,
          u"edtExtsNum"_s, u"edtMobile"_s, u"edtNatinTax"_s, u"edtLandTax"_s, u"edtDistrict2"_s, u"edtDistrict3"_s,
          u"edtDistrict4"_s, u"edtCorpKind"_s, u"edtSource"_s}) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(box);
        edit->setText(u"(layout)"_s);
    }
    m_log->append(u"made:"_s + name);
}

StandInScreen::~StandInScreen()
{
    m_log->append(u"freed:"_s + name);
}

// The show is logged before the base class handles it, so "shown:" precedes anything
// `TFrmBase::showEvent` logs.
void StandInScreen::showEvent(QShowEvent *event)
{
    m_log->append(u"shown:"_s + name);
    TFrmBase::showEvent(event);
}

// The global `dmApplicationDatabase` must point at the fixture's database before any screen is
// made. The default replies give no own rights, one company row, totals "5" and "2", and no news.
void MainWindowTest::SetUp()
{
    GatewayTest::SetUp();
    database = std::make_unique<TdmApplicationDatabase>();
    dmApplicationDatabase = database.get();
    Messaging::setClient(&facade);
    registerStandIns();
    serveRights({});
    serveCompany({u"GS000123"_s, u"广州市恒通汽车配件有限公司"_s, u"王强"_s, u"恒通汽配"_s, u"020"_s, u"83456789"_s,
                  u"801"_s, u"13800138000"_s, u"440101123456789"_s, u"440101987654321"_s, u"广东省"_s, u"广州市"_s,
                  u"越秀区"_s, 1, 3, u"展会"_s});
    serveValues(u"5"_s, u"2"_s);
    serveNews({}, QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
}

// The window goes first, while the database and the registry's factories still exist. The registry
// is cleared because its entries capture this fixture.
void MainWindowTest::TearDown()
{
    delete window.data();
    FrmMain = nullptr;
    FormRegistry::clear();
    dmApplicationDatabase = nullptr;
    database.reset();
    QApplication::restoreOverrideCursor();
    GatewayTest::TearDown();
}

// The prepare hook logs the request. For example, `TableAction` 2 with page 1 on screen X gives
// "prepare:X:2:1".
void MainWindowTest::registerStandIns()
{
    for (const QString &name : workScreenNames() + modalScreenNames()) {
        // A screen counts as modal when its name is in the modal list.
        const bool modal = modalScreenNames().contains(name);
        FormRegistry::add(
            name, FormRegistry::Entry{
                      [this, name, modal]() -> QWidget * { return new StandInScreen(name, modal, &log); },
                      [this, name](QWidget *, const FormRequest &request) {
                          log.append(u"prepare:%1:%2:%3"_s.arg(name).arg(int(request.TableAction)).arg(request.Page));
                      },
                      {},
                      {},
                      {}});
    }
}

// Each (id, enabled) pair becomes one row. The same table fills both data sets of the
// `GetRightsList` reply.
void MainWindowTest::serveRights(const QList<std::pair<QString, bool>> &own)
{
    QList<QVariantList> rows;
    for (const auto &[id, enabled] : own)
        rows.append({id, enabled});
    const RemoteDataSet granted = table({text(u"RightID"_s), RemoteField{u"Enabled"_s, FieldType::Boolean, 0}}, rows);
    server.setHandler(FakeRoute::business(u"GetRightsList"_s), [granted](const FakeRequest &) {
        return FakeReplies::dataSets({granted, granted});
    });
}

// `values` must follow the column order: thirteen texts, the integers `CorpKind` and `Source`,
// then `OthSourc`, which makes sixteen values as in `SetUp`.
void MainWindowTest::serveCompany(const QVariantList &values)
{
    QList<RemoteField> fields;
    for (const QString &name :
         {u"DocNum"_s, u"Name"_s, u"LinkMan"_s, u"ShortName"_s, u"AreaCode"_s, u"Telephone"_s, u"ExtsNum"_s,
          u"Mobile"_s, u"NatinTax"_s, u"LandTax"_s, u"District2"_s, u"District3"_s, u"District4"_s})
        fields.append(text(name));
    fields.append(RemoteField{u"CorpKind"_s, FieldType::Integer, 0});
    fields.append(RemoteField{u"Source"_s, FieldType::Integer, 0});
    fields.append(text(u"OthSourc"_s));
    const RemoteDataSet company = table(fields, {values});
    server.setHandler(FakeRoute::business(u"GetCompanyInfo"_s),
                      [company](const FakeRequest &) { return FakeReplies::dataSets({company}); });
}

// Only requests with `DataAction` "2" get this single row. `totalPri` and `totalPart` are text
// columns.
void MainWindowTest::serveValues(const QString &totalPri, const QString &totalPart)
{
    const RemoteDataSet values =
        table({RemoteField{u"TotalMoney"_s, FieldType::Float, 0}, RemoteField{u"Balance"_s, FieldType::Currency, 0},
               RemoteField{u"InputCar"_s, FieldType::Integer, 0}, RemoteField{u"InCar"_s, FieldType::Integer, 0},
               RemoteField{u"DVSH"_s, FieldType::Integer, 0}, text(u"TotalPri"_s), text(u"TotalPart"_s),
               RemoteField{u"Car1"_s, FieldType::Integer, 0}, RemoteField{u"Car2"_s, FieldType::Integer, 0},
               RemoteField{u"Car3"_s, FieldType::Integer, 0}, date(u"AStartDate"_s), date(u"AEndDate"_s)},
              {{12345.5, u"678.9"_s, 12, 34, 56, totalPri, totalPart, 21, 98, 43210,
                QDateTime(QDate(2025, 7, 1), QTime(0, 0)), QDateTime(QDate(2026, 6, 30), QTime(0, 0))}});
    server.setHandler(FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"2"_s),
                      [values](const FakeRequest &) { return FakeReplies::dataSets({values}); });
}

// `DataAction` "11" answers with three data sets: news, the server date and the car types.
void MainWindowTest::serveNews(const QList<NewsRow> &rows, const QDateTime &serverDate, int carTypes)
{
    QList<QVariantList> newsRows;
    for (const NewsRow &row : rows)
        newsRows.append(
            {row.title, row.startDate, row.content, row.autoShowW, row.creDate, row.startDate2, row.endDate2});
    const RemoteDataSet news =
        table({text(u"Title"_s), date(u"StartDate"_s), RemoteField{u"Content"_s, FieldType::Text, 0},
               text(u"AutoShowW"_s), date(u"CreDate"_s), date(u"StartDate2"_s), date(u"EndDate2"_s)},
              newsRows);
    const RemoteDataSet dates = table({date(u"pServerDate"_s)}, {{serverDate}});
    QList<QVariantList> typeRows;
    const QStringList brands{u"大众"_s, u"丰田"_s, u"本田"_s, u"日产"_s};
    // Brands cycle through the four. For example, i = 2 gives the third brand, name "车型3", flag
    // "3" and a start date of 2025-01-03.
    for (int i = 0; i < carTypes; ++i)
        typeRows.append({brands.at(i % brands.size()), u"车型%1"_s.arg(i + 1), QString::number(i % 3 + 1),
                         QDateTime(QDate(2025, 1, 1 + i), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(0, 0))});
    const RemoteDataSet types = table(
        {text(u"FBrand"_s), text(u"CarType"_s), text(u"Flag"_s), date(u"FStartDate"_s), date(u"FEndDate"_s)}, typeRows);
    server.setHandler(FakeRoute::business(u"GetDataForMainUI"_s).where(u"DataAction"_s, u"11"_s),
                      [news, dates, types](const FakeRequest &) {
                          return FakeReplies::dataSets({news, dates, types});
                      });
}

// Each load is asserted, and a failing `ASSERT_TRUE` returns from this helper at once.
void MainWindowTest::loadReferenceTables()
{
    ASSERT_TRUE(database->GetCompany());
    ASSERT_TRUE(database->GetCurrentUserRights());
    ASSERT_TRUE(database->GetMainUIValues());
    ASSERT_TRUE(database->GetMainUINews());
}

// Logs in only when the gateway reports no user yet. Requests are cleared after the tables load,
// so a test sees only what the window itself asks for. `FrmMain` is set before `show` so code
// reached from showing can find it.
TFrmMain *MainWindowTest::openWindow()
{
    if (!gateway->UserLogin())
        logIn();
    loadReferenceTables();
    server.clearRequests();
    window = new TFrmMain;
    FrmMain = window;
    // Tests run the timers' slots themselves; the real timers must not fire in between.
    window->tmrDelayStartup->setInterval(std::chrono::hours(1));
    window->tmrNotice->setInterval(std::chrono::hours(1));
    window->show();
    return window;
}

// A copy of the fixture user with only `user` and `userName` changed.
FakeUser MainWindowTest::administrator() const
{
    FakeUser admin = user;
    admin.user = u"Quelp"_s;
    admin.userName = u"quelp"_s;
    return admin;
}

} // namespace MainWindowTesting
