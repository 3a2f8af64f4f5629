// The demo company agrees with itself: what one screen shows of a person, an enquiry's vehicle, a
// notice or a count, another screen shows the same way. Everything is read through the replies
// the demo serves, as the client reads them.

#include "DemoPeople.h"
#include "DemoPlatform.h"
#include "DemoVehicles.h"
#include "RawHttpClient.h"
#include "support/FakeServerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Fixture for every test below: each test starts with the demo installed on the fake server and a
// session key from the demo log-in. It also provides helpers that read tables out of replies the
// way the client does, and that gather every enquiry vehicle the demo lists.
class DemoConsistency : public FakeServerFixture
{
protected:
    void SetUp() override
    {
        // The base fixture's set-up runs first; the demo install and the log-in below both go
        // through server().
        FakeServerFixture::SetUp();
        DemoPlatform::install(server());
        const DemoLogin demo = DemoPlatform::demoLogin();
        const CallAnswer answer = login(server(), demo.corpAccount, demo.user, demo.password);
        // A fatal failure inside SetUp makes googletest skip the test body, so no test ever runs
        // with a failed log-in.
        ASSERT_TRUE(answer.ok);
        // read() sends this key with every call. Tests that log in as someone else overwrite it,
        // and their later reads then run as that user.
        key = answer.value.value(u"SessionKey").asText();
        ASSERT_FALSE(key.isEmpty());
    }

    // "Dataset<n>" of a read that must succeed.
    RemoteDataSet read(const QString &business, const QStringList &lines, int dataset = 0)
    {
        // Failures are recorded with EXPECT rather than ASSERT, so a failed call still lets the
        // method go on. It returns whatever replyTable makes of the reply, and the caller's row
        // checks then report the gap.
        const CallAnswer answer = getData(server(), business, lines, key);
        EXPECT_TRUE(answer.ok) << business.toStdString();
        EXPECT_TRUE(answer.value.value(u"Result").toBool())
            << business.toStdString() << " " << lines.join(u' ').toStdString();
        // The dataset index picks the table by name: 0 gives "Dataset0", 2 gives "Dataset2", which
        // the distribution detail uses for its assignment rows.
        return replyTable(answer.value, QString(u"Dataset"_s + QString::number(dataset)));
    }

    static QString text(const RemoteDataSet &data, qsizetype row, QStringView field)
    {
        // A field the table lacks gives column -1. The value is then an empty string rather than a
        // read at a bad column, so an absent column and an empty value look the same to callers.
        const int column = data.fieldIndex(field);
        return column < 0 ? QString() : data.value(row, column).asText();
    }

    // An enquiry's vehicle as a list shows it.
    struct Vehicle
    {
        // where names the list a row came from, and is used for the trace and for the per-list
        // checks. buyer holds the row's CorpID.
        QString where, docNum, vin, carId, origin, carName, buyer;
    };

    // The car-name and origin columns differ between lists, so callers name them; the distribution
    // lists pass CarTypeName. An empty or missing origin becomes "0", which the catalogue test
    // treats as a catalogue vehicle.
    void collect(QList<Vehicle> &into, const QString &where, const RemoteDataSet &rows,
                 QStringView carName = u"CarName", QStringView origin = u"CarType")
    {
        // Each row of the table gives one Vehicle, appended in reply order.
        for (qsizetype r = 0; r < rows.rowCount(); ++r)
            into << Vehicle{where,
                            text(rows, r, u"DocNum"),
                            text(rows, r, u"VIN"),
                            text(rows, r, u"CarID"),
                            text(rows, r, origin).isEmpty() ? u"0"_s : text(rows, r, origin),
                            text(rows, r, carName),
                            text(rows, r, u"CorpID")};
    }

    // Every enquiry, purchase line and solution enquiry the demo lists, with its vehicle.
    QList<Vehicle> allVehicles()
    {
        // Vehicles are appended list by list, in the order of the reads below, and each is tagged
        // with its list's name.
        QList<Vehicle> found;
        // The dated lists are read over a window from five years back to two days past today.
        const QString from = QDate::currentDate().addYears(-5).toString(u"yyyy-MM-dd"_s);
        const QString to = QDate::currentDate().addDays(2).toString(u"yyyy-MM-dd"_s);
        collect(found, u"pending lines"_s,
                read(u"GetEnquiryInputPriceSP"_s, {u"DataAction=2"_s, u"ResultDataset=1"_s}));
        // The quoting-person picker gives each person's DocEntry. Quoted history is read once per
        // person through EnqMan, so the history of every picker person is covered.
        const RemoteDataSet staff = read(u"GetEnquiryInputPriceSP"_s, {u"DataAction=10"_s, u"ResultDataset=1"_s});
        for (qsizetype r = 0; r < staff.rowCount(); ++r)
            collect(
                found, u"quoted history"_s,
                read(u"GetEnquiryInputPriceSP"_s, {u"DataAction=5"_s, u"FromDate="_s + from, u"ToDate="_s + to,
                                                   u"EnqMan="_s + text(staff, r, u"DocEntry"), u"ResultDataset=1"_s}));
        // The open distribution list is read once for each of these three states, each read with
        // CarTypeName as its car-name column.
        for (const QString &state :
             {u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6"_s, u"A952486D-BE5E-4003-AD8C-8D722EE73DD4"_s,
              u"FDA1D8C3-FA47-464B-9F74-DA0418987556"_s})
            collect(found, u"distribution"_s,
                    read(u"GetEnquiryDistributionSP"_s,
                         {u"DataAction=1"_s, u"DocKind=0"_s, u"DstbStat="_s + state, u"ResultDataset=1"_s}),
                    u"CarTypeName");
        // DocKind=1 selects the finished enquiries, bounded by the same date window.
        collect(found, u"finished enquiries"_s,
                read(u"GetEnquiryDistributionSP"_s, {u"DataAction=1"_s, u"DocKind=1"_s, u"FromDate="_s + from,
                                                     u"ToDate="_s + to, u"ResultDataset=1"_s}),
                u"CarTypeName");
        // The purchase lines are read for each Spstatus2 value from 0 to 5, six reads in all.
        for (int status = 0; status <= 5; ++status)
            collect(found, u"purchase lines"_s,
                    read(u"GetPurchaseKCPriceSP"_s, {u"DataAction=1"_s, u"Spstatus2="_s + QString::number(status),
                                                     u"DtpF="_s + from, u"DtpE="_s + to, u"ResultDataset=1"_s}));
        const RemoteDataSet solutions = read(u"GetEnquirySolutionSP"_s, {u"DataAction=1"_s, u"ResultDataset=1"_s});
        // Each solution in the list is opened by its DocEntry to get its vehicle rows.
        for (qsizetype r = 0; r < solutions.rowCount(); ++r) {
            QList<Vehicle> one;
            collect(one, u"solution enquiry"_s,
                    read(u"GetEnquirySolutionSP"_s,
                         {u"DataAction=2"_s, u"DocEntry="_s + text(solutions, r, u"DocEntry"), u"ResultDataset=1"_s}));
            // A detail row's car name is replaced by the list row's CarTypeName, so the name
            // checks compare against what the solutions list shows.
            for (Vehicle &v : one)
                v.carName = text(solutions, r, u"CarTypeName");
            found += one;
        }
        return found;
    }

    // Session key of the current log-in; set in SetUp and replaced by tests that log in as other
    // users.
    QString key;
};

