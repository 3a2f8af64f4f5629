// Demo area "solutions": enquiries whose part lines were written too loosely to be quoted
// ("GetEnquirySolutionSP"), the release of a finished solution for distribution
// ("GetEnquirySolutionPostSP"), and the standard-part catalogue the part picker searches
// ("GetPart", "GetPartPT"). One enquiry is locked by 王芳; one carries a model the platform corrected.
//
// New solution lines arrive as "UpdateData" deltas of "OIPD8" (lines) and "OIPD3" (their
// configuration) in the shared tables; the solution save ("DataAction=6") links them to the old
// lines. A released enquiry and its quotable solution lines are written to the shared tables
// "SLRELEASE" and "SLRELEASELINE" (their configuration to "SLRELEASECONFIG"), its old lines and
// all its solution lines to "SLRELEASEOLD" and "SLRELEASESL" (for its history), where the
// distribution area finds them.

#include "DemoKeys.h"
#include "DemoPeople.h"
#include "DemoPlatform.h"
#include "DemoVehicles.h"
#include "PartConfigTables.h"

#include "platform/memtable/MemTable.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Builds a fresh upper-case UUID string without braces, 36 characters long to fit the Text 36 key
// columns. Every link key and row key this area invents comes from here, so no two calls share
// one.
QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

const QString NewQuality = u"D60F2B01-550D-4FD9-B6AC-E944D3546390"_s;
// Fixed distribution status sent in every detail header, next to the fixed quality and invoice
// keys around it.
const QString Undistributed = u"69CCD9AE-0AD5-484B-A3A5-D203162EB9D6"_s;
// Besides the detail header, this invoice key is also written into each row that release adds to
// SLRELEASE.
const QString OrdinaryInvoice = u"692AA887-893F-4F11-9EEF-F43E3C78473F"_s;

// A line as the customer wrote it. While nextKind is -1 the line is open. Any other value means it
// has been processed, and nextLink then holds the key it shares with the solution lines that
// replaced it.
struct OldLine
{
    QString docEntry;
    int serialNo = 0;
    QString partName;
    QString cstPartNo;
    QString remark;
    // Several methods rely on -1 meaning open. detailReply sorts lines into its open and processed
    // sets by it, release refuses while any line still has it, and deleteSolution puts it back.
    int nextKind = -1;
    QString nextLink;
    // Picture count for the line, reported in the PartImg column.
    int pictures = 0;
};

// A line that replaces old lines. Its lastLink equals their nextLink and its lastKind equals their
// nextKind. In this file markLines writes kinds 0 and 4, and saveSolution writes kinds 1 to 3.
struct SolutionLine
{
    QString datarowId;
    int serialNo = 0;
    QString partName;
    QString partNo;
    QString quality;
    QString remark;
    int lastKind = 0;
    QString lastLink;
    // Only kind-4 lines use this field. Their detail row shows it in the Remark column, and
    // release writes it to BrkReson.
    QString breakReason;
};

// One enquiry waiting for a solution, found by docEntry. Lines and solutions live inside it, so
// every change goes through a pointer into SolutionState.enquiries.
struct Enquiry
{
    QString docEntry;
    QString docNum;
    QString custName;
    QString custCorp;
    QString linkman;
    QString phone;
    QString carTypeName;
    QString carId;
    int carType = 0;
    QString vin;
    QDateTime submitted;
    // Sent as OverTim "1" or "0" in the list reply.
    bool overdue = false;
    QString holder; // user key, empty when unlocked
    QList<OldLine> lines;
    QList<SolutionLine> solutions;
    // When set, the last detail set carries one fixed row with the model as the customer wrote it.
    bool corrected = false;
    bool done = false; // released or needing no solution
};

// A standard part that the picker can find. Its key is derived from platformNo through
// DemoKeys::part, the same call the configuration handlers use, so both use the same key for a
// part.
struct CataloguePart
{
    QString key;
    QString name;
    QString platformNo;
    QStringList keywords;
};

// Shared by every handler below through one shared_ptr captured in their lambdas. It therefore
// lives as long as the handlers, and a change made by one call is seen by the next.
struct SolutionState
{
    QList<Enquiry> enquiries;
    QList<CataloguePart> catalogue;
    QHash<QString, QString> preferred; // search text -> the part chosen for it last
    // Part id mapped to name, for parts added through GetPartPT action 3. saveSolution looks a
    // name up here first, and a catalogue part with the same key then overrides it.
    QHash<QString, QString> customParts;
    QHash<QString, QString> people; // user key -> name
    // The demo's shared tables, so the rows written here are the ones other areas read.
    std::shared_ptr<FakeTables> tables;
    // Configuration choice key -> the item's name and the choice's text, for the released lines.
    QHash<QString, std::pair<QString, QString>> choices;
};

// Fixed key reported as CreMan in the detail header and on every old line.
const QString Creator = u"8C2E5B17-4D90-4A3F-B6E1-0F7D29C83A54"_s;

// Gives an empty corp key when no buyer has that short name.
QString buyerCorp(const QString &shortName)
{
    const DemoPeople::Buyer *buyer = DemoPeople::buyerNamed(shortName);
    return buyer ? buyer->corpKey() : QString();
}

// Linear search by docEntry. The pointer it returns points into the QList, so it must not be kept
// across an append to enquiries, which may move the elements.
Enquiry *find(SolutionState &state, const QString &docEntry)
{
    for (Enquiry &enquiry : state.enquiries) {
        if (enquiry.docEntry == docEntry)
            return &enquiry;
    }
    return nullptr;
}

// Same linear search over one enquiry's old lines, with the same rule about holding the pointer.
OldLine *findLine(Enquiry &enquiry, const QString &docEntry)
{
    for (OldLine &line : enquiry.lines) {
        if (line.docEntry == docEntry)
            return &line;
    }
    return nullptr;
}

// Reads PartID1 to PartIDn, where n is PartCount, capped at 200. For example, PartCount=2 reads
// PartID1 and PartID2. A missing or non-numeric count converts to 0 and gives an empty list.
QStringList partIds(const FakeRequest &request)
{
    QStringList ids;
    const int count = request.paramsValue(u"PartCount"_s).toInt();
    for (int i = 1; i <= count && i <= 200; ++i)
        ids.append(request.paramsValue(u"PartID"_s + QString::number(i)));
    return ids;
}

