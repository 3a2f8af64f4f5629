#include "DemoKeys.h"

#include <QDate>
#include <QUuid>

#include <iterator>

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

QString enquiryNumber(int daysAgo, int sequence)
{
    // Fixed once: areas installed either side of midnight still name one enquiry alike.
    static const QDate started = QDate::currentDate();
    return u"XJ"_s + started.addDays(-daysAgo).toString(u"yyyyMMdd"_s) + u'-'
           + QString::number(sequence).rightJustified(4, u'0');
}

QString distributionEnquiryNumber(int index, int daysAgo)
{
    return enquiryNumber(daysAgo, 1 + index); // 1 to 40 of their day
}

QString quotationEnquiryNumber(int index)
{
    // Waiting today; the earlier three issued before their first lines were quoted (2, 4 and 10
    // days ago).
    static constexpr struct
    {
        int daysAgo, sequence;
    } numbers[] = {{0, 41}, {0, 42}, {0, 43}, {3, 7}, {6, 31}, {11, 15}};
    const auto &n = numbers[qBound(0, index, int(std::size(numbers)) - 1)];
    return enquiryNumber(n.daysAgo, n.sequence);
}

QString solutionEnquiryNumber(int index)
{
    return enquiryNumber(1, 44 + index); // yesterday's, from 44
}

QString purchaseNumber(const QDate &sent, int sequence)
{
    return u"CG"_s + sent.toString(u"yyyyMMdd"_s) + u'-' + QString::number(sequence).rightJustified(4, u'0');
}

} // namespace DemoKeys
