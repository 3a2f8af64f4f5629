/*
 * Builds and edits a three-state check tree of right groups and rights from flat rows. All nodes
 * sit in one list, FNodes, and refer to each other by index. FTop holds the top-level nodes, and
 * FGroupNodes and FRightNodes map keys to indexes. Build resolves each group's top-level ancestor,
 * creates nodes only for shown rights and the groups above them, and computes group states deepest
 * first before sorting siblings by name. SetCheck, Invert and PasteRightChecks keep every group's
 * state derived from its children, and SaveLines walks the nodes in TreeOrder.
 */
#include "RightsTree.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QStringList RightsTree::UsersLines()
{
    return {u"DataAction=3"_s, u"Status="_s + QString::fromUtf16(UserStatus), u"ResultDataset=1"_s};
}

QStringList RightsTree::RightsLines(const QString &userKey)
{
    return {u"DataAction=1"_s, u"LinkerID="_s + userKey, u"ResultDataset=1"_s};
}

void RightsTree::Build(const QList<GroupRow> &groups, const QList<RightRow> &rights)
{
    // Build can run again on the same object, so every index from an earlier tree is dropped
    // first.
    FNodes.clear();
    FTop.clear();
    FGroupsDeepestFirst.clear();
    FGroupNodes.clear();
    FRightNodes.clear();

    // The first group of each key, found by hashing rather than by searching the list.
    const QString root = QString::fromUtf16(RootKey);
    QHash<QString, int> groupIndex;
    groupIndex.reserve(groups.size());
    // Walking backwards lets earlier rows overwrite later ones. With key A at rows 0 and 4, row 0
    // is kept.
    for (int g = int(groups.size()) - 1; g >= 0; --g)
        groupIndex.insert(groups[g].key, g); // the first of duplicate keys wins
    // Answers -1 for no parent (an empty key or RootKey), the parent's row, or -2 when the parent
    // key is not among the groups.
    const auto parentOf = [&](int g) {
        const QString &parent = groups[g].parentKey;
        if (parent.isEmpty() || parent == root)
            return -1;
        return int(groupIndex.value(parent, -2)); // -2: the parent is missing
    };

    // Each group's top-level group, or -1 when the way up ends at a missing parent or runs in a
    // circle. Walks are shared through the memo, so every group is visited a bounded number of
    // times.
    enum : int { Unknown = -3, Visiting = -4, Unresolved = -1 };
    // A top value of 0 or more is the row of the top-level group. Unknown means not yet walked,
    // Visiting means on the current walk, and Unresolved means left out.
    QList<int> top(groups.size(), Unknown);
    QList<int> path;
    for (int g = 0; g < groups.size(); ++g) {
        int at = g;
        path.clear();
        int found = Unresolved;
        while (true) {
            // Reaching an already resolved group ends the walk with its answer. Example: A→B→C
            // with C at the top marks A, B and C as C. A later walk D→B then stops at B with C.
            if (top[at] >= 0 || top[at] == Unresolved) {
                found = top[at];
                break;
            }
            // Meeting a group marked Visiting means the parent chain looped back into this same
            // walk.
            if (top[at] == Visiting) { // a cycle of parents
                found = Unresolved;
                break;
            }
            top[at] = Visiting;
            path.append(at);
            const int parent = parentOf(at);
            if (parent == -1) {
                found = at;
                break;
            }
            if (parent == -2) {
                found = Unresolved;
                break;
            }
            at = parent;
        }
        // Every group on the path takes the walk's result, so later walks stop as soon as they
        // reach one of them.
        for (const int walked : path)
            top[walked] = found;
    }

    const QString shownTop = QString::fromUtf16(ShownTop);
    const auto shown = [&](int g) { return top[g] >= 0 && groups[top[g]].key == shownTop; };

    // Group nodes are made on first use, with their ancestors.
    QList<int> groupNode(groups.size(), -1);
    QList<int> depth;
    // Only groups under ShownTop reach here, so the climb ends at a top-level group or at a group
    // that already has a node. Nodes are then created from the highest down, so each parent's
    // index exists before a child refers to it.
    const auto nodeOf = [&](int g) {
        QList<int> chain;
        for (int at = g; at >= 0 && groupNode[at] < 0; at = parentOf(at))
            chain.append(at);
        for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
            const int at = *it;
            const int parent = parentOf(at);
            Node node{groups[at].key, groups[at].name, Unchecked, Group, parent >= 0 ? groupNode[parent] : -1, {}};
            const int index = int(FNodes.size());
            FNodes.append(node);
            // depth stays parallel to FNodes by index, and a top-level node has depth 0.
            depth.append(node.parent >= 0 ? depth[node.parent] + 1 : 0);
            if (node.parent >= 0)
                FNodes[node.parent].children.append(index);
            else
                FTop.append(index);
            groupNode[at] = index;
            FGroupNodes.insert(node.key, index);
        }
        return groupNode[g];
    };
    for (const RightRow &right : rights) {
        // Rights whose group key is unknown, unresolved, or under another top-level group are
        // dropped.
        const int g = groupIndex.value(right.groupKey, -1);
        if (g < 0 || !shown(g))
            continue;
        const int parent = nodeOf(g);
        const int index = int(FNodes.size());
        // A sele of 1 becomes Checked, and every other value becomes Unchecked.
        FNodes.append(Node{right.key, right.name, right.sele == 1 ? Checked : Unchecked, Right, parent, {}});
        depth.append(depth[parent] + 1);
        FNodes[parent].children.append(index);
        // Duplicate right keys each get a node, but Find answers only the first.
        if (!FRightNodes.contains(right.key))
            FRightNodes.insert(right.key, index);
    }

    for (int n = 0; n < FNodes.size(); ++n) {
        if (FNodes[n].kind == Group)
            FGroupsDeepestFirst.append(n);
    }
    // Sorting deepest first makes each group's state be computed after the states of all its child
    // groups.
    std::stable_sort(FGroupsDeepestFirst.begin(), FGroupsDeepestFirst.end(),
                     [&depth](int a, int b) { return depth[a] > depth[b]; });
    ComputeGroupStates();

    // Sorting only reorders the children lists and leaves node indexes as they are, so
    // FGroupsDeepestFirst and the key maps stay valid.
    SortChildren(FTop);
    for (Node &node : FNodes)
        SortChildren(node.children);
}

