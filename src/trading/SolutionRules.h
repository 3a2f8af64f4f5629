#pragma once
// The rules of the enquiry solution workbench that need no window: the parameter lines of its
// reads and writes, the text of a line kind, the controls the lock state allows, the button
// column for a number of ticked lines, the counts sent on release and the rows a link key marks.

#include "platform/remote/ReplyNeeds.h"

#include <QList>
#include <QString>
#include <QStringList>

class MemRow;
class MemTable;
class RemoteDataSet;
class RemoteValue;

namespace SolutionRules {

inline constexpr char16_t Business[] = u"GetEnquirySolutionSP";
inline constexpr char16_t PostBusiness[] = u"GetEnquirySolutionPostSP";
// Sub-state of an enquiry that needs no solution.
inline constexpr char16_t NoSolutionState[] = u"BE33876E-AC2B-49C9-AA88-8E86C6168767";
// The account that may lift another handler's lock.
inline constexpr char16_t AdminAccount[] = u"quelp";

inline constexpr char16_t ReadFailedText[] = u"数据查询发生错误，请稍后重试或者联系开发中心";
inline constexpr char16_t SaveFailedText[] = u"保存数据失败，请稍后重试或者联系开发中心";

// State identifiers of an enquiry.
inline constexpr char16_t Undistributed[] = u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6";
inline constexpr char16_t Distributing[] = u"A952486D-BE5E-4003-AD8C-8D722EE73DD4";
inline constexpr char16_t Quoted[] = u"2C1D71A2-E5E1-4778-A23D-EFA8855E1C64";
inline constexpr char16_t Unquotable[] = u"01E723C1-5B2D-46D7-ACD2-A811DEB43A14";
inline constexpr char16_t OrdinaryInvoice[] = u"692AA887-893F-4F11-9EEF-F43E3C78473F";
inline constexpr char16_t VatInvoice[] = u"BF90CC6F-1D4D-4713-9442-F41A065B8918";

// Text of a line kind ("NextKind" or "LastKind"); a null kind reads as cannot quote.
QString KindText(bool isNull, qint64 kind);
// "单据状态：…", or "已结束" / "无法报价" for an ended enquiry.
QString StateText(const QString &inqStats, const QString &dstbStat);
QString InvoiceText(const QString &billType);

QStringList ListLines(const QString &searchKey);
QStringList DetailLines(const QString &orderId);
// What the order list and an order's details read of their replies.
QList<ReplyNeed> ListNeeds();
QList<ReplyNeed> DetailNeeds();
// Whether the details can be shown and acted on: every need there, every old line and the holder
// with its key, and every line kind ("NextKind", "LastKind") a whole number, or null on a line
// not processed yet and on a solution line, as the commands count and judge the lines by them.
bool DetailReadable(const RemoteValue &reply);
QStringList ContactLines(const QString &orderId);

// Keys of the ticked unprocessed lines ("sele" true), in table order.
QStringList TickedKeys(const MemTable &lines);
// "PartID1=" … "PartIDn=", "PartCount=n".
QStringList TickedLines(const QStringList &keys);
QStringList LockLines(const QStringList &keys, const QString &orderId, const QString &holder);
QStringList NormalLines(const QStringList &keys);
QStringList NoSolutionLines(const QString &orderId);
QStringList DeleteLines(const QString &lastLinkId);

struct KindCounts
{
    int normal = 0;
    int merge = 0;
    int split = 0;
    int replace = 0;
    int cannotQuote = 0;
    friend bool operator==(const KindCounts &, const KindCounts &) = default;
};
// Counts the processed old lines by "NextKind"; negative kinds are not counted.
KindCounts CountLineKinds(const MemTable &processed);
QStringList DistributableLines(const QString &orderId, const QString &newOrderId, const QString &linkId,
                               const KindCounts &counts);

// Some solution line can be quoted ("LastKind" 0 to 3).
bool HasQuotableSolution(const MemTable &solutionLines);
// No unprocessed line has "NextKind" -1.
bool AllLinesProcessed(const MemTable &lines);

enum class Holder { None, Self, Other };
Holder HolderOf(const QString &holderKey, const QString &userGuid);
bool IsAdmin(const QString &userAccount);

// What the lock state allows.
struct LockView
{
    QString lockCaption; // "锁定" or "解锁"
    bool lockEnabled = false;
    bool columnEnabled = false; // the button column and the delete menu
    bool releaseEnabled = false;
    bool noSolutionEnabled = false;
    bool warningVisible = false;
    bool selectAllEnabled = false; // "全选" and single ticks
    friend bool operator==(const LockView &, const LockView &) = default;
};
// Unlocked, both release and "无需方案" stay usable: they take the lock first.
LockView LockState(Holder holder, bool admin, bool quotableSolution);

struct ColumnButtons
{
    bool normal = false;
    bool merge = false;
    bool split = false;
    bool replace = false;
    bool cannotQuote = false;
    friend bool operator==(const ColumnButtons &, const ColumnButtons &) = default;
};
ColumnButtons ButtonColumn(bool columnEnabled, int ticked);

// Positions (0-based, view order) of the rows whose link field equals linkId; none for an empty key.
// Whether the row's link (at field linkField, -1 when the table has none) is linkId: a null or
// empty link is no link.
bool IsLinked(const MemRow &row, int linkField, const QString &linkId);
QList<int> LinkedRows(const MemTable &table, const QString &linkField, const QString &linkId);

QString UnlockNoticeText(const QString &docNum);

// The reply's table with a local Boolean field "sele" (unticked) added at the end; the rows as
// they came. Raises MemTableError when the table cannot hold them.
void CopyWithTick(MemTable &target, const RemoteDataSet &source);

} // namespace SolutionRules
