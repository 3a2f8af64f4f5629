/*
 * Keeps one settings key's values and subkeys in vectors searched linearly by case-insensitive
 * name, and walks backslash-separated paths through the subkeys. find() and ensure() split the
 * path with splitPath() and step through subKey() or ensureSubKey() one part at a time. The
 * pointers and references they return point into a parent's subkey vector.
 */
#include "SettingsNode.h"

#include <algorithm>

namespace {

template <typename Container, typename NameOf>
auto findByName(Container &items, const QString &name, NameOf nameOf)
{
    // Shared by values and subkeys and by const and non-const callers; the first match wins, and
    // setValue and ensureSubKey never add a second name that differs only in case.
    return std::find_if(items.begin(), items.end(),
                        [&](const auto &item) { return nameOf(item).compare(name, Qt::CaseInsensitive) == 0; });
}

const QString &valueName(const std::pair<QString, QString> &value)
{
    return value.first;
}

const QString &keyName(const SettingsNode &node)
{
    return node.name();
}

} // namespace

QStringList SettingsNode::valueNames() const
{
    QStringList names;
    names.reserve(qsizetype(m_values.size()));
    for (const auto &value : m_values)
        names.append(value.first);
    return names;
}

bool SettingsNode::hasValue(const QString &name) const
{
    return findByName(m_values, name, valueName) != m_values.end();
}

std::optional<QString> SettingsNode::value(const QString &name) const
{
    const auto it = findByName(m_values, name, valueName);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

void SettingsNode::setValue(const QString &name, const QString &text)
{
    const auto it = findByName(m_values, name, valueName);
    // Overwriting keeps the spelling first used: after setValue("Color", …) a later
    // setValue("COLOR", …) changes the text, but the name stays "Color".
    if (it != m_values.end())
        it->second = text;
    else
        m_values.emplace_back(name, text);
}

bool SettingsNode::removeValue(const QString &name)
{
    const auto it = findByName(m_values, name, valueName);
    if (it == m_values.end())
        return false;
    m_values.erase(it);
    return true;
}

QStringList SettingsNode::subKeyNames() const
{
    QStringList names;
    names.reserve(qsizetype(m_subKeys.size()));
    for (const SettingsNode &node : m_subKeys)
        names.append(node.m_name);
    return names;
}

const SettingsNode *SettingsNode::subKey(const QString &name) const
{
    const auto it = findByName(m_subKeys, name, keyName);
    return it == m_subKeys.end() ? nullptr : &*it;
}

SettingsNode *SettingsNode::subKey(const QString &name)
{
    const auto it = findByName(m_subKeys, name, keyName);
    return it == m_subKeys.end() ? nullptr : &*it;
}

SettingsNode &SettingsNode::ensureSubKey(const QString &name)
{
    if (SettingsNode *existing = subKey(name))
        return *existing;
    // Appending may move the vector's elements, so pointers or references to sibling subkeys taken
    // earlier are no longer valid afterwards.
    return m_subKeys.emplace_back(name);
}

bool SettingsNode::removeSubKey(const QString &name)
{
    const auto it = findByName(m_subKeys, name, keyName);
    if (it == m_subKeys.end())
        return false;
    m_subKeys.erase(it);
    return true;
}

QStringList SettingsNode::splitPath(const QString &path)
{
    // Doubled, leading or trailing backslashes produce no parts: "\A\\B\" gives A and B.
    return path.split(u'\\', Qt::SkipEmptyParts);
}

const SettingsNode *SettingsNode::find(const QString &path) const
{
    const SettingsNode *node = this;
    for (const QString &part : splitPath(path)) {
        node = node->subKey(part);
        if (!node)
            return nullptr;
    }
    return node;
}

SettingsNode *SettingsNode::find(const QString &path)
{
    // Reuses the const search; the result points into this non-const node's own tree.
    return const_cast<SettingsNode *>(std::as_const(*this).find(path));
}

SettingsNode &SettingsNode::ensure(const QString &path)
{
    SettingsNode *node = this;
    for (const QString &part : splitPath(path))
        node = &node->ensureSubKey(part);
    return *node;
}
