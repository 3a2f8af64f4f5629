#include "TdmApplicationData.h"

using namespace Qt::StringLiterals;

TdmApplicationData *dmApplicationData = nullptr;

TdmApplicationData::TdmApplicationData(QObject *parent)
    : QObject(parent)
{
    setObjectName(u"dmApplicationData"_s);
}
