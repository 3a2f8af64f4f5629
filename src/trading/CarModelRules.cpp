/*
 * Builds the request lines of the model selection cascade and of saving a custom type, plus the
 * custom name, the manual page's completeness check and the fixed option lists. Each cascade level
 * sends the choices made above it, and LevelField names the column that fills that level's list.
 */
#include "CarModelRules.h"

using namespace Qt::StringLiterals;

namespace CarModelRules {

QStringList LevelLines(int level, const Cascade &choice)
{
    // Gearbox and type go with every level, even when empty; levels 1 and 2 differ only in
    // FieldSign, and each level from 3 up adds one further choice.
    QStringList lines{u"DataAction=31"_s, u"FieldSign="_s + QString::number(level), u"GboxTyp="_s + choice.GboxTyp,
                      u"CarType="_s + choice.CarType};
    if (level >= 3)
        lines << (u"ProdYear="_s + choice.ProdYear);
    if (level >= 4)
        lines << (u"OutpVolu="_s + choice.OutpVolu);
    if (level >= 5)
        lines << (u"EnginTyp="_s + choice.EnginTyp);
    if (level >= 6)
        lines << (u"ModlYear="_s + choice.ModlYear);
    lines << u"ResultDataset=1"_s;
    return lines;
}

QString LevelField(int level)
{
    // Any level outside 1 to 5, level 6 included, reads the brand column.
    switch (level) {
    case 1:
        return u"CarType"_s;
    case 2:
        return u"ProdYear"_s;
    case 3:
        return u"OutpVolu"_s;
    case 4:
        return u"EnginTyp"_s;
    case 5:
        return u"ModlYear"_s;
    default:
        return u"BrandVed"_s;
    }
}

QString CustomName(const CustomType &type)
{
    // ProdYear and GboxTyp are joined untrimmed; an empty field still leaves its blank, so two
    // blanks stand side by side.
    return QStringList{type.Brand.trimmed(), type.CarType.trimmed(), type.ProdYear, type.OutpVolu.trimmed(),
                       type.GboxTyp}
        .join(u' ');
}

bool ManualComplete(const CustomType &type)
{
    // Stops at the first field that is blank after trimming; engine, model year and VIN are not
    // checked.
    for (const QString *field :
         {&type.Brand, &type.CarType, &type.ProdYear, &type.OutpVolu, &type.GboxTyp, &type.Origin}) {
        if (field->trimmed().isEmpty())
            return false;
    }
    return true;
}

QStringList SaveLines(const QString &docEntry, const CustomType &type, const QString &corpId, const QString &creMan)
{
    // Fields go as given, untrimmed; only Name is derived, by CustomName.
    return {u"DataAction=4"_s,
            u"DocEntry="_s + docEntry,
            u"CarType="_s + type.CarType,
            u"ProdYear="_s + type.ProdYear,
            u"OutpVolu="_s + type.OutpVolu,
            u"GboxTyp="_s + type.GboxTyp,
            u"EnginTyp="_s + type.EnginTyp,
            u"ModlYear="_s + type.ModlYear,
            u"origin="_s + type.Origin,
            u"Brand="_s + type.Brand,
            u"VIN="_s + type.VIN,
            u"Name="_s + CustomName(type),
            u"CorpID="_s + corpId,
            u"creMan="_s + creMan};
}

QStringList Years(int currentYear)
{
    QStringList years;
    // Inclusive at both ends and one year past the current one; a current year below 1989 gives an
    // empty list.
    for (int year = 1990; year <= currentYear + 1; ++year)
        years << QString::number(year);
    return years;
}

QStringList Origins()
{
    return {u"中国"_s,     u"日本"_s, u"德国"_s, u"韩国"_s,   u"美国"_s, u"法国"_s,   u"英国"_s,
            u"马来西亚"_s, u"捷克"_s, u"瑞典"_s, u"西班牙"_s, u"荷兰"_s, u"意大利"_s, u"澳大利亚"_s};
}

QStringList Gearboxes()
{
    return {u"手动档"_s, u"自动档"_s};
}

} // namespace CarModelRules
