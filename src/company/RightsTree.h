#pragma once
// The rights of one user as a tree of right groups, apart from any window: placing groups under
// their parents (a group whose parent is missing, or that lies on a cycle of parents, is left out
// with its rights), the groups shown, the three-state checks and the rule that keeps them
// consistent, and the request that saves the granted rights.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class RightsTree
{
public:
    static constexpr char16_t BusinessName[] = u"GetRightSP";
    static constexpr char16_t UserStatus[] = u"2C1D71A2-E5E1-4778-A23D-EFA8855E1C64";
    // A parent key that means "no parent".
    static constexpr char16_t RootKey[] = u"103B6F2D-BC60-4CDD-93C5-01A73340CBC1";
    // Only groups below this top-level group are shown.
    static constexpr char16_t ShownTop[] = u"AD219A2B-1496-412F-96D1-10598ED8595F";

    enum Check { Unchecked = 0, Checked = 1, Grayed = 2 };
    enum Kind { Group = 0, Right = 1 };

    struct GroupRow
    {
        QString key, name, parentKey;
    };
    struct RightRow
    {
        QString key, name, groupKey;
        int sele = 0;
    };
    struct Node
    {
        QString key, name;
        int check = Unchecked;
        Kind kind = Group;
        int parent = -1;
        QList<int> children;
    };

    static QStringList UsersLines();
    static QStringList RightsLines(const QString &userKey);

    // Builds the tree: groups under their parents, rights under their groups, group states,
    // nodes sorted by name. Cost grows with n log n.
    void Build(const QList<GroupRow> &groups, const QList<RightRow> &rights);

    const QList<Node> &Nodes() const { return FNodes; }
    const QList<int> &TopNodes() const { return FTop; }
    // Every node, parents before children, siblings in their (sorted) order.
    QList<int> TreeOrder() const;
    // The node of a group or right key, or -1.
    int Find(Kind kind, const QString &key) const;

    // A check box changed: the node's descendants take its value, and each ancestor takes it when
    // all its children have it, else is grayed.
    void SetCheck(int node, int value);
    // "全选": every node checked.
    void SelectAll();
    // "反选": every right flipped, the group states computed again.
    void Invert();

    // The check of every right by its key (for copying to another user).
    QHash<QString, int> RightChecks() const;
    // Gives the rights found in the copy its values (others keep theirs); the group states
    // follow from their rights.
    void PasteRightChecks(const QHash<QString, int> &checks);

    // The save request: every checked right in tree order, then the count.
    QStringList SaveLines(const QString &userKey) const;

private:
    void ComputeGroupStates();
    void SortChildren(QList<int> &nodes);

    QList<Node> FNodes;
    QList<int> FTop;
    QList<int> FGroupsDeepestFirst;
    QHash<QString, int> FGroupNodes;
    QHash<QString, int> FRightNodes;
};
