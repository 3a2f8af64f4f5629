#pragma once
// Picks one staff member of the company: all staff, a search by number or name, or one staff
// member by key (after a quick add).

#include "core/TFrmBase.h"

class MemTable;
class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class RecordGridView;

class TFrmCompanyStaffSel : public TFrmBase
{
    Q_OBJECT
public:
    static constexpr char16_t NoStaffText[] = u"没有任何员工信息。";
    static constexpr char16_t ChooseFirstText[] = u"请先选择您要选定的员工。";

    explicit TFrmCompanyStaffSel(QWidget *parent = nullptr);

    // Out: the chosen staff member's key; in for list kind "3".
    QString id;
    // The chosen staff member's name (empty until one was chosen).
    QString SelectedName() const { return FSelectedName; }
    // The list kind: "1" all staff, "2" search by keyword, "3" one staff member by key.
    QString SelKind() const { return FSelKind; }

    // Loads the list of the current kind; false when the read failed (the message was shown).
    bool datasel();
    // "查找员工".
    void FindStaff();
    // "选定员工": true when a staff member was chosen (the picker then closes with OK).
    bool SelectStaff();
    // "快速新增员工" and "快速修改员工": the staff dialog; true when it saved.
    bool QuickAdd();
    bool QuickEdit();

    // The list; its current row is the chosen staff member after OK.
    MemTable *kbmtblDataSel = nullptr;
    QLineEdit *edtKeyword = nullptr;
    QPushButton *btnFind = nullptr;
    RecordGridView *grid = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnQuickAdd = nullptr;
    QPushButton *btnQuickEdit = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *popupMenu = nullptr;
    QAction *actEdit = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool HasRows() const;

    QString FSelKind = QStringLiteral("1");
    quint64 FReads = 0; // the latest list read asked for
    QString FSelectedName;
};
