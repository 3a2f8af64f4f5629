#pragma once
// Picks a department from the company's tree, for a staff member or as the parent of a department
// (then the department itself and those below it are refused).

#include "DepartmentTree.h"
#include "core/TFrmBase.h"

class MemTable;
class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;

class TFrmCompanyDepartSel : public TFrmBase
{
    Q_OBJECT
public:
    static constexpr char16_t RefusedParentText[] = u"上级部门不能为本部门或者自己的下属部门";

    explicit TFrmCompanyDepartSel(QWidget *parent = nullptr);

    // In: the picker chooses the parent of the department DoNotSelID.
    bool IsSelParent = false;
    QString DoNotSelID;
    // Out: the chosen department.
    QString PDepid;
    QString PDepName;

    // Loads the tree; false when the read failed (the message was shown).
    bool datasel();
    // "选定部门": takes the focused department unless it is refused; true when chosen (the picker
    // then closes with OK).
    bool SelectDepartment();
    // Focuses the department with this key; false when it is not in the tree.
    bool FocusDepartment(const QString &key);
    // The parent pickers of the department dialog offer no quick add or edit.
    void HideQuickButtons();
    // "快速新建部门" and "快速修改部门": the department dialog; true when it saved (the tree is then
    // reloaded).
    bool QuickAdd();
    bool QuickEdit();

    MemTable *kbmtblDataSel = nullptr;
    QTreeWidget *tvDepart = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnQuickAdd = nullptr;
    QPushButton *btnQuickEdit = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *popupMenu = nullptr;
    QAction *actEdit = nullptr;

    const DepartmentTree &Tree() const { return FTree; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString FocusedKey() const;

    DepartmentTree FTree;
};
