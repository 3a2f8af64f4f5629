#pragma once
// One key of the per-user settings tree: named text values and named subkeys. Names are compared
// without regard to case and keep the spelling they were created with. Values and subkeys are kept
// in the order they were first written, so that whoever lists them sees a stable order.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class SettingsNode
{
public:
    SettingsNode() = default;
    explicit SettingsNode(const QString &name)
        : m_name(name)
    {
    }

    const QString &name() const { return m_name; }

    // Values, in the order they were first written.
    QStringList valueNames() const;
    bool hasValue(const QString &name) const;
    std::optional<QString> value(const QString &name) const;
    // Overwriting a value keeps its place in the order.
    void setValue(const QString &name, const QString &text);
    bool removeValue(const QString &name);
    void clearValues() { m_values.clear(); }

    // Subkeys, in the order they were created.
    QStringList subKeyNames() const;
    const SettingsNode *subKey(const QString &name) const;
    SettingsNode *subKey(const QString &name);
    SettingsNode &ensureSubKey(const QString &name);
    bool removeSubKey(const QString &name);

    // A key below this one by a path of names separated by "\"; empty parts are skipped, so an
    // empty path is this key itself.
    const SettingsNode *find(const QString &path) const;
    SettingsNode *find(const QString &path);
    // Creates the missing keys of the path and answers the last one.
    SettingsNode &ensure(const QString &path);

    static QStringList splitPath(const QString &path);

    bool operator==(const SettingsNode &other) const = default;

private:
    QString m_name;
    std::vector<std::pair<QString, QString>> m_values;
    std::vector<SettingsNode> m_subKeys;
};