// Users, staff and the quoting-person picker must describe the same people, and lines left waiting
// for someone must show on that person's workbench. Each picker person must also be able to take
// one open line.
TEST_F(DemoConsistency, UsersStaffAndThePickerAreTheSamePeople)
{
    const RemoteDataSet users = read(u"GetUserInfoKH"_s, {u"DataAction=3"_s, u"ResultDataset=1"_s});
    const RemoteDataSet staff =
        read(u"GetCompanyStaffKH"_s, {u"DataAction=4"_s, u"SelKind=1"_s, u"SearchText="_s, u"ResultDataset=1"_s});
    // More than two rows each, so the comparisons cover several people and not just the
    // administrator.
    ASSERT_GT(users.rowCount(), 2);
    ASSERT_GT(staff.rowCount(), 2);
    // Staff DocEntry to row index. A duplicate key would keep its last row.
    QHash<QString, qsizetype> staffRow;
    for (qsizetype r = 0; r < staff.rowCount(); ++r)
        staffRow.insert(text(staff, r, u"DocEntry"), r);

    // Both maps are keyed by user DocEntry. They are filled here and used later by the
    // rights-screen and picker checks.
    QHash<QString, QString> shownByKey;
    QHash<QString, QString> accountByKey;
    for (qsizetype r = 0; r < users.rowCount(); ++r) {
        const QString account = text(users, r, u"Name");
        SCOPED_TRACE(account.toStdString());
        shownByKey.insert(text(users, r, u"DocEntry"), text(users, r, u"ShowName"));
        accountByKey.insert(text(users, r, u"DocEntry"), account);
        const QString staffKey = text(users, r, u"StaffID");
        // A user without a StaffID is accepted only for the administrator account; every other
        // user must link to a staff row.
        if (staffKey.isEmpty()) {
            EXPECT_EQ(account, u"quelp"_s) << "only the built-in administrator has no staff record";
            continue;
        }
        // ASSERT stops the test at the first user linked to a staff key the staff list lacks,
        // before staffRow[] is read with it.
        ASSERT_TRUE(staffRow.contains(staffKey)) << "linked to a staff record the staff list lacks";
        // The person shown is the person of the staff record.
        EXPECT_EQ(text(users, r, u"StaffName"), text(staff, staffRow[staffKey], u"Name"));
        EXPECT_EQ(text(users, r, u"ShowName"), text(staff, staffRow[staffKey], u"Name"));
        // Every enabled user logs in, and the log-in names the same person.
        const CallAnswer answer = login(server(), DemoPlatform::demoLogin().corpAccount, account,
                                        account == u"quelp"_s ? u"admin123"_s : u"demo123"_s);
        ASSERT_TRUE(answer.ok);
        EXPECT_TRUE(answer.value.value(u"Result").toBool());
        // The key the log-in returns is the users list's DocEntry, so the log-in and the lists
        // share one key space.
        EXPECT_EQ(answer.value.value(u"UserGUID").asText(), text(users, r, u"DocEntry"));
        EXPECT_EQ(answer.value.value(u"UserShowName").asText(), text(users, r, u"ShowName"));
    }

    // The rights screen lists the users with their staff records.
    const RemoteDataSet rightsUsers = read(u"GetRightSP"_s, {u"DataAction=3"_s, u"ResultDataset=1"_s});
    // The rights screen must list exactly as many users as the users list.
    ASSERT_EQ(rightsUsers.rowCount(), users.rowCount());
    for (qsizetype r = 0; r < rightsUsers.rowCount(); ++r) {
        const QString userKey = text(rightsUsers, r, u"DocEntry");
        // On the rights screen the showname column carries the account name, so it is compared
        // with accountByKey and not with the show name.
        EXPECT_EQ(text(rightsUsers, r, u"showname"), accountByKey.value(userKey));
        // StaffName is compared only where the rights row has one; the administrator has no staff
        // record.
        if (!text(rightsUsers, r, u"StaffName").isEmpty()) {
            EXPECT_EQ(text(rightsUsers, r, u"StaffName"), shownByKey.value(userKey));
        }
    }

    // The quoting-person picker lists users, by their accounts and names, and each of them can be
    // given a line to quote.
    const RemoteDataSet picker = read(u"GetEnquiryInputPriceSP"_s, {u"DataAction=10"_s, u"ResultDataset=1"_s});
    // The picker must offer more than one person.
    ASSERT_GT(picker.rowCount(), 1);
    QSet<QString> pickerNames;
    for (qsizetype r = 0; r < picker.rowCount(); ++r) {
        const QString userKey = text(picker, r, u"DocEntry");
        SCOPED_TRACE(text(picker, r, u"Name").toStdString());
        // Every picker entry must be a known user, and its Name and ShowName must match that
        // user's account and show name.
        ASSERT_TRUE(accountByKey.contains(userKey));
        EXPECT_EQ(text(picker, r, u"Name"), accountByKey.value(userKey));
        EXPECT_EQ(text(picker, r, u"ShowName"), shownByKey.value(userKey));
        // The picker's show names are kept to check that seeded assignments name picker people.
        pickerNames.insert(text(picker, r, u"ShowName"));
    }
    // A line the distribution shows as waiting for somebody is in that person's workbench.
    QHash<QString, QSet<QString>> waiting; // show name -> part lines
    // Only two of the three distribution states are scanned for waiting lines.
    for (const QString &state :
         {u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6"_s, u"FDA1D8C3-FA47-464B-9F74-DA0418987556"_s}) {
        const RemoteDataSet enquiries =
            read(u"GetEnquiryDistributionSP"_s,
                 {u"DataAction=1"_s, u"DocKind=0"_s, u"DstbStat="_s + state, u"ResultDataset=1"_s});
        for (qsizetype r = 0; r < enquiries.rowCount(); ++r) {
            const QStringList lines{u"DataAction=2"_s, u"DocEntry="_s + text(enquiries, r, u"DocEntry"),
                                    u"ResultDataset=1"_s};
            // One detail request serves the part lines in Dataset0 and their assignments in
            // Dataset2. It is read twice to take both tables.
            const RemoteDataSet parts = read(u"GetEnquiryDistributionSP"_s, lines);
            const RemoteDataSet assigned = read(u"GetEnquiryDistributionSP"_s, lines, 2);
            QHash<QString, QStringList> last; // part line -> name and status of its newest assignment
            // QHash::insert replaces, so for a part with several assignment rows the one latest in
            // the reply is kept.
            for (qsizetype a = 0; a < assigned.rowCount(); ++a)
                last.insert(text(assigned, a, u"DocEntry"),
                            {text(assigned, a, u"EnqManName"), text(assigned, a, u"Status")});
            for (qsizetype p = 0; p < parts.rowCount(); ++p) {
                const QString part = text(parts, p, u"DocEntry");
                const QStringList who = last.value(part);
                // A part with no assignment gets an empty list from value(), and the size check
                // skips it. A part counts as waiting only when its kept assignment has this status
                // and the part has this InqStats value.
                if (who.size() == 2 && who[1] == u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6"_s
                    && text(parts, p, u"InqStats") == u"7D3B1C44-2E8A-4F0B-9A61-0C5E8D2F7B19"_s)
                    waiting[who[0]].insert(part);
            }
        }
    }
    // At least one waiting line must be found, or the workbench checks below would check nothing.
    ASSERT_FALSE(waiting.isEmpty());
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QString account;
        // The person's account is found by show name in the picker. If two rows share a show name,
        // the last one wins.
        for (qsizetype r = 0; r < picker.rowCount(); ++r) {
            if (text(picker, r, u"ShowName") == it.key())
                account = text(picker, r, u"Name");
        }
        // The log-in is in that person's own name with a separate session key, so the workbench
        // read is that person's.
        const CallAnswer as = login(server(), DemoPlatform::demoLogin().corpAccount, account, u"demo123"_s);
        ASSERT_TRUE(as.value.value(u"Result").toBool());
        // getData is called directly with that person's key, because read() always sends the
        // fixture's key.
        const CallAnswer pending =
            getData(server(), u"GetEnquiryInputPriceSP"_s, {u"DataAction=2"_s, u"ResultDataset=1"_s},
                    as.value.value(u"SessionKey").asText());
        const RemoteDataSet workbench = replyTable(pending.value, u"Dataset0");
        QSet<QString> mine;
        // The workbench's DocEntry values are part-line keys, the same keys the distribution
        // detail gives.
        for (qsizetype r = 0; r < workbench.rowCount(); ++r)
            mine.insert(text(workbench, r, u"DocEntry"));
        for (const QString &part : it.value())
            EXPECT_TRUE(mine.contains(part)) << part.toStdString();
    }

    // The open distribution list again, now used to give lines out.
    const RemoteDataSet open =
        read(u"GetEnquiryDistributionSP"_s, {u"DataAction=1"_s, u"DocKind=0"_s,
                                             u"DstbStat=69CCD9AE-0AD5-484B-A3A5-D203162EB9D6"_s, u"ResultDataset=1"_s});
    // Counts the lines handed out. It also serves as the picker row index, so the first line goes
    // to picker row 0, the next to row 1, and so on.
    int distributed = 0;
    // The loop stops once every picker person has been given one line.
    for (qsizetype r = 0; r < open.rowCount() && distributed < picker.rowCount(); ++r) {
        const QString enquiry = text(open, r, u"DocEntry");
        const RemoteDataSet lines =
            read(u"GetEnquiryDistributionSP"_s, {u"DataAction=2"_s, u"DocEntry="_s + enquiry, u"ResultDataset=1"_s});
        // Who the seeded distribution names is somebody of the picker.
        const RemoteDataSet assigned =
            read(u"GetEnquiryDistributionSP"_s, {u"DataAction=2"_s, u"DocEntry="_s + enquiry, u"ResultDataset=1"_s}, 2);
        // Every person the seeded assignments name must be one of the picker's show names.
        for (qsizetype a = 0; a < assigned.rowCount(); ++a)
            EXPECT_TRUE(pickerNames.contains(text(assigned, a, u"EnqManName")))
                << text(assigned, a, u"EnqManName").toStdString();
        for (qsizetype l = 0; l < lines.rowCount() && distributed < picker.rowCount(); ++l) {
            // Only lines in the open state with PartType "0" are handed out; all others are
            // skipped.
            if (text(lines, l, u"DstbStat") != u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6"_s
                || text(lines, l, u"PartType") != u"0"_s)
                continue;
            // DataAction=4 gives one line (PartCount=1, PartID1) of the enquiry to the chosen
            // person. Any row in the reply table is counted as a refusal, so the table must come
            // back empty.
            const RemoteDataSet refused = read(u"GetEnquiryDistributionSP"_s,
                                               {u"DataAction=4"_s, u"DocEntry="_s + enquiry,
                                                u"EnqMan="_s + text(picker, distributed, u"DocEntry"), u"PartCount=1"_s,
                                                u"PartID1="_s + text(lines, l, u"DocEntry"), u"ResultDataset=1"_s});
            EXPECT_EQ(refused.rowCount(), 0);
            ++distributed;
        }
    }
    // There must be enough eligible lines for everyone; with four picker rows, for example, four
    // lines must have been handed out.
    EXPECT_EQ(distributed, picker.rowCount());
}

