#pragma once
// Reference tables cached after log-in, the remembered log-ins and the rights check; created second.

#include "uConst.h"

#include <QObject>

class TdmApplicationDatabase : public QObject
{
    Q_OBJECT
public:
    explicit TdmApplicationDatabase(QObject *parent = nullptr);

    // Remembered log-in users of the last company account.
    TLoginAccountList LoginAccountList;
};

extern TdmApplicationDatabase *dmApplicationDatabase;
