// The province, city and district files written into the data folder.

#include "core/uConst.h"
#include "core/uDistrictFiles.h"
#include "platform/memtable/MemTable.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<MemTable> loadFile(const QString &path)
{
    // A file that cannot be opened yields an empty table, so its count reads 0 and the test fails
    // on counts rather than crashing.
    auto table = std::make_unique<MemTable>();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        table->loadFromDevice(&file);
    return table;
}

// Data lines of a shipped CSV file (its header left out).
int csvRows(const QString &name)
{
    QFile file(u":/districts/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int rows = 0;
    // Blank lines, such as a trailing newline, are skipped; the header line is then taken off the
    // total. A missing resource gives -1.
    for (const QByteArray &line : file.readAll().split('\n'))
        rows += line.trimmed().isEmpty() ? 0 : 1;
    return rows - 1;
}

// Provinces, cities and districts of the regions without codes.
std::array<int, 3> uncodedRows()
{
    QFile file(u":/districts/HK-MO-TW.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {-1, -1, -1};
    // The JSON maps each province to an object of cities, each city to an array of districts, and
    // the counts add up each level.
    const QJsonObject provinces = QJsonDocument::fromJson(file.readAll()).object();
    std::array<int, 3> counts{int(provinces.size()), 0, 0};
    for (const QJsonValue province : provinces) {
        const QJsonObject cities = province.toObject();
        counts[1] += int(cities.size());
        for (const QJsonValue city : cities)
            counts[2] += int(city.toArray().size());
    }
    return counts;
}

QString keyOfName(const MemTable &table, const QString &name, const QString &parent = {})
{
    for (int i = 0; i < table.recordCount(); ++i) {
        const MemRow row = table.row(i);
        // An empty parent means any parent. The first matching row wins, and an empty string is
        // returned when none matches.
        if (row.asString(u"Name") == name && (parent.isEmpty() || row.asString(u"parentid") == parent))
            return row.asString(u"DocEntry");
    }
    return {};
}

} // namespace

TEST(DistrictFiles, MissingFilesAreWrittenWithEveryRowAndConsistentKeys)
{
    TempProgramFolder folder;
    // In an empty folder all three files are missing, so all three are written.
    ASSERT_EQ(uDistrictFiles::WriteMissing(uConst::DataPath), 3);

    const std::array<int, 3> uncoded = uncodedRows();
    // Each table must hold its shipped CSV rows plus the rows at that level from the regions
    // without codes.
    const int expected[] = {csvRows(u"provinces.csv"_s) + uncoded[0], csvRows(u"cities.csv"_s) + uncoded[1],
                            csvRows(u"areas.csv"_s) + uncoded[2]};
    EXPECT_EQ(expected[0], 34);
    const std::unique_ptr<MemTable> provinceTable = loadFile(uConst::DataPath + u"CA001.DAT"_s);
    const std::unique_ptr<MemTable> cityTable = loadFile(uConst::DataPath + u"CA002.DAT"_s);
    const std::unique_ptr<MemTable> districtTable = loadFile(uConst::DataPath + u"CA003.DAT"_s);
    const MemTable &provinces = *provinceTable;
    const MemTable &cities = *cityTable;
    const MemTable &districts = *districtTable;
    EXPECT_EQ(provinces.recordCount(), expected[0]);
    EXPECT_EQ(cities.recordCount(), expected[1]);
    EXPECT_EQ(districts.recordCount(), expected[2]);

    EXPECT_EQ(provinces.fields(),
              (QList<MemField>{{u"DocEntry"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 100}}));
    const QList<MemField> withParent{
        {u"DocEntry"_s, FieldType::Text, 36}, {u"parentid"_s, FieldType::Text, 36}, {u"Name"_s, FieldType::Text, 100}};
    EXPECT_EQ(cities.fields(), withParent);
    EXPECT_EQ(districts.fields(), withParent);

    // Keys: 36 upper-case characters, unique across the three tables; every parent exists one level up.
    QSet<QString> keys[3];
    const MemTable *tables[] = {&provinces, &cities, &districts};
    for (int level = 0; level < 3; ++level) {
        for (int i = 0; i < tables[level]->recordCount(); ++i) {
            const MemRow row = tables[level]->row(i);
            const QString key = row.asString(u"DocEntry");
            EXPECT_EQ(key.size(), 36);
            EXPECT_EQ(key, key.toUpper());
            // The duplicate check runs against all three sets, so a key repeated within a level or
            // across levels fails.
            EXPECT_FALSE(keys[0].contains(key) || keys[1].contains(key) || keys[2].contains(key)) << key.toStdString();
            keys[level].insert(key);
            EXPECT_FALSE(row.asString(u"Name").isEmpty());
            if (level > 0) {
                // Levels run in order, so the level above is fully collected before its children's
                // parentid values are checked.
                EXPECT_TRUE(keys[level - 1].contains(row.asString(u"parentid"))) << row.asString(u"Name").toStdString();
            }
        }
    }

    // Known places hang where they belong, with and without national codes.
    const QString guangdong = keyOfName(provinces, u"广东省"_s);
    // If the province lookup came back empty, this search would accept a city under any parent;
    // the check on guangzhou's districts still pins the chain down.
    const QString guangzhou = keyOfName(cities, u"广州市"_s, guangdong);
    EXPECT_FALSE(guangzhou.isEmpty());
    EXPECT_FALSE(keyOfName(districts, u"天河区"_s, guangzhou).isEmpty());
    const QString kowloon = keyOfName(cities, u"九龙"_s, keyOfName(provinces, u"香港特别行政区"_s));
    EXPECT_FALSE(kowloon.isEmpty());
    EXPECT_FALSE(keyOfName(districts, u"观塘区"_s, kowloon).isEmpty());
    // The keys are standard name-based UUIDs (RFC 4122, version 5): anyone can derive the same ones.
    EXPECT_EQ(guangdong, uDistrictFiles::DistrictKey(u"44"));
    EXPECT_EQ(uDistrictFiles::DistrictKey(u"44"), u"39011ED8-610E-58DD-8745-DE5655BCA7AD"_s);
}

TEST(DistrictFiles, ExistingFilesAreNeverTouched)
{
    TempProgramFolder folder;
    const QString own = uConst::DataPath + u"CA002.DAT"_s;
    {
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept as it is");
    }
    // Only CA002 exists, so two files are written; a second run finds all three and writes none.
    EXPECT_EQ(uDistrictFiles::WriteMissing(uConst::DataPath), 2);
    EXPECT_EQ(uDistrictFiles::WriteMissing(uConst::DataPath), 0);
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept as it is"));
    // The freshly written CA003 holds exactly the rows that Rows(3) returns.
    EXPECT_EQ(loadFile(uConst::DataPath + u"CA003.DAT"_s)->recordCount(), uDistrictFiles::Rows(3).size());
}

TEST(DistrictFiles, AFolderThatCannotBeWrittenIsIgnored)
{
    TempProgramFolder folder;
    // A nested folder that does not exist and an empty path both write nothing and return 0.
    EXPECT_EQ(uDistrictFiles::WriteMissing(folder.filePath(u"missing/deeper"_s)), 0);
    EXPECT_EQ(uDistrictFiles::WriteMissing(QString()), 0);
}
