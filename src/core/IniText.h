#pragma once
// Reads INI text held in memory (the update manifest and the service-status file): "[Section]"
// headers and "Key=Value" lines. Section and key names are matched without regard to case; names
// and values are trimmed; the first of two equal keys in a section wins; lines starting with ";"
// or "#" and lines without "=" are skipped. A reader never fails: whatever cannot be read answers
// the default.

#include <QHash>
#include <QString>

class IniText
{
public:
    IniText() = default;
    explicit IniText(const QString &text);
    // UTF-8 bytes (a leading byte-order mark is dropped).
    static IniText fromUtf8(const QByteArray &bytes);

    bool hasValue(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // A whole decimal number (an optional sign, then digits); anything else gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue = 0) const;

private:
    static QString keyOf(const QString &section, const QString &key);
    QHash<QString, QString> m_values;
};
