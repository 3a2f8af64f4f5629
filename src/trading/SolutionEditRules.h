#pragma once
// The rules of the solution editor that need no window: which operations the ticked old lines
// allow, the page and buttons for the chosen operation and the number of new lines, why a save is
// refused, the rows that are saved for the new lines and their configuration, and the parameter
// lines of the editor's reads and writes.

#include <QString>
#include <QStringList>

class MemTable;

namespace SolutionEditRules {

// Record state of every new solution line.
inline constexpr char16_t RecordState[] = u"DB967F69-EF28-4B50-A773-099C1F10F9CF";
// Table codes and key field of the delta write.
inline constexpr char16_t LineTable[] = u"OIPD8";
inline constexpr char16_t ConfigTable[] = u"OIPD3";
inline constexpr char16_t KeyField[] = u"DatarowID";

// The highest serial number of an enquiry's lines taken as sound.
inline constexpr int MaxSerialNo = 1000000;

enum Kind : int { Merge = 1, Split = 2, Replace = 3, CannotQuote = 4 };

struct Operations
{
    bool merge = false;
    bool split = false;
    bool replace = false;
    bool cannotQuote = false;
    friend bool operator==(const Operations &, const Operations &) = default;
};
// What the number of old lines allows: merge two or more, split and replace exactly one.
Operations AllowedOperations(int oldLines);

struct PageState
{
    bool breakPage = false; // the reason page instead of the new-line grid
    bool addVisible = false;
    bool addEnabled = false;
    bool okEnabled = false;
    bool deleteVisible = false;
    bool deleteEnabled = false;
    friend bool operator==(const PageState &, const PageState &) = default;
};
PageState Page(Kind kind, int newLines);

// The message that refuses a save of newLines new lines for this operation; empty when it may go.
QString SaveRefusal(Kind kind, int newLines);
// The reason of a cannot-quote save: 0 "市场缺货", 1 "项目不明确", 2 other (text), -1 none chosen.
// refusal is set when the save may not go.
QString BreakReason(int choice, const QString &otherText, QString &refusal);

// The remarks of the old lines passed to the part picker: each trimmed, non-blank one followed by
// "\r\n".
QString OldRemarks(const MemTable &oldLines);
// The customer numbers of the new lines: every non-blank "CstPartNO" as it stands followed by one
// blank, the whole trimmed at the end.
QString CustomerNumbers(const MemTable &oldLines);

struct SaveContext
{
    QString inquiryId;
    QString lastLinkId;
    int kind = 0;
    QString userGuid;
};
// Appends one save row per new line to lines, numbered from maxSerial + 1; answers the last
// number used. Creator and time come from the last old line.
int CopyLinesToSave(const MemTable &newLines, const MemTable &oldLines, MemTable &lines, const SaveContext &context,
                    int maxSerial);
// Appends one save row per configuration row of the new lines.
void CopyConfigsToSave(const MemTable &configs, const MemTable &oldLines, MemTable &saved, const QString &inquiryId);

QStringList EditDetailLines(const QString &inquiryId);
QStringList SaveSolutionLines(const QStringList &oldKeys, const QString &lastLinkId, int kind, const QString &inquiryId,
                              int maxSerial);
QStringList SaveBreakLines(const QStringList &oldKeys, const QString &reason);

} // namespace SolutionEditRules
