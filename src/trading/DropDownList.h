#pragma once
// A fixed drop-down list that says when its list closes, chosen or not, so that a dialog can lead
// the user on to the next choice.

#include <QComboBox>

class DropDownList : public QComboBox
{
    Q_OBJECT
public:
    explicit DropDownList(QWidget *parent = nullptr);

    void hidePopup() override;

signals:
    void closedUp();
};
