#pragma once
// Internal to this library: the CBOR layer of the decoder (RemoteCodec.cpp adds compression).

#include "RemoteCodec.h"

namespace RemoteCborDecoding {

// One value from exactly the bytes of cbor, under the limits (all but the inflate limit).
RemoteDecoded<RemoteValue> decode(const QByteArray &cbor, const RemoteCodec::Limits &limits);

} // namespace RemoteCborDecoding
