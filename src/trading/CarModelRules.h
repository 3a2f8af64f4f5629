#pragma once
// Rules of the vehicle model selection that hold without a window: the request lines of the
// selection cascade and of saving a custom type, the custom type's name, when the manual page is
// complete, and the lists it offers.

#include <QString>
#include <QStringList>

namespace CarModelRules {

inline constexpr char16_t Business[] = u"GetCarTypePT";
inline constexpr char16_t ReadFailure[] = u"数据查询发生错误，请稍后重试或者联系开发中心";
inline constexpr char16_t SaveFailure[] = u"保存自定义车型失败！请稍后再尝试重新保存或者取消退出!";
inline constexpr char16_t TypeError[] = u"车型信息错误！";

// The choices made so far on the selection page.
struct Cascade
{
    QString GboxTyp;
    QString CarType;
    QString ProdYear;
    QString OutpVolu;
    QString EnginTyp;
    QString ModlYear;
};
// Level 1 to 6: the type names, then production years, displacements, engines, model years, brand.
QStringList LevelLines(int level, const Cascade &choice);
// The field whose values fill the list of a level (level 2 to 6).
QString LevelField(int level);

struct CustomType
{
    QString Brand;
    QString CarType;
    QString ProdYear;
    QString OutpVolu;
    QString GboxTyp;
    QString EnginTyp;
    QString ModlYear;
    QString Origin;
    QString VIN;
};
// Brand, type, production year, displacement and gearbox, trimmed, separated by single blanks.
QString CustomName(const CustomType &type);
// Brand, type, production year, displacement, gearbox and origin all given (engine and model year
// are optional).
bool ManualComplete(const CustomType &type);
QStringList SaveLines(const QString &docEntry, const CustomType &type, const QString &corpId, const QString &creMan);

// The years the year lists offer: 1990 to the year after this one.
QStringList Years(int currentYear);
QStringList Origins();
QStringList Gearboxes();

} // namespace CarModelRules
