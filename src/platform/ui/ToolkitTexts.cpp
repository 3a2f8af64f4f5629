/*
 * Installs two translators once per program: a fallback for a few file-icon-provider texts, and
 * the toolkit's Chinese translation file when one is found in the toolkit's translations path.
 * Later calls answer what the first call found.
 */
#include "ToolkitTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Texts of the toolkit that its Chinese file does not carry (they moved to a new context).
class MissingToolkitTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // Only this context is answered. A null result lets the other translators or the source
        // text stand.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !sourceText)
            return {};
        struct Text
        {
            const char *source;
            const char16_t *chinese;
        };
        static constexpr Text texts[] = {
            {"Folder", u"文件夹"},  {"File Folder", u"文件夹"}, {"Drive", u"驱动器"},
            {"Alias", u"快捷方式"}, {"Shortcut", u"快捷方式"},  {"Unknown", u"未知"},
        };
        for (const Text &text : texts) {
            if (qstrcmp(sourceText, text.source) == 0)
                return QString::fromUtf16(text.chinese);
        }
        return {};
    }
};

} // namespace

namespace ToolkitTexts {

bool install()
{
    static bool done = false;
    static bool found = false;
    // done is set before any work, so a second call never installs a second pair, even when the
    // file was not found.
    if (done)
        return found;
    done = true;
    auto *missing = new MissingToolkitTexts(QCoreApplication::instance());
    // Installed first, so it is searched after the toolkit's file installed below, which means it
    // answers only what that file leaves untranslated.
    QCoreApplication::installTranslator(missing);
    // Mapped, not read: the file costs next to nothing at start-up.
    auto *toolkit = new QTranslator(QCoreApplication::instance());
    found = toolkit->load(QLocale(QLocale::Chinese, QLocale::China), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found)
        QCoreApplication::installTranslator(toolkit);
    else
        delete toolkit;
    return found;
}

} // namespace ToolkitTexts
