/*
 * Checks a telephone entry in a fixed order and reports only the first problem, naming the box it
 * concerns. For example, area "010" with telephone "12345" fails on length before any other rule.
 */
#include "ContactChecks.h"

#include "core/uTools.h"

using namespace Qt::StringLiterals;

namespace ContactChecks {

std::optional<Problem> CheckTelephone(const QString &areaCode, const QString &telephone, const QString &extension,
                                      const QString &mobile, Box bothEmptyBox)
{
    const QString area = areaCode.trimmed();
    const QString tel = telephone.trimmed();
    const QString ext = extension.trimmed();
    // The mobile is trimmed only for this emptiness test.
    if (tel.isEmpty() && mobile.trimmed().isEmpty())
        return Problem{u"电话和手机不能同时为空"_s, bothEmptyBox};
    if (!tel.isEmpty() && tel.size() != 7 && tel.size() != 8)
        return Problem{u"电话号码必须是7位或者8位"_s, Box::Telephone};
    if (!tel.isEmpty() && area.isEmpty())
        return Problem{u"您录入了电话号码，请录入正确的电话区号"_s, Box::AreaCode};
    if (!area.isEmpty() && tel.isEmpty())
        return Problem{u"您录入了电话区号，请录入正确的电话号码"_s, Box::Telephone};
    // An extension with an area code but no telephone never gets here: the rule above already
    // reports the telephone box.
    if (!ext.isEmpty() && (area.isEmpty() || tel.isEmpty()))
        return Problem{u"您录入了电话分机，请录入正确的电话区号和电话号码"_s, Box::AreaCode};
    return std::nullopt;
}

bool MobileAccepted(const QString &mobile)
{
    // An empty mobile passes here. Whether one is needed is decided by CheckTelephone's both-empty
    // rule.
    return mobile.isEmpty() || uTools::IsMobileNumber(mobile);
}

} // namespace ContactChecks