// Highest serial among the solution lines, or 0 when there are none. markLines numbers each new
// line one above it, and editDetailReply reports it so the editor can continue the numbering.
int maxSerial(const Enquiry &enquiry)
{
    int serial = 0;
    for (const SolutionLine &line : enquiry.solutions)
        serial = qMax(serial, line.serialNo);
    return serial;
}

// Column layout shared by the open and processed sets of detailReply. The row built in its loop
// must follow this order.
QList<RemoteField> oldLineFields()
{
    return {{u"DocEntry"_s, FieldType::Text, 36},   {u"NextKind"_s, FieldType::Integer, 0},
            {u"SerialNo"_s, FieldType::Integer, 0}, {u"PartImg"_s, FieldType::Integer, 0},
            {u"NextLkID"_s, FieldType::Text, 36},   {u"PartName"_s, FieldType::Text, 50},
            {u"CstPartNO"_s, FieldType::Text, 50},  {u"CstQlt"_s, FieldType::Text, 36},
            {u"Remark"_s, FieldType::Text, 500},    {u"CreMan"_s, FieldType::Text, 36},
            {u"Credate"_s, FieldType::DateTime, 0}};
}

// Layout of the OIPD8 table defined in fill and keyed by DatarowID. The editor's deltas add rows
// to it. saveSolution reads DatarowID, SerialNo, QVPartID, PartNO, CstQlt and Remark from it, and
// release reads CstPartNO, QVPartID and PartType.
QList<RemoteField> saveLineFields()
{
    return {{u"InquiryID"_s, FieldType::Text, 36},  {u"SerialNo"_s, FieldType::Integer, 0},
            {u"LastLkID"_s, FieldType::Text, 36},   {u"LastKind"_s, FieldType::Integer, 0},
            {u"DatarowID"_s, FieldType::Text, 36},  {u"QVPartID"_s, FieldType::Text, 36},
            {u"CstQlt"_s, FieldType::Text, 36},     {u"Num"_s, FieldType::Text, 10},
            {u"CstPartNO"_s, FieldType::Text, 200}, {u"PartNO"_s, FieldType::Text, 50},
            {u"Remark"_s, FieldType::Text, 500},    {u"Status"_s, FieldType::Text, 36},
            {u"PartType"_s, FieldType::Integer, 0}, {u"CreMan"_s, FieldType::Text, 36},
            {u"Credate"_s, FieldType::DateTime, 0}, {u"NCreMan"_s, FieldType::Text, 36}};
}

// Layout of OIPD3. release finds a solution line's configuration by matching this DocEntry column
// to the line's datarowId.
QList<RemoteField> saveConfigFields()
{
    return {{u"DocEntry"_s, FieldType::Text, 36},   {u"DatarowID"_s, FieldType::Text, 36},
            {u"InquiryID"_s, FieldType::Text, 36},  {u"ConfigID"_s, FieldType::Text, 36},
            {u"CfgValueID"_s, FieldType::Text, 36}, {u"CreMan"_s, FieldType::Text, 36},
            {u"Credate"_s, FieldType::DateTime, 0}, {u"ShowOrder"_s, FieldType::Text, 10}};
}

// Reply to action 1. Done enquiries are never listed. The search text is trimmed, and an empty
// text lists every open enquiry. Otherwise the enquiry's number or car type name must contain the
// text, ignoring case; for example, "速腾" lists only the seeded Sagitar enquiry.
RemoteValue listReply(const SolutionState &state, const QString &search)
{
    RemoteDataSetBuilder list({{u"DocEntry"_s, FieldType::Text, 36},
                               {u"CustName"_s, FieldType::Text, 50},
                               {u"CarTypeName"_s, FieldType::Text, 100},
                               {u"DocNum"_s, FieldType::Text, 30},
                               {u"CarType"_s, FieldType::Text, 2},
                               {u"OverTim"_s, FieldType::Text, 2},
                               {u"CorpID"_s, FieldType::Text, 36}});
    // Trimming means a search made only of spaces behaves like no search.
    const QString text = search.trimmed();
    for (const Enquiry &e : state.enquiries) {
        if (e.done)
            continue;
        if (!text.isEmpty() && !e.docNum.contains(text, Qt::CaseInsensitive)
            && !e.carTypeName.contains(text, Qt::CaseInsensitive))
            continue;
        // The car type is sent as text, for example 0 becomes "0", to fit the two-character
        // column.
        list.appendRow({e.docEntry, e.custName, e.carTypeName, e.docNum, QString::number(e.carType),
                        e.overdue ? u"1"_s : u"0"_s, e.custCorp});
    }
    return FakeReplies::dataSets({list.finish()});
}

