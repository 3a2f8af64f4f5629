/*
 * Builds the gateway request lines that add or delete business-scope lines, and turns a scope
 * line's codes into the texts it shows. AddLines and DeleteLines both end with the same trailer:
 * item count, DataAction=6, ResultDataset=1, style, table BSLI2 and supplier key. The text helpers
 * map the codes they know and hand back any other value unchanged.
 */
#include "BusinessScope.h"

using namespace Qt::StringLiterals;

namespace BusinessScope {

QStringList AddLines(const QString &supplierKey, int style, const QString &typeID, const QString &supplierItemID,
                     const QString &supplierName, const QList<Item> &items)
{
    // Style and DocEntry are sent twice, here at the head and again in the trailer below.
    QStringList lines{u"EditKind=Add"_s,     u"DocEntry="_s + supplierKey,   u"Style="_s + QString::number(style),
                      u"TypeID="_s + typeID, u"FItemID="_s + supplierItemID, u"FName="_s + supplierName};
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Keys are numbered from 1. With two items the lines read DocEntryFKey1, FQVID1, FQVName1,
        // then the same with 2, followed by ItemCount=2.
        const QString n = QString::number(i + 1);
        // Each value is appended as given, so a name holding "=" or any other character goes into
        // its line unchanged.
        lines << u"DocEntryFKey"_s + n + u'=' + items[i].docEntry << u"FQVID"_s + n + u'=' + items[i].fItemID
              << u"FQVName"_s + n + u'=' + items[i].name;
    }
    lines << u"ItemCount="_s + QString::number(items.size()) << u"DataAction=6"_s << u"ResultDataset=1"_s
          << u"Style="_s + QString::number(style) << u"Table=BSLI2"_s << u"DocEntry="_s + supplierKey;
    return lines;
}

QStringList DeleteLines(const QString &supplierKey, const QStringList &lineKeys)
{
    QStringList lines{u"EditKind=Del"_s};
    for (qsizetype i = 0; i < lineKeys.size(); ++i)
        lines << u"DatarowID"_s + QString::number(i + 1) + u'=' + lineKeys[i];
    // The delete always sends the VehicleModels style, whatever style the lines were added with.
    lines << u"ItemCount="_s + QString::number(lineKeys.size()) << u"DataAction=6"_s << u"ResultDataset=1"_s
          << u"Style="_s + QString::number(VehicleModels) << u"Table=BSLI2"_s << u"DocEntry="_s + supplierKey;
    return lines;
}

QString TypeText(const QString &typeID)
{
    // Only the two type ID constants get a text; any other ID is shown as it came.
    if (typeID == QStringView(MainBusiness))
        return u"主营"_s;
    if (typeID == QStringView(SideBusiness))
        return u"副营"_s;
    return typeID;
}

QString FlagText(const QString &flag)
{
    if (flag == u"0")
        return u"未审核"_s;
    if (flag == u"1")
        return u"通过审核"_s;
    if (flag == u"2")
        return u"未通过审核"_s;
    return flag;
}

QString SourceText(const QString &source)
{
    if (source == u"1")
        return u"我方"_s;
    if (source == u"0")
        return u"Tollan平台"_s;
    return source;
}

QString CountText(int count)
{
    return u"选中 "_s + QString::number(count) + u" 种车型"_s;
}

} // namespace BusinessScope
