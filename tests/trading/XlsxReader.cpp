/*
 * Reads the cell texts of the first worksheet of an .xlsx file without a spreadsheet library.
 * unzip finds the zip's central directory and inflates every member into a map from name to bytes.
 * sharedStrings turns xl/sharedStrings.xml into a list indexed by position. firstSheet walks
 * xl/worksheets/sheet1.xml and places each value at the row and column that cellPosition derives
 * from the cell's reference. Any failure on the way leaves its reason in one string, and
 * firstSheet then returns no rows at all rather than part of a sheet.
 */
#include "XlsxReader.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QtEndian>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// Little-endian read at a byte offset, the byte order of every zip header field; the caller keeps
// at + 2 (or at + 4 for u32) within data.
quint16 u16(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// Every member of the zip archive by name, inflated.
bool unzip(const QByteArray &zip, QHash<QString, QByteArray> &members, QString &error)
{
    // The end-of-central-directory record is searched for backwards, starting 22 bytes before the
    // end, the smallest that record can be, so a trailing archive comment is stepped over; a file
    // shorter than 22 bytes never enters the loop and fails here.
    qsizetype end = -1;
    for (qsizetype i = zip.size() - 22; i >= 0; --i) {
        if (u32(zip, i) == 0x06054b50) {
            end = i;
            break;
        }
    }
    if (end < 0) {
        error = u"no end of central directory"_s;
        return false;
    }
    // The end record gives the entry count and the directory's offset from the file start; each
    // directory entry is 46 fixed bytes followed by its name, extra field and comment, which is
    // why at advances by their sum.
    const int entries = u16(zip, end + 10);
    qsizetype at = u32(zip, end + 16);
    for (int e = 0; e < entries; ++e) {
        if (at + 46 > zip.size() || u32(zip, at) != 0x02014b50) {
            error = u"bad central directory entry"_s;
            return false;
        }
        // Sizes come from the central directory, not the local header: packed says how many bytes
        // to take and size is the exact buffer inflate must fill.
        const int method = u16(zip, at + 10);
        const quint32 packed = u32(zip, at + 20);
        const quint32 size = u32(zip, at + 24);
        const int nameLength = u16(zip, at + 28);
        const int extraLength = u16(zip, at + 30);
        const int commentLength = u16(zip, at + 32);
        const quint32 local = u32(zip, at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        at += 46 + nameLength + extraLength + commentLength;

        if (local + 30 > quint32(zip.size()) || u32(zip, local) != 0x04034b50) {
            error = u"bad local header of "_s + name;
            return false;
        }
        // The local header carries its own name and extra lengths, which can differ from the
        // directory's, so the data offset is computed from the local header's fields at local + 26
        // and local + 28.
        const qsizetype data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        const QByteArray raw = zip.mid(data, packed);
        // Method 0 is stored data, taken as is, and 8 is deflate; any other method fails the whole
        // read, not just this member.
        if (method == 0) {
            members.insert(name, raw);
            continue;
        }
        if (method != 8) {
            error = u"unknown method in "_s + name;
            return false;
        }
        QByteArray out(qsizetype(size), '\0');
        z_stream stream{};
        // Negative window bits select raw deflate with no zlib header, the form zip members are
        // stored in.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            error = u"inflate init"_s;
            return false;
        }
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
        stream.avail_in = uInt(raw.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        // One call with Z_FINISH inflates the whole member into a buffer of exactly the
        // directory's uncompressed size; data that needs more room or is cut short does not reach
        // Z_STREAM_END and fails the read.
        const int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        if (result != Z_STREAM_END) {
            error = u"inflate of "_s + name;
            return false;
        }
        members.insert(name, out);
    }
    return true;
}

QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        // Each <si> is one shared string, and its index is its position in the file; all <t> texts
        // inside it are joined, so an item split into formatted runs comes back as one string.
        if (reader.isStartElement() && reader.name() == u"si"_s) {
            inItem = true;
            current.clear();
        } else if (reader.isStartElement() && reader.name() == u"t"_s && inItem) {
            current += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == u"si"_s) {
            strings << current;
            inItem = false;
        }
    }
    return strings;
}

// "C12" -> column 2, row 11 (both from 0).
void cellPosition(const QString &reference, int &row, int &column)
{
    // Letters form a base-26 number with A = 1, then both parts shift to zero-based: "AB3" gives
    // column 1 × 26 + 2 − 1 = 27 and row 2.
    column = 0;
    qsizetype i = 0;
    while (i < reference.size() && reference[i].isLetter()) {
        column = column * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    column -= 1;
    row = reference.mid(i).toInt() - 1;
}

} // namespace

namespace XlsxReader {

QList<QStringList> firstSheet(const QString &fileName, QString *error)
{
    // why holds the first failure; each stage runs only when the one before it succeeded, and any
    // reason at the end discards all rows.
    QString why;
    QList<QStringList> rows;
    QFile file(fileName);
    QHash<QString, QByteArray> members;
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
    } else if (unzip(file.readAll(), members, why)) {
        if (!members.contains(u"xl/worksheets/sheet1.xml"_s)) {
            why = u"no first worksheet"_s;
        } else {
            // A workbook without shared strings gives an empty list here, and every "s" cell then
            // reads as an empty text.
            const QStringList strings = sharedStrings(members.value(u"xl/sharedStrings.xml"_s));
            QXmlStreamReader reader(members.value(u"xl/worksheets/sheet1.xml"_s));
            int row = 0, column = 0;
            QString type;
            while (!reader.atEnd()) {
                reader.readNext();
                // Row, column and type carry over from the last <c> start to the <v> or inline <t>
                // inside it, so each value lands at the position of the cell that encloses it.
                if (reader.isStartElement() && reader.name() == u"c"_s) {
                    cellPosition(reader.attributes().value(u"r"_s).toString(), row, column);
                    type = reader.attributes().value(u"t"_s).toString();
                } else if (reader.isStartElement() && (reader.name() == u"v"_s || reader.name() == u"t"_s)) {
                    QString value = reader.readElementText();
                    // For type "s" the value is an index into the shared strings: "3" gives the
                    // fourth string, and an index past the end gives an empty text.
                    if (type == u"s"_s)
                        value = strings.value(value.toInt());
                    // Rows and cells are padded with empty entries up to the target: a cell at C5
                    // after A1 leaves rows 2 to 4 as empty lists and makes row 5 three cells, the
                    // first two empty.
                    while (rows.size() <= row)
                        rows.append(QStringList());
                    while (rows[row].size() <= column)
                        rows[row].append(QString());
                    rows[row][column] = value;
                }
            }
            // An XML error in the sheet throws away every row read so far, because any reason
            // makes the function return empty.
            if (reader.hasError())
                why = reader.errorString();
        }
    }
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return {};
    }
    return rows;
}

} // namespace XlsxReader
