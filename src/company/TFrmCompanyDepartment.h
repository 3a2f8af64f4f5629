#pragma once
// The company's departments as a tree and the staff of the focused department and of every
// department below it.

#include "DepartmentTree.h"
#include "core/TFrmBase.h"

#include <QStringList>

class MemTable;
class QAction;
class QMenu;
class QToolBar;
class QTreeWidget;
class RecordGridView;

class TFrmCompanyDepartment : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmCompanyDepartment(QWidget *parent = nullptr);

    // "刷新列表": the tree, then the staff of the focused department.
    void RefreshDepartments();
    // The staff of the focused department and all departments below it.
    bool LoadStaff();
    // The request lines of that read: the focused department, then those below it in tree order.
    QStringList StaffRequestLines() const;
    void RefreshStaff();
    bool AddDepartment();
    bool EditDepartment();
    bool DeleteDepartment();
    bool AddStaff();
    bool EditStaff();
    bool DeleteStaff();

    QString FocusedDepartment() const;
    bool FocusDepartment(const QString &key);
    const DepartmentTree &Tree() const { return FTree; }

    MemTable *kbmtblDepart = nullptr;
    MemTable *kbmtblStaff = nullptr;
    QTreeWidget *tvDepart = nullptr;
    RecordGridView *grdStaff = nullptr;
    QToolBar *toolBar = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actAddDepart = nullptr;
    QAction *actEditDepart = nullptr;
    QAction *actAddStaff = nullptr;
    QAction *actEditStaff = nullptr;
    QAction *actRefreshStaff = nullptr;
    QAction *actClose = nullptr;
    QMenu *departMenu = nullptr;
    QAction *actMenuAddDepart = nullptr;
    QAction *actMenuEditDepart = nullptr;
    QAction *actMenuDeleteDepart = nullptr;
    QAction *actMenuRefreshDepart = nullptr;
    QMenu *staffMenu = nullptr;
    QAction *actMenuAddStaff = nullptr;
    QAction *actMenuEditStaff = nullptr;
    QAction *actMenuDeleteStaff = nullptr;
    QAction *actMenuRefreshStaff = nullptr;

private:
    void FocusChanged();
    // Rebuilds the tree from kbmtblDepart and focuses the department (or the first).
    void ShowTree(const QString &focus);
    bool HasDepartments() const;
    bool HasStaff() const;

    DepartmentTree FTree;
    QStringList FDepPaxParem;
    int FpaxparemCount = 0;
    bool FShowingTree = false;
};