// Reply to action 2. It returns eight sets in this order: header, open lines, configuration
// (always empty here), images, solution lines, holder, processed lines and correction.
RemoteValue detailReply(const SolutionState &state, const Enquiry &e)
{
    RemoteDataSetBuilder header({{u"DocNum"_s, FieldType::Text, 30},
                                 {u"CmplDate"_s, FieldType::Text, 30},
                                 {u"ExpEdDat"_s, FieldType::Text, 30},
                                 {u"InqLmTim"_s, FieldType::Text, 30},
                                 {u"VIN"_s, FieldType::Text, 17},
                                 {u"CarID"_s, FieldType::Text, 36},
                                 {u"CarType"_s, FieldType::Text, 2},
                                 {u"InputKind"_s, FieldType::Text, 2},
                                 {u"InqStats"_s, FieldType::Text, 36},
                                 {u"DstbStat"_s, FieldType::Text, 36},
                                 {u"BillType"_s, FieldType::Text, 36},
                                 {u"ChatGUID"_s, FieldType::Text, 36},
                                 {u"CorpID"_s, FieldType::Text, 36},
                                 {u"CreMan"_s, FieldType::Text, 36}});
    const QString format = u"yyyy-MM-dd HH:mm"_s;
    // Dates are derived from the submission time. For a submission at 09:20, ExpEdDat is 13:20
    // (plus 4 hours) and InqLmTim is 11:20 (plus 2 hours). The chat key is derived from the
    // document number, so each call gives the same enquiry the same key.
    header.appendRow({e.docNum, e.submitted.toString(format), e.submitted.addSecs(4 * 3600).toString(format),
                      e.submitted.addSecs(2 * 3600).toString(format), e.vin, e.carId, QString::number(e.carType),
                      u"0"_s, QString(), Undistributed, OrdinaryInvoice, DemoKeys::stable(u"chat/"_s + e.docNum),
                      e.custCorp, Creator});
    RemoteDataSetBuilder open(oldLineFields());
    RemoteDataSetBuilder processed(oldLineFields());
    for (const OldLine &line : e.lines) {
        // Lines still at -1 go to the open set and all others go to the processed set, so every
        // line appears exactly once.
        RemoteDataSetBuilder &target = line.nextKind == -1 ? open : processed;
        // An empty link is sent as a null value rather than empty text.
        target.appendRow({line.docEntry, line.nextKind, line.serialNo, line.pictures,
                          line.nextLink.isEmpty() ? QVariant() : QVariant(line.nextLink), line.partName, line.cstPartNo,
                          NewQuality, line.remark, Creator, e.submitted});
    }
    RemoteDataSetBuilder config({{u"DocEntry"_s, FieldType::Text, 36}, {u"name"_s, FieldType::Text, 50}});
    RemoteDataSetBuilder images({{u"CarImgNum"_s, FieldType::Integer, 0}});
    // The images set has a row, the count 2, only when the car type is 0. Otherwise it is empty.
    if (e.carType == 0)
        images.appendRow({2});
    RemoteDataSetBuilder solutions({{u"LastKind"_s, FieldType::Integer, 0},
                                    {u"LastLkID"_s, FieldType::Text, 36},
                                    {u"SerialNo"_s, FieldType::Integer, 0},
                                    {u"PartName"_s, FieldType::Text, 50},
                                    {u"PartNO"_s, FieldType::Text, 50},
                                    {u"CstQlt"_s, FieldType::Text, 36},
                                    {u"Remark"_s, FieldType::Text, 500}});
    // Kind-4 lines show their break reason in the Remark column instead of the remark copied from
    // the old line.
    for (const SolutionLine &line : e.solutions)
        solutions.appendRow({line.lastKind, line.lastLink, line.serialNo, line.partName, line.partNo, line.quality,
                             line.lastKind == 4 ? line.breakReason : line.remark});
    RemoteDataSetBuilder holder({{u"SLMan"_s, FieldType::Text, 36}, {u"SLManName"_s, FieldType::Text, 50}});
    // The holder set stays empty for an unlocked enquiry. A holder key that is not in people is
    // shown under a placeholder name.
    if (!e.holder.isEmpty())
        holder.appendRow({e.holder, state.people.value(e.holder, u"未知用户"_s)});
    RemoteDataSetBuilder correction({{u"OldCarID"_s, FieldType::Text, 36},
                                     {u"OldCarType"_s, FieldType::Text, 2},
                                     {u"OldVIN"_s, FieldType::Text, 17},
                                     {u"CarTypeName"_s, FieldType::Text, 100}});
    // The correction row is fixed text that does not depend on the enquiry. Only the seeded Accord
    // enquiry sets corrected.
    if (e.corrected)
        correction.appendRow(
            {u"雅阁 2.0L 自动 舒适版（客户填写）"_s, u"1"_s, u"LHGCR2651J8012345"_s, u"本田 雅阁 2.0 自动"_s});
    return FakeReplies::dataSets({header.finish(), open.finish(), config.finish(), images.finish(), solutions.finish(),
                                  holder.finish(), processed.finish(), correction.finish()});
}

// Reply to action 10. The first two sets are always empty. Next come the sets that fieldsOnly
// returns for OIPD8 and OIPD3, and last the current highest serial, which the editor can use to
// number its new lines.
RemoteValue editDetailReply(const SolutionState &state, const Enquiry &e)
{
    RemoteDataSetBuilder shown({{u"DatarowID"_s, FieldType::Text, 36},
                                {u"QVPartID"_s, FieldType::Text, 36},
                                {u"Name"_s, FieldType::Text, 50},
                                {u"CstQlt"_s, FieldType::Text, 36},
                                {u"Num"_s, FieldType::Text, 10},
                                {u"PartNO"_s, FieldType::Text, 50},
                                {u"Remark"_s, FieldType::Text, 500},
                                {u"PartType"_s, FieldType::Integer, 0},
                                {u"Status"_s, FieldType::Text, 36}});
    RemoteDataSetBuilder configs({{u"DocEntry"_s, FieldType::Text, 36},
                                  {u"DatarowID"_s, FieldType::Text, 36},
                                  {u"name"_s, FieldType::Text, 50},
                                  {u"value"_s, FieldType::Text, 50},
                                  {u"ConfigID"_s, FieldType::Text, 36},
                                  {u"CfgValueID"_s, FieldType::Text, 36},
                                  {u"ShowOrder"_s, FieldType::Text, 10}});
    RemoteDataSetBuilder serial({{u"MaxSrlNo"_s, FieldType::Integer, 0}});
    serial.appendRow({maxSerial(e)});
    return FakeReplies::dataSets({shown.finish(), configs.finish(), state.tables->fieldsOnly(u"OIPD8"_s),
                                  state.tables->fieldsOnly(u"OIPD3"_s), serial.finish()});
}

// The old lines become processed, each with a solution line of the same kind.
void markLines(Enquiry &e, const QStringList &ids, int kind, const QString &reason)
{
    // Ids that are not on this enquiry, or whose lines are already processed, are skipped without
    // an error. Each line that is accepted gets its own new link and exactly one solution line.
    for (const QString &id : ids) {
        OldLine *line = findLine(e, id);
        if (!line || line->nextKind != -1)
            continue;
        line->nextKind = kind;
        // Each line gets a fresh link of its own. saveSolution instead gives every id the single
        // link from the request.
        line->nextLink = newKey();
        SolutionLine solution;
        solution.datarowId = newKey();
        // maxSerial is recomputed on each pass, so it sees the line just appended. If the highest
        // serial is 3, marking two lines numbers them 4 and 5.
        solution.serialNo = maxSerial(e) + 1;
        solution.partName = line->partName;
        solution.quality = NewQuality;
        solution.remark = line->remark;
        solution.lastKind = kind;
        solution.lastLink = line->nextLink;
        solution.breakReason = reason;
        e.solutions.append(solution);
    }
}

