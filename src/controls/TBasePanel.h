#pragma once
// A plain panel without bevel in its own colour (the base of the conversation send panel).

#include "QvControl.h"

class TBasePanel : public QvControl
{
    Q_OBJECT

public:
    explicit TBasePanel(QWidget *parent = nullptr)
        : QvControl(parent)
    {
    }
};
