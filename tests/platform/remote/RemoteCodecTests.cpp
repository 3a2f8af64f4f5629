/*
 * RemoteCodec is checked here: it turns RemoteValue trees, functions and datasets into CBOR and
 * back, and wraps that CBOR in zlib for the wire body. Round-trip tests encode with encodeValue
 * and decode with decodeValue. Wire tests pin the exact CBOR of encodeValueCbor and the zlib
 * framing. Rejection tests send hand-written CBOR through decodeCbor, which compresses it first so
 * the whole inflate-then-parse path runs, and check the RemoteDecodeError kind and a part of the
 * message. Depth, inflated size and decoded size are capped through a RemoteCodec::Limits passed
 * to decoding.
 */
#include "RemoteTestPrinting.h"

#include "platform/remote/RemoteCodec.h"

#include <QCborStreamWriter>
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Qt::LocalTime with milliseconds, so round trips check that local wall time survives to the
// millisecond.
QDateTime localDateTime(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// Inserts in list order, which a later test expects names() to keep.
RemoteRecord record(std::initializer_list<std::pair<QString, RemoteValue>> fields)
{
    RemoteRecord r;
    for (const auto &[name, value] : fields)
        r.insert(name, value);
    return r;
}

// One column of each of the seven FieldType kinds; only the Text column carries a size, 40.
QList<RemoteField> mixedFields()
{
    return {
        {u"Flag"_s, FieldType::Boolean, 0},   {u"Qty"_s, FieldType::Integer, 0},   {u"Weight"_s, FieldType::Float, 0},
        {u"Price"_s, FieldType::Currency, 0}, {u"Made"_s, FieldType::DateTime, 0}, {u"PartName"_s, FieldType::Text, 40},
        {u"Picture"_s, FieldType::Bytes, 0},
    };
}

// Row one holds large or awkward values: an integer of 2^40, 0.1 (exact only as a double), the
// largest currency unit count, a date-time with milliseconds, Chinese text and two bytes, a zero
// and 0xff. Row two is all null. Row three holds the other extremes: false, -1, negative zero, the
// smallest currency, a date-time before 1970, and empty text and bytes.
RemoteDataSet mixedDataSet()
{
    RemoteDataSetBuilder b(mixedFields());
    b.appendRow({true, qint64(1) << 40, 0.1,
                 QVariant::fromValue(Currency::fromUnits(std::numeric_limits<qint64>::max())),
                 localDateTime(1999, 12, 31, 23, 59, 59, 999), u"刹车片（前）"_s, QByteArray("\x00\xff", 2)});
    // Invalid QVariants store a null in every column, whatever the column's type.
    b.appendRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    b.appendRow({false, -1, -0.0, QVariant::fromValue(Currency::fromUnits(std::numeric_limits<qint64>::min())),
                 localDateTime(1900, 1, 1, 0, 0, 0), QString(), QByteArray()});
    return b.finish();
}

// Hand-written CBOR is compressed first, so it goes through the same inflate-then-parse path as a
// real body; limits defaults to a default-constructed Limits.
RemoteDecoded<RemoteValue> decodeCbor(const QByteArray &cbor, const RemoteCodec::Limits &limits = {})
{
    return RemoteCodec::decodeValue(RemoteCodec::compress(cbor), limits);
}

// Deflate with the given zlib window bits (15 = zlib format, -15 = raw, 31 = gzip).
QByteArray deflateWith(const QByteArray &data, int windowBits)
{
    z_stream zs = {};
    // Z_BEST_SPEED is the level RemoteCodec's own body uses, which the wire test checks by
    // comparing bytes; 15, -15 and 31 pick zlib, raw and gzip framing.
    deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest output this input can need, so one Z_FINISH call can write
    // the whole stream without a loop.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // total_out trims the buffer to the bytes deflate actually wrote.
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// QCborStreamWriter appends to out as it writes, so out holds the callback's CBOR once write
// returns.
QByteArray cborWith(const std::function<void(QCborStreamWriter &)> &write)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    write(w);
    return out;
}

// A dataset written by hand, so that its parts can be wrong.
QByteArray handDataSet(const std::function<void(QCborStreamWriter &)> &fields,
                       const std::function<void(QCborStreamWriter &)> &rows)
{
    // Fixes the entry order as fields then rows; cases that need another order or a third entry
    // write their own bytes.
    return cborWith([&](QCborStreamWriter &w) {
        w.append(QCborTag(RemoteCodec::TagDataSet));
        w.startMap(2);
        w.append("fields"_L1);
        fields(w);
        w.append("rows"_L1);
        rows(w);
        w.endMap();
    });
}

// The type goes out as a raw number, not a FieldType, so cases can send numbers with no FieldType,
// such as 0 and 9.
void oneField(QCborStreamWriter &w, const char *name, quint64 type)
{
    w.startArray(1);
    w.startMap(3);
    w.append("name"_L1);
    w.append(QLatin1StringView(name));
    w.append("type"_L1);
    w.append(type);
    w.append("size"_L1);
    w.append(0);
    w.endMap();
    w.endArray();
}

// Wraps one small item in depth one-item arrays. Each array counts as one level, so nested(64)
// passes the default limit of 64 and nested(65) goes one level past it.
QByteArray nested(int depth)
{
    return QByteArray(depth, '\x81') + QByteArray(1, '\x01');
}

} // namespace

