#pragma once
// Shared images and text styles of the program; created first at start, with no start-up work.

#include <QObject>

class TdmApplicationData : public QObject
{
    Q_OBJECT
public:
    explicit TdmApplicationData(QObject *parent = nullptr);
};

extern TdmApplicationData *dmApplicationData;
