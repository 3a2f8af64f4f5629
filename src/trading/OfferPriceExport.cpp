#include "OfferPriceExport.h"

#include "platform/memtable/MemTable.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUuid>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

OfferPriceExport::SaveFileChooser &installedChooser()
{
    static OfferPriceExport::SaveFileChooser chooser;
    return chooser;
}

// libxlsxwriter wants UTF-8 C strings that live until the cell is written.
lxw_error writeText(lxw_worksheet *sheet, int row, int column, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(), nullptr);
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
        if (sheet.partNames.isEmpty()) {
            sheet.carName = hasCar ? row.asString(u"CarName") : QString();
            sheet.vin = hasVin ? row.asString(u"VIN") : QString();
        }
        sheet.partNames << (hasName ? row.asString(u"QVPartName") : QString());
    }
    return sheet;
}

QString fileNameFor(const QString &chosen)
{
    if (chosen.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        return chosen;
    return chosen + u".xlsx"_s;
}

bool write(const QString &fileName, const EnquirySheet &sheet, QString *error)
{
    const QFileInfo target(fileName);
    const QString partial = target.absoluteDir().filePath(
        u".~"_s + target.fileName() + u'.' + QUuid::createUuid().toString(QUuid::Id128) + u".part"_s);
    const QByteArray partialPath = QFile::encodeName(partial);

    lxw_workbook *workbook = workbook_new(partialPath.constData());
    if (!workbook) {
        if (error)
            *error = u"无法创建工作簿"_s;
        return false;
    }
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, nullptr);
    lxw_error result = worksheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    auto check = [&result](lxw_error step) {
        if (result == LXW_NO_ERROR)
            result = step;
    };
    if (worksheet) {
        check(worksheet_set_column(worksheet, 0, 0, 18, nullptr));
        check(worksheet_set_column(worksheet, 1, 1, 20, nullptr));
        check(worksheet_set_column(worksheet, 2, 2, 30, nullptr));
        check(writeText(worksheet, 0, 0, u"车型名称:"_s + sheet.carName));
        check(writeText(worksheet, 1, 0, u"车架号(VIN):"_s + sheet.vin));
        // Row 3 stays empty; the column titles follow.
        check(writeText(worksheet, 3, 0, u"序号"_s));
        check(writeText(worksheet, 3, 1, u"配件编码"_s));
        check(writeText(worksheet, 3, 2, u"配件名称"_s));
        for (int i = 0; i < sheet.partNames.size(); ++i) {
            const int row = 4 + i;
            check(worksheet_write_number(worksheet, lxw_row_t(row), 0, double(i + 1), nullptr));
            check(writeText(worksheet, row, 1, u"    "_s));
            check(writeText(worksheet, row, 2, sheet.partNames[i]));
        }
    }
    // Closing writes the file and frees the workbook in every case.
    const lxw_error closed = workbook_close(workbook);
    check(closed);
    if (result != LXW_NO_ERROR) {
        QFile::remove(partial);
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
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

void setSaveFileChooser(SaveFileChooser chooser)
{
    installedChooser() = std::move(chooser);
}

QString chooseSaveFile(QWidget *owner)
{
    if (installedChooser())
        return installedChooser()(owner);
    // The overwrite question is the screen's own, asked on the name actually written.
    return QFileDialog::getSaveFileName(owner, QString(), QDir::currentPath(), u"Excel 工作簿 (*.xlsx)"_s, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

} // namespace OfferPriceExport
