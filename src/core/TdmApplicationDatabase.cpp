#include "TdmApplicationDatabase.h"

using namespace Qt::StringLiterals;

TdmApplicationDatabase *dmApplicationDatabase = nullptr;

TdmApplicationDatabase::TdmApplicationDatabase(QObject *parent)
    : QObject(parent)
{
    setObjectName(u"dmApplicationDatabase"_s);
}
