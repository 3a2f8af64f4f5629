// Details of the demo a user runs into: a purchase order's number reads the day its lines were
// sent, the purchase conversation names the buyer on the platform's side, every user of the company
// may be chosen for notices, and a corrected enquiry is listed under its new vehicle.

#include "DemoPlatform.h"
#include "DemoVehicles.h"
#include "RawHttpClient.h"
#include "support/FakeServerFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Sent as both the far side's company and the added user's company of the purchase conversation,
// and expected back as the side's CropGUID in the reply.
const QString Platform = u"F92E806A-EE5D-40ED-AABA-343031C95E28"_s;
// Passed as DstbStat, so `listed()` only sees enquiries the server reports in this distribution
// state.
const QString Undistributed = u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6"_s;

// Each test gets a fresh fake server with the demo data installed and the demo user logged in;
// `key` is the session key sent with every call and `me` that user's GUID.
class DemoDetails : public FakeServerFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp must run first, because `server()` comes from it. A fatal assertion here
        // stops the test before its body runs.
        FakeServerFixture::SetUp();
        DemoPlatform::install(server());
        const DemoLogin demo = DemoPlatform::demoLogin();
        const CallAnswer answer = login(server(), demo.corpAccount, demo.user, demo.password);
        ASSERT_TRUE(answer.ok);
        key = answer.value.value(u"SessionKey").asText();
        me = answer.value.value(u"UserGUID").asText();
        // An empty key would send every later call without a session.
        ASSERT_FALSE(key.isEmpty());
    }

    // The reply of a call that must go through, and whether the server took it.
    bool call(const QString &business, const QStringList &lines, RemoteValue *reply = nullptr)
    {
        // Only a transport failure fails the test here. A refusal (Result false) just returns
        // false, which lets a test expect a refused call.
        const CallAnswer answer = getData(server(), business, lines, key);
        EXPECT_TRUE(answer.ok) << business.toStdString();
        if (reply)
            *reply = answer.value;
        return answer.ok && answer.value.value(u"Result").toBool();
    }
    RemoteDataSet read(const QString &business, const QStringList &lines, int dataset = 0)
    {
        RemoteValue reply;
        // The dataset index picks the reply table by name, e.g. 0 gives "Dataset0".
        EXPECT_TRUE(call(business, lines, &reply)) << business.toStdString() << " " << lines.join(u' ').toStdString();
        return replyTable(reply, QString(u"Dataset"_s + QString::number(dataset)));
    }
    static QString text(const RemoteDataSet &data, qsizetype row, QStringView field)
    {
        // A field missing from the table reads as an empty string instead of reading a column that
        // does not exist.
        const int column = data.fieldIndex(field);
        return column < 0 ? QString() : data.value(row, column).asText();
    }

    // Every purchase line the demo lists, in every state.
    RemoteDataSet purchaseLines(int status)
    {
        // The window runs from one year back to two days ahead, so lines sent today still fall
        // inside it.
        return read(u"GetPurchaseKCPriceSP"_s,
                    {u"DataAction=1"_s, u"Spstatus2="_s + QString::number(status),
                     u"DtpF="_s + QDate::currentDate().addYears(-1).toString(u"yyyy-MM-dd"_s),
                     u"DtpE="_s + QDate::currentDate().addDays(2).toString(u"yyyy-MM-dd"_s), u"ResultDataset=1"_s});
    }

    // The first undistributed enquiry of the distribution list, as the list shows it.
    struct Listed
    {
        QString id, vin, carId, carName;
    };
    // With no id, this returns the first listed row; with an id, it returns the row whose DocEntry
    // matches. No match gives an all-empty Listed, so later checks compare against empty strings.
    Listed listed(const QString &id = QString())
    {
        const RemoteDataSet list =
            read(u"GetEnquiryDistributionSP"_s,
                 {u"DataAction=1"_s, u"DocKind=0"_s, u"DstbStat="_s + Undistributed, u"ResultDataset=1"_s});
        for (qsizetype r = 0; r < list.rowCount(); ++r) {
            if (id.isEmpty() || text(list, r, u"DocEntry") == id)
                return {text(list, r, u"DocEntry"), text(list, r, u"VIN"), text(list, r, u"CarID"),
                        text(list, r, u"CarTypeName")};
        }
        return {};
    }
    // VINOrg is always 1 and QVOwnID is always empty; `origin` goes to CarTpOrg. The tests pass 0
    // for a catalogue type and 1 for a custom type.
    bool correct(const QString &enquiry, const QString &vin, const QString &type, int origin)
    {
        return call(u"GetEnquiryApprove"_s,
                    {u"DataAction=4"_s, u"QVOwnID="_s, u"vin="_s + vin, u"VINOrg=1"_s, u"CarTypeID="_s + type,
                     u"CarTpOrg="_s + QString::number(origin), u"InquiryID="_s + enquiry});
    }

    QString key;
    QString me;
};