void RightsTree::SortChildren(QList<int> &nodes)
{
    // QString comparison is by UTF-16 code units, not by locale. Equal names keep their build
    // order.
    std::stable_sort(nodes.begin(), nodes.end(), [this](int a, int b) { return FNodes[a].name < FNodes[b].name; });
}

// Any grayed child makes a group grayed. All children checked makes it checked, and some checked
// makes it grayed. A group with no checked child keeps its current state, which is why callers
// reset groups to Unchecked first. Example: two of three children checked gives Grayed.
void RightsTree::ComputeGroupStates()
{
    for (const int g : std::as_const(FGroupsDeepestFirst)) {
        Node &group = FNodes[g];
        int checked = 0;
        bool grayed = false;
        for (const int child : std::as_const(group.children)) {
            if (FNodes[child].check == Grayed) {
                grayed = true;
                break;
            }
            if (FNodes[child].check == Checked)
                ++checked;
        }
        if (grayed)
            group.check = Grayed;
        else if (!group.children.isEmpty() && checked == group.children.size())
            group.check = Checked;
        else if (checked > 0)
            group.check = Grayed;
    }
}

// Children are pushed in reverse, so the first child is popped first and the order is depth-first
// with parents before children.
QList<int> RightsTree::TreeOrder() const
{
    QList<int> order;
    order.reserve(FNodes.size());
    QList<int> stack;
    for (auto it = FTop.crbegin(); it != FTop.crend(); ++it)
        stack.append(*it);
    while (!stack.isEmpty()) {
        const int node = stack.takeLast();
        order.append(node);
        const QList<int> &children = FNodes[node].children;
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.append(*it);
    }
    return order;
}

int RightsTree::Find(Kind kind, const QString &key) const
{
    return (kind == Group ? FGroupNodes : FRightNodes).value(key, -1);
}

// Out-of-range nodes are ignored. Example: checking a right whose parent has two of three children
// checked makes the parent Grayed. The grandparent then has a child that differs from Checked, so
// it is Grayed too.
void RightsTree::SetCheck(int node, int value)
{
    if (node < 0 || node >= FNodes.size())
        return;
    QList<int> below{node};
    while (!below.isEmpty()) {
        const int at = below.takeLast();
        FNodes[at].check = value;
        below.append(FNodes[at].children);
    }
    for (int at = FNodes[node].parent; at >= 0; at = FNodes[at].parent) {
        bool all = true;
        for (const int child : std::as_const(FNodes[at].children))
            all = all && FNodes[child].check == value;
        FNodes[at].check = all ? value : Grayed;
    }
}

void RightsTree::SelectAll()
{
    // No recomputation is needed, because every group's children are all checked.
    for (Node &node : FNodes)
        node.check = Checked;
}

void RightsTree::Invert()
{
    for (Node &node : FNodes)
        node.check = node.kind == Group ? Unchecked : (node.check == Checked ? Unchecked : Checked);
    ComputeGroupStates();
}

QHash<QString, int> RightsTree::RightChecks() const
{
    QHash<QString, int> checks;
    for (const Node &node : FNodes) {
        if (node.kind == Right)
            checks.insert(node.key, node.check);
    }
    return checks;
}

void RightsTree::PasteRightChecks(const QHash<QString, int> &checks)
{
    for (Node &node : FNodes) {
        if (node.kind == Group)
            node.check = Unchecked;
        else if (const auto it = checks.constFind(node.key); it != checks.constEnd())
            node.check = *it == Checked ? Checked : Unchecked;
    }
    ComputeGroupStates();
}

QStringList RightsTree::SaveLines(const QString &userKey) const
{
    // Checked rights are numbered RightID1, RightID2 and so on, and Count repeats the last number.
    // With no checked rights only Count=0 follows the header.
    QStringList lines{u"DataAction=2"_s, u"LinkerID="_s + userKey, u"ResultDataset=0"_s};
    int count = 0;
    for (const int node : TreeOrder()) {
        if (FNodes[node].kind == Right && FNodes[node].check == Checked)
            lines.append(u"RightID"_s + QString::number(++count) + u'=' + FNodes[node].key);
    }
    lines.append(u"Count="_s + QString::number(count));
    return lines;
}
