#pragma once
// The distribution workbench against the fake platform server through the real gateway, logged in,
// with message boxes, modal forms and the messaging facade captured. The enquiries, their lines
// and the refusals of the next distribution live in `served`; tests change them between calls.

#include "DistributionTables.h"
#include "FakePlatformServer.h"
#include "core/MessagingFacade.h"
#include "support/GatewayFixture.h"
#include "trading/DistributionRules.h"
#include "trading/TFrmEnquiryDistribution.h"

#include <QMutex>

#include <memory>

namespace DistributionData {

using namespace Qt::StringLiterals;

inline const QString Undistributed = QString::fromUtf16(DistributionRules::Undistributed);
inline const QString Distributing = QString::fromUtf16(DistributionRules::Distributing);
inline const QString Distributed = QString::fromUtf16(DistributionRules::Distributed);
inline const QString Held = QString::fromUtf16(DistributionRules::Held);
inline const QString Quoted = QString::fromUtf16(DistributionRules::Quoted);
inline const QString Unquotable = QString::fromUtf16(DistributionRules::Unquotable);
inline const QString Confirming = QString::fromUtf16(DistributionRules::Confirming);
inline const QString Open = u"7D3B1C44-2E8A-4F0B-9A61-0C5E8D2F7B19"_s;

struct Order
{
    QString id{};
    QString docNum{};
    QString corp = u"B0000000-0000-4000-8000-000000000001"_s; // a buyer, not the user's company
    QString dstbStat = Undistributed;
    QString inqStats = Open;
    QString billType{};
    QString lastLink{};
    QString carType = u"0"_s;
};

struct Line
{
    QString id{};
    QString name{};
    QString dstbStat = Undistributed;
    QString inqStats = Open;
    int partType = 0;
    QString customerNo{};
    QString partNo{};
};

struct Served
{
    QList<Order> orders;
    QHash<QString, QList<Line>> lines; // order key -> its lines
    // Line key -> (inqStats, enqMan) of the refusal the next distribution answers with.
    QHash<QString, std::pair<QString, QString>> refusals;
    bool detailFails = false;
    QStringList corrected; // enquiries whose vehicle model was corrected
};

} // namespace DistributionData

class DistributionTest : public GatewayTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the workbench (pending list read) on served data.
    void open();
    // The requests of one "GetEnquiryDistributionSP" action, in order.
    QList<FakeRequest> requestsOf(const QString &action) const;
    // Ticks the lines at these visible rows.
    void tick(const QList<int> &rows);
    // Queues an answer to the quoting-person picker that chooses the staff member on this row.
    void choosePerson(int row);

    QMutex lock;
    DistributionData::Served served;
    RecordingMessagingFacade messaging;
    std::unique_ptr<TFrmEnquiryDistribution> form;
};
