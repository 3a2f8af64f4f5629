#pragma once
// The buttons of the department and staff pickers: quick add, quick edit, select, cancel, and the
// edit entry of the list's context menu.

#include <QString>

class QAbstractScrollArea;
class QAction;
class QDialog;
class QEvent;
class QHBoxLayout;
class QMenu;
class QPushButton;

struct PickerButtons
{
    struct Captions
    {
        QString select;
        QString quickAdd;
        QString quickEdit;
        QString menuEdit;
    };

    // Select starts disabled; add and edit are there only for a user with the staff right; cancel
    // rejects the dialog; the list's context menu offers the edit entry while it is there.
    PickerButtons(QDialog *dialog, QAbstractScrollArea *list, const Captions &captions);

    // Add and edit on the left, select and cancel on the right.
    QHBoxLayout *Row() const;
    // Return or Enter pressed (on the list, to select).
    static bool IsEnter(const QEvent *event);

    QPushButton *select = nullptr;
    QPushButton *quickAdd = nullptr;
    QPushButton *quickEdit = nullptr;
    QPushButton *cancel = nullptr;
    QMenu *popup = nullptr;
    QAction *edit = nullptr;
};