// Collects PurchaseID → DocNum over statuses 1, 2 and 4, together with each purchase's earliest
// SendTime. Each number must read CG, then that day as yyyyMMdd, then a dash and four digits.
TEST_F(DemoDetails, APurchaseNumberReadsTheDayItsFirstLineWasSent)
{
    static const QRegularExpression shape(u"^CG(\\d{8})-\\d{4}$"_s);
    QHash<QString, QString> numberOf;    // purchase key -> number
    QHash<QString, QDateTime> firstSent; // purchase key -> its earliest line
    int lines = 0;
    for (const int status : {1, 2, 4}) {
        const RemoteDataSet rows = purchaseLines(status);
        // `lines` counts rows across all three statuses, not per status.
        for (qsizetype r = 0; r < rows.rowCount(); ++r, ++lines) {
            const QString purchase = text(rows, r, u"PurchaseID");
            const QString number = text(rows, r, u"DocNum");
            const QDateTime sent = rows.value(r, rows.fieldIndex(u"SendTime")).toDateTime();
            SCOPED_TRACE(number.toStdString());
            ASSERT_TRUE(sent.isValid());
            // The default is the row's own number, so a purchase's first line always passes; later
            // lines must repeat the stored number.
            EXPECT_EQ(numberOf.value(purchase, number), number) << "the lines of one purchase carry one number";
            numberOf.insert(purchase, number);
            // Keeps the minimum, so the order of the rows and statuses does not matter.
            if (!firstSent.contains(purchase) || sent < firstSent.value(purchase))
                firstSent.insert(purchase, sent);
        }
    }
    // At least six lines, so the format checks below are not vacuous.
    ASSERT_GE(lines, 6);
    QSet<QString> numbers;
    for (auto it = numberOf.constBegin(); it != numberOf.constEnd(); ++it) {
        SCOPED_TRACE(it.value().toStdString());
        const QRegularExpressionMatch match = shape.match(it.value());
        ASSERT_TRUE(match.hasMatch());
        EXPECT_EQ(match.captured(1), firstSent.value(it.key()).date().toString(u"yyyyMMdd"_s));
        numbers.insert(it.value());
    }
    // If the set is smaller than the map, two purchase keys produced the same number.
    EXPECT_EQ(numbers.size(), numberOf.size()) << "two purchases share a number";
}

TEST_F(DemoDetails, ThePurchaseConversationNamesTheBuyerOnThePlatformsSide)
{
    const RemoteDataSet rows = purchaseLines(1);
    ASSERT_GT(rows.rowCount(), 0);
    for (const int lever : {12, 13}) {
        SCOPED_TRACE(lever);
        // Lever 12 uses the first row and lever 13 the last, so two different lines are tried
        // whenever more than one exists.
        const qsizetype row = lever == 12 ? 0 : rows.rowCount() - 1;
        const QString buyer = text(rows, row, u"CreMan");
        // As "开单沟通" (12) and "备货沟通" (13) open it: with the platform, addressed to the buyer.
        RemoteValue reply;
        // The Result flag is not checked here; the assertions on the reply's tables stand in for
        // it.
        call(u"VLK_NewChat"_s,
             {u"chattype=2"_s, u"Lever="_s + QString::number(lever), u"ChatGUID="_s + text(rows, row, u"ChatGUID"),
              u"OrderCaption="_s + text(rows, row, u"DocNum"), u"CropGUID="_s + DemoPlatform::demoCompany().corpGUID,
              u"DESCropGUID="_s + Platform, u"addUserCropGUID="_s + Platform, u"MYUserGuid="_s + me, u"UserLever=1"_s,
              u"DESUserCount=1"_s, u"ResultDataset=1"_s, u"DESUserGuid0="_s + buyer},
             &reply);
        const RemoteDataSet side = replyTable(reply, u"Dataset2"_s);
        const RemoteDataSet members = replyTable(reply, u"Dataset3"_s);
        EXPECT_EQ(text(side, 0, u"CropGUID"), Platform);
        // DESUserCount=1 with only DESUserGuid0 set, so exactly one member is expected and it must
        // be the buyer.
        ASSERT_EQ(members.rowCount(), 1);
        EXPECT_EQ(text(members, 0, u"UserGUID"), buyer);
        EXPECT_FALSE(text(members, 0, u"userCaption").isEmpty());
    }
}

