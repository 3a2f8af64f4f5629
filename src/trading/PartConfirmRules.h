#pragma once
// Rules of the configuration confirmation of a part line: its reads, the state each mark shows and
// where the configuration marks sit.

#include "platform/remote/ReplyNeeds.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace PartConfirmRules {

inline constexpr char16_t ConfigBusiness[] = u"GetCofirmPartConfig";

// Mark states, as the tri-state tick box shows them.
enum : int { NotJudged = 0, Confirmed = 1, Refused = 2 };

QStringList ConfigReadLines(const QString &inquiryId, const QString &lineKey);
QStringList DesignStateLines(const QString &inquiryId, const QString &lineKey);
// What the marks are built from: the configuration values and base items, and the line's state.
QList<ReplyNeed> ConfigReadNeeds();
QList<ReplyNeed> DesignStateNeeds();

// A base item ("品质", "数量"): confirmed only for status "1". Nothing is judged while the line has
// no confirmation state.
int BaseMark(bool firstCheck, const QString &status);
// A configuration value: confirmed when "sfqr" is true.
int ConfigMark(bool firstCheck, bool confirmed);

// Marks of 150 x 40 in rows: each next one 151 pixels further right, unless the one just placed
// leaves less than 301 pixels to the area's right edge; then a new row 41 pixels lower.
inline constexpr int MarkWidth = 150;
inline constexpr int MarkHeight = 40;
QList<QPoint> MarkPlacement(int count, int areaWidth);

} // namespace PartConfirmRules