// Links the new lines the deltas stored under the link key to the old lines.
RemoteValue saveSolution(SolutionState &state, const FakeRequest &request)
{
    // Handles the solution save, action 6. It refuses when the enquiry is unknown, the link is
    // empty or the kind is outside 1 to 3. It also needs at least one OIPD8 row carrying the link,
    // so the deltas must be applied before this call.
    Enquiry *e = find(state, request.paramsValue(u"InquiryID"_s));
    const QString link = request.paramsValue(u"ELastLkID"_s);
    const int kind = request.paramsValue(u"ELastKind"_s).toInt();
    if (!e || link.isEmpty() || kind < 1 || kind > 3)
        return FakeReplies::refusal(u"解决方案参数不完整"_s);
    const RemoteDataSet rows =
        state.tables->rowsWhere(u"OIPD8"_s, [&link](const MemRow &row) { return row.asString(u"LastLkID") == link; });
    if (rows.isEmpty())
        return FakeReplies::refusal(u"没有找到解决方案的新配件"_s);
    const QStringList ids = partIds(request);
    // Every id is checked before any line changes, so a refusal leaves no line half-linked. An
    // empty id list passes and links only the new lines.
    for (const QString &id : ids) {
        OldLine *line = findLine(*e, id);
        if (!line || line->nextKind != -1)
            return FakeReplies::refusal(u"原配件已处理"_s);
    }
    // This findLine cannot return null, because the loop above already refused for any missing or
    // processed id.
    for (const QString &id : ids) {
        OldLine *line = findLine(*e, id);
        line->nextKind = kind;
        line->nextLink = link;
    }
    // Column positions are looked up once by name, so the reads below do not depend on the order
    // of the OIPD8 columns.
    const int datarow = rows.fieldIndex(u"DatarowID");
    const int serial = rows.fieldIndex(u"SerialNo");
    const int part = rows.fieldIndex(u"QVPartID");
    const int number = rows.fieldIndex(u"PartNO");
    const int quality = rows.fieldIndex(u"CstQlt");
    const int remark = rows.fieldIndex(u"Remark");
    for (qsizetype r = 0; r < rows.rowCount(); ++r) {
        SolutionLine solution;
        solution.datarowId = rows.text(r, datarow);
        solution.serialNo = int(rows.integer(r, serial));
        const QString partId = rows.text(r, part);
        // The name comes from the custom parts first and is replaced by a matching catalogue part.
        // An id found in neither leaves the name empty.
        solution.partName = state.customParts.value(partId);
        for (const CataloguePart &p : state.catalogue) {
            if (p.key == partId)
                solution.partName = p.name;
        }
        solution.partNo = rows.text(r, number);
        solution.quality = rows.text(r, quality);
        solution.remark = rows.text(r, remark);
        solution.lastKind = kind;
        solution.lastLink = link;
        e->solutions.append(solution);
    }
    return FakeReplies::result(true);
}

// Handles action 12. Enquiries are walked in order. In each one, solution lines carrying the link
// are removed together with the OIPD8 row keyed by their datarowId, and old lines with that link
// are reopened. The walk stops at the first enquiry where a solution line was removed, and it
// refuses when none was.
RemoteValue deleteSolution(SolutionState &state, const QString &link)
{
    for (Enquiry &e : state.enquiries) {
        bool found = false;
        // Walking backwards means that removeAt never shifts an element that has not been checked
        // yet.
        for (qsizetype i = e.solutions.size() - 1; i >= 0; --i) {
            if (e.solutions[i].lastLink == link) {
                state.tables->deleteRow(u"OIPD8"_s, e.solutions[i].datarowId);
                e.solutions.removeAt(i);
                found = true;
            }
        }
        for (OldLine &line : e.lines) {
            if (line.nextLink == link) {
                line.nextKind = -1;
                line.nextLink.clear();
            }
        }
        if (found)
            return FakeReplies::result(true);
    }
    return FakeReplies::refusal(u"解决方案不存在"_s);
}

// Handles GetEnquirySolutionPostSP. It refuses an unknown or already-done enquiry, except for a
// retry, and refuses while any old line is still open. An empty NewOrderID or LinkID is replaced
// by a fresh key.
RemoteValue release(SolutionState &state, const FakeRequest &request)
{
    Enquiry *e = find(state, request.paramsValue(u"DocEntry"_s));
    const QString newOrder = request.paramsValue(u"NewOrderID"_s).trimmed();
    // The same release arriving again (a retried call) is answered as it was the first time.
    if (e && e->done && !newOrder.isEmpty()
        && state.tables->value(u"SLRELEASE"_s, newOrder, u"DocEntry"_s).toString() == e->docEntry)
        return FakeReplies::result(true);
    // Checked after the retry test, because a retried release finds the enquiry already done.
    if (!e || e->done)
        return FakeReplies::refusal(u"询价单不存在"_s);
    for (const OldLine &line : e->lines) {
        if (line.nextKind == -1)
            return FakeReplies::refusal(u"还有未处理的配件"_s);
    }
    const QString link = request.paramsValue(u"LinkID"_s).trimmed();
    // A key already given to another released enquiry would hide one of the two from distribution.
    if (!newOrder.isEmpty() && state.tables->value(u"SLRELEASE"_s, newOrder, u"DocEntry"_s).isValid())
        return FakeReplies::refusal(u"新单号已被使用"_s);
    // The row's values must follow the SLRELEASE columns defined in fill. If the add fails, the
    // enquiry is not yet marked done, so it stays listed and can be released again.
    if (!state.tables->addRow(u"SLRELEASE"_s,
                              {newOrder.isEmpty() ? newKey() : newOrder, e->docEntry, e->docNum, e->custName,
                               e->carTypeName, e->vin, e->custCorp, e->carId, e->carType, OrdinaryInvoice,
                               link.isEmpty() ? newKey() : link, QDateTime::currentDateTime()}))
        return FakeReplies::refusal(u"新单保存失败"_s);
    // Marking the enquiry done removes it from the list reply. Clearing the holder unlocks it.
    e->done = true;
    e->holder.clear();
    // What the new enquiry's history shows: the old lines and every solution line.
    for (const OldLine &line : e->lines)
        state.tables->addRow(u"SLRELEASEOLD"_s,
                             {line.docEntry, e->docEntry, line.nextKind, line.nextLink, line.serialNo, line.partName,
                              line.cstPartNo, NewQuality, line.remark});
    for (const SolutionLine &line : e->solutions) {
        state.tables->addRow(u"SLRELEASESL"_s, {line.datarowId, e->docEntry, line.lastKind, line.lastLink,
                                                line.serialNo, line.partName, line.partNo, line.quality, line.remark,
                                                line.lastKind == 4 ? line.breakReason : QString()});
        // Kind-4 lines, and any kind outside 0 to 3, go only to the history. They get no
        // SLRELEASELINE row and no configuration rows.
        if (line.lastKind < 0 || line.lastKind > 3)
            continue;
        // A new part keeps what the editor stored for it; a line kept as it was keeps the old line's number.
        QString customerNo, partId;
        int partType = 0;
        // Exactly one OIPD8 row means the editor created this line. Any other count, as for the
        // lines markLines adds with keys of its own, takes the customer number from the old line
        // with the same link. When several old lines share the link, the last one wins.
        const RemoteDataSet saved = state.tables->rows(u"OIPD8"_s, u"DatarowID"_s, line.datarowId);
        if (saved.rowCount() == 1) {
            customerNo = saved.text(0, saved.fieldIndex(u"CstPartNO"));
            partId = saved.text(0, saved.fieldIndex(u"QVPartID"));
            partType = int(saved.integer(0, saved.fieldIndex(u"PartType")));
        } else {
            for (const OldLine &old : e->lines) {
                if (old.nextLink == line.lastLink)
                    customerNo = old.cstPartNo;
            }
        }
        // The chosen configuration, as names and texts, in the order the editor gave it.
        const RemoteDataSet config = state.tables->rows(u"OIPD3"_s, u"DocEntry"_s, line.datarowId);
        const int configRow = config.fieldIndex(u"DatarowID");
        const int choice = config.fieldIndex(u"CfgValueID");
        const int order = config.fieldIndex(u"ShowOrder");
        // Configuration rows are copied only when both the DatarowID and CfgValueID columns exist.
        // A missing ShowOrder column gives empty order text. A choice key missing from
        // state.choices is skipped.
        for (qsizetype r = 0; configRow >= 0 && choice >= 0 && r < config.rowCount(); ++r) {
            const auto text = state.choices.constFind(config.text(r, choice));
            if (text != state.choices.constEnd())
                state.tables->addRow(u"SLRELEASECONFIG"_s,
                                     {config.text(r, configRow), line.datarowId, e->docEntry, text->first, text->second,
                                      order < 0 ? QString() : config.text(r, order)});
        }
        state.tables->addRow(u"SLRELEASELINE"_s,
                             {line.datarowId, e->docEntry, line.serialNo, line.partName, line.partNo, line.quality,
                              line.remark, line.lastKind, customerNo, partId, partType});
    }
    return FakeReplies::result(true);
}

