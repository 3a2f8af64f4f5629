#pragma once
// The part-configuration summary column of the quotation, purchase, stock and distribution lists:
// a line's configuration rows ("DocEntry", "Name", "Value") put before its description and cut to
// what fits the column.
//
//   "  颜色：黑色  位置：左前" + ";" + description, cut to 28 characters followed by "...".

#include <QHash>
#include <QString>
#include <QStringList>

class MemTable;

class PartConfigSummary
{
public:
    // Longest text shown whole.
    static constexpr int MaxLength = 28;

    // Indexes the configuration table's visible rows by "DocEntry", in table order. A table
    // that is not open (no fields) leaves the summary without configuration.
    void load(const MemTable &config);
    void clear();

    // The cell text of a line: its configuration, ";" and the trimmed description, or only the
    // description when no configuration row has a value.
    QString text(const QString &key, const QString &description) const;

    // The rule on given parts: each part is "  " + name + "：" + trimmed value.
    static QString compose(const QString &configuration, const QString &description);
    // Cut to MaxLength characters followed by "...", never inside a surrogate pair.
    static QString cut(const QString &text);

private:
    QHash<QString, QString> m_configuration; // key -> "  Name：Value  Name：Value"
};