// Every vehicle on every enquiry list must have a VIN whose check digit holds and that decodes to
// at least three entries. Catalogue vehicles must match the catalogue's types; buyer-described
// vehicles must have their own description served.
TEST_F(DemoConsistency, EveryEnquiryVehicleIsOneTheCatalogueKnows)
{
    const QList<Vehicle> vehicles = allVehicles();
    // More than forty vehicles across all lists, so every list contributes real rows.
    ASSERT_GT(vehicles.size(), 40);
    // Records which lists produced vehicles; it is checked after the loop.
    QSet<QString> kinds;
    for (const Vehicle &v : vehicles) {
        SCOPED_TRACE(QString(v.where + u' ' + v.docNum + u' ' + v.vin).toStdString());
        kinds.insert(v.where);
        // A real VIN of a make the catalogue has: the check digit holds and it decodes to types.
        ASSERT_EQ(v.vin.size(), 17);
        EXPECT_EQ(DemoVin::CheckDigit(v.vin), v.vin.at(8));
        const QStringList decoded = DemoVin::Decode(v.vin);
        // Decode must give at least three entries, since the type search below leaves out the last
        // two. With five entries, for example, carId is looked for among the first three.
        ASSERT_GE(decoded.size(), 3) << decoded.join(u',').toStdString();
        // An origin of "0", including the default for an empty or missing origin, means a
        // catalogue type. Any other origin is looked up as the buyer's own description
        // (CarTpOrg=1).
        if (v.origin == u"0"_s) {
            // A catalogue type the VIN decodes to, named by its model.
            EXPECT_TRUE(decoded.mid(0, decoded.size() - 2).contains(v.carId)) << v.carId.toStdString();
            // The type the VIN lookup gives in row 0 is passed on as LiYangID to the type read
            // below.
            const QString history = text(
                read(u"GetCarTypePT"_s, {u"DataAction=8"_s, u"VIN="_s + v.vin, u"ResultDataset=1"_s}), 0, u"CarTypeID");
            // getData is called directly because both Dataset0 (types) and Dataset1 (equipment)
            // are needed from the same reply.
            const CallAnswer answer = getData(server(), u"GetCarTypePT"_s,
                                              {u"DataAction=6"_s, u"CarTypeID="_s + v.carId, u"LiYangID="_s + history,
                                               u"CarTpOrg=0"_s, u"ResultDataset=1"_s},
                                              key);
            const RemoteDataSet types = replyTable(answer.value, u"Dataset0");
            ASSERT_GE(types.rowCount(), 1);
            // The vehicle panel shows the first type: the enquiry's own.
            EXPECT_EQ(text(types, 0, u"DocEntry"), v.carId);
            const RemoteDataSet equipment = replyTable(answer.value, u"Dataset1");
            bool equipped = false;
            // The type's own key must appear among the equipment rows' DocEntry values.
            for (qsizetype r = 0; r < equipment.rowCount(); ++r)
                equipped = equipped || text(equipment, r, u"DocEntry") == v.carId;
            EXPECT_TRUE(equipped) << "the type's equipment rows come with it";
            // The list's car name must contain the first served type's CarType text; it need not
            // be equal to it.
            EXPECT_TRUE(v.carName.contains(text(types, 0, u"CarType"))) << v.carName.toStdString();
        } else {
            const RemoteDataSet custom =
                read(u"GetCarTypePT"_s, {u"DataAction=6"_s, u"CarTypeID="_s + v.carId, u"LiYangID="_s, u"CarTpOrg=1"_s,
                                         u"ResultDataset=1"_s});
            // A buyer-described vehicle must be served as exactly one row.
            ASSERT_EQ(custom.rowCount(), 1) << "the buyer's own description is served";
            EXPECT_TRUE(v.carName.contains(text(custom, 0, u"CarType")));
        }
    }
    // All six lists must have produced at least one vehicle, so no source is silently empty.
    for (const QString &where : {u"pending lines"_s, u"quoted history"_s, u"distribution"_s, u"finished enquiries"_s,
                                 u"purchase lines"_s, u"solution enquiry"_s})
        EXPECT_TRUE(kinds.contains(where)) << where.toStdString();
}