// A word matches a part in two ways. First, if the name, platform number or a keyword contains the
// word, ignoring case. Second, if the word contains a keyword of at least two characters, with
// case counted. For example, "前刹车片磨损" contains the keyword "刹车片", so both the front and rear brake
// pads match.
bool matches(const CataloguePart &part, const QString &word)
{
    if (part.name.contains(word, Qt::CaseInsensitive) || part.platformNo.contains(word, Qt::CaseInsensitive))
        return true;
    for (const QString &keyword : part.keywords) {
        if (keyword.contains(word, Qt::CaseInsensitive) || (keyword.size() >= 2 && word.contains(keyword)))
            return true;
    }
    return false;
}

// Handles GetPart actions 4 and 2. Any other action is refused, and action 5 is handled before
// this function is reached.
RemoteValue partReply(const SolutionState &state, const FakeRequest &request)
{
    const QString action = request.paramsValue(u"DataAction"_s);
    if (action == u"4"_s) {
        const QString text = request.paramsValue(u"SearchName"_s).trimmed();
        RemoteDataSetBuilder names({{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}});
        RemoteDataSetBuilder preferred({{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}});
        // The exact name first, then names holding the text, then the keyword matches.
        QList<const CataloguePart *> found;
        // Three passes pick ranks 0, 1 and 2 in turn. Because a part's rank is fixed, each part is
        // added at most once, and no more than 20 are found. For example, "滤清器" has no exact name
        // match, so the three filters whose names contain it come first. An empty text finds
        // nothing.
        for (int rank = 0; rank < 3; ++rank) {
            for (const CataloguePart &part : state.catalogue) {
                const int partRank = part.name == text ? 0 : part.name.contains(text) ? 1 : 2;
                if (!text.isEmpty() && partRank == rank && matches(part, text) && found.size() < 20)
                    found.append(&part);
            }
        }
        for (const CataloguePart *part : found)
            names.appendRow({part->key, part->name});
        // The second set holds the part last stored for this exact trimmed text by GetPart action
        // 5.
        for (const CataloguePart &part : state.catalogue) {
            if (state.preferred.value(text) == part.key)
                preferred.appendRow({part.key, part.name});
        }
        return FakeReplies::dataSets({names.finish(), preferred.finish()});
    }
    // For action 2, a part is listed only when it matches every word. Words come from KEY1 to
    // KEYn, where n is count, capped at 20. An empty word list, or any empty word, lists nothing.
    // AddNum is always 0.
    if (action == u"2"_s) {
        QStringList words;
        const int count = request.paramsValue(u"count"_s).toInt();
        for (int i = 1; i <= count && i <= 20; ++i)
            words.append(request.paramsValue(u"KEY"_s + QString::number(i)));
        RemoteDataSetBuilder result({{u"DocEntry"_s, FieldType::Text, 36},
                                     {u"Name"_s, FieldType::Text, 50},
                                     {u"AddNum"_s, FieldType::Integer, 0}});
        for (const CataloguePart &part : state.catalogue) {
            bool all = !words.isEmpty();
            for (const QString &word : words)
                all = all && !word.isEmpty() && matches(part, word);
            if (all)
                result.appendRow({part.key, part.name, 0});
        }
        return FakeReplies::dataSets({result.finish()});
    }
    return FakeReplies::refusal(u"未知操作"_s);
}