TEST_F(DemoDetails, EveryUserOfTheCompanyMayReceiveNotices)
{
    // One more user, added as the user screen adds one.
    const QString added = u"0F4A2C61-7B3D-4E95-A8C2-5D1E9B7F3A60"_s;
    // Adding a user first shows that the notice lists follow the user table rather than a fixed
    // demo list.
    ASSERT_TRUE(
        call(u"GetUserInfoKH"_s, {u"DataAction=1"_s, u"DocEntry="_s + added, u"Name=sunli"_s, u"ShowName=孙丽"_s,
                                  u"Enabled=1"_s, u"Remark="_s, u"StaffID="_s, u"Password=demo123"_s}));
    const RemoteDataSet users = read(u"GetUserInfoKH"_s, {u"DataAction=3"_s, u"ResultDataset=1"_s});
    QHash<QString, QString> company;
    for (qsizetype r = 0; r < users.rowCount(); ++r)
        company.insert(text(users, r, u"DocEntry"), text(users, r, u"ShowName"));
    // Seven or more: the demo's users plus the one just added.
    ASSERT_GE(company.size(), 7);
    ASSERT_TRUE(company.contains(added));
    // Each of the three levers must offer exactly the company's users.
    for (const int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        const RemoteDataSet listed =
            read(u"GetHintUserForSP"_s, {u"DataAction=1"_s, u"lever="_s + QString::number(kind), u"ResultDataset=1"_s});
        QHash<QString, QString> shown;
        for (qsizetype r = 0; r < listed.rowCount(); ++r)
            shown.insert(text(listed, r, u"DocEntry"), text(listed, r, u"ShowName"));
        // QHash equality ignores order but needs the same ids with the same show names.
        EXPECT_EQ(shown, company);
    }
}

TEST_F(DemoDetails, ACorrectedEnquiryIsListedUnderItsNewVehicle)
{
    const Listed before = listed();
    ASSERT_FALSE(before.id.isEmpty());
    // A catalogue type of another car: listed by its sale name.
    const QString vin = u"LFVBA24G9L3012345"_s;
    QString catalogueType;
    // Keeps the last decoded catalogue type that differs from the enquiry's current car, so the
    // correction really changes the vehicle.
    for (const QString &line : DemoVin::Decode(vin)) {
        if (DemoVin::IsCatalogueType(line) && line != before.carId)
            catalogueType = line;
    }
    ASSERT_FALSE(catalogueType.isEmpty());
    ASSERT_TRUE(correct(before.id, vin, catalogueType, 0));
    Listed after = listed(before.id);
    EXPECT_EQ(after.carId, catalogueType);
    EXPECT_EQ(after.vin, vin);
    EXPECT_EQ(after.carName, DemoVin::SaleName(catalogueType));
    // Catches a list that still shows the old name next to the new id.
    EXPECT_NE(after.carName, before.carName);

    // Corrected again, to a custom type saved by the model selection: listed by the name it was saved with.
    const QString custom = u"6D2E8A41-3C7F-4B90-9E15-A2D4C6F8B013"_s;
    // Saves the custom type under its GUID before any enquiry refers to it.
    ASSERT_TRUE(
        call(u"GetCarTypePT"_s, {u"DataAction=4"_s, u"DocEntry="_s + custom, u"Name=五菱宏光 2015款 1.5L 手动"_s}));
    // No VIN and origin 1, so only the type changes and it is taken as a custom one.
    ASSERT_TRUE(correct(before.id, QString(), custom, 1));
    after = listed(before.id);
    EXPECT_EQ(after.carId, custom);
    EXPECT_EQ(after.carName, u"五菱宏光 2015款 1.5L 手动"_s);

    // A type nobody knows is refused and changes nothing.
    EXPECT_FALSE(correct(before.id, vin, u"9E8D7C6B-5A49-4382-9170-FEDCBA987654"_s, 0));
    // The list still shows the custom type from the previous correction.
    EXPECT_EQ(listed(before.id).carName, u"五菱宏光 2015款 1.5L 手动"_s);
}

} // namespace
