/*
 * Parses INI text once into a hash keyed by case-folded section and key, then answers every read
 * from that hash.
 */
#include "IniText.h"

#include <QStringList>

using namespace Qt::StringLiterals;

IniText::IniText(const QString &text)
{
    QString section;
    const QStringList lines = text.split(u'\n');
    // Lines split on "\n" only; trimmed also drops a trailing "\r".
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // "[]" gives the empty section; a "[" without "]" is skipped and the previous section
            // stays.
            if (close > 0)
                section = line.mid(1, close - 1).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // A line without "=", or starting with it, is skipped.
        if (eq <= 0)
            continue;
        const QString key = keyOf(section, line.left(eq).trimmed());
        if (!m_values.contains(key))
            m_values.insert(key, line.mid(eq + 1).trimmed());
    }
}

IniText IniText::fromUtf8(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    return IniText(QString::fromUtf8(view));
}

QString IniText::keyOf(const QString &section, const QString &key)
{
    // A newline cannot occur in a name, since lines were split on it; "[Update]" with "Version"
    // becomes "update\nversion".
    return section.toCaseFolded() + u'\n' + key.toCaseFolded();
}

bool IniText::hasValue(const QString &section, const QString &key) const
{
    return m_values.contains(keyOf(section, key));
}

QString IniText::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const auto it = m_values.constFind(keyOf(section, key));
    return it == m_values.constEnd() ? defaultValue : *it;
}

int IniText::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    // "12abc" or an empty value fails toInt and gives the default.
    const int value = readString(section, key).toInt(&ok, 10);
    return ok ? value : defaultValue;
}
