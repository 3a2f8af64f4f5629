#pragma once
// The work area of a main window: child windows shown as closable tabs, one form per tab. A form
// that closes (and frees) itself takes its tab along. A form never gets less room than its layout
// needs: in a smaller window its tab scrolls instead of squeezing its commands.

#include <QMdiArea>

class QLabel;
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
    // The form a tab shows (it sits in a scroll area of the tab), or nullptr.
    static QWidget *formOf(const QMdiSubWindow *window);

    // With no tab open the area shows a plain page with this text instead of an empty grey void.
    void setEmptyText(const QString &text);
    QLabel *emptyState() const { return m_emptyState; }

protected:
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateEmptyState();

    QLabel *m_emptyState = nullptr;
};