// Every toast and notice of two demo users must name an enquiry number that some enquiry list
// shows.
TEST_F(DemoConsistency, NoticesNameEnquiriesThatExist)
{
    QSet<QString> docNums;
    // The set of every enquiry number seen on any list, whatever the list.
    for (const Vehicle &v : allVehicles())
        docNums.insert(v.docNum);
    // Matches "XJ", eight digits, a dash and four digits anywhere in the text, for example
    // XJ12345678-0001.
    const QRegularExpression enquiryNumber(u"XJ\\d{8}-\\d{4}"_s);
    for (const QString &account : {u"chenli"_s, u"wangfang"_s}) {
        SCOPED_TRACE(account.toStdString());
        const CallAnswer answer = login(server(), DemoPlatform::demoLogin().corpAccount, account, u"demo123"_s);
        // The fixture's key is replaced, so the reads below run as the user just logged in.
        key = answer.value.value(u"SessionKey").asText();
        const QString me = answer.value.value(u"UserGUID").asText();
        QStringList contents;
        // DataAction=3 gives the toasts addressed to MyUserGUID.
        const RemoteDataSet toasts =
            read(u"VLK_MsgHint"_s, {u"DataAction=3"_s, u"MyUserGUID="_s + me, u"ResultDataset=1"_s});
        // Each of these users must have at least one toast.
        ASSERT_GT(toasts.rowCount(), 0);
        for (qsizetype r = 0; r < toasts.rowCount(); ++r)
            contents << text(toasts, r, u"Content");
        // Notices are read over a window from one year back to two days past today.
        const QStringList range{u"Fromdate="_s + QDate::currentDate().addYears(-1).toString(Qt::ISODate),
                                u"Todate="_s + QDate::currentDate().addDays(2).toString(Qt::ISODate)};
        // DataAction=4 lists the notice types. Each type's HintCaption is then passed as NowHintID
        // to DataAction=6 to fetch that type's notices.
        const RemoteDataSet types =
            read(u"VLK_MsgListNew"_s, QStringList{u"DataAction=4"_s, u"SechCaption="_s, u"SechContent="_s} + range
                                          + QStringList{u"ResultDataset=1"_s});
        ASSERT_GT(types.rowCount(), 0);
        for (qsizetype t = 0; t < types.rowCount(); ++t) {
            const QString type = text(types, t, u"HintCaption");
            EXPECT_FALSE(type.trimmed().isEmpty()) << "every notice has its caption";
            const RemoteDataSet page = read(u"VLK_MsgListNew"_s, QStringList{u"DataAction=6"_s, u"NowHintID="_s + type,
                                                                             u"MaxNum=1000"_s, u"TopNum=50"_s}
                                                                     + range + QStringList{u"ResultDataset=1"_s});
            for (qsizetype r = 0; r < page.rowCount(); ++r)
                contents << text(page, r, u"Content");
        }
        // Every toast and notice must contain a number (ASSERT). Only the first number in each
        // text is checked against the lists.
        for (const QString &content : std::as_const(contents)) {
            const QRegularExpressionMatch named = enquiryNumber.match(content);
            ASSERT_TRUE(named.hasMatch()) << content.toStdString();
            EXPECT_TRUE(docNums.contains(named.captured())) << content.toStdString();
        }
    }
}

