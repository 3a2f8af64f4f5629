/*
 * Turns the pending lines of one enquiry into a small spreadsheet file. collect picks the lines
 * and the vehicle from a table, chooseSaveFile asks for a name and fileNameFor adds the extension.
 * write lays out the sheet through libxlsxwriter functions that are looked up at run time on the
 * first export. It builds the workbook in a uniquely named file beside the target and replaces the
 * target only once the workbook has closed without error.
 */
#include "OfferPriceExport.h"

#include "platform/memtable/MemTable.h"
#include "platform/ui/FileDialogService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QUuid>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// The spreadsheet library is loaded by the first export, not with the program: it and the crypto
// library it needs would add to the memory of every start for a command few users take.
struct XlsxLibrary
{
    decltype(&workbook_new) workbookNew = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&workbook_close) closeWorkbook = nullptr;
    decltype(&worksheet_set_column) setColumn = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_write_number) writeNumber = nullptr;
    decltype(&lxw_strerror) errorText = nullptr;

    bool complete() const
    {
        return workbookNew && addWorksheet && closeWorkbook && setColumn && writeString && writeNumber && errorText;
    }
};

template <typename F>
void resolve(QLibrary &library, F &function, const char *name)
{
    // QLibrary::resolve gives null for a missing symbol, so that function pointer stays null and
    // complete() is false.
    function = reinterpret_cast<F>(library.resolve(name));
}

// None when the library or one of its functions is missing.
const XlsxLibrary *xlsxLibrary()
{
    // The lambda runs once per process: a library or symbol missing on the first export stays
    // missing for every later one, and xlsxLibrary keeps answering null.
    static const XlsxLibrary loaded = [] {
        XlsxLibrary x;
        QLibrary library(u"xlsxwriter"_s, 4);
        if (!library.load())
            return x;
        resolve(library, x.workbookNew, "workbook_new");
        resolve(library, x.addWorksheet, "workbook_add_worksheet");
        resolve(library, x.closeWorkbook, "workbook_close");
        resolve(library, x.setColumn, "worksheet_set_column");
        resolve(library, x.writeString, "worksheet_write_string");
        resolve(library, x.writeNumber, "worksheet_write_number");
        resolve(library, x.errorText, "lxw_strerror");
        return x;
    }();
    return loaded.complete() ? &loaded : nullptr;
}

// libxlsxwriter wants UTF-8 C strings that live until the cell is written.
lxw_error writeText(const XlsxLibrary &x, lxw_worksheet *sheet, int row, int column, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // utf8 is a local that lives until the call returns, so the pointer handed over stays valid
    // while the cell is written.
    return x.writeString(sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(), nullptr);
}

} // namespace

