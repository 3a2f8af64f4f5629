#pragma once
// The company's departments as a tree, built from the rows of a table that names each row's
// parent ("DocEntry", "ParentID", "Name"). A row whose parent is not among the rows (or that sits
// in a loop of parents) is shown at the top level, never hidden.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class MemTable;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class DepartmentTree
{
public:
    struct Node
    {
        QString key;
        QString parent; // as the row names it (may be unknown)
        QString name;
    };

    // Reads the rows in table order; with sortByName, siblings are ordered by name.
    void Build(const MemTable &table, bool sortByName = false);
    void Build(const QList<Node> &nodes, bool sortByName = false);

    bool IsEmpty() const { return FNodes.isEmpty(); }
    bool Contains(const QString &key) const { return FIndex.contains(key); }
    // Keys of the top level and of a node's children, in tree order.
    const QStringList &Roots() const { return FRoots; }
    QStringList Children(const QString &key) const { return FChildren.value(key); }
    QString Name(const QString &key) const;
    // The node's parent in the tree (empty for the top level).
    QString ParentOf(const QString &key) const { return FTreeParent.value(key); }

    // The node and then all nodes below it, depth first in tree order.
    QStringList KeyWithDescendants(const QString &key) const;
    // Whether the node is `ancestor` or lies below it (walking up from the node).
    bool IsAtOrBelow(const QString &key, const QString &ancestor) const;

    // Fills a tree widget (one column, the name; the key as item data) and answers the item of
    // each key.
    QHash<QString, QTreeWidgetItem *> Fill(QTreeWidget *tree) const;
    static QString KeyOf(const QTreeWidgetItem *item);
    // A tree widget for the departments: one column "部门名称", a context menu of its own.
    static QTreeWidget *NewView(QWidget *parent);
    // Makes the item of this key current; false when the key is not in the widget.
    static bool Focus(QTreeWidget *tree, const QString &key);

private:
    QList<Node> FNodes;
    QHash<QString, int> FIndex;            // key -> position in FNodes
    QHash<QString, QStringList> FChildren; // key -> children keys in order
    QHash<QString, QString> FTreeParent;   // key -> parent key as placed
    QStringList FRoots;
};
