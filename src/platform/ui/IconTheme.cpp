/*
 * Installs an icon theme from a resource file found in one of several folders and hands out its
 * icons. install registers the first usable file under MapRoot, checks that it contains an
 * index.theme, and only then puts the theme first on the search path and makes it current. icon
 * and tinted read from it only after a successful install and return the fallback or an empty
 * pixmap otherwise.
 */
#include "IconTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QResource>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t MapRoot[] = u"/icons/breeze";
bool installed = false;

} // namespace

namespace IconTheme {

QStringList defaultFolders(const QString &programFolder)
{
    QStringList folders;
    // The program's own folder, when given, is tried before the system folder.
    if (!programFolder.isEmpty())
        folders << programFolder;
    folders << u"/usr/share/icons/breeze"_s;
    return folders;
}

bool install(const QStringList &folders)
{
    // A second call after a success does nothing, so the resource is never registered twice.
    if (installed)
        return true;
    // The theme's icons are SVG pictures: without the SVG image plug-in they would draw nothing.
    if (!QImageReader::supportedImageFormats().contains("svg"))
        return false;
    for (const QString &folder : folders) {
        const QFileInfo file(QDir(folder).filePath(QString::fromUtf16(ResourceFile)));
        if (!file.isFile() || !QResource::registerResource(file.absoluteFilePath(), QString::fromUtf16(MapRoot)))
            continue;
        // A file that registers but holds no index.theme at the expected place is unregistered
        // again, and the next folder is tried.
        if (!QFileInfo::exists(u":"_s + QString::fromUtf16(MapRoot) + u"/index.theme"_s)) {
            QResource::unregisterResource(file.absoluteFilePath(), QString::fromUtf16(MapRoot));
            continue;
        }
        QStringList paths = QIcon::themeSearchPaths();
        // Prepended so this theme is found before any theme of the same name on the system paths.
        paths.prepend(u":/icons"_s);
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(u"breeze"_s);
        installed = true;
        return true;
    }
    return false;
}

bool isInstalled()
{
    return installed;
}

QIcon icon(const QString &name, const QIcon &fallback)
{
    // An empty name gets the fallback without a theme lookup.
    if (!installed || name.isEmpty())
        return fallback;
    return QIcon::fromTheme(name, fallback);
}

QPixmap tinted(const QString &name, int size, const QColor &color)
{
    if (!installed || !QIcon::hasThemeIcon(name))
        return {};
    QPixmap picture = QIcon::fromTheme(name).pixmap(size, size);
    if (picture.isNull())
        return {};
    QPainter painter(&picture);
    // SourceIn keeps the picture's alpha and replaces its colours, so the icon's shape is filled
    // with the single given colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), color);
    return picture;
}

} // namespace IconTheme
