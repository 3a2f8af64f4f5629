/*
 * Builds the province, city and district levels from resources compiled into the program: three
 * CSV files of coded regions, plus a JSON file whose regions have no codes. The levels are parsed
 * once, on the first call of Rows, and kept for the rest of the process. FillTable copies one
 * level into a MemTable. WriteMissing fills one table per missing file and saves it through
 * QSaveFile.
 */
#include "uDistrictFiles.h"

#include "platform/memtable/MemTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

#include <array>

using namespace Qt::StringLiterals;

// Outside any namespace, as the resource initialiser of a static library must be.
static void initDistrictResources()
{
    // The flag keeps Q_INIT_RESOURCE to a single run, however many resources are read.
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(uDistrictFiles);
        done = true;
    }
}

namespace uDistrictFiles {

namespace {

// Answers an empty string when the resource cannot be opened, and that empty string yields no
// rows.
QString resourceText(const QString &name)
{
    initDistrictResources();
    QFile file(u":/districts/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// One line of the shipped CSV files: fields separated by ",", optionally in double quotes
// (a doubled quote inside stands for one).
QStringList csvFields(QStringView line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    // Example: the line "a,""b""",c (the inner quotes doubled) gives two fields, the first a,"b"
    // and the second c. A quote anywhere in the line toggles quoting, not only at the start of a
    // field.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always appended, so "a," gives two fields and an empty line gives one
    // empty field.
    fields.append(field);
    return fields;
}

// The data rows of a CSV resource (the header line left out), each with at least minFields fields.
QList<QStringList> csvRows(const QString &name, qsizetype minFields)
{
    QList<QStringList> rows;
    // Splits on LF alone. The trimming on the next lines removes the CR of CRLF line ends.
    const QStringList lines = resourceText(name).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        QStringList fields = csvFields(line);
        // A row with fewer fields than asked for is dropped without notice.
        if (fields.size() >= minFields)
            rows.append(std::move(fields));
    }
    return rows;
}

using Levels = std::array<QList<DistrictRow>, LevelCount>;

Levels loadLevels()
{
    Levels levels;
    // CSV columns: 0 is the code, 1 the name and, for cities and districts, 2 the parent's code.
    // Keys come from the codes, not the names.
    for (const QStringList &f : csvRows(u"provinces.csv"_s, 2))
        levels[0].append({DistrictKey(f[0]), QString(), f[1]});
    for (const QStringList &f : csvRows(u"cities.csv"_s, 3))
        levels[1].append({DistrictKey(f[0]), DistrictKey(f[2]), f[1]});
    for (const QStringList &f : csvRows(u"areas.csv"_s, 3))
        levels[2].append({DistrictKey(f[0]), DistrictKey(f[2]), f[1]});

    // Hong Kong, Macao and Taiwan carry no codes: their keys come from the name path.
    const QJsonObject regions = QJsonDocument::fromJson(resourceText(u"HK-MO-TW.json"_s).toUtf8()).object();
    // The JSON maps each province name to an object of city names, and each city to an array of
    // district names. If the text does not parse, object() is empty and no extra rows are added.
    for (auto province = regions.begin(); province != regions.end(); ++province) {
        const QString provincePath = province.key();
        levels[0].append({DistrictKey(provincePath), QString(), province.key()});
        const QJsonObject cities = province.value().toObject();
        for (auto city = cities.begin(); city != cities.end(); ++city) {
            const QString cityPath = provincePath + u'/' + city.key();
            levels[1].append({DistrictKey(cityPath), DistrictKey(provincePath), city.key()});
            for (const QJsonValue district : city.value().toArray()) {
                const QString name = district.toString();
                levels[2].append({DistrictKey(QString(cityPath + u'/' + name)), DistrictKey(cityPath), name});
            }
        }
    }
    return levels;
}

} // namespace

QString FileName(int level)
{
    // Level 2 gives "CA002.DAT"; a level of 12 would give "CA012.DAT".
    return u"CA%1.DAT"_s.arg(level, 3, 10, QChar(u'0'));
}

QString DistrictKey(QStringView codeOrPath)
{
    static const QUuid ns(QString::fromUtf16(KeyNamespace));
    // Version 5 is deterministic: the same code or path always gives the same key, on any machine.
    return QUuid::createUuidV5(ns, codeOrPath.toString()).toString(QUuid::WithoutBraces).toUpper();
}

const QList<DistrictRow> &Rows(int level)
{
    // The levels are loaded once, on the first call. A level outside 1 to LevelCount answers an
    // empty list.
    static const Levels levels = loadLevels();
    static const QList<DistrictRow> none;
    return level >= 1 && level <= LevelCount ? levels[size_t(level - 1)] : none;
}

void FillTable(int level, MemTable &table)
{
    // Provinces have no parent column, so each appended record must match the field list defined
    // for its level.
    const bool withParent = level > 1;
    QList<MemField> fields{{u"DocEntry"_s, FieldType::Text, 36}};
    if (withParent)
        fields.append({u"parentid"_s, FieldType::Text, 36});
    fields.append({u"Name"_s, FieldType::Text, 100});
    table.defineFields(fields);
    table.disableControls();
    for (const DistrictRow &row : Rows(level)) {
        if (withParent)
            table.appendRecord({row.docEntry, row.parentId, row.name});
        else
            table.appendRecord({row.docEntry, row.name});
    }
    table.enableControls();
    table.first();
}

int WriteMissing(const QString &dataFolder)
{
    // An empty folder writes nothing, rather than writing into the current folder that an empty
    // QDir names.
    if (dataFolder.isEmpty())
        return 0;
    const QDir folder(dataFolder);
    int written = 0;
    for (int level = 1; level <= LevelCount; ++level) {
        const QString path = folder.filePath(FileName(level));
        // An existing file is kept as it is, whatever its content.
        if (QFileInfo::exists(path))
            continue;
        try {
            MemTable table;
            FillTable(level, table);
            // A level without rows (its resource missing) leaves no file, so a later call still
            // tries to write it.
            if (table.isEmpty())
                continue;
            // Whole or not at all: a half-written file would never be replaced.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                continue;
            table.saveToDevice(&file);
            if (file.commit())
                ++written;
        } catch (const std::exception &) {
            // A table that cannot be written is left out.
        }
    }
    return written;
}

} // namespace uDistrictFiles
