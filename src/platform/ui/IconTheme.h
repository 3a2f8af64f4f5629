#pragma once
// The icon theme of the program: the Breeze theme, shipped as one Qt resource file
// ("breeze-icons.rcc") beside the program or found where the system keeps it. Once installed,
// QIcon::fromTheme finds its icons in every size (they are SVG pictures, drawn by Qt's SVG module).

#include <QIcon>
#include <QStringList>

namespace IconTheme {

// The theme's resource file name; the folders hold nothing else that is read.
inline constexpr char16_t ResourceFile[] = u"breeze-icons.rcc";

// The folders looked in, in order: the program's own folder, then the system's theme folder.
QStringList defaultFolders(const QString &programFolder);

// Registers the theme from the first folder that holds its resource file and makes it the
// theme of QIcon::fromTheme. Answers true when the theme is in place (also when it already was);
// false leaves the icons as they were.
bool install(const QStringList &folders);
bool isInstalled();

// The theme's icon of this name; the fallback when the theme is not installed or lacks it.
QIcon icon(const QString &name, const QIcon &fallback = QIcon());
// The theme's icon drawn in one colour (white on a coloured tile); a null picture when the theme
// is not installed or lacks it.
QPixmap tinted(const QString &name, int size, const QColor &color);

} // namespace IconTheme
