/*
 * Splits a semicolon-separated entry list, whose entries may be double-quoted with doubled quotes
 * inside, and wraps a text in single quotes.
 */
#include "DesignFormat.h"

using namespace Qt::StringLiterals;

namespace DesignFormat {

QStringList SplitEntries(const QString &values)
{
    QStringList entries;
    const qsizetype n = values.size();
    // Every control character counts as a blank, so that no character can stop the walk.
    const auto blank = [&values](qsizetype i) { return values[i] <= u' '; };
    qsizetype i = 0;
    while (i < n && blank(i))
        ++i;
    while (i < n) {
        QString entry;
        // A quoted entry runs to its closing quote, and a doubled quote adds one quote to the
        // entry. When the closing quote is missing, the entry takes the rest of the text.
        if (values[i] == u'"') {
            ++i;
            while (i < n) {
                if (values[i] == u'"') {
                    if (i + 1 < n && values[i + 1] == u'"') {
                        entry += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += values[i++];
            }
        } else {
            const qsizetype start = i;
            // An unquoted entry also ends at a blank, so the text a b gives two entries without
            // any semicolon.
            while (i < n && values[i] > u' ' && values[i] != u';')
                ++i;
            entry = values.mid(start, i - start);
        }
        entries << entry;
        while (i < n && blank(i))
            ++i;
        if (i < n && values[i] == u';') {
            // A trailing semicolon adds one empty entry. Example: a; "b""c" ; gives a, b"c and an
            // empty entry.
            if (i + 1 == n)
                entries << QString();
            ++i;
            while (i < n && blank(i))
                ++i;
        }
    }
    return entries;
}

QString Quoted(const QString &text)
{
    QString doubled = text;
    // Single quotes are doubled, so it's becomes 'it''s'.
    doubled.replace(u"'"_s, u"''"_s);
    return u"'"_s + doubled + u"'"_s;
}

} // namespace DesignFormat