TEST(RemoteCodec, EveryValueKindSurvivesARoundTrip)
{
    // The 300-byte parameter and the text with CR LF check that parameter values of different
    // kinds survive inside a function.
    RemoteFunction call(u"GetData"_s);
    call.setParam(u"BusinessName"_s, RemoteValue(u"GetCompanyInfo"_s));
    call.setParam(u"Params"_s, RemoteValue(u"DataAction=1\r\nResultDataset=1\r\n"_s));
    call.setParam(u"Delta0"_s, RemoteValue(QByteArray(300, 'x')));

    // A non-ASCII field name, an empty array, a record inside an array and a dataset inside a
    // record put every container kind inside another.
    const RemoteRecord nestedRecord = record({
        {u"Result"_s, RemoteValue(true)},
        {u"配件"_s, RemoteValue(RemoteArray{RemoteValue(1), RemoteValue(RemoteArray{}),
                                            RemoteValue(record({{u"Inner"_s, RemoteValue(u"深"_s)}}))})},
        {u"Dataset0"_s, RemoteValue(mixedDataSet())},
    });

    struct Case
    {
        const char *name;
        RemoteValue value;
    };
    // The float cases fit half, single or only double precision, so any narrowing of floats on the
    // wire must keep the exact value. The integer and currency cases reach both ends of qint64.
    const Case cases[] = {
        {"null", RemoteValue()},
        {"true", RemoteValue(true)},
        {"false", RemoteValue(false)},
        {"zero", RemoteValue(0)},
        {"small negative", RemoteValue(-24)},
        {"largest integer", RemoteValue(std::numeric_limits<qint64>::max())},
        {"smallest integer", RemoteValue(std::numeric_limits<qint64>::min())},
        {"float needing double", RemoteValue(0.1)},
        {"float fitting half", RemoteValue(1.5)},
        {"float fitting single", RemoteValue(3.140625 * 1024 * 1024)},
        {"negative zero", RemoteValue(-0.0)},
        {"infinity", RemoteValue(std::numeric_limits<double>::infinity())},
        {"not a number", RemoteValue(std::nan(""))},
        {"tiny float", RemoteValue(5e-324)},
        {"huge float", RemoteValue(1.7976931348623157e308)},
        {"currency zero", RemoteValue(Currency())},
        {"currency largest", RemoteValue(Currency::fromUnits(std::numeric_limits<qint64>::max()))},
        {"currency smallest", RemoteValue(Currency::fromUnits(std::numeric_limits<qint64>::min()))},
        {"currency step", RemoteValue(Currency::fromUnits(-1))},
        {"date-time with milliseconds", RemoteValue(localDateTime(2024, 2, 29, 23, 59, 59, 999))},
        {"date-time before 1970", RemoteValue(localDateTime(1900, 1, 1, 0, 0, 0, 1))},
        {"empty text", RemoteValue(QString())},
        {"Chinese text", RemoteValue(u"您的帐号在另一地点登录，您被迫下线。"_s)},
        {"text beyond the basic plane", RemoteValue(u"𠀀😀"_s)},
        {"text with NUL and CR LF", RemoteValue(u"a\u0000b\r\n"_s)},
        {"empty bytes", RemoteValue(QByteArray())},
        {"all byte values", RemoteValue([] {
             QByteArray b;
             for (int i = 0; i < 256; ++i)
                 b.append(char(i));
             return b;
         }())},
        {"error", RemoteValue::makeError(u"E0001"_s)},
        {"empty error", RemoteValue::makeError(QString())},
        {"variable", RemoteValue::makeVariable(u"Total"_s)},
        {"empty array", RemoteValue(RemoteArray{})},
        {"empty record", RemoteValue(RemoteRecord())},
        {"nested records and arrays", RemoteValue(nestedRecord)},
        {"array of errors and nulls", RemoteValue(RemoteArray{RemoteValue::makeError(u"E9999"_s), RemoteValue()})},
        {"function", RemoteValue(call)},
        {"function without parameters", RemoteValue(RemoteFunction(u"Ping"_s))},
        {"dataset with every type and nulls", RemoteValue(mixedDataSet())},
        {"empty dataset with fields", RemoteValue(RemoteDataSet(mixedFields()))},
        {"dataset without fields", RemoteValue(RemoteDataSet())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Goes through compression too, so the whole body format is exercised, not only the CBOR.
        const QByteArray body = RemoteCodec::encodeValue(c.value);
        const RemoteDecoded<RemoteValue> decoded = RemoteCodec::decodeValue(body);
        ASSERT_TRUE(decoded.ok()) << decoded.message.toStdString();
        EXPECT_EQ(decoded.value, c.value);
        // type() is checked apart from ==, so the kind of value must survive as well as its
        // contents.
        EXPECT_EQ(decoded.value.type(), c.value.type());
    }
}

TEST(RemoteCodec, RoundTripKeepsTheSignOfZeroAndTheOrderOfFields)
{
    // -0.0 and +0.0 compare equal, so only std::signbit can show that the sign came back.
    const RemoteValue zero = RemoteCodec::decodeValue(RemoteCodec::encodeValue(RemoteValue(-0.0))).value;
    EXPECT_TRUE(std::signbit(zero.toFloat()));

    // Inserted out of alphabetical order; names() must return insertion order, not sorted order.
    const RemoteRecord r =
        record({{u"Zeta"_s, RemoteValue(1)}, {u"Alpha"_s, RemoteValue(2)}, {u"Mid"_s, RemoteValue(3)}});
    const RemoteValue back = RemoteCodec::decodeValue(RemoteCodec::encodeValue(RemoteValue(r))).value;
    EXPECT_EQ(back.toRecord().names(), (QStringList{u"Zeta"_s, u"Alpha"_s, u"Mid"_s}));
}

TEST(RemoteCodec, CallsRoundTripAndOtherValuesAreNoCalls)
{
    RemoteFunction call(u"Login"_s);
    call.setParam(u"corp"_s, RemoteValue(u"C000000001"_s));
    call.setParam(u"user"_s, RemoteValue(u"张三"_s));
    call.setParam(u"pass"_s, RemoteValue(QString()));
    // encodeCall and decodeCall keep parameter order and an empty text parameter.
    const RemoteDecoded<RemoteFunction> decoded = RemoteCodec::decodeCall(RemoteCodec::encodeCall(call));
    ASSERT_TRUE(decoded.ok()) << decoded.message.toStdString();
    EXPECT_EQ(decoded.value, call);
    EXPECT_EQ(decoded.value.params().names(), (QStringList{u"corp"_s, u"user"_s, u"pass"_s}));

    // A record that is valid CBOR but no function gives NotACall, with a message naming the kind
    // it found.
    const RemoteDecoded<RemoteFunction> notCall =
        RemoteCodec::decodeCall(RemoteCodec::encodeValue(RemoteValue(RemoteRecord())));
    EXPECT_EQ(notCall.error, RemoteDecodeError::NotACall);
    EXPECT_TRUE(notCall.message.contains(u"record"_s)) << notCall.message.toStdString();

    // Bytes that are no zlib stream fail at the compression layer before any CBOR is read.
    const RemoteDecoded<RemoteFunction> broken = RemoteCodec::decodeCall(QByteArray("junk"));
    EXPECT_EQ(broken.error, RemoteDecodeError::CorruptCompression);
}

// The bytes of docs/protocol.md's examples: a change here changes the wire format.
TEST(RemoteCodec, WireBytesMatchTheProtocolDocument)
{
    RemoteFunction call(u"Login"_s);
    call.setParam(u"corp"_s, RemoteValue(u"C1"_s));
    call.setParam(u"code"_s, RemoteValue(u"GS"_s));
    // encodeValueCbor skips compression, so its bytes compare directly with the hex; any change to
    // tags, map keys or integer widths breaks this.
    EXPECT_EQ(
        RemoteCodec::encodeValueCbor(RemoteValue(call)).toHex(' '),
        QByteArray("d9 97 42 a2 64 6e 61 6d 65 65 4c 6f 67 69 6e 66 70 61 72 61 6d 73 a2 64 63 6f 72 70 62 43 31 64 63 "
                   "6f 64 65 62 47 53"));

    // The second row's null price puts a null cell and a non-ASCII name into the pinned bytes.
    RemoteDataSetBuilder b({{u"Name"_s, FieldType::Text, 8}, {u"Price"_s, FieldType::Currency, 0}});
    b.appendRow({u"Oil"_s, QVariant::fromValue(Currency::fromUnits(125000))});
    b.appendRow({u"轮"_s, QVariant()});
    // Record entries come out in insertion order, which the pinned bytes depend on.
    const RemoteValue reply(record({{u"Result"_s, RemoteValue(true)},
                                    {u"Dataset0"_s, RemoteValue(b.finish())},
                                    {u"Price"_s, RemoteValue(Currency::fromUnits(15))},
                                    {u"When"_s, RemoteValue(localDateTime(2024, 1, 2, 3, 4, 5, 6))},
                                    {u"Weight"_s, RemoteValue(2.5)}}));
    EXPECT_EQ(
        RemoteCodec::encodeValueCbor(reply).toHex(' '),
        QByteArray("a5 66 52 65 73 75 6c 74 f5 68 44 61 74 61 73 65 74 30 d9 97 46 a2 66 66 69 65 6c 64 73 82 a3 64 "
                   "6e 61 6d 65 64 4e 61 6d 65 64 74 79 70 65 06 64 73 69 7a 65 08 a3 64 6e 61 6d 65 65 50 72 69 63 "
                   "65 64 74 79 70 65 04 64 73 69 7a 65 00 64 72 6f 77 73 82 82 63 4f 69 6c 1a 00 01 e8 48 82 63 e8 "
                   "bd ae f6 65 50 72 69 63 65 d9 97 4b 0f 64 57 68 65 6e d9 97 4c 1b 00 00 01 8c c8 20 d8 8e 66 57 "
                   "65 69 67 68 74 f9 41 00"));

    EXPECT_EQ(RemoteCodec::encodeValueCbor(RemoteValue::makeError(u"E0001"_s)).toHex(' '),
              QByteArray("d9 97 43 65 45 30 30 30 31"));
    EXPECT_EQ(RemoteCodec::encodeValueCbor(RemoteValue(QByteArray("\x01\x02"))).toHex(' '),
              QByteArray("d9 97 4d 42 01 02"));
    EXPECT_EQ(RemoteCodec::encodeValueCbor(RemoteValue::makeVariable(u"v"_s)).toHex(' '), QByteArray("d9 97 41 61 76"));

    // The body is the zlib format (RFC 1950) at the fastest level: header 78 01.
    const QByteArray body = RemoteCodec::encodeValue(RemoteValue(true));
    // 78 01 is the zlib header at the fastest level, so this fails if the level or framing
    // changes.
    EXPECT_EQ(body.left(2).toHex(), QByteArray("7801"));
    // The whole body equals a plain zlib stream of the one byte given here, so encodeValue adds no
    // framing around the CBOR of true.
    EXPECT_EQ(body, deflateWith(QByteArray("\xf5"), 15));
}

TEST(RemoteCodec, DecodesWhatOtherWritersMayProduce)
{
    struct Case
    {
        const char *name;
        QByteArray cbor;
        RemoteValue expected;
    };
    // The cases use forms this codec's encoder may not write: indefinite arrays and maps, chunked
    // text and bytes, an integer head wider than its value needs, and single or double floats for
    // 1.5. Each must decode to the same RemoteValue as the short form.
    const Case cases[] = {
        {"indefinite array", fromHex("9f0102ff"), RemoteValue(RemoteArray{RemoteValue(1), RemoteValue(2)})},
        {"indefinite map", fromHex("bf6141f5ff"), RemoteValue(record({{u"A"_s, RemoteValue(true)}}))},
        {"chunked text", fromHex("7f63e4b8ad612dff"), RemoteValue(u"中-"_s)},
        {"chunked bytes", fromHex("d9974d5f4101420203ff"), RemoteValue(QByteArray("\x01\x02\x03"))},
        {"wide integer encoding", fromHex("1b0000000000000005"), RemoteValue(5)},
        {"double", fromHex("fb3ff8000000000000"), RemoteValue(1.5)},
        {"single", fromHex("fa3fc00000"), RemoteValue(1.5)},
        {"smallest integer", fromHex("3b7fffffffffffffff"), RemoteValue(std::numeric_limits<qint64>::min())},
        {"negative currency", fromHex("d9974b20"), RemoteValue(Currency::fromUnits(-1))},
        {"dataset with indefinite rows",
         handDataSet([](QCborStreamWriter &w) { oneField(w, "Qty", 2); },
                     [](QCborStreamWriter &w) {
                         w.startArray();
                         w.startArray();
                         w.append(7);
                         w.endArray();
                         w.endArray();
                     }),
         [] {
             // The expected column is FieldType::Integer while the hand-written field gave type 2,
             // so 2 on the wire must mean Integer for the comparison to pass.
             RemoteDataSetBuilder b({{u"Qty"_s, FieldType::Integer, 0}});
             b.addInteger(7);
             return RemoteValue(b.finish());
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RemoteDecoded<RemoteValue> decoded = decodeCbor(c.cbor);
        ASSERT_TRUE(decoded.ok()) << decoded.message.toStdString();
        EXPECT_EQ(decoded.value, c.expected);
    }
}

TEST(RemoteCodec, RejectsMalformedCbor)
{
    struct Case
    {
        const char *name;
        QByteArray cbor;
        RemoteDecodeError error;
        QString message; // a part of the message
    };
    // A text whose declared length runs far past the three bytes after it; the decoder must
    // compare it with what is left of the body and refuse with LengthBeyondBody.
    const QByteArray bigString = fromHex("7a7fffffff") + "abc";
    const Case cases[] = {
        {"array missing an item", fromHex("8201"), RemoteDecodeError::BodyTruncated, u"body truncated"_s},
        {"map missing a value", fromHex("a16141"), RemoteDecodeError::BodyTruncated, u"body truncated"_s},
        {"integer cut short", fromHex("1a0001"), RemoteDecodeError::BodyTruncated, u"body truncated"_s},
        {"text running past the end", fromHex("6561626364"), RemoteDecodeError::BodyTruncated, u"body truncated"_s},
        {"huge text length", bigString, RemoteDecodeError::LengthBeyondBody, u"exceeds"_s},
        {"huge array count", fromHex("9b00000001000000000102"), RemoteDecodeError::LengthBeyondBody, u"exceeds"_s},
        {"huge map count", fromHex("bb7fffffffffffffff0102"), RemoteDecodeError::LengthBeyondBody, u"exceeds"_s},
        {"invalid UTF-8", fromHex("62c328"), RemoteDecodeError::InvalidUtf8, u"UTF-8"_s},
        {"overlong UTF-8", fromHex("62c080"), RemoteDecodeError::InvalidUtf8, u"UTF-8"_s},
        {"UTF-8 surrogate", fromHex("63eda080"), RemoteDecodeError::InvalidUtf8, u"UTF-8"_s},
        // "中" as chunks e4 b8 | ad: the joined bytes read, the chunks do not.
        {"text chunks splitting a character", fromHex("7f62e4b861adff"), RemoteDecodeError::InvalidUtf8, u"UTF-8"_s},
        {"invalid UTF-8 in a field name", fromHex("a162c32801"), RemoteDecodeError::InvalidUtf8, u"UTF-8"_s},
        {"invalid UTF-8 in an error", fromHex("d9974361ff"), RemoteDecodeError::InvalidUtf8, u"UTF-8"_s},
        {"unknown tag", fromHex("d9973f01"), RemoteDecodeError::UnknownTag, u"unknown tag 38719"_s},
        {"standard date tag", fromHex("c11a5f000000"), RemoteDecodeError::UnknownTag, u"unknown tag 1"_s},
        {"tag without content", fromHex("d99743"), RemoteDecodeError::BodyTruncated, u"body truncated"_s},
        {"error tag on an integer", fromHex("d9974301"), RemoteDecodeError::UnexpectedType, u"must hold a text"_s},
        {"currency tag on a text", fromHex("d9974b6131"), RemoteDecodeError::UnexpectedType, u"must hold an integer"_s},
        {"bytes tag on a text", fromHex("d9974d6131"), RemoteDecodeError::UnexpectedType, u"byte string"_s},
        {"byte string without tag", fromHex("4101"), RemoteDecodeError::UnexpectedType, u"without tag"_s},
        {"field name not a text", fromHex("a10102"), RemoteDecodeError::UnexpectedType, u"not a text"_s},
        {"same field twice in other case", fromHex("a2614101616101"), RemoteDecodeError::DuplicateName, u"\"a\""_s},
        {"integer above 64 bits", fromHex("1bffffffffffffffff"), RemoteDecodeError::IntegerOutOfRange, u"range"_s},
        {"integer below 64 bits", fromHex("3b8000000000000000"), RemoteDecodeError::IntegerOutOfRange, u"range"_s},
        {"undefined", fromHex("f7"), RemoteDecodeError::InvalidCbor, u"simple value"_s},
        {"other simple value", fromHex("f0"), RemoteDecodeError::InvalidCbor, u"simple value"_s},
        {"stray break", fromHex("ff"), RemoteDecodeError::InvalidCbor, QString()},
        {"reserved encoding", fromHex("1c"), RemoteDecodeError::InvalidCbor, QString()},
        {"trailing bytes", fromHex("0102"), RemoteDecodeError::TrailingBytes, u"1 trailing bytes"_s},
        {"trailing break", fromHex("80ff"), RemoteDecodeError::TrailingBytes, u"trailing"_s},
        {"function without params", fromHex("d99742a1646e616d656150"), RemoteDecodeError::UnexpectedType,
         u"without \"params\""_s},
        {"function with unknown entry", fromHex("d99742a1617801"), RemoteDecodeError::UnexpectedType, u"\"x\""_s},
        {"function on an array", fromHex("d9974280"), RemoteDecodeError::UnexpectedType, u"must hold a map"_s},
        {"nesting deeper than 64", nested(65), RemoteDecodeError::NestingTooDeep, u"nesting deeper than 64"_s},
        {"records nested too deep", fromHex("a16161").repeated(65) + fromHex("01"), RemoteDecodeError::NestingTooDeep,
         u"nesting deeper than 64"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RemoteDecoded<RemoteValue> decoded = decodeCbor(c.cbor);
        EXPECT_EQ(decoded.error, c.error) << decoded.message.toStdString();
        EXPECT_TRUE(decoded.message.contains(c.message)) << decoded.message.toStdString();
        // A failed decode leaves the value null, never a partial tree.
        EXPECT_TRUE(decoded.value.isNull());
        // The same answer without the compression layer.
        EXPECT_EQ(RemoteCodec::decodeValueCbor(c.cbor).error, c.error);
    }
}

TEST(RemoteCodec, NestingUpToTheLimitIsFine)
{
    // The limit includes its own value: exactly 64 levels decode.
    EXPECT_TRUE(decodeCbor(nested(64)).ok());
    RemoteCodec::Limits limits;
    limits.maxDepth = 3;
    // With maxDepth 3, three levels pass and four fail, and the message quotes the configured
    // limit, not the default.
    EXPECT_TRUE(decodeCbor(nested(3), limits).ok());
    const auto deep = decodeCbor(nested(4), limits);
    EXPECT_EQ(deep.error, RemoteDecodeError::NestingTooDeep);
    EXPECT_EQ(deep.message, u"nesting deeper than 3"_s);
}

TEST(RemoteCodec, RejectsMalformedDataSets)
{
    // Writes a rows array holding one row of the given integers, so rows of the wrong length can
    // be made.
    const auto intRow = [](QCborStreamWriter &w, std::initializer_list<int> cells) {
        w.startArray(1);
        w.startArray(quint64(cells.size()));
        for (int c : cells)
            w.append(c);
        w.endArray();
        w.endArray();
    };
    const auto qtyField = [](QCborStreamWriter &w) { oneField(w, "Qty", quint64(FieldType::Integer)); };
    const auto noRows = [](QCborStreamWriter &w) {
        w.startArray(0);
        w.endArray();
    };

    struct Case
    {
        const char *name;
        QByteArray cbor;
        RemoteDecodeError error;
        QString message;
    };
    // Dataset cells are checked against their column's type. A tagged currency is refused in a
    // currency column, so cells there must be plain integers. Messages name the row, the column
    // index and the field name.
    const Case cases[] = {
        {"text in an integer column",
         handDataSet(qtyField,
                     [](QCborStreamWriter &w) {
                         w.startArray(1);
                         w.startArray(1);
                         w.append("7"_L1);
                         w.endArray();
                         w.endArray();
                     }),
         RemoteDecodeError::InvalidDataSet, u"row 0 column 0 (\"Qty\"): expected integer"_s},
        {"float in an integer column",
         handDataSet(qtyField,
                     [](QCborStreamWriter &w) {
                         w.startArray(1);
                         w.startArray(1);
                         w.append(1.5);
                         w.endArray();
                         w.endArray();
                     }),
         RemoteDecodeError::InvalidDataSet, u"expected integer"_s},
        {"tagged currency in a currency column",
         handDataSet([](QCborStreamWriter &w) { oneField(w, "Price", quint64(FieldType::Currency)); },
                     [](QCborStreamWriter &w) {
                         w.startArray(1);
                         w.startArray(1);
                         w.append(QCborTag(RemoteCodec::TagCurrency));
                         w.append(5);
                         w.endArray();
                         w.endArray();
                     }),
         RemoteDecodeError::InvalidDataSet, u"expected currency"_s},
        {"invalid UTF-8 in a text cell",
         handDataSet([](QCborStreamWriter &w) { oneField(w, "Name", quint64(FieldType::Text)); },
                     [](QCborStreamWriter &w) {
                         w.startArray(1);
                         w.startArray(1);
                         w.appendTextString("\xc3\x28", 2);
                         w.endArray();
                         w.endArray();
                     }),
         RemoteDecodeError::InvalidUtf8, u"UTF-8"_s},
        {"row too short", handDataSet(qtyField, [&](QCborStreamWriter &w) { intRow(w, {}); }),
         RemoteDecodeError::InvalidDataSet, u"row 0 has 0 cells, expected 1"_s},
        {"row too long",
         handDataSet(qtyField,
                     [&](QCborStreamWriter &w) {
                         intRow(w, {1, 2});
                     }),
         RemoteDecodeError::InvalidDataSet, u"row 0 has 2 cells, expected 1"_s},
        {"row not an array",
         handDataSet(qtyField,
                     [](QCborStreamWriter &w) {
                         w.startArray(1);
                         w.append(1);
                         w.endArray();
                     }),
         RemoteDecodeError::InvalidDataSet, u"not an array"_s},
        {"unknown field type", handDataSet([](QCborStreamWriter &w) { oneField(w, "X", 9); }, noRows),
         RemoteDecodeError::InvalidDataSet, u"unknown type 9"_s},
        {"field type zero", handDataSet([](QCborStreamWriter &w) { oneField(w, "X", 0); }, noRows),
         RemoteDecodeError::InvalidDataSet, u"unknown type 0"_s},
        {"empty field name", handDataSet([](QCborStreamWriter &w) { oneField(w, "", 2); }, noRows),
         RemoteDecodeError::InvalidDataSet, u"empty name"_s},
        {"duplicate field names",
         handDataSet(
             [](QCborStreamWriter &w) {
                 w.startArray(2);
                 for (const char *name : {"PartNo", "PARTNO"}) {
                     w.startMap(3);
                     w.append("name"_L1);
                     w.append(QLatin1StringView(name));
                     w.append("type"_L1);
                     w.append(6);
                     w.append("size"_L1);
                     w.append(0);
                     w.endMap();
                 }
                 w.endArray();
             },
             noRows),
         RemoteDecodeError::DuplicateName, u"PARTNO"_s},
        {"duplicate among many field names",
         handDataSet(
             [](QCborStreamWriter &w) {
                 w.startArray(41);
                 for (int i = 0; i < 41; ++i) {
                     w.startMap(3);
                     w.append("name"_L1);
                     w.append(i == 40 ? u"FIELD7"_s : u"Field%1"_s.arg(i));
                     w.append("type"_L1);
                     w.append(6);
                     w.append("size"_L1);
                     w.append(0);
                     w.endMap();
                 }
                 w.endArray();
             },
             noRows),
         RemoteDecodeError::DuplicateName, u"FIELD7"_s},
        {"field without size",
         handDataSet(
             [](QCborStreamWriter &w) {
                 w.startArray(1);
                 w.startMap(2);
                 w.append("name"_L1);
                 w.append("A"_L1);
                 w.append("type"_L1);
                 w.append(2);
                 w.endMap();
                 w.endArray();
             },
             noRows),
         RemoteDecodeError::InvalidDataSet, u"lacks \"size\""_s},
        {"rows without fields",
         handDataSet(
             [](QCborStreamWriter &w) {
                 w.startArray(0);
                 w.endArray();
             },
             [&](QCborStreamWriter &w) { intRow(w, {}); }),
         RemoteDecodeError::InvalidDataSet, u"without fields has rows"_s},
        {"rows before fields", cborWith([](QCborStreamWriter &w) {
             w.append(QCborTag(RemoteCodec::TagDataSet));
             w.startMap(2);
             w.append("rows"_L1);
             w.startArray(0);
             w.endArray();
             w.append("fields"_L1);
             w.startArray(0);
             w.endArray();
             w.endMap();
         }),
         RemoteDecodeError::InvalidDataSet, u"must start with \"fields\""_s},
        {"dataset with a third entry", fromHex("d99746a3666669656c64738064726f7773806178f6"),
         RemoteDecodeError::InvalidDataSet, u"\"fields\" and \"rows\" only"_s},
        {"dataset row count beyond the body", fromHex("d99746a2666669656c64738064726f77739a7fffffff"),
         RemoteDecodeError::LengthBeyondBody, u"exceeds"_s},
        {"dataset on an array", fromHex("d9974680"), RemoteDecodeError::UnexpectedType, u"must hold a map"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RemoteDecoded<RemoteValue> decoded = decodeCbor(c.cbor);
        EXPECT_EQ(decoded.error, c.error) << decoded.message.toStdString();
        EXPECT_TRUE(decoded.message.contains(c.message)) << decoded.message.toStdString();
    }
}

TEST(RemoteCodec, RejectsBadCompression)
{
    const QByteArray body = RemoteCodec::encodeValue(RemoteValue(u"配件名称与编号"_s));
    QByteArray flipped = body;
    flipped[flipped.size() - 1] = char(flipped[flipped.size() - 1] ^ 0x55); // breaks the Adler-32 checksum

    struct Case
    {
        const char *name;
        QByteArray body;
        RemoteDecodeError error;
        QString message;
    };
    // Only zlib framing is accepted: raw deflate, gzip and a preset dictionary are all corrupt. A
    // stream that ends early is BodyTruncated, and bytes after a complete stream are counted.
    // Compressing empty CBOR gives EmptyBody, just like an empty body.
    const Case cases[] = {
        {"empty body", QByteArray(), RemoteDecodeError::EmptyBody, u"body is empty"_s},
        {"not compressed", QByteArray("\xa1\x61\x41\x01"), RemoteDecodeError::CorruptCompression, u"corrupt"_s},
        {"raw deflate without zlib header", deflateWith(RemoteCodec::encodeValueCbor(RemoteValue(1)), -15),
         RemoteDecodeError::CorruptCompression, u"corrupt"_s},
        {"gzip framing", deflateWith(RemoteCodec::encodeValueCbor(RemoteValue(1)), 31),
         RemoteDecodeError::CorruptCompression, u"corrupt"_s},
        {"preset dictionary", fromHex("7820000000010300"), RemoteDecodeError::CorruptCompression, u"corrupt"_s},
        {"bad checksum", flipped, RemoteDecodeError::CorruptCompression, u"corrupt"_s},
        {"cut short", body.left(body.size() - 3), RemoteDecodeError::BodyTruncated, u"body truncated"_s},
        {"header only", body.left(2), RemoteDecodeError::BodyTruncated, u"body truncated"_s},
        {"garbage after the stream", body + "xy", RemoteDecodeError::TrailingBytes, u"2 trailing bytes"_s},
        {"empty CBOR inside", RemoteCodec::compress(QByteArray()), RemoteDecodeError::EmptyBody, u"body is empty"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RemoteDecoded<RemoteValue> decoded = RemoteCodec::decodeValue(c.body);
        EXPECT_EQ(decoded.error, c.error) << decoded.message.toStdString();
        EXPECT_TRUE(decoded.message.contains(c.message)) << decoded.message.toStdString();
    }
}

TEST(RemoteCodec, ZipBombStopsAtTheInflateLimit)
{
    // 64 MiB of one byte compresses to about 64 KiB; the limit stops it early.
    const QByteArray bomb = RemoteCodec::compress(QByteArray(64 * 1024 * 1024, '\xf6'));
    // The compressed bomb is small, so it is the limit and not the input size that stops the
    // decode.
    ASSERT_LT(bomb.size(), 1024 * 1024);
    RemoteCodec::Limits limits;
    limits.maxInflatedBytes = 1024 * 1024;
    const RemoteDecoded<RemoteValue> decoded = RemoteCodec::decodeValue(bomb, limits);
    EXPECT_EQ(decoded.error, RemoteDecodeError::InflatedTooLarge);
    // 1048576 is 1024 * 1024, quoted in bytes from the limit that was set.
    EXPECT_EQ(decoded.message, u"inflated body exceeds 1048576 bytes"_s);

    const RemoteDecoded<QByteArray> inflated = RemoteCodec::inflate(bomb, 1000);
    EXPECT_EQ(inflated.error, RemoteDecodeError::InflatedTooLarge);
    // inflate on its own, with a limit of 1000, also returns an empty value and no partial output.
    EXPECT_TRUE(inflated.value.isEmpty());

    // The default limit names its size.
    EXPECT_EQ(RemoteCodec::DefaultMaxInflatedBytes, 268435456);
}

TEST(RemoteCodec, InflateLimitIsInclusive)
{
    const QByteArray data(300000, 'a');
    const QByteArray body = RemoteCodec::compress(data);
    // A limit equal to the 300000 inflated bytes succeeds and one byte less fails, so output may
    // reach the limit but not pass it.
    const RemoteDecoded<QByteArray> exact = RemoteCodec::inflate(body, data.size());
    ASSERT_TRUE(exact.ok()) << exact.message.toStdString();
    EXPECT_EQ(exact.value, data);
    EXPECT_EQ(RemoteCodec::inflate(body, data.size() - 1).error, RemoteDecodeError::InflatedTooLarge);
}

TEST(RemoteCodec, ManyTinyItemsStopAtTheDecodedSizeLimit)
{
    // 200,000 nulls are 200 KB on the wire but several MB as values.
    QByteArray cbor = fromHex("9f") + QByteArray(200000, '\xf6') + fromHex("ff");
    RemoteCodec::Limits limits;
    // maxDecodedBytes counts the memory of decoded values, not wire bytes: 1048576 / 200000 is
    // about 5.24, so each decoded null must count for more than 5 bytes to break this limit.
    limits.maxDecodedBytes = 1024 * 1024;
    const RemoteDecoded<RemoteValue> decoded = decodeCbor(cbor, limits);
    EXPECT_EQ(decoded.error, RemoteDecodeError::DecodedTooLarge);
    EXPECT_EQ(decoded.message, u"decoded value exceeds 1048576 bytes"_s);
    // A definite count is refused before anything is allocated.
    cbor = fromHex("9a00030d40") + QByteArray(200000, '\xf6');
    EXPECT_EQ(decodeCbor(cbor, limits).error, RemoteDecodeError::DecodedTooLarge);
    // The same body passes under the default limits, so the refusal above came from the limit and
    // not from the body.
    EXPECT_TRUE(decodeCbor(cbor).ok());
}

TEST(RemoteCodec, ErrorValuesAreValuesNotDecodeFailures)
{
    const RemoteDecoded<RemoteValue> decoded =
        RemoteCodec::decodeValue(RemoteCodec::encodeValue(RemoteValue::makeError(u"E9999"_s)));
    // An error value is data: decoding succeeds with RemoteDecodeError::None, and isError() and
    // errorText() carry the text.
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.error, RemoteDecodeError::None);
    EXPECT_TRUE(decoded.value.isError());
    EXPECT_EQ(decoded.value.errorText(), u"E9999"_s);
}

TEST(RemoteCodec, LargeDataSetRoundTrips)
{
    // 20000 rows, built a cell at a time in field order; each row adds exactly seven cells.
    constexpr int rows = 20000;
    RemoteDataSetBuilder b(mixedFields());
    for (int i = 0; i < rows; ++i) {
        // i % 2 converts to bool, so even rows are false and odd rows are true.
        b.addBoolean(i % 2);
        // Every seventh Qty is null, starting at row 0; row 7 is one of them, as checked at the
        // end.
        if (i % 7 == 0)
            b.addNull();
        else
            b.addInteger(i);
        b.addFloat(i * 0.25);
        b.addCurrency(Currency::fromUnits(i * 101));
        // 86400000 is the number of milliseconds in a day, so row i holds i days of milliseconds.
        b.addDateTimeMSecs(qint64(i) * 86400000);
        b.addText(u"配件%1"_s.arg(i));
        b.addBytes(QByteArray::number(i));
    }
    const RemoteDataSet ds = b.finish();
    const QByteArray body = RemoteCodec::encodeValue(RemoteValue(ds));
    const RemoteDecoded<RemoteValue> decoded = RemoteCodec::decodeValue(body);
    ASSERT_TRUE(decoded.ok()) << decoded.message.toStdString();
    const RemoteDataSet back = decoded.value.toDataSet();
    EXPECT_EQ(back, ds);
    EXPECT_TRUE(back.isNull(7, 1));
    // The last row, 19999, confirms that every row came back in order.
    EXPECT_EQ(back.text(rows - 1, 5), u"配件%1"_s.arg(rows - 1));
}