// Seeds the people names, the catalogue, three enquiries and the table definitions. It uses
// state.tables, so the caller must set that first.
void fill(SolutionState &state)
{
    // Whoever logs in may take an enquiry's solution: its holder is named as the users list names them.
    for (const DemoPeople::User &user : DemoPeople::users())
        state.people.insert(user.key, user.showName);
    const struct
    {
        const char16_t *name;
        const char16_t *number;
        QStringList keywords;
    } parts[] = {
        {u"前刹车片", u"04465-02220", {u"刹车片"_s, u"刹车皮"_s, u"制动片"_s}},
        {u"后刹车片", u"04466-02160", {u"刹车片"_s, u"刹车皮"_s, u"制动片"_s}},
        {u"前刹车盘", u"43512-02220", {u"刹车盘"_s, u"制动盘"_s}},
        {u"机油滤清器", u"90915-YZZD4", {u"机油滤"_s, u"机滤"_s, u"滤清器"_s, u"滤芯"_s}},
        {u"空气滤清器", u"17801-21050", {u"空气滤"_s, u"空滤"_s, u"滤清器"_s, u"滤芯"_s}},
        {u"空调滤清器", u"87139-02090", {u"空调滤"_s, u"空调格"_s, u"滤清器"_s, u"滤芯"_s}},
        {u"左前大灯总成", u"18G941005B", {u"大灯"_s, u"前大灯"_s, u"头灯"_s}},
        {u"右前大灯总成", u"18G941006B", {u"大灯"_s, u"前大灯"_s, u"头灯"_s}},
        {u"前保险杠皮", u"18G807217GRU", {u"保险杠"_s, u"杠皮"_s}},
        {u"水箱散热器", u"16400-0V120", {u"水箱"_s, u"散热器"_s}},
        {u"右后视镜总成", u"87910-06C11", {u"后视镜"_s, u"倒车镜"_s}},
        {u"火花塞", u"90919-01253", {u"火嘴"_s, u"点火"_s}},
        {u"前雨刮片", u"85222-02120", {u"雨刮"_s, u"雨刷"_s}},
        {u"前减震器", u"48510-80764", {u"减震"_s, u"避震"_s}},
    };
    // The key is derived from the platform number, so the configuration handlers installed later,
    // which derive keys the same way, line up with these parts.
    for (const auto &part : parts) {
        const QString number = QString::fromUtf16(part.number);
        state.catalogue.append({DemoKeys::part(number), QString::fromUtf16(part.name), number, part.keywords});
    }

    // Submitted yesterday, the day their numbers name.
    const QDateTime base(QDate::currentDate().addDays(-1), QTime(9, 20));
    // Builds a seeded old line whose key is derived from the document number and serial. The line
    // starts open, because nextKind defaults to -1.
    const auto line = [](const QString &doc, int serial, const QString &name, const QString &number,
                         const QString &remark, int pictures) {
        OldLine l;
        l.docEntry = DemoKeys::stable(u"solutionline/"_s + doc + u'/' + QString::number(serial));
        l.serialNo = serial;
        l.partName = name;
        l.cstPartNo = number;
        l.remark = remark;
        l.pictures = pictures;
        return l;
    };

    // Three open lines, submitted at the base time.
    Enquiry sagitar;
    sagitar.docNum = DemoKeys::solutionEnquiryNumber(0);
    sagitar.docEntry = DemoKeys::stable(u"solution/"_s + sagitar.docNum);
    sagitar.custName = u"顺达汽修"_s;
    sagitar.custCorp = buyerCorp(u"顺达汽修"_s);
    sagitar.carTypeName = u"大众 速腾 1.4T 自动 舒适型"_s;
    sagitar.carId = DemoVin::VehicleOf({sagitar.carTypeName, u"LFVAA21K6G3012345"_s}, 0).carId;
    sagitar.vin = u"LFVAA21K6G3012345"_s;
    sagitar.submitted = base;
    sagitar.lines = {line(sagitar.docNum, 1, u"刹车片一套"_s, QString(), u"前后都要，原厂品质"_s, 1),
                     line(sagitar.docNum, 2, u"保养件"_s, u"BY-001"_s, u"机油格、空气格"_s, 0),
                     line(sagitar.docNum, 3, u"左大灯"_s, u"18G941005B"_s, u"卤素灯，带电机"_s, 2)};
    state.enquiries.append(sagitar);

    // Submitted three hours before the base time. It is overdue and already held by a user key, so
    // its detail shows a holder.
    Enquiry corolla;
    corolla.docNum = DemoKeys::solutionEnquiryNumber(1);
    corolla.docEntry = DemoKeys::stable(u"solution/"_s + corolla.docNum);
    corolla.custName = u"华南汽车服务中心"_s;
    corolla.custCorp = buyerCorp(u"华南汽车服务中心"_s);
    corolla.carTypeName = u"丰田 卡罗拉 1.6L 手动 GL"_s;
    corolla.carId = DemoVin::VehicleOf({corolla.carTypeName, u"LFMARE2CXH0123456"_s}, 0).carId;
    corolla.vin = u"LFMARE2CXH0123456"_s;
    corolla.submitted = base.addSecs(-3 * 3600);
    corolla.overdue = true;
    corolla.holder = u"5E9D2B48-71C3-4A6F-8D05-B2C7E19A3F64"_s;
    corolla.lines = {line(corolla.docNum, 1, u"三滤"_s, QString(), u"机油滤、空气滤、空调滤"_s, 0),
                     line(corolla.docNum, 2, u"雨刷"_s, QString(), QString(), 0)};
    state.enquiries.append(corolla);

    // Submitted half an hour after the base time and carries the correction row. Its second line
    // is marked kind 0 before the enquiry is appended, so it starts with one solution line
    // numbered 1 and two open lines.
    Enquiry accord;
    accord.docNum = DemoKeys::solutionEnquiryNumber(2);
    accord.docEntry = DemoKeys::stable(u"solution/"_s + accord.docNum);
    accord.custName = u"捷通汽配城"_s;
    accord.custCorp = buyerCorp(u"捷通汽配城"_s);
    accord.carTypeName = u"本田 雅阁 2.0L 自动 舒适版"_s;
    accord.carId = DemoVin::VehicleOf({accord.carTypeName, u"LHGCR2651J8012345"_s}, 0).carId;
    accord.carType = 0;
    accord.vin = u"LHGCR2651J8012345"_s;
    accord.submitted = base.addSecs(1800);
    accord.corrected = true;
    accord.lines = {line(accord.docNum, 1, u"前减震"_s, u"51610-T2A-H01"_s, u"左右各一"_s, 0),
                    line(accord.docNum, 2, u"火嘴"_s, QString(), u"4个"_s, 0),
                    line(accord.docNum, 3, u"前杠"_s, QString(), u"需喷漆"_s, 1)};
    // One line already marked normal.
    markLines(accord, {accord.lines[1].docEntry}, 0, QString());
    state.enquiries.append(accord);

    // OIPD8 and OIPD3, both keyed by DatarowID, are where the editor's deltas land before
    // saveSolution and release read them.
    state.tables->define(u"OIPD8"_s, u"DatarowID"_s, saveLineFields());
    state.tables->setInsertTimeField(u"OIPD8"_s, u"Credate"_s);
    state.tables->define(u"OIPD3"_s, u"DatarowID"_s, saveConfigFields());
    // Keyed by NewOrderID, which release uses both for the retry check and for refusing a reused
    // key. The column order must match the row built in release.
    state.tables->define(u"SLRELEASE"_s, u"NewOrderID"_s,
                         {{u"NewOrderID"_s, FieldType::Text, 36},
                          {u"DocEntry"_s, FieldType::Text, 36},
                          {u"DocNum"_s, FieldType::Text, 30},
                          {u"CustName"_s, FieldType::Text, 50},
                          {u"CarTypeName"_s, FieldType::Text, 100},
                          {u"VIN"_s, FieldType::Text, 17},
                          {u"CorpID"_s, FieldType::Text, 36},
                          {u"CarID"_s, FieldType::Text, 36},
                          {u"CarType"_s, FieldType::Integer, 0},
                          {u"BillType"_s, FieldType::Text, 36},
                          {u"LinkID"_s, FieldType::Text, 36},
                          {u"Credate"_s, FieldType::DateTime, 0}});
    // One row per quotable released solution line. The column order must match the row built at
    // the end of release's loop.
    state.tables->define(u"SLRELEASELINE"_s, u"DatarowID"_s,
                         {{u"DatarowID"_s, FieldType::Text, 36},
                          {u"InquiryID"_s, FieldType::Text, 36},
                          {u"SerialNo"_s, FieldType::Integer, 0},
                          {u"PartName"_s, FieldType::Text, 100},
                          {u"PartNO"_s, FieldType::Text, 50},
                          {u"CstQlt"_s, FieldType::Text, 36},
                          {u"Remark"_s, FieldType::Text, 500},
                          {u"LastKind"_s, FieldType::Integer, 0},
                          {u"CstPartNO"_s, FieldType::Text, 200},
                          {u"QVPartID"_s, FieldType::Text, 36},
                          {u"PartType"_s, FieldType::Integer, 0}});
    // Configuration rows are keyed by the OIPD3 row's own DatarowID, while DocEntry holds the
    // solution line's key.
    state.tables->define(u"SLRELEASECONFIG"_s, u"DatarowID"_s,
                         {{u"DatarowID"_s, FieldType::Text, 36},
                          {u"DocEntry"_s, FieldType::Text, 36},
                          {u"InquiryID"_s, FieldType::Text, 36},
                          {u"Name"_s, FieldType::Text, 50},
                          {u"Value"_s, FieldType::Text, 100},
                          {u"ShowOrder"_s, FieldType::Text, 10}});
    // History of the old lines, keyed by each line's own DocEntry.
    state.tables->define(u"SLRELEASEOLD"_s, u"DocEntry"_s,
                         {{u"DocEntry"_s, FieldType::Text, 36},
                          {u"InquiryID"_s, FieldType::Text, 36},
                          {u"NextKind"_s, FieldType::Integer, 0},
                          {u"NextLkID"_s, FieldType::Text, 36},
                          {u"SerialNo"_s, FieldType::Integer, 0},
                          {u"PartName"_s, FieldType::Text, 100},
                          {u"CstPartNO"_s, FieldType::Text, 50},
                          {u"CstQlt"_s, FieldType::Text, 36},
                          {u"Remark"_s, FieldType::Text, 500}});
    // History of every solution line. BrkReson is filled only for kind 4.
    state.tables->define(u"SLRELEASESL"_s, u"DatarowID"_s,
                         {{u"DatarowID"_s, FieldType::Text, 36},
                          {u"InquiryID"_s, FieldType::Text, 36},
                          {u"LastKind"_s, FieldType::Integer, 0},
                          {u"LastLkID"_s, FieldType::Text, 36},
                          {u"SerialNo"_s, FieldType::Integer, 0},
                          {u"PartName"_s, FieldType::Text, 100},
                          {u"PartNO"_s, FieldType::Text, 50},
                          {u"CstQlt"_s, FieldType::Text, 36},
                          {u"Remark"_s, FieldType::Text, 500},
                          {u"BrkReson"_s, FieldType::Text, 500}});
}

} // namespace

