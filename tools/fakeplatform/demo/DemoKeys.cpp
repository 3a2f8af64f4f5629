#include "DemoKeys.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace DemoKeys {

QString stable(const QString &name)
{
    static const QUuid space(u"5E0C2A71-9B3D-4C86-A1F4-7D2B9E6C0A35"_s);
    return QUuid::createUuidV5(space, name).toString(QUuid::WithoutBraces).toUpper();
}

QString part(const QString &platformNo)
{
    return stable(u"qvpart/"_s + platformNo);
}

} // namespace DemoKeys
