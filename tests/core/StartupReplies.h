/*
 * Registers canned replies on a fake platform server for the log-in's start-up business routes:
 * the company, the rights list and the main-UI data. The main-UI route gets a plain empty reply,
 * and then handlers narrowed by the DataAction parameter, 2 for the home page's figures and 11 for
 * the news. The news reply bundles three data sets in a fixed order: the notices, the server date
 * and the certified vehicle types. The table builders are plain functions, so each handler call
 * builds a fresh reply.
 */
#pragma once
// The start-up reads of the log-in answered as the platform shapes them: no company, no rights of
// the user's own, every right listed off, the home page's figures, no news and one certified type.

#include "FakePlatformServer.h"

#include <QDateTime>

namespace StartupReplies {

inline RemoteDataSet rights()
{
    // A single row whose Enabled is false, so the one listed right is off.
    return FakeReplies::table({RemoteField{QStringLiteral("RightID"), FieldType::Text, 36},
                               RemoteField{QStringLiteral("Enabled"), FieldType::Boolean, 0}},
                              {{QStringLiteral("D2ED6320-19DB-46DB-8468-35A945ABCD3E"), false}});
}

inline RemoteDataSet figures()
{
    const auto number = [](const char *name) { return RemoteField{QString::fromLatin1(name), FieldType::Integer, 0}; };
    // The two currency figures are given as text, and the AStartDate to AEndDate period covers all
    // of 2026.
    return FakeReplies::table({RemoteField{QStringLiteral("TotalMoney"), FieldType::Currency, 0},
                               RemoteField{QStringLiteral("Balance"), FieldType::Currency, 0}, number("InputCar"),
                               number("InCar"), number("DVSH"), number("TotalPri"), number("TotalPart"), number("Car1"),
                               number("Car2"), number("Car3"),
                               RemoteField{QStringLiteral("AStartDate"), FieldType::DateTime, 0},
                               RemoteField{QStringLiteral("AEndDate"), FieldType::DateTime, 0}},
                              {{QStringLiteral("1234.5"), QStringLiteral("88.25"), 3, 4, 5, 10, 4, 1, 2, 3,
                                QDateTime(QDate(2026, 1, 1), QTime()), QDateTime(QDate(2026, 12, 31), QTime())}});
}

// The certified vehicle types of the home page's cards.
inline RemoteDataSet carTypes()
{
    // Every text column of the vehicle table is 50 characters wide.
    const auto text = [](const char *name) { return RemoteField{QString::fromLatin1(name), FieldType::Text, 50}; };
    const QDateTime start(QDate(2026, 1, 1), QTime());
    const QDateTime end(QDate(2026, 12, 31), QTime());
    return FakeReplies::table(
        {text("FBrand"), text("CarType"), text("Flag"),
         RemoteField{QStringLiteral("FStartDate"), FieldType::DateTime, 0},
         RemoteField{QStringLiteral("FEndDate"), FieldType::DateTime, 0}},
        {{QStringLiteral("大众"), QStringLiteral("帕萨特 2.0T"), QStringLiteral("1"), start, end}});
}

// The news read: no notice, the server's date, the certified vehicle types.
inline RemoteValue news()
{
    // The notice table has only a Title column and no rows, so there is no notice to show.
    const RemoteDataSet notices = FakeReplies::table({RemoteField{QStringLiteral("Title"), FieldType::Text, 100}}, {});
    // A server date of 2026-12-12 09:30 falls inside the vehicle type's 2026 window.
    const RemoteDataSet date = FakeReplies::table({RemoteField{QStringLiteral("pServerDate"), FieldType::DateTime, 0}},
                                                  {{QDateTime(QDate(2026, 12, 12), QTime(9, 30))}});
    // Readers go by position, so the order notices, date, vehicle types matters.
    return FakeReplies::dataSets({notices, date, carTypes()});
}

inline void answer(FakePlatformServer &server)
{
    // Empty data sets stand for a company with no details.
    server.setHandler(FakeRoute::business(QStringLiteral("GetCompanyInfo")),
                      [](const FakeRequest &) { return FakeReplies::dataSets({}); });
    server.setHandler(FakeRoute::business(QStringLiteral("GetRightsList")), [](const FakeRequest &) {
        // The same rights table fills both data sets, so no right is granted from either.
        return FakeReplies::dataSets({rights(), rights()});
    });
    server.setHandler(FakeRoute::business(QStringLiteral("GetDataForMainUI")),
                      [](const FakeRequest &) { return FakeReplies::dataSets({}); });
    // Registered after the plain main-UI route, this handler only matches requests whose
    // DataAction is 2.
    server.setHandler(FakeRoute::business(QStringLiteral("GetDataForMainUI"))
                          .where(QStringLiteral("DataAction"), QStringLiteral("2")),
                      [](const FakeRequest &) { return FakeReplies::dataSets({figures()}); });
    server.setHandler(FakeRoute::business(QStringLiteral("GetDataForMainUI"))
                          .where(QStringLiteral("DataAction"), QStringLiteral("11")),
                      [](const FakeRequest &) { return news(); });
}

} // namespace StartupReplies
