/*
 * Gives gtest readable printers for remote values and decode errors, so failed expectations show
 * text, plus a helper that turns hex text into bytes.
 */
#pragma once
// Readable gtest output for remote values.

#include "platform/remote/RemoteCodec.h"

#include <QDebug>
#include <ostream>

inline void PrintTo(const RemoteValue &value, std::ostream *os)
{
    QString text;
    QDebug(&text) << value;
    *os << text.toStdString();
}

inline void PrintTo(RemoteDecodeError error, std::ostream *os)
{
    *os << remoteDecodeErrorName(error).toStdString();
}

inline QByteArray fromHex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}
