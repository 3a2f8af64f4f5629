#pragma once
// The rules of the company registration, apart from its window: which entries are refused, the
// picture checks, and the application text.

#include <QString>
#include <QStringList>

namespace RegisterRules {

inline constexpr qint64 MaxPictureBytes = 2097152;
inline constexpr char16_t PictureKind[] = u"199CBDAA-307B-465F-88B2-EA113B0AAC2C";
inline constexpr char16_t SubmitName[] = u"企业注册提交";
inline constexpr char16_t SubmitType[] = u"D13FD4D1-2221-4AC4-A6E4-CA1B31949044";

struct Entries
{
    QString name, license, natinTax, landTax, linkMan, areaCode, telephone, extsNum, mobile, othSourc;
    int source = 1; // 1 "朋友介绍", 2 "网络来源", 3 "其他"
    QString district2, district3, district4;
    bool licenseImg = false, natinTaxImg = false, companyImg = false;
};

// The texts of the validation labels that a check shows, in the order of the checks (empty: all
// entries pass).
QStringList Refusals(const Entries &entries);

// The district lists behind an application: whether the district files could be read, and how
// many entries the city and county lists offer under the chosen province and city.
struct DistrictChoice
{
    bool read = false;
    int cities = 0;
    int counties = 0;
};

// Said once when the district files cannot be read, and again when such an application is submitted.
QString DistrictsUnreadableText();

// Why the districts cannot be sent (empty: they can): the district files could not be read, no
// province is chosen, or a list that offers entries has none chosen. A city without counties has
// no county to send.
QString DistrictProblem(const Entries &entries, const DistrictChoice &choice);

// What is wrong with a chosen picture (empty: nothing): it must be a JPEG picture of at most 2 MB.
QString PictureProblem(const QString &path);

// The application text: key=value lines, joined as every parameter list is.
QString ApplicationText(const Entries &entries, const QString &licenseImg, const QString &natinTaxImg,
                        const QString &companyImg);

} // namespace RegisterRules