// One enquiry has one number wherever it shows: every list that names an enquiry by its key names it
// by the same number, no number names two enquiries, and the number's date is the day it was issued:
// the day a solution enquiry was submitted, no later than an enquiry was finished, within the year
// the demo's notices cover, never after today. The notices and toasts name numbers the lists give.
TEST_F(DemoConsistency, OneEnquiryHasOneNumberWhereverItShows)
{
    // One sighting of an enquiry: the list it came from, the enquiry's key, the number shown
    // there, and an optional date.
    struct Named
    {
        QString where, key, number;
        QDate happened; // a day the list says the enquiry was submitted or finished on; null: none
        // True when happened is the day of submission, which the number's date must equal. False
        // means a finishing day, which the number's date must not be after.
        bool submitted = false;
    };
    QList<Named> named;
    // Appends one Named per row. With no dateField the date is null; otherwise the first ten
    // characters are parsed as yyyy-MM-dd, and text that does not parse gives an invalid date,
    // which turns off the date checks for that row.
    const auto add = [&](const QString &where, const RemoteDataSet &rows, QStringView keyField,
                         QStringView dateField = {}, bool submitted = false) {
        for (qsizetype r = 0; r < rows.rowCount(); ++r) {
            const QString date = dateField.isEmpty() ? QString() : text(rows, r, dateField);
            named << Named{where, text(rows, r, keyField), text(rows, r, u"DocNum"),
                           QDate::fromString(date.left(10), u"yyyy-MM-dd"_s), submitted};
        }
    };
    const QString from = QDate::currentDate().addYears(-5).toString(u"yyyy-MM-dd"_s);
    const QString to = QDate::currentDate().addDays(2).toString(u"yyyy-MM-dd"_s);
    // Pending lines are workbench lines, so the enquiry key is taken from InquiryID rather than
    // the line's DocEntry.
    add(u"pending lines"_s, read(u"GetEnquiryInputPriceSP"_s, {u"DataAction=2"_s, u"ResultDataset=1"_s}), u"InquiryID");
    const RemoteDataSet staff = read(u"GetEnquiryInputPriceSP"_s, {u"DataAction=10"_s, u"ResultDataset=1"_s});
    for (qsizetype r = 0; r < staff.rowCount(); ++r)
        add(u"quoted history"_s,
            read(u"GetEnquiryInputPriceSP"_s, {u"DataAction=5"_s, u"FromDate="_s + from, u"ToDate="_s + to,
                                               u"EnqMan="_s + text(staff, r, u"DocEntry"), u"ResultDataset=1"_s}),
            u"InquiryID");
    for (const QString &state : {u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6"_s, u"A952486D-BE5E-4003-AD8C-8D722EE73DD4"_s,
                                 u"FDA1D8C3-FA47-464B-9F74-DA0418987556"_s})
        add(u"distribution"_s,
            read(u"GetEnquiryDistributionSP"_s,
                 {u"DataAction=1"_s, u"DocKind=0"_s, u"DstbStat="_s + state, u"ResultDataset=1"_s}),
            u"DocEntry");
    // Finished enquiries carry CmplDate as a finishing day, not marked as submitted, so their
    // numbers may be dated on or before it.
    add(u"finished enquiries"_s,
        read(u"GetEnquiryDistributionSP"_s,
             {u"DataAction=1"_s, u"DocKind=1"_s, u"FromDate="_s + from, u"ToDate="_s + to, u"ResultDataset=1"_s}),
        u"DocEntry", u"CmplDate");
    const RemoteDataSet solutions = read(u"GetEnquirySolutionSP"_s, {u"DataAction=1"_s, u"ResultDataset=1"_s});
    // The solutions list carries no date, so only its key and number are recorded.
    add(u"solutions"_s, solutions, u"DocEntry");
    for (qsizetype r = 0; r < solutions.rowCount(); ++r) {
        const QString enquiry = text(solutions, r, u"DocEntry");
        const RemoteDataSet header =
            read(u"GetEnquirySolutionSP"_s, {u"DataAction=2"_s, u"DocEntry="_s + enquiry, u"ResultDataset=1"_s});
        // Each solution's detail must give exactly one header row.
        ASSERT_EQ(header.rowCount(), 1);
        // The header's CmplDate is recorded as the submission day, so the number's date must equal
        // it.
        const QString submitted = text(header, 0, u"CmplDate");
        named << Named{u"solution enquiry"_s, enquiry, text(header, 0, u"DocNum"),
                       QDate::fromString(submitted.left(10), u"yyyy-MM-dd"_s), true};
    }
    // Each of these six sources must have produced at least one sighting.
    for (const QString &where : {u"pending lines"_s, u"quoted history"_s, u"distribution"_s, u"finished enquiries"_s,
                                 u"solutions"_s, u"solution enquiry"_s})
        EXPECT_TRUE(std::any_of(named.cbegin(), named.cend(), [&](const Named &n) { return n.where == where; }))
            << where.toStdString();

    const QDate today = QDate::currentDate();
    // Anchored to the whole number; the eight digits are captured to be read as the issue date.
    const QRegularExpression form(u"^XJ(\\d{8})-\\d{4}$"_s);
    // The values carry " (where)" so a failure message names the list where the first sighting was
    // found.
    QHash<QString, QString> numberOfKey; // enquiry key -> "number (where)"
    QHash<QString, QString> keyOfNumber; // number -> "key (where)"
    for (const Named &n : std::as_const(named)) {
        SCOPED_TRACE(QString(n.where + u' ' + n.number).toStdString());
        ASSERT_FALSE(n.key.isEmpty());
        const QString seen = u" ("_s + n.where + u')';
        const auto number = numberOfKey.constFind(n.key);
        // The first sighting of a key records its number. Later sightings must start with the same
        // number followed by " (", which rules out another number being taken as a prefix.
        if (number == numberOfKey.cend())
            numberOfKey.insert(n.key, n.number + seen);
        else
            EXPECT_TRUE(number->startsWith(n.number + u" (")) << "the same enquiry is also " << number->toStdString();
        const auto owner = keyOfNumber.constFind(n.number);
        // The same check the other way round: one number must never name two different keys.
        if (owner == keyOfNumber.cend())
            keyOfNumber.insert(n.number, n.key + seen);
        else
            EXPECT_TRUE(owner->startsWith(n.key + u" (")) << "the number also names " << owner->toStdString();

        const QRegularExpressionMatch match = form.match(n.number);
        ASSERT_TRUE(match.hasMatch());
        // The captured digits are read as yyyyMMdd. A non-existent day, such as a thirteenth
        // month, gives an invalid date and fails the ASSERT.
        const QDate issued = QDate::fromString(match.captured(1), u"yyyyMMdd"_s);
        ASSERT_TRUE(issued.isValid());
        const std::string day = issued.toString(Qt::ISODate).toStdString();
        const std::string happened = n.happened.toString(Qt::ISODate).toStdString();
        EXPECT_LE(issued, today) << day;
        // The issue date must fall within the past year, the same span the notice window covers.
        EXPECT_GE(issued, today.addYears(-1)) << day << " is older than anything else the demo shows";
        // A submitted sighting needs the issue day to equal the recorded day; a finished sighting
        // only needs it to be no later. With no valid date, neither check applies.
        if (n.happened.isValid() && n.submitted) {
            EXPECT_EQ(issued, n.happened) << "issued " << day << ", submitted " << happened;
        } else if (n.happened.isValid()) {
            EXPECT_LE(issued, n.happened) << "issued " << day << ", finished " << happened;
        }
    }

    // The toasts and notices of the users who get them name enquiries by those numbers.
    const QRegularExpression inText(u"XJ\\d{8}-\\d{4}"_s);
    // Same notice window as above: one year back to two days ahead.
    const QStringList range{u"Fromdate="_s + today.addYears(-1).toString(Qt::ISODate),
                            u"Todate="_s + today.addDays(2).toString(Qt::ISODate)};
    int texts = 0;
    // Three users are read here. Unlike the earlier notice test, having no toasts is not a
    // failure.
    for (const QString &account : {u"chenli"_s, u"wangfang"_s, u"liqiang"_s}) {
        SCOPED_TRACE(account.toStdString());
        const CallAnswer answer = login(server(), DemoPlatform::demoLogin().corpAccount, account, u"demo123"_s);
        // Each log-in must succeed before its key replaces the fixture's key.
        ASSERT_TRUE(answer.value.value(u"Result").toBool());
        key = answer.value.value(u"SessionKey").asText();
        const QString me = answer.value.value(u"UserGUID").asText();
        QStringList contents;
        const RemoteDataSet toasts =
            read(u"VLK_MsgHint"_s, {u"DataAction=3"_s, u"MyUserGUID="_s + me, u"ResultDataset=1"_s});
        for (qsizetype r = 0; r < toasts.rowCount(); ++r)
            contents << text(toasts, r, u"Content");
        const RemoteDataSet types =
            read(u"VLK_MsgListNew"_s, QStringList{u"DataAction=4"_s, u"SechCaption="_s, u"SechContent="_s} + range
                                          + QStringList{u"ResultDataset=1"_s});
        for (qsizetype t = 0; t < types.rowCount(); ++t) {
            const RemoteDataSet page = read(
                u"VLK_MsgListNew"_s, QStringList{u"DataAction=6"_s, u"NowHintID="_s + text(types, t, u"HintCaption"),
                                                 u"MaxNum=1000"_s, u"TopNum=50"_s}
                                         + range + QStringList{u"ResultDataset=1"_s});
            for (qsizetype r = 0; r < page.rowCount(); ++r)
                contents << text(page, r, u"Content");
        }
        for (const QString &content : std::as_const(contents)) {
            // globalMatch checks every number in a text, not just the first, and texts with no
            // number are allowed.
            for (const QRegularExpressionMatch &m : inText.globalMatch(content)) {
                ++texts;
                EXPECT_TRUE(keyOfNumber.contains(m.captured())) << content.toStdString();
            }
        }
    }
    // At least one number must have been found across all three users, so the check above was not
    // empty.
    EXPECT_GT(texts, 0);
}

// The home page's three figures must equal counts made by walking the browser: origins, then
// brands per origin, then sale models per brand.
TEST_F(DemoConsistency, TheHomePageCountsWhatTheBrowserLists)
{
    // DataAction=2 gives the single figures row; DataAction=3 lists the origins, each with its
    // brand count.
    const RemoteDataSet figures = read(u"GetDataForMainUI"_s, {u"DataAction=2"_s, u"ResultDataset=1"_s});
    const RemoteDataSet origins = read(u"GetDataForMainUI"_s, {u"DataAction=3"_s, u"ResultDataset=1"_s});
    qint64 brands = 0;
    qint64 saleModels = 0;
    for (qsizetype o = 0; o < origins.rowCount(); ++o) {
        const QString origin = text(origins, o, u"Origin");
        // One page of up to 1000 rows is read, so each origin's brands are all expected on that
        // page.
        const RemoteDataSet listed =
            read(u"GetDataForMainUI"_s,
                 {u"DataAction=6"_s, u"Origin="_s + origin, u"PageNo=0"_s, u"PageNum=1000"_s, u"ResultDataset=1"_s});
        // The origin row's Brand column holds that origin's brand count as text, and it must match
        // the number of brand rows listed.
        EXPECT_EQ(QString::number(listed.rowCount()), text(origins, o, u"Brand")) << origin.toStdString();
        brands += listed.rowCount();
        for (qsizetype b = 0; b < listed.rowCount(); ++b)
            saleModels += read(u"GetDataForMainUI"_s,
                               {u"DataAction=7"_s, u"Origin="_s + origin, u"Brand="_s + text(listed, b, u"Brand"),
                                u"PageNo=0"_s, u"PageNum=1000"_s, u"ResultDataset=1"_s},
                               1)
                              .rowCount();
    }
    // Car1 is the number of origins, Car2 the sum of brands and Car3 the sum of sale models. For
    // example, two origins listing three and four brands make Car2 "7".
    EXPECT_EQ(text(figures, 0, u"Car1"), QString::number(origins.rowCount()));
    EXPECT_EQ(text(figures, 0, u"Car2"), QString::number(brands));
    EXPECT_EQ(text(figures, 0, u"Car3"), QString::number(saleModels));
}

