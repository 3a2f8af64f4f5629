#pragma once
// The demo company served by varno-demo-server: a small, consistent world a new user can log in
// to and work through.
//
// The data is split by area, one file each (DemoAccounts.cpp, ...). An area registers the users
// and handlers it needs on the server; DemoPlatform.cpp lists the areas. To serve a new business
// name, add a handler in the file of its area (or a new area file plus one line in the list).
// Handlers run on the server's thread, one call at a time, so they share DemoState unlocked.

#include "FakePictures.h"
#include "FakePlatformServer.h"
#include "FakeTables.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// The demo company's identity, fixed so that screens and documents show the same names.
struct DemoCompany
{
    QString corpAccount; // the 10-character company account typed at log-in
    QString corpGUID;
    QString corpName;
    QString corpShortName;
};

struct DemoLogin
{
    QString corpAccount;
    QString user;
    QString password;
};

// A part line the distribution area handed to a quoting person: what the person's quotation
// workbench shows of it.
struct DemoAssignedLine
{
    QString userAccount; // who quotes it
    QString enquiryId, docNum, carId, vin, carName, buyerCorp, buyerUser, billType;
    int carOrigin = 0;
    QString partLine, partName, platformNo, customerNo, description, wish;
    int quantity = 1;
    QList<std::pair<QString, QString>> configuration;
};

// An enquiry of the demo as other areas speak of it (its vehicle, its buyer).
struct DemoEnquiryRecord
{
    QString id, docNum, vin, carId, carName, buyerCorp;
    int carOrigin = 0;
};

// A price a quoting person gave a line, as the distribution area shows it once the line is quoted.
struct DemoQuotedPrice
{
    QString partNo;
    Currency inPrice, discount, price, outPrice;
    QString quality, qualityNote, remark, by;
    int ordered = 0, orderDays = 0;
    QDateTime ended;
};

// An enquiry the distribution area hands to the solutions area ("需要解决方案").
struct DemoSolutionRequest
{
    QString id, docNum, custName, custCorp, linkman, phone, carName, carId, vin;
    int carOrigin = 0;
    struct Line
    {
        QString id, partName, customerNo, remark;
        int serialNo = 0;
    };
    QList<Line> lines;
};

// A log-in user of the demo company as the lists of users name it.
struct DemoCompanyUser
{
    QString key, account, showName;
};

// In-memory state shared by the areas' handlers (grows as areas are added).
struct DemoState
{
    // Set by the user administration: the company's log-in users as they are now, added and
    // deleted ones included.
    std::function<QList<DemoCompanyUser>()> companyUsers;
    DemoCompany company;
    // The company's records, shared by the areas; "UpdateData" applies its deltas to them.
    std::shared_ptr<FakeTables> tables = std::make_shared<FakeTables>();
    // Pictures of enquiries, part lines and purchase documents, with their files.
    std::shared_ptr<FakePictures> pictures = std::make_shared<FakePictures>();
    // Set by the quotation area: puts a distributed line into the person's workbench.
    std::function<void(const DemoAssignedLine &line)> assignLine;
    // Set by the distribution area: a line's quoting ended (quoted true, else it cannot be quoted).
    std::function<void(const QString &partLine, bool quoted, const QString &reason,
                       const QList<DemoQuotedPrice> &prices)>
        quoteEnded;
    // Set by the solutions area: an enquiry that needs a solution joins its list.
    std::function<void(const DemoSolutionRequest &request)> solutionAsked;
    // The enquiries of the quotation and distribution areas, listed as they are installed.
    QList<DemoEnquiryRecord> enquiries;
    // The configuration the buyers chose for part lines ("Name", "Value" pairs), by part line key.
    QHash<QString, QList<std::pair<QString, QString>>> lineConfigurations;
    // The buyer's company of each part line of those enquiries, by part line key.
    QHash<QString, QString> lineBuyers;
    // The custom vehicle types saved through the model selection: their names, by key.
    QHash<QString, QString> customTypeNames;
};

namespace DemoPlatform {

// The account a person types to try the demo.
DemoLogin demoLogin();
DemoCompany demoCompany();

// How long a demo session may stay unused before the server forgets it.
inline constexpr std::chrono::milliseconds SessionIdleLimit = std::chrono::minutes(30);

// Installs every area on the server (before or after it started). It also turns on the
// session check: calls need a key from a log-in.
void install(FakePlatformServer &server);

// The files the demo's update server serves at "/update/GS/Update.inf" (signed with the demo key)
// and "/update/status/Service.inf".
QByteArray updateManifest();
// The private half of the demo's update-signing key, published on purpose: it signs the demo's
// manifests, and a client built with the default key accepts what it signs.
QByteArray updateSigningSeed();
QByteArray serviceStatus();

} // namespace DemoPlatform

// One area of the demo data.
struct DemoArea
{
    const char *name;
    void (*install)(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
};

// Areas (each defined in its own file).
void installDemoAccounts(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoUpdate(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoHome(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoCompanyBank(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoCompanyDepartments(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoCompanyAddresses(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoCompanyProfile(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoCompanyBusiness(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoCompanyAccount(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoQuotation(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoUsers(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoPartConfig(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoUserAdmin(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoRegistration(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoCatalogue(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoVehicles(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoPictures(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoPurchase(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);

// The balance of the demo company's account with the platform today: what "我的账目" ends with
// and the home page shows.
Currency demoAccountBalance(const QDate &today);

// Adds a picture drawn at start (a small and a large JPEG) to a document; hue picks its colours.
void seedDemoPicture(FakePictures &pictures, const QString &docId, const QString &group, const QString &name,
                     const QString &remark, int corpKind, const QString &corpId, int hue);
void installDemoChat(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoVehicleDetails(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoPartLogs(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoSolutions(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
void installDemoDistribution(FakePlatformServer &server, const std::shared_ptr<DemoState> &state);
