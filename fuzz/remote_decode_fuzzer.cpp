// libFuzzer target for the reply and request decoder. The first input byte picks the road:
//   0: the CBOR layer alone        1: a compressed body as received
//   2: CBOR wrapped in valid zlib  3: CBOR wrapped in valid zlib, decoded as a call
// Whatever decodes must encode again and decode to an equal value.

#include "platform/remote/RemoteCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        __builtin_trap();
    }
}

void checkRoundTrip(const RemoteValue &value, const RemoteCodec::Limits &limits)
{
    const QByteArray again = RemoteCodec::encodeValueCbor(value);
    const RemoteDecoded<RemoteValue> decoded = RemoteCodec::decodeValueCbor(again, limits);
    check(decoded.ok(), "re-encoded value does not decode");
    check(decoded.value == value, "re-encoded value decodes to something else");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0] % 4;
    const QByteArrayView input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    RemoteCodec::Limits limits;
    limits.maxInflatedBytes = 1024 * 1024;
    limits.maxDecodedBytes = 64 * 1024 * 1024;

    if (mode == 3) {
        const RemoteDecoded<RemoteFunction> call = RemoteCodec::decodeCall(RemoteCodec::compress(input), limits);
        check(call.ok() == call.message.isEmpty(), "a failure without a message");
        if (call.ok())
            checkRoundTrip(RemoteValue(call.value), limits);
        return 0;
    }

    RemoteDecoded<RemoteValue> decoded;
    if (mode == 0)
        decoded = RemoteCodec::decodeValueCbor(input, limits);
    else if (mode == 1)
        decoded = RemoteCodec::decodeValue(input, limits);
    else
        decoded = RemoteCodec::decodeValue(RemoteCodec::compress(input), limits);
    check(decoded.ok() == decoded.message.isEmpty(), "a failure without a message");
    if (decoded.ok())
        checkRoundTrip(decoded.value, limits);
    else
        check(decoded.value.isNull(), "a failure that still carries a value");
    return 0;
}