// Every quoted line of a finished enquiry must have price rows, and each pending line's chosen
// configuration must be served in the same order by the description log.
TEST_F(DemoConsistency, QuotedLinesHavePricesAndChosenConfigurationsAreServed)
{
    // Every line a finished enquiry shows as quoted has the prices it was quoted at.
    const QString from = QDate::currentDate().addYears(-1).toString(u"yyyy-MM-dd"_s);
    const QString to = QDate::currentDate().addDays(2).toString(u"yyyy-MM-dd"_s);
    const RemoteDataSet finished =
        read(u"GetEnquiryDistributionSP"_s,
             {u"DataAction=1"_s, u"DocKind=1"_s, u"FromDate="_s + from, u"ToDate="_s + to, u"ResultDataset=1"_s});
    ASSERT_GT(finished.rowCount(), 0);
    int quoted = 0;
    for (qsizetype r = 0; r < finished.rowCount(); ++r) {
        const QString enquiry = text(finished, r, u"DocEntry");
        const RemoteDataSet lines =
            read(u"GetEnquiryDistributionSP"_s, {u"DataAction=2"_s, u"DocEntry="_s + enquiry, u"ResultDataset=1"_s});
        for (qsizetype l = 0; l < lines.rowCount(); ++l) {
            // Only lines with this InqStats value are counted as quoted and checked for prices.
            if (text(lines, l, u"InqStats") != u"2C1D71A2-E5E1-4778-A23D-EFA8855E1C64"_s)
                continue;
            ++quoted;
            // DataAction=7 by PartID must return at least one price row for the quoted line.
            EXPECT_GT(read(u"GetEnquiryDistributionSP"_s,
                           {u"DataAction=7"_s, u"PartID="_s + text(lines, l, u"DocEntry"), u"ResultDataset=1"_s})
                          .rowCount(),
                      0)
                << text(lines, l, u"PartName").toStdString();
        }
    }
    // At least one quoted line must exist, or the price check would check nothing.
    EXPECT_GT(quoted, 0);

    // The description log shows the configuration the buyer chose, item by item.
    const RemoteDataSet config = read(u"GetEnquiryInputPriceSP"_s, {u"DataAction=2"_s, u"ResultDataset=1"_s}, 1);
    ASSERT_GT(config.rowCount(), 0);
    QHash<QString, QStringList> names;
    for (qsizetype r = 0; r < config.rowCount(); ++r)
        names[text(config, r, u"DocEntry")] << text(config, r, u"Name");
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        // The log is asked per part with SearchKind=1. Its column is the lower-case "name", and
        // the lists are compared in order, so order and repeats must match too.
        const RemoteDataSet items = read(u"GetPartDesLog"_s, {u"DataAction=5"_s, u"ResultDataset=1"_s,
                                                              u"DocEntry="_s + it.key(), u"SearchKind=1"_s});
        QStringList served;
        for (qsizetype r = 0; r < items.rowCount(); ++r)
            served << text(items, r, u"name");
        EXPECT_EQ(served, it.value());
    }
}

// Opening the conversation of a pending line must pair the demo company with the line's buyer and
// its buyer user. A colleague's member card must show the staff record's telephone and the user's
// show name.
TEST_F(DemoConsistency, AnEnquiryConversationIsWithTheBuyer)
{
    const RemoteDataSet lines = read(u"GetEnquiryInputPriceSP"_s, {u"DataAction=2"_s, u"ResultDataset=1"_s});
    ASSERT_GT(lines.rowCount(), 0);
    // A fresh log-in with the demo account replaces the fixture's key before the conversation is
    // opened.
    const CallAnswer me = login(server(), DemoPlatform::demoLogin().corpAccount, DemoPlatform::demoLogin().user,
                                DemoPlatform::demoLogin().password);
    key = me.value.value(u"SessionKey").asText();
    // The first pending line's CustInputMan is the buyer user invited as the single destination
    // user.
    const QString buyerUser = text(lines, 0, u"CustInputMan");
    // Lever=11 opens the conversation keyed by the line's ChatGUID and captioned with its number.
    // The destination and invited company are both the buyer's CorpID.
    const CallAnswer answer =
        getData(server(), u"VLK_NewChat"_s,
                {u"chattype=2"_s, u"Lever=11"_s, u"ChatGUID="_s + text(lines, 0, u"ChatGUID"),
                 u"OrderCaption="_s + text(lines, 0, u"DocNum"), u"CropGUID="_s + DemoPlatform::demoCompany().corpGUID,
                 u"DESCropGUID="_s + text(lines, 0, u"CorpID"), u"addUserCropGUID="_s + text(lines, 0, u"CorpID"),
                 u"MYUserGuid="_s + me.value.value(u"UserGUID").asText(), u"UserLever=1"_s, u"DESUserCount=1"_s,
                 u"ResultDataset=1"_s, u"DESUserGuid0="_s + buyerUser},
                key);
    ASSERT_TRUE(answer.ok);
    // Dataset2 describes the other company, Dataset3 its users in the conversation and Dataset4
    // the demo company's side.
    const RemoteDataSet other = replyTable(answer.value, u"Dataset2");
    const RemoteDataSet theirs = replyTable(answer.value, u"Dataset3");
    const RemoteDataSet ours = replyTable(answer.value, u"Dataset4");
    EXPECT_EQ(text(other, 0, u"CropGUID"), text(lines, 0, u"CorpID"));
    // The other side must be a different company with a short name of its own.
    EXPECT_NE(text(other, 0, u"ShortName"), DemoPlatform::demoCompany().corpShortName);
    EXPECT_FALSE(text(other, 0, u"ShortName").isEmpty());
    ASSERT_EQ(theirs.rowCount(), 1);
    EXPECT_EQ(text(theirs, 0, u"UserGUID"), buyerUser);
    EXPECT_FALSE(text(theirs, 0, u"userCaption").isEmpty());
    EXPECT_EQ(text(ours, 0, u"CropGUID"), DemoPlatform::demoCompany().corpGUID);

    // The member card of a colleague shows the telephone of the staff record, not the account.
    const RemoteDataSet users = read(u"GetUserInfoKH"_s, {u"DataAction=3"_s, u"ResultDataset=1"_s});
    const RemoteDataSet staff =
        read(u"GetCompanyStaffKH"_s, {u"DataAction=4"_s, u"SelKind=1"_s, u"SearchText="_s, u"ResultDataset=1"_s});
    for (qsizetype r = 0; r < users.rowCount(); ++r) {
        // Users without a staff record are skipped, since there is no staff telephone to compare.
        if (text(users, r, u"StaffID").isEmpty())
            continue;
        SCOPED_TRACE(text(users, r, u"Name").toStdString());
        const RemoteDataSet card =
            read(u"VLK_GetUserInfo"_s, {u"MyUserGuid="_s + text(users, r, u"DocEntry"), u"ResultDataset=1"_s});
        ASSERT_EQ(card.rowCount(), 1);
        QString mobile;
        // The staff row is found by the user's StaffID; if no row matches, mobile stays empty and
        // the next check fails.
        for (qsizetype s = 0; s < staff.rowCount(); ++s) {
            if (text(staff, s, u"DocEntry") == text(users, r, u"StaffID"))
                mobile = text(staff, s, u"Mobile1");
        }
        EXPECT_FALSE(mobile.isEmpty());
        // The card's telephone must come from the staff record, and its showname must be the users
        // list's ShowName.
        EXPECT_EQ(text(card, 0, u"Mobile1"), mobile);
        EXPECT_EQ(text(card, 0, u"showname"), text(users, r, u"ShowName"));
    }
}

