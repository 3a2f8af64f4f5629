/*
 * Checks the company registration entries and the chosen picture files, and builds the application
 * text as key=value lines. Refusals runs every check and collects every message in order, rather
 * than stopping at the first. DistrictProblem and PictureProblem each return only the first
 * problem they find, or an empty string. ApplicationText takes the three picture values apart from
 * the Entries struct, which holds only whether each picture was chosen.
 */
#include "RegisterRules.h"

#include "core/TdmRemoteAccess.h"
#include "core/uConst.h"

#include <QFileInfo>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace RegisterRules {

QStringList Refusals(const Entries &e)
{
    QStringList shown;
    // Lengths are counted after trimming and in UTF-16 units, so "  ab  " counts 2 and each
    // Chinese character counts 1.
    const auto length = [](const QString &text) { return text.trimmed().size(); };
    if (length(e.name) < 5)
        shown.append(u"*企业法定名称不能少于5个字符"_s);
    if (length(e.linkMan) < 2 || length(e.linkMan) > 5)
        shown.append(u"*联系人不能少于2个字符"_s);
    if (length(e.license) < 13 || length(e.license) > 15)
        shown.append(u"*营业执照号码不能少于13个字符"_s);
    if (!e.licenseImg)
        shown.append(u"*请选择营业执照图片"_s);
    if (length(e.natinTax) < 13 || length(e.natinTax) > 20)
        shown.append(u"*国税税务登记证号不能少于13个字符"_s);
    if (length(e.areaCode) == 0 || length(e.telephone) < 7)
        shown.append(u"*请填写区号或电话号码，号码不能少于7位"_s);
    if (!e.natinTaxImg)
        shown.append(u"*请选择国税税务登记证图片"_s);
    const QString mobile = e.mobile.trimmed();
    // Under 11 characters gets the "fill in" message. Otherwise the first two characters must be
    // one of the listed prefixes: "13912345678" passes and "12345678901" is called invalid.
    if (mobile.size() < 11)
        shown.append(u"*请填写11位手机号码"_s);
    else if (!QStringList{u"13"_s, u"14"_s, u"15"_s, u"17"_s, u"18"_s}.contains(mobile.left(2)))
        shown.append(u"*无效的手机号码"_s);
    if (!e.companyImg)
        shown.append(u"*请选择企业店面图片"_s);
    // The other-source note is required only when source 3 is chosen.
    if (e.source == 3 && length(e.othSourc) == 0)
        shown.append(u"*请填写其他来源说明"_s);
    return shown;
}

QString DistrictsUnreadableText()
{
    return u"所在地区数据读取失败，无法注册。请联系Tollan："_s + QString::fromUtf16(uConst::ServiceTelephone);
}

QString DistrictProblem(const Entries &e, const DistrictChoice &choice)
{
    if (!choice.read)
        return DistrictsUnreadableText();
    // A province (district2) is always required. The city is required only when the city list
    // offers entries, and the county only when the county list does. Example: cities 5, counties
    // 0, city chosen, no county gives an empty answer.
    if (e.district2.isEmpty() || (choice.cities > 0 && e.district3.isEmpty())
        || (choice.counties > 0 && e.district4.isEmpty()))
        return u"请选择所在地！"_s;
    return {};
}

QString PictureProblem(const QString &path)
{
    QImageReader reader(path);
    // The content decides, not the file name: a PNG named ".jpg" is refused.
    reader.setDecideFormatFromContent(true);
    // format() is compared with "jpeg", and canRead() must also succeed. The format is checked
    // before the size, so a large non-JPEG file reports the format message.
    if (reader.format() != "jpeg" || !reader.canRead())
        return u"选择的图片不是JPG的格式，请重新选择图片！"_s;
    // MaxPictureBytes is 2 × 1024 × 1024, so a file of exactly 2097152 bytes still passes.
    if (QFileInfo(path).size() > MaxPictureBytes)
        return u"图片大小超过2MB，请重新选择图片！"_s;
    return {};
}

QString ApplicationText(const Entries &e, const QString &licenseImg, const QString &natinTaxImg,
                        const QString &companyImg)
{
    // Name, phone, tax and licence values are sent as entered. Only ExtsNum and OthSourc are
    // trimmed, and CorpKind and FromSource are always 1.
    const QStringList lines{u"Name="_s + e.name,
                            u"LinkMan="_s + e.linkMan,
                            u"District2="_s + e.district2,
                            u"District3="_s + e.district3,
                            u"District4="_s + e.district4,
                            u"AreaCode="_s + e.areaCode,
                            u"Telephone="_s + e.telephone,
                            u"ExtsNum="_s + e.extsNum.trimmed(),
                            u"Mobile="_s + e.mobile,
                            u"Source="_s + QString::number(e.source),
                            u"OthSourc="_s + e.othSourc.trimmed(),
                            u"CorpKind=1"_s,
                            u"NatinTax="_s + e.natinTax,
                            u"LandTax="_s + e.landTax,
                            u"FromSource=1"_s,
                            u"License="_s + e.license,
                            u"LicenseImg="_s + licenseImg,
                            u"NatinTaxImg="_s + natinTaxImg,
                            u"CompanyImg="_s + companyImg};
    // The one joiner: a line break pasted into a box stays inside its value.
    return TdmRemoteAccess::JoinParamLines(lines);
}

} // namespace RegisterRules
