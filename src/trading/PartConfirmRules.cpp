/*
 * Builds the parameter lines and reply requirements for the two configuration-confirmation reads,
 * maps reply values to mark states and places the marks. Both mark functions answer NotJudged
 * while firstCheck is false, whatever the value.
 */
#include "PartConfirmRules.h"

using namespace Qt::StringLiterals;

namespace PartConfirmRules {

QStringList ConfigReadLines(const QString &inquiryId, const QString &lineKey)
{
    return {u"DataAction=7"_s, u"ResultDataset=1"_s, u"InquiryID="_s + inquiryId, u"DocEntry="_s + lineKey};
}

QStringList DesignStateLines(const QString &inquiryId, const QString &lineKey)
{
    return {u"DataAction=18"_s, u"ResultDataset=1"_s, u"InquiryID="_s + inquiryId, u"DocEntry="_s + lineKey};
}

QList<ReplyNeed> ConfigReadNeeds()
{
    return {{u"Dataset0"_s, {u"Name"_s, u"CfgValue"_s, u"DatarowID"_s, u"sfqr"_s}},
            {u"Dataset4"_s, {u"chname"_s, u"status"_s}}};
}

QList<ReplyNeed> DesignStateNeeds()
{
    return {{u"Dataset0"_s, {u"CfgCnfrm"_s}}};
}

int BaseMark(bool firstCheck, const QString &status)
{
    if (!firstCheck)
        return NotJudged;
    // Any status other than "1", including an empty one, is Refused.
    return status == u"1"_s ? Confirmed : Refused;
}

int ConfigMark(bool firstCheck, bool confirmed)
{
    if (!firstCheck)
        return NotJudged;
    return confirmed ? Confirmed : Refused;
}

QList<QPoint> MarkPlacement(int count, int areaWidth)
{
    QList<QPoint> places;
    places.reserve(qMax(0, count));
    QPoint at(0, 0);
    for (int i = 0; i < count; ++i) {
        places << at;
        // The test uses the mark just placed. In an area 500 wide, marks go to x 0, 151 and 302,
        // and since 302 + 301 > 500 the fourth goes to (0, 41).
        if (at.x() + 301 > areaWidth)
            at = QPoint(0, at.y() + MarkHeight + 1);
        else
            at.rx() += MarkWidth + 1;
    }
    return places;
}

} // namespace PartConfirmRules
