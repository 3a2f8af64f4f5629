#pragma once
// A fixed drop-down list that says when its list closes, and whether an item was chosen, so that a
// dialog can lead the user on to the next choice only after one.

#include <QComboBox>
#include <QPoint>

class DropDownList : public QComboBox
{
    Q_OBJECT
public:
    explicit DropDownList(QWidget *parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

signals:
    // chosen: the list closed on the user's choice of an item (not on a click elsewhere or Escape).
    void closedUp(bool chosen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A press outside the open list closes it and is not passed on: the control it was aimed at
    // gets the focus all the same, so that what the user types next lands there.
    void focusWhereAimed();

    QWidget *m_popup = nullptr;
    QPoint m_aimedAt;
    bool m_aimed = false;
    bool m_chosen = false;
};
