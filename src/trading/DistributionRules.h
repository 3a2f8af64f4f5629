#pragma once
// What the enquiry distribution workbench decides without a window: the lines of its reads and
// writes, the labels derived from an enquiry, the texts of a part line's columns and the reading of
// a distribution's reply.

#include "platform/remote/ReplyNeeds.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class MemRow;
class MemTable;

namespace DistributionRules {

inline constexpr char16_t Business[] = u"GetEnquiryDistributionSP";
inline constexpr char16_t ApproveBusiness[] = u"GetEnquiryApprove";
inline constexpr char16_t ReadFailure[] = u"数据查询发生错误，请稍后重试或者联系开发中心";
inline constexpr char16_t SaveFailure[] = u"保存数据失败，请稍后重试或者联系开发中心";

// States, kinds and invoices, compared as text.
inline constexpr char16_t Undistributed[] = u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6";
inline constexpr char16_t Distributing[] = u"A952486D-BE5E-4003-AD8C-8D722EE73DD4";
inline constexpr char16_t Distributed[] = u"FDA1D8C3-FA47-464B-9F74-DA0418987556";
inline constexpr char16_t Held[] = u"0C4C8F3E-75BC-4441-A305-E3D83F4EFBA5";
inline constexpr char16_t Quoted[] = u"2C1D71A2-E5E1-4778-A23D-EFA8855E1C64";
inline constexpr char16_t Unquotable[] = u"01E723C1-5B2D-46D7-ACD2-A811DEB43A14";
inline constexpr char16_t Confirming[] = u"F1087F12-3098-4AC1-BB8D-35BF50659EE7";
inline constexpr char16_t OrdinaryInvoice[] = u"692AA887-893F-4F11-9EEF-F43E3C78473F";
inline constexpr char16_t VatInvoice[] = u"BF90CC6F-1D4D-4713-9442-F41A065B8918";
inline constexpr char16_t NoInvoice[] = u"B71D9B92-7677-48FA-8FED-0FFEEC363E6C";

// --- Labels of the focused enquiry
QString StateLabel(const QString &inqStats, const QString &dstbStat);
QString InvoiceLabel(const QString &billType);
// "配件\r\n状态" of a line.
QString LineStateText(const QString &inqStats, const QString &dstbStat);
// "解决\r\n方案" of a line: 0..4 named, another number empty, an empty value empty.
QString LastKindText(const QString &lastKind);
// "处理 状态" of the solution history: 0..3 named, anything else "无法报价".
QString SolutionKindText(const QString &kind);
QString PartNumberText(const QString &customerNo, const QString &platformNo);

// One assignment of a line to a quoting person.
struct Assignment
{
    QString name{};
    QString status{};
    QString reason{}; // "NoPrcRsn"
    qint64 distKind = 0;
    QString credate{};
};
// "报价人" of a line: every assignment with a name, in (DistKind, Credate) order.
QString EnqManText(QList<Assignment> assignments);

// The display texts of every line of one enquiry, built from the detail's side tables in one pass
// over each (a line's key finds its texts through a hash, never by filtering per line).
struct LineTexts
{
    QString config;
    QString partNumbers;
    QString enqMan;
};
QHash<QString, LineTexts> FillPartColumns(const MemTable &parts, const MemTable &config, const MemTable &enqMan);

// --- Request lines
QStringList ListLines(const QString &docKind, const QString &disStatus, const QString &searchKey,
                      const QStringList &queryLines);
QStringList DetailLines(const QString &orderId);
// What the enquiry list and an enquiry's lines read of their replies.
QList<ReplyNeed> ListNeeds();
QList<ReplyNeed> DetailNeeds();
// Whether an enquiry's lines can be shown and acted on: every need there, and every tick ("Sele")
// and assignment kind ("DistKind") null or readable as what it is.
bool DetailReadable(const RemoteValue &reply);
QStringList DistributeLines(const QString &orderId, const QString &enqMan, const QString &linkId,
                            const QStringList &partIds);
QStringList PriceLines(const QString &partId);
QStringList ContactLines(const QString &orderId);
QStringList SolutionRequestLines(const QString &orderId);
QStringList CorrectionLines(const QString &qvOwnId, const QString &vin, int vinOrigin, const QString &carTypeId,
                            int typeOrigin, const QString &orderId);
QStringList RenameLines(const QString &qvPartId, const QString &newName);
QStringList PartNoLines(const QString &partId, const QString &partNo);
// The solution history's read: "DataAction=17" for kind 0, else "DataAction=18".
QStringList SolutionHistoryLines(int kind, const QString &orderId, const QString &lastLinkId);

// --- Finished-enquiry query
struct Query
{
    QDate from{};
    QDate to{};
    QString partName{}, vin{}, carName{}, docNum{};
    int invoice = 0; // 0 any, 1 none, 2 ordinary, 3 VAT
};
QStringList QueryLines(const Query &query);

// --- Distribution reply
// A sent line: its key and its part name.
struct SentLine
{
    QString key;
    QString partName;
};
// A refused line of the reply.
struct Refusal
{
    QString inqStats;
    QString enqMan;
};
struct DistributionOutcome
{
    QStringList messages; // one per refused line, in the order the lines were sent
    int assigned = 0;     // lines not reported back, or reported without a reason
};
DistributionOutcome ReadDistribution(const QList<SentLine> &sent, const QHash<QString, Refusal> &refused);

// --- Customer contact
QString CustomerText(const MemRow &contact);

// --- Part number box: keeps only characters below code 128, upper case.
QString PartNoText(const QString &typed);

} // namespace DistributionRules
