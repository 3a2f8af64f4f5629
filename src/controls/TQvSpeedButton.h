#pragma once
// The PNG speed button of the panel controls: carries free user data and can be chained into a
// band's button list.

#include "PngSpeedButton.h"

#include <QPointer>

class TQvSpeedButton : public PngSpeedButton, public QvUserSlots
{
    Q_OBJECT

public:
    explicit TQvSpeedButton(QWidget *parent = nullptr)
        : PngSpeedButton(parent)
    {
    }

    QPointer<TQvSpeedButton> NextButton;
};