// The home page balance must equal the closing balance of the demo's single supplier account.
TEST_F(DemoConsistency, TheHomePageShowsTheBalanceTheAccountEndsWith)
{
    const RemoteDataSet home = read(u"GetDataForMainUI"_s, {u"DataAction=2"_s, u"ResultDataset=1"_s});
    ASSERT_EQ(home.rowCount(), 1);
    const RemoteDataSet supplier = read(u"GetAcountForSupply"_s, {u"DataAction=3"_s, u"ResultDataset=1"_s});
    // Exactly one supplier row is required, because its DocEntry is passed as NowSupplyID.
    ASSERT_EQ(supplier.rowCount(), 1);
    const RemoteDataSet balance =
        read(u"GetAcountForSupply"_s,
             {u"DataAction=1"_s, u"NowSupplyID="_s + text(supplier, 0, u"DocEntry"), u"ResultDataset=1"_s});
    ASSERT_EQ(balance.rowCount(), 1);
    // Both values are compared as served text, so formatting must agree as well as amounts.
    EXPECT_EQ(text(home, 0, u"Balance"), text(balance, 0, u"BlcMny"));
}

// The contacts list: colleagues in the company's order (the same at every log-in), and every
// conversation with a name of its own, the platform's service and complaint conversations too.
TEST_F(DemoConsistency, ColleaguesKeepTheirOrderAndEveryConversationHasItsOwnName)
{
    const DemoCompany company = DemoPlatform::demoCompany();
    // Reads the contacts list: Dataset0 holds people and conversations, Dataset1 holds groups. It
    // is called now and again after two conversations are opened.
    const auto contactsOf = [&] {
        const CallAnswer answer =
            getData(server(), u"ChatDoMYclNew"_s,
                    {u"ChatCorpGUID="_s + company.corpGUID, u"ResultDataset=1"_s, u"DataAction=1"_s}, key);
        EXPECT_TRUE(answer.ok);
        return std::pair{replyTable(answer.value, u"Dataset0"_s), replyTable(answer.value, u"Dataset1"_s)};
    };
    const auto [contacts, groups] = contactsOf();
    QStringList colleagues;
    QString platform;
    for (qsizetype r = 0; r < contacts.rowCount(); ++r) {
        // A colleague is a USERTYPE "1" row whose DepID is the demo company; reply order is kept
        // so the order can be checked.
        if (text(contacts, r, u"USERTYPE") == u"1"_s && text(contacts, r, u"DepID") == company.corpGUID)
            colleagues << text(contacts, r, u"USERGUID");
    }
    for (qsizetype r = 0; r < groups.rowCount(); ++r) {
        // The platform's company is taken from a group whose CorpID is neither the demo company
        // nor "GROUPS". If there are several, the last one wins.
        if (text(groups, r, u"CorpID") != company.corpGUID && text(groups, r, u"CorpID") != u"GROUPS"_s)
            platform = text(groups, r, u"CorpID");
    }
    ASSERT_FALSE(platform.isEmpty());
    QStringList expected;
    const DemoPeople::User *me = DemoPeople::userByAccount(DemoPlatform::demoLogin().user);
    // ASSERT before me is dereferenced below.
    ASSERT_NE(me, nullptr);
    // The expected order is DemoPeople's user order without the logged-in user. The lists are
    // compared in order, so a reordering fails.
    for (const DemoPeople::User &u : DemoPeople::users()) {
        if (u.key != me->key)
            expected << u.key;
    }
    EXPECT_EQ(colleagues, expected);

    // The service and the complaint conversations, as the main window's two commands open them.
    QString staff;
    // The first USERTYPE "1" row belonging to the platform company is the staff member both
    // conversations are opened with.
    for (qsizetype r = 0; r < contacts.rowCount() && staff.isEmpty(); ++r) {
        if (text(contacts, r, u"USERTYPE") == u"1"_s && text(contacts, r, u"DepID") == platform)
            staff = text(contacts, r, u"USERGUID");
    }
    ASSERT_FALSE(staff.isEmpty());
    // Level 10 is opened with the user's key as ChatGUID; level 9 with the 35 characters of the
    // key after its first, so the two use different ChatGUIDs.
    for (const auto &[level, chat] : {std::pair{10, me->key}, std::pair{9, me->key.mid(1, 35)}}) {
        const CallAnswer opened =
            getData(server(), u"VLK_NewChat"_s,
                    {u"chattype=2"_s, u"Lever="_s + QString::number(level), u"ChatGUID="_s + chat, u"OrderCaption="_s,
                     u"CropGUID="_s + company.corpGUID, u"DESCropGUID="_s + platform, u"addUserCropGUID="_s + platform,
                     u"MYUserGuid="_s + me->key, u"UserLever=1"_s, u"DESUserCount=1"_s, u"ResultDataset=1"_s,
                     u"DESUserGuid0="_s + staff},
                    key);
        ASSERT_TRUE(opened.ok);
    }
    // The contacts are read again so the opened conversations are included; the groups table is
    // not needed.
    const auto [after, unused] = contactsOf();
    Q_UNUSED(unused);
    QStringList names;
    int withPlatform = 0;
    for (qsizetype r = 0; r < after.rowCount(); ++r) {
        // Only USERTYPE "2" rows are conversations; their show names are collected and those with
        // the platform are counted.
        if (text(after, r, u"USERTYPE") != u"2"_s)
            continue;
        names << text(after, r, u"SHOWNAME");
        withPlatform += text(after, r, u"CropGUID") == platform ? 1 : 0;
    }
    // At least three conversations must be with the platform company.
    EXPECT_GE(withPlatform, 3);
    QStringList distinct = names;
    // Removing duplicates shortens the list if any two conversations share a show name, which
    // fails the size comparison.
    distinct.removeDuplicates();
    EXPECT_EQ(distinct.size(), names.size()) << names.join(u" | ").toStdString();
}

