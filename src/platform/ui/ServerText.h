#pragma once
// Text that comes from a server, shown in message boxes, labels, tooltips, boxes and grid cells:
// always as plain text (markup would render, links and pictures included), and cut to a length a
// person reads before it reaches the control (a text of a megabyte would keep the window busy
// laying it out).

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ServerText {

// A message box shows at most this many characters and lines.
inline constexpr qsizetype MessageChars = 1000;
inline constexpr int MessageLines = 30;
// A label or tooltip shows at most this many characters.
inline constexpr qsizetype LabelChars = 200;
// A one-line box, and a grid cell, show at most this many characters: more than a line of the
// widest screen. A cell shows at most CellLines lines (of a row that grows to its wrapped text).
inline constexpr qsizetype LineChars = 500;
inline constexpr int CellLines = 10;

// The text cut after maxChars characters and, when maxLines > 0, after maxLines lines, with "…"
// where it was cut; a text within the bounds as it is. Never splits a surrogate pair.
QString readable(const QString &text, qsizetype maxChars, int maxLines = 0);

// Sets the label to show the text as plain text, cut to maxChars.
void setLabelText(QLabel *label, const QString &text, qsizetype maxChars = LabelChars);

// The text of a grid cell, cut to LineChars and CellLines.
QString cellText(const QString &text);

// Shows the text in a box: a one-line box its first line cut to LineChars, a box of several lines
// the text cut to MessageChars and MessageLines.
void setBoxText(QLineEdit *box, const QString &text);
void setBoxText(QPlainTextEdit *box, const QString &text);

// Tooltips render whatever looks like markup: this one shows the text, cut to maxChars, as it is
// (escaped into markup when it would be taken for some).
QString plainToolTip(const QString &text, qsizetype maxChars = LabelChars);

} // namespace ServerText
