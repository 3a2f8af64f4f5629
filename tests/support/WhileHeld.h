#pragma once
// For tests of a screen's own guards against a second press and late replies: the gate switched
// off (so that input during a held call reaches the screen, as it would without the gate), and a
// click on a row of a list as the mouse gives it.

#include "platform/ui/ScreenGate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QtTest/QTest>

// Switches the busy-screen gate off for its lifetime.
class GateOff
{
public:
    GateOff()
        : m_was(ScreenGate::isEnabled())
    {
        ScreenGate::setEnabled(false);
    }
    ~GateOff() { ScreenGate::setEnabled(m_was); }
    GateOff(const GateOff &) = delete;
    GateOff &operator=(const GateOff &) = delete;

private:
    bool m_was;
};

// A left click on a row of a list or table (on its first shown column).
inline void ClickRow(QAbstractItemView *view, int row)
{
    QAbstractItemModel *model = view->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QRect cell = view->visualRect(model->index(row, column));
        if (cell.isValid() && !cell.isEmpty()) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            return;
        }
    }
}

// Text as the user's input method commits it (the way Chinese text is typed), through the
// application's real event path.
inline void CommitText(QWidget *widget, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}