// A single SolutionState is created here and captured by every handler installed below.
void installDemoSolutions(FakePlatformServer &server, const std::shared_ptr<DemoState> &demo)
{
    auto state = std::make_shared<SolutionState>();
    // Must come before fill, which defines the tables through this pointer.
    state->tables = demo->tables;
    fill(*state);
    // Adds an enquiry sent from another demo area. An empty id, or an id already known, is
    // ignored, so a repeated request never adds a duplicate. Its lines start open with no
    // pictures.
    demo->solutionAsked = [state](const DemoSolutionRequest &asked) {
        if (asked.id.isEmpty() || find(*state, asked.id))
            return;
        Enquiry e;
        e.docEntry = asked.id;
        e.docNum = asked.docNum;
        e.custName = asked.custName;
        e.custCorp = asked.custCorp;
        e.linkman = asked.linkman;
        e.phone = asked.phone;
        e.carTypeName = asked.carName;
        e.carId = asked.carId;
        e.carType = asked.carOrigin;
        e.vin = asked.vin;
        e.submitted = QDateTime::currentDateTime();
        for (const DemoSolutionRequest::Line &line : asked.lines) {
            OldLine old;
            old.docEntry = line.id;
            old.serialNo = line.serialNo;
            old.partName = line.partName;
            old.cstPartNo = line.customerNo;
            old.remark = line.remark;
            e.lines << old;
        }
        state->enquiries << e;
    };
    // Dispatches on DataAction. Actions 1 and 12 need no enquiry. Every other action refuses when
    // no enquiry is found.
    const QString business = u"GetEnquirySolutionSP"_s;
    server.setHandler(FakeRoute::business(business), [state](const FakeRequest &request) -> RemoteValue {
        const QString action = request.paramsValue(u"DataAction"_s);
        if (action == u"1"_s)
            return listReply(*state, request.paramsValue(u"SearchKey"_s));
        if (action == u"12"_s)
            return deleteSolution(*state, request.paramsValue(u"LastLkID"_s));
        // Actions 6 and 7 name the enquiry by InquiryID, and all others by DocEntry.
        const QString id = request.paramsValue(action == u"7"_s || action == u"6"_s ? u"InquiryID"_s : u"DocEntry"_s);
        Enquiry *e = find(*state, id);
        // For actions 4 and 5, the enquiry is the one holding the first part id, and the last such
        // enquiry in the list wins. With no ids, the enquiry found by DocEntry is kept.
        if (action == u"4"_s || action == u"5"_s) {
            // The lines name their enquiry only through their own keys.
            const QStringList ids = partIds(request);
            for (Enquiry &candidate : state->enquiries) {
                if (!ids.isEmpty() && findLine(candidate, ids.first()))
                    e = &candidate;
            }
        }
        if (!e)
            return FakeReplies::refusal(u"询价单不存在"_s);
        if (action == u"2"_s)
            return detailReply(*state, *e);
        // Action 3 closes the enquiry without a release, so nothing is written to the release
        // tables.
        if (action == u"3"_s) {
            e->done = true;
            return FakeReplies::result(true);
        }
        if (action == u"4"_s) {
            markLines(*e, partIds(request), 0, QString());
            return FakeReplies::result(true);
        }
        if (action == u"5"_s) {
            markLines(*e, partIds(request), 4, request.paramsValue(u"BrkReson"_s));
            return FakeReplies::result(true);
        }
        if (action == u"6"_s)
            return saveSolution(*state, request);
        // An empty SLMan clears the holder, which unlocks the enquiry.
        if (action == u"7"_s) {
            e->holder = request.paramsValue(u"SLMan"_s);
            return FakeReplies::result(true);
        }
        // Action 8 returns the contact. The area code and telephone are fixed. With no matching
        // buyer, the linkman and mobile are empty and QVOwnName is just "的车".
        if (action == u"8"_s) {
            RemoteDataSetBuilder contact({{u"CustName"_s, FieldType::Text, 50},
                                          {u"QVOwnName"_s, FieldType::Text, 50},
                                          {u"Linkman"_s, FieldType::Text, 30},
                                          {u"LinkPhone"_s, FieldType::Text, 20},
                                          {u"AreaCode"_s, FieldType::Text, 6},
                                          {u"LinkTel"_s, FieldType::Text, 20},
                                          {u"ExtsNum"_s, FieldType::Text, 6}});
            // The buyer's own contact, as the other screens name it.
            const DemoPeople::Buyer *buyer = DemoPeople::buyerNamed(e->custName);
            const QString linkman = buyer ? buyer->linkman : QString();
            contact.appendRow({e->custName, QString(linkman + u"的车"_s), linkman, buyer ? buyer->mobile : QString(),
                               u"020"_s, u"87654321"_s, QString()});
            return FakeReplies::dataSets({contact.finish()});
        }
        if (action == u"10"_s)
            return editDetailReply(*state, *e);
        return FakeReplies::refusal(u"未知操作"_s);
    });
    server.setHandler(FakeRoute::business(u"GetEnquirySolutionPostSP"_s),
                      [state](const FakeRequest &request) { return release(*state, request); });

    // Action 5 stores the part chosen for the trimmed KeyName. A later choice for the same text
    // replaces the earlier one.
    server.setHandler(FakeRoute::business(u"GetPart"_s), [state](const FakeRequest &request) -> RemoteValue {
        if (request.paramsValue(u"DataAction"_s) == u"5"_s) {
            state->preferred.insert(request.paramsValue(u"KeyName"_s).trimmed(), request.paramsValue(u"DocEntry"_s));
            return FakeReplies::result(true);
        }
        return partReply(*state, request);
    });
    server.setHandler(FakeRoute::business(u"GetPartPT"_s), [state](const FakeRequest &request) -> RemoteValue {
        const QString action = request.paramsValue(u"DataAction"_s);
        RemoteDataSetBuilder rows({{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 50}});
        // Action 6 finds only catalogue parts whose name equals the trimmed text exactly.
        if (action == u"6"_s) {
            const QString name = request.paramsValue(u"SearchText"_s).trimmed();
            for (const CataloguePart &part : state->catalogue) {
                if (part.name == name)
                    rows.appendRow({part.key, part.name});
            }
            return FakeReplies::dataSets({rows.finish()});
        }
        // Action 3 registers a custom part. It needs an id, a name and a CustID, but CustID itself
        // is not kept. Registering the same id again replaces its name.
        if (action == u"3"_s) {
            const QString id = request.paramsValue(u"DocEntry"_s);
            const QString name = request.paramsValue(u"Name"_s).trimmed();
            if (id.isEmpty() || name.isEmpty() || request.paramsValue(u"CustID"_s).isEmpty())
                return FakeReplies::refusal(u"配件信息不完整"_s);
            state->customParts.insert(id, name);
            rows.appendRow({id, name});
            return FakeReplies::dataSets({rows.finish()});
        }
        return FakeReplies::refusal(u"未知操作"_s);
    });

    // "GetPartConfig" for the catalogue parts the part-configuration area does not know: each with one
    // required single choice and an optional multiple choice.
    const struct
    {
        const char16_t *number;
        const char16_t *single;
        QStringList singleValues;
        const char16_t *multi;
        QStringList multiValues;
    } configured[] = {
        {u"04465-02220", u"材质", {u"陶瓷"_s, u"半金属"_s, u"低金属"_s}, u"附件", {u"带报警线"_s, u"带消音片"_s}},
        {u"04466-02160", u"材质", {u"陶瓷"_s, u"半金属"_s, u"低金属"_s}, u"附件", {u"带报警线"_s, u"带消音片"_s}},
        {u"90915-YZZD4", u"规格", {u"标准型"_s, u"长效型"_s}, u"附件", {u"带密封圈"_s}},
        {u"17801-21050", u"规格", {u"标准型"_s, u"高流量"_s}, u"", {}},
        {u"87139-02090", u"类型", {u"普通"_s, u"活性炭"_s, u"PM2.5"_s}, u"", {}},
    };
    // Each configured part gets its item list. The reply is built once and captured by value, and
    // every choice is recorded so release can turn OIPD3 choice keys back into item names and
    // texts.
    for (const auto &part : configured) {
        const QString partId = DemoKeys::part(QString::fromUtf16(part.number));
        QList<PartConfigTables::Item> items{{QString::fromUtf16(part.single), true, 0, part.singleValues}};
        if (!part.multiValues.isEmpty())
            items.append({QString::fromUtf16(part.multi), false, 1, part.multiValues});
        const RemoteValue reply = PartConfigTables::functionsReply(partId, items);
        for (const PartConfigTables::Item &item : std::as_const(items)) {
            for (const QString &value : item.choices)
                state->choices.insert(PartConfigTables::choiceKey(PartConfigTables::itemKey(partId, item.name), value),
                                      {item.name, value});
        }
        // The route matches on both DataAction 1 and the part's key, so each configured part gets
        // its own handler.
        server.setHandler(
            FakeRoute::business(u"GetPartConfig"_s).where(u"DataAction"_s, u"1"_s).where(u"DocEntry"_s, partId),
            [reply](const FakeRequest &) { return reply; });
    }
}
