/*
 * Builds, per line key, the configuration text shown before a line's description, and shapes the
 * final cell text. load fills the key-to-text map that text() reads. Until load has run on an open
 * table, text() gives only the cut description.
 */
#include "PartConfigSummary.h"

#include "platform/memtable/MemTable.h"

using namespace Qt::StringLiterals;

void PartConfigSummary::load(const MemTable &config)
{
    m_configuration.clear();
    if (!config.isActive() || config.findField(u"DocEntry") < 0 || config.findField(u"Name") < 0
        || config.findField(u"Value") < 0)
        return;
    const int docEntry = config.fieldIndex(u"DocEntry");
    const int name = config.fieldIndex(u"Name");
    const int value = config.fieldIndex(u"Value");
    for (int i = 0; i < config.recordCount(); ++i) {
        const MemRow row = config.row(i);
        const QString trimmed = row.asString(value).trimmed();
        // Rows without a value add nothing.
        if (trimmed.isEmpty())
            continue;
        // Several rows of one key are joined in table order, each prefixed with two spaces;
        // compose later trims the leading ones.
        m_configuration[row.asString(docEntry)] += u"  "_s + row.asString(name) + u"："_s + trimmed;
    }
}

void PartConfigSummary::clear()
{
    m_configuration.clear();
}

QString PartConfigSummary::text(const QString &key, const QString &description) const
{
    return compose(m_configuration.value(key), description);
}

QString PartConfigSummary::compose(const QString &configuration, const QString &description)
{
    const QString s = configuration.trimmed();
    const QString d = description.trimmed();
    return cut(s.isEmpty() ? d : s + u';' + d);
}

QString PartConfigSummary::cut(const QString &text)
{
    if (text.size() <= MaxLength)
        return text;
    int length = MaxLength;
    // With 30 characters the first 28 are kept, or 27 when the 28th is a high surrogate, and then
    // "..." is appended.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length) + u"..."_s;
}
