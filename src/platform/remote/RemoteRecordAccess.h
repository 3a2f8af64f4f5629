#pragma once
// Internal to this library: lets the decoder append fields whose names it has already checked
// for duplicates in bulk, instead of paying a lookup per field.

#include "RemoteValue.h"

struct RemoteRecordAccess
{
    static void appendUnchecked(RemoteRecord &record, QString &&name, RemoteValue &&value);
};
