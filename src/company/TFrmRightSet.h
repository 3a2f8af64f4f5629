#pragma once
// Grants rights to the company's log-in users: the users on the left, the rights of the selected
// user as a tree of groups with three-state checks on the right.

#include "RightsTree.h"
#include "core/TFrmBase.h"

class MemTable;
class QAction;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class TFrmRightSet : public TFrmBase
{
    Q_OBJECT
public:
    static constexpr char16_t SavedText[] = u"权限保存成功！";
    static constexpr char16_t CopyToSelfText[] = u"不能把权限复制到自身";

    explicit TFrmRightSet(QWidget *parent = nullptr);

    // Reads the users, then the rights of the first one.
    bool FormOpen();
    bool LoadUsers();
    // Reads the rights of the selected user and builds the tree; on failure it stays as it was.
    bool LoadRights();
    // Builds the tree from a rights reply's groups and rights and shows it.
    void ShowRights(const QList<RightsTree::GroupRow> &groups, const QList<RightsTree::RightRow> &rights);
    // Selects a user (when not editing) and reads its rights.
    void SelectUser(int row);
    QString SelectedUserKey() const;
    // True when the tree holds the rights read for the selected user.
    bool RightsShown() const;

    bool IsEditing() const { return FEditing; }
    void EditRights();
    // "保存权限": true when the server took the rights; only then does the screen leave editing.
    bool SaveRights();
    void CancelEdit();
    void ExpandAll();
    void CollapseAll();
    void SelectAllRights();
    void InvertRights();
    void CopyRights();
    // "粘贴权限": true when the copied rights were given to the selected user's tree.
    bool PasteRights();
    // A check box of the tree changed (as a click does): the check rule applies.
    void SetNodeCheck(int node, bool checked);

    const RightsTree &Tree() const { return FTree; }
    // The tree's item of a node.
    QTreeWidgetItem *ItemOf(int node) const;

    MemTable *kUserList = nullptr;
    QTableWidget *grdUser = nullptr;
    QTreeWidget *tvRight = nullptr;
    QToolBar *tbMain = nullptr;
    QToolBar *tbTree = nullptr;
    QAction *actEdit = nullptr;
    QAction *actSave = nullptr;
    QAction *actCancel = nullptr;
    QAction *actExpand = nullptr;
    QAction *actCollapse = nullptr;
    QAction *actSelectAll = nullptr;
    QAction *actInvert = nullptr;
    QAction *actCopy = nullptr;
    QAction *actPaste = nullptr;

private:
    void ShowTree();
    void ShowChecks();
    void SetEditing(bool editing);
    QString UserField(int row, QStringView field) const;

    RightsTree FTree;
    QList<QTreeWidgetItem *> FItems;
    bool FEditing = false;
    bool FShowing = false;
    int FUserRow = -1;
    QString FRightsUserKey; // whose rights the tree holds; empty while they are read
    QHash<QString, int> FRightCopy;
    bool FHasCopy = false;
    QString FRightFromUser;
    QString FRightFromUserDoc;
};
