/*
 * Turns flat department rows into a tree. Build copies each row's key, parent and name into a
 * Node, drops empty and repeated keys, cuts parent loops, and records each key's children and the
 * top-level keys in sibling order. Name, KeyWithDescendants and IsAtOrBelow walk FChildren and
 * FTreeParent. Fill copies the same structure into a QTreeWidget and keeps the key as item data,
 * so KeyOf and Focus can find it again. Build must run before any of them, and each Build replaces
 * everything the previous one held.
 */
#include "DepartmentTree.h"

#include "platform/memtable/MemTable.h"

#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

void DepartmentTree::Build(const MemTable &table, bool sortByName)
{
    QList<Node> nodes;
    // Without a DocEntry column no node is read and the tree comes out empty. A missing ParentID
    // or Name column only leaves that field empty, so every row becomes a root, or goes unnamed.
    const int key = table.findField(u"DocEntry");
    const int parent = table.findField(u"ParentID");
    const int name = table.findField(u"Name");
    if (key >= 0) {
        nodes.reserve(table.recordCount());
        for (int position = 0; position < table.recordCount(); ++position) {
            const MemRow row = table.row(position);
            nodes.append({row.asString(key), parent >= 0 ? row.asString(parent) : QString(),
                          name >= 0 ? row.asString(name) : QString()});
        }
    }
    Build(nodes, sortByName);
}

void DepartmentTree::Build(const QList<Node> &nodes, bool sortByName)
{
    // All five containers are cleared, so a second Build never mixes with the first.
    FNodes.clear();
    FIndex.clear();
    FChildren.clear();
    FTreeParent.clear();
    FRoots.clear();
    for (const Node &node : nodes) {
        // A key given twice keeps its first row.
        if (node.key.isEmpty() || FIndex.contains(node.key))
            continue;
        FIndex.insert(node.key, int(FNodes.size()));
        FNodes.append(node);
    }
    // order holds positions in FNodes. The stable sort keeps rows of equal name in table order,
    // and names compare by QString's operator<, code unit by code unit.
    QList<int> order(FNodes.size());
    std::iota(order.begin(), order.end(), 0);
    if (sortByName)
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return FNodes[a].name < FNodes[b].name; });

    // Each node hangs under its parent when the parent is among the rows; a node in a loop of
    // parents goes to the top level, which breaks the loop for the others.
    QHash<QString, QString> parents;
    for (const Node &node : std::as_const(FNodes)) {
        if (!node.parent.isEmpty() && node.parent != node.key && FIndex.contains(node.parent))
            parents.insert(node.key, node.parent);
    }
    // Each node walks up its parent chain until the chain ends or repeats; if the repeat is the
    // node itself, the node loses its parent. Example with A→B and B→A, A first: A's walk returns
    // to A, so A becomes a root; B's walk then reaches A, which has no parent left, so B stays
    // under A.
    for (const Node &node : std::as_const(FNodes)) {
        QSet<QString> seen{node.key};
        QString up = parents.value(node.key);
        while (!up.isEmpty() && !seen.contains(up)) {
            seen.insert(up);
            up = parents.value(up);
        }
        if (up == node.key)
            parents.remove(node.key);
    }
    // Placing follows order, so every children list and FRoots come out sorted (or in table
    // order), and each node lands in exactly one of them.
    for (int i : std::as_const(order)) {
        const Node &node = FNodes[i];
        const QString parent = parents.value(node.key);
        if (parent.isEmpty()) {
            FRoots.append(node.key);
        } else {
            FChildren[parent].append(node.key);
            FTreeParent.insert(node.key, parent);
        }
    }
}

QString DepartmentTree::Name(const QString &key) const
{
    const auto found = FIndex.constFind(key);
    return found == FIndex.constEnd() ? QString() : FNodes[found.value()].name;
}

QStringList DepartmentTree::KeyWithDescendants(const QString &key) const
{
    QStringList keys;
    // An unknown key gives an empty list, not the key alone.
    if (!FIndex.contains(key))
        return keys;
    QSet<QString> seen;
    // Depth first, children in order: an explicit stack in reverse.
    QStringList stack{key};
    while (!stack.isEmpty()) {
        const QString next = stack.takeLast();
        if (seen.contains(next))
            continue;
        seen.insert(next);
        keys.append(next);
        const QStringList children = FChildren.value(next);
        // Children are pushed last to first so the first child is popped next: for children [x, y]
        // of k the result is k, x, everything under x, then y.
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.append(*it);
    }
    return keys;
}

bool DepartmentTree::IsAtOrBelow(const QString &key, const QString &ancestor) const
{
    // An empty ancestor never matches, even when key is empty too.
    if (ancestor.isEmpty())
        return false;
    QSet<QString> seen;
    QString on = key;
    // The walk starts at the key itself and goes up FTreeParent; a root has no entry there and
    // ends the walk. seen stops it if the parents ever loop.
    while (!on.isEmpty() && !seen.contains(on)) {
        if (on == ancestor)
            return true;
        seen.insert(on);
        on = FTreeParent.value(on);
    }
    return false;
}

QHash<QString, QTreeWidgetItem *> DepartmentTree::Fill(QTreeWidget *tree) const
{
    QHash<QString, QTreeWidgetItem *> items;
    // clear() deletes the widget's earlier items, so pointers returned by an earlier Fill are no
    // longer valid.
    tree->clear();
    QList<std::pair<QString, QTreeWidgetItem *>> stack;
    // The same reversed-stack walk as KeyWithDescendants, with each entry carrying the item to
    // hang under; a null parent item makes a top-level item owned by the widget.
    for (auto it = FRoots.crbegin(); it != FRoots.crend(); ++it)
        stack.append({*it, nullptr});
    while (!stack.isEmpty()) {
        const auto [key, parentItem] = stack.takeLast();
        if (items.contains(key))
            continue;
        auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree);
        item->setText(0, Name(key));
        item->setData(0, Qt::UserRole, key);
        items.insert(key, item);
        const QStringList children = FChildren.value(key);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.append({*it, item});
    }
    tree->expandAll();
    return items;
}

QString DepartmentTree::KeyOf(const QTreeWidgetItem *item)
{
    // A null item, or one without key data, gives an empty string.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

QTreeWidget *DepartmentTree::NewView(QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(u"departTree"_s);
    tree->setHeaderLabels({u"部门名称"_s});
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    return tree;
}

bool DepartmentTree::Focus(QTreeWidget *tree, const QString &key)
{
    // Visits every item, collapsed ones included, and stops at the first whose key matches; an
    // empty key matches an item without key data.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (KeyOf(*it) == key) {
            tree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}