namespace OfferPriceExport {

EnquirySheet collect(const MemTable &lines, const QString &inquiryId)
{
    EnquirySheet sheet;
    if (!lines.isActive() || lines.findField(u"InquiryID") < 0)
        return sheet;
    const bool hasCar = lines.findField(u"CarName") >= 0;
    const bool hasVin = lines.findField(u"VIN") >= 0;
    const bool hasName = lines.findField(u"QVPartName") >= 0;
    for (int i = 0; i < lines.recordCount(); ++i) {
        const MemRow row = lines.row(i);
        if (row.asString(u"InquiryID") != inquiryId)
            continue;
        // partNames is empty only until the first matching row is taken, so the car and VIN come
        // from that row even when later rows differ.
        if (sheet.partNames.isEmpty()) {
            sheet.carName = hasCar ? row.asString(u"CarName") : QString();
            sheet.vin = hasVin ? row.asString(u"VIN") : QString();
        }
        // A table without the part name column still gives one empty name per matching row, so the
        // running numbers stay right.
        sheet.partNames << (hasName ? row.asString(u"QVPartName") : QString());
    }
    return sheet;
}

QString fileNameFor(const QString &chosen)
{
    // Case is ignored: "offer.XLSX" is kept as it is, and "offer" becomes "offer.xlsx".
    if (chosen.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        return chosen;
    return chosen + u".xlsx"_s;
}

bool write(const QString &fileName, const EnquirySheet &sheet, QString *error)
{
    const QFileInfo target(fileName);
    // The partial file sits in the target's own folder, so the final rename stays within one
    // folder. The random Id128 part keeps two exports to the same name from sharing a partial
    // file.
    const QString partial = target.absoluteDir().filePath(u".~"_s + target.fileName() + u'.'
                                                          + QUuid::createUuid().toString(QUuid::Id128) + u".part"_s);
    const QByteArray partialPath = QFile::encodeName(partial);

    const XlsxLibrary *library = xlsxLibrary();
    if (!library) {
        if (error)
            *error = u"无法载入 Excel 导出所需的程序库 (libxlsxwriter)"_s;
        return false;
    }
    const XlsxLibrary &x = *library;
    lxw_workbook *workbook = x.workbookNew(partialPath.constData());
    if (!workbook) {
        if (error)
            *error = u"无法创建工作簿"_s;
        return false;
    }
    lxw_worksheet *worksheet = x.addWorksheet(workbook, nullptr);
    lxw_error result = worksheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    // Only the first failing step's error is kept; later steps still run but cannot replace it.
    auto check = [&result](lxw_error step) {
        if (result == LXW_NO_ERROR)
            result = step;
    };
    if (worksheet) {
        check(x.setColumn(worksheet, 0, 0, 18, nullptr));
        check(x.setColumn(worksheet, 1, 1, 20, nullptr));
        check(x.setColumn(worksheet, 2, 2, 30, nullptr));
        check(writeText(x, worksheet, 0, 0, u"车型名称:"_s + sheet.carName));
        check(writeText(x, worksheet, 1, 0, u"车架号(VIN):"_s + sheet.vin));
        // Row 3 stays empty; the column titles follow.
        check(writeText(x, worksheet, 3, 0, u"序号"_s));
        check(writeText(x, worksheet, 3, 1, u"配件编码"_s));
        check(writeText(x, worksheet, 3, 2, u"配件名称"_s));
        for (int i = 0; i < sheet.partNames.size(); ++i) {
            // Line rows start at row 4, below the titles: three parts take rows 4, 5 and 6,
            // numbered 1, 2 and 3.
            const int row = 4 + i;
            check(x.writeNumber(worksheet, lxw_row_t(row), 0, double(i + 1), nullptr));
            check(writeText(x, worksheet, row, 1, u"    "_s));
            check(writeText(x, worksheet, row, 2, sheet.partNames[i]));
        }
    }
    // Closing writes the file and frees the workbook in every case.
    const lxw_error closed = x.closeWorkbook(workbook);
    // The close runs even after an earlier failure, so the workbook is freed; its own error counts
    // only when nothing failed before.
    check(closed);
    if (result != LXW_NO_ERROR) {
        QFile::remove(partial);
        if (error)
            *error = QString::fromUtf8(x.errorText(result));
        return false;
    }
    // QFile::rename does not replace an existing file, so the old file is removed first.
    if (QFile::exists(fileName) && !QFile::remove(fileName)) {
        QFile::remove(partial);
        if (error)
            *error = u"无法覆盖文件 "_s + QDir::toNativeSeparators(fileName);
        return false;
    }
    if (!QFile::rename(partial, fileName)) {
        QFile::remove(partial);
        if (error)
            *error = u"无法写入文件 "_s + QDir::toNativeSeparators(fileName);
        return false;
    }
    return true;
}

QString chooseSaveFile(QWidget *owner)
{
    // The overwrite question is the screen's own, asked on the name actually written.
    return FileDialogs::saveFile(owner, QString(), QDir::currentPath(), u"Excel 工作簿 (*.xlsx)"_s,
                                 FileDialogRequest::Overwrite::CallerAsks);
}

} // namespace OfferPriceExport
