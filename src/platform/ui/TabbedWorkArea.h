#pragma once
// The work area of a main window: child windows shown as closable tabs, one form per tab. A form
// that closes (and frees) itself takes its tab along.

#include <QMdiArea>

class QMdiSubWindow;

class TabbedWorkArea : public QMdiArea
{
    Q_OBJECT

public:
    explicit TabbedWorkArea(QWidget *parent = nullptr);

    // Puts the form into a new tab, shows it and brings it to the front; the tab follows the
    // form's window title and goes when the form is freed.
    QMdiSubWindow *addForm(QWidget *form);
    // The forms of the tabs, in creation order.
    QList<QWidget *> forms() const;
    // The tab showing this form, or nullptr.
    QMdiSubWindow *windowOf(const QWidget *form) const;
};
