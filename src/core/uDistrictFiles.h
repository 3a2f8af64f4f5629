#pragma once
// The province, city and district tables that ship inside the program, written into the data
// folder as "CA001.DAT", "CA002.DAT" and "CA003.DAT" (the in-memory table's stream format) when
// they are missing. Existing files are never touched.
//
// Keys ("DocEntry", "parentid") are GUID texts derived from the data: a name-based UUID (version
// 5, namespace KeyNamespace) of the national code ("44", "4401", "440106"), or, for the regions
// without codes, of the names from the province down joined by "/" ("香港特别行政区/九龙/观塘区").
// Anyone serving the same tables can give the same keys.

#include <QList>
#include <QString>
#include <QStringView>

class MemTable;

namespace uDistrictFiles {

inline constexpr char16_t KeyNamespace[] = u"8C1D6A34-2F5E-4B7A-9E03-5D71C4A2B986";
inline constexpr int LevelCount = 3;

// "CA001.DAT" (level 1, provinces), "CA002.DAT" (2, cities), "CA003.DAT" (3, districts).
QString FileName(int level);

// The key of a code or a name path: 36 upper-case characters without braces.
QString DistrictKey(QStringView codeOrPath);

struct DistrictRow
{
    QString docEntry;
    QString parentId; // empty for provinces
    QString name;
};

// The rows of one level, in the order of the shipped data (coded regions first).
const QList<DistrictRow> &Rows(int level);

// Defines the level's fields ("DocEntry" 36 and "Name" 100; cities and districts also "parentid"
// 36 between them) and fills the rows.
void FillTable(int level, MemTable &table);

// Writes every missing file into the folder; answers the number written. A file that cannot be
// written is left out silently (the registration screen then lacks that table).
int WriteMissing(const QString &dataFolder);

} // namespace uDistrictFiles
