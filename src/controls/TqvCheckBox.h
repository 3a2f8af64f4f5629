#pragma once
// A three-state check box whose OnQvClick is raised only when the user toggles it (a click or the
// space key while focused); setting State or Checked in code raises nothing.

#include "QvControl.h"

class TqvCustomCheckBox : public QvControl
{
    Q_OBJECT

public:
    explicit TqvCustomCheckBox(QWidget *parent = nullptr);

    // Qt::AlignRight puts the caption to the right of the box (the default), Qt::AlignLeft to its left.
    Qt::Alignment TextAlignment() const { return m_textAlignment; }
    void SetTextAlignment(Qt::Alignment alignment);
    bool AllowGrayed = false;
    bool WordWrap = false;

    Qt::CheckState State() const { return m_state; }
    void SetState(Qt::CheckState state);
    // True only for the checked state.
    bool Checked() const { return m_state == Qt::Checked; }
    void SetChecked(bool checked) { SetState(checked ? Qt::Checked : Qt::Unchecked); }

    QvNotifyEvent OnQvClick;

    // The user's toggle: unchecked becomes grayed (AllowGrayed) or checked, checked becomes
    // unchecked, grayed becomes checked; then OnQvClick.
    void Toggle();

protected:
    void Click() override;
    // The second press of a double click counts as a press of its own: its release toggles again.
    void mouseDoubleClickEvent(QMouseEvent *event) override { QvControl::mousePressEvent(event); }
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Alignment m_textAlignment = Qt::AlignRight;
    Qt::CheckState m_state = Qt::Unchecked;
    bool m_spacePressed = false;
};

class TqvCheckBox : public TqvCustomCheckBox
{
    Q_OBJECT

public:
    explicit TqvCheckBox(QWidget *parent = nullptr)
        : TqvCustomCheckBox(parent)
    {
    }
};