// The catalogue's models differ in their sale models, as makes and models do.
TEST_F(DemoConsistency, ModelsHaveSaleModelsOfTheirOwn)
{
    QHash<QString, QStringList> byModel;
    // Three origin and brand pairs, two of them sharing one origin.
    for (const auto &[origin, brand] :
         {std::pair{u"德国"_s, u"大众"_s}, std::pair{u"德国"_s, u"保时捷"_s}, std::pair{u"中国"_s, u"五菱"_s}}) {
        // The sale models come in Dataset1; only the first page of up to 30 rows per brand is
        // read.
        const RemoteDataSet sales = read(u"GetDataForMainUI"_s,
                                         {u"DataAction=7"_s, u"Origin="_s + origin, u"Brand="_s + brand, u"PageNo=0"_s,
                                          u"PageNum=30"_s, u"ResultDataset=1"_s},
                                         1);
        for (qsizetype r = 0; r < sales.rowCount(); ++r) {
            // What a sale model is, whatever its year.
            QString kind = text(sales, r, u"SaleName");
            // A leading four-digit year and its marker are stripped, so one sale model sold in
            // different years counts once.
            kind.remove(QRegularExpression(u"^\\d{4}款 "_s));
            // Keyed by brand and model, so models with the same name under different brands stay
            // apart.
            byModel[brand + u'/' + text(sales, r, u"CarTypeName")] << kind;
        }
    }
    // More than three models are needed for the comparison to mean anything.
    ASSERT_GT(byModel.size(), 3);
    QSet<QString> kinds;
    // Each model's sale models are deduplicated and sorted into one signature; models with
    // identical sets then collapse into one entry of kinds.
    for (QStringList &list : byModel) {
        list.removeDuplicates();
        list.sort();
        kinds.insert(list.join(u'|'));
    }
    // More than half the models need a signature of their own, by integer halving: eight models
    // need at least five distinct signatures, seven need at least four.
    EXPECT_GT(kinds.size(), byModel.size() / 2) << "most models share the same sale models";
}

// An enquiry the distribution sends for a solution leaves its list and appears under "解决方案".
TEST_F(DemoConsistency, AnEnquiryThatNeedsASolutionIsListedUnderSolutions)
{
    const RemoteDataSet open =
        read(u"GetEnquiryDistributionSP"_s, {u"DataAction=1"_s, u"DocKind=0"_s,
                                             u"DstbStat=69CCD9AE-0AD5-484B-A3A5-D203162EB9D6"_s, u"ResultDataset=1"_s});
    QString asked;
    QString docNum;
    // Open enquiries are tried in list order, stopping at the first one DataAction=16 accepts, so
    // only one enquiry is sent for a solution.
    for (qsizetype r = 0; r < open.rowCount() && asked.isEmpty(); ++r) {
        const RemoteDataSet answer =
            read(u"GetEnquiryDistributionSP"_s,
                 {u"DataAction=16"_s, u"DocEntry="_s + text(open, r, u"DocEntry"), u"ResultDataset=1"_s});
        // Msg "1" in row 0 is taken as accepted; any other reply moves on to the next enquiry.
        if (text(answer, 0, u"Msg") == u"1"_s) {
            asked = text(open, r, u"DocEntry");
            docNum = text(open, r, u"DocNum");
        }
    }
    ASSERT_FALSE(asked.isEmpty()) << "no enquiry could be sent for a solution";
    const RemoteDataSet solutions = read(u"GetEnquirySolutionSP"_s, {u"DataAction=1"_s, u"ResultDataset=1"_s});
    bool listed = false;
    // The solutions list must show the sent enquiry under the same key and the same number.
    for (qsizetype r = 0; r < solutions.rowCount(); ++r)
        listed = listed || (text(solutions, r, u"DocEntry") == asked && text(solutions, r, u"DocNum") == docNum);
    EXPECT_TRUE(listed) << docNum.toStdString();
    const RemoteDataSet lines =
        read(u"GetEnquirySolutionSP"_s, {u"DataAction=2"_s, u"DocEntry="_s + asked, u"ResultDataset=1"_s});
    // Its solution detail must have rows.
    EXPECT_GT(lines.rowCount(), 0);
}

// A buyer asks for one vehicle under one enquiry number: the same buyer's same car under two
// numbers on the workbenches reads as one enquiry numbered twice.
// Whoever logs in may take an enquiry's solution: the enquiry then names its holder as the users
// list names that user.
TEST_F(DemoConsistency, ASolutionsHolderIsNamedAsTheUsersListNamesThem)
{
    // The first listed solution is handed to each user in turn. Its detail must then name that
    // user by key and by the users list's show name.
    const RemoteDataSet solutions = read(u"GetEnquirySolutionSP"_s, {u"DataAction=1"_s, u"ResultDataset=1"_s});
    ASSERT_GT(solutions.rowCount(), 0);
    const QString enquiry = text(solutions, 0, u"DocEntry");
    const RemoteDataSet users = read(u"GetUserInfoKH"_s, {u"DataAction=3"_s, u"ResultDataset=1"_s});
    ASSERT_GT(users.rowCount(), 2);
    for (qsizetype r = 0; r < users.rowCount(); ++r) {
        const QString userKey = text(users, r, u"DocEntry");
        SCOPED_TRACE(text(users, r, u"Name").toStdString());
        // getData is called directly with ResultDataset=0, so only the call's ok is checked, not a
        // Result or a table.
        const CallAnswer locked = getData(server(), u"GetEnquirySolutionSP"_s,
                                          {u"PartCount=0"_s, u"DataAction=7"_s, u"InquiryID="_s + enquiry,
                                           u"SLMan="_s + userKey, u"ResultDataset=0"_s},
                                          key);
        ASSERT_TRUE(locked.ok);
        // Dataset5 of the solution detail holds the holder row. Each pass replaces the previous
        // holder, so it must hold exactly one row.
        const RemoteDataSet holder =
            read(u"GetEnquirySolutionSP"_s, {u"DataAction=2"_s, u"DocEntry="_s + enquiry, u"ResultDataset=1"_s}, 5);
        ASSERT_EQ(holder.rowCount(), 1);
        EXPECT_EQ(text(holder, 0, u"SLMan"), userKey);
        EXPECT_EQ(text(holder, 0, u"SLManName"), text(users, r, u"ShowName"));
    }
}

// The same buyer's vehicle, identified by buyer and VIN, must appear under only one enquiry number
// across the lists of open enquiries.
TEST_F(DemoConsistency, ABuyersVehicleIsAskedForUnderOneOpenEnquiry)
{
    // The value carries " (where)" so a failure message names the list where the first number was
    // found.
    QHash<QString, QString> numberOf; // buyer and VIN -> the enquiry number and where it was seen
    int compared = 0;
    for (const Vehicle &v : allVehicles()) {
        // Only pending lines, distribution rows and solution enquiries are compared; quoted
        // history, finished enquiries and purchase lines are left out.
        if (v.where != u"pending lines"_s && v.where != u"distribution"_s && v.where != u"solution enquiry"_s)
            continue;
        // Rows without a buyer are skipped and not counted.
        if (v.buyer.isEmpty())
            continue;
        ++compared;
        const QString vehicle = v.buyer + u'/' + v.vin;
        const QString seen = v.docNum + u" (" + v.where + u')';
        const auto it = numberOf.constFind(vehicle);
        // The first sighting records its number. Later sightings of the same buyer and VIN must
        // start with that number followed by " (", so the same enquiry on two lists passes.
        if (it == numberOf.cend())
            numberOf.insert(vehicle, seen);
        else
            EXPECT_TRUE(it->startsWith(v.docNum + u" ("))
                << "the same buyer's " << v.carName.toStdString() << " (" << v.vin.toStdString() << ") is "
                << it->toStdString() << " and " << seen.toStdString();
    }
    // More than forty vehicles with buyers must have been compared, or the check covers too
    // little.
    EXPECT_GT(compared, 40) << "the open enquiries name their buyers";
}

} // namespace
