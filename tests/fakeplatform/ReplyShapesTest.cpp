// The replies of another shape the sweep serves, made from a reply of the right shape.

#include "FakeReplyShapes.h"
#include "FakeRequest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using FakeReplyShapes::Kind;
using FakeReplyShapes::Variant;

namespace {

// Two tables: Dataset0 has a text field DocEntry of length 36 and an integer field Num over two
// rows, and Dataset1 has a single text field FileID, so both a table with one field and one with
// several are swept.
RemoteValue demoReply()
{
    return FakeReplies::dataSets(
        {FakeReplies::table({{u"DocEntry"_s, FieldType::Text, 36}, {u"Num"_s, FieldType::Integer, 0}},
                            {{u"A"_s, 3}, {u"B"_s, 4}}),
         FakeReplies::table({{u"FileID"_s, FieldType::Text, 36}}, {{u"F1"_s}, {u"F2"_s}})});
}

TEST(ReplyShapesTest, EveryTableAndFieldGetsEachVariantOnce)
{
    QStringList described;
    // The order runs table by table. Each table gets "missing", then for each field "without", its
    // type swapped and "null", then "empty" and "one row, 1 MB text". That gives 1 + 2×3 + 2 = 9
    // variants for Dataset0 and 1 + 3 + 2 = 6 for Dataset1.
    for (const Variant &variant : FakeReplyShapes::variantsOf(demoReply()))
        described << variant.describe();
    EXPECT_EQ(described,
              (QStringList{u"Dataset0 missing"_s, u"Dataset0 without DocEntry"_s, u"Dataset0.DocEntry as number"_s,
                           u"Dataset0.DocEntry null"_s, u"Dataset0 without Num"_s, u"Dataset0.Num as text"_s,
                           u"Dataset0.Num null"_s, u"Dataset0 empty"_s, u"Dataset0 one row, 1 MB text"_s,
                           u"Dataset1 missing"_s, u"Dataset1 without FileID"_s, u"Dataset1.FileID as number"_s,
                           u"Dataset1.FileID null"_s, u"Dataset1 empty"_s, u"Dataset1 one row, 1 MB text"_s}));
    // A reply that carries no data sets has nothing to vary, so the sweep yields no variants for
    // it.
    EXPECT_TRUE(FakeReplyShapes::variantsOf(FakeReplies::result(true)).isEmpty());
}

TEST(ReplyShapesTest, EachVariantChangesOnlyWhatItSays)
{
    const RemoteValue reply = demoReply();
    // Pulls one named table out of a reply. A missing table gives whatever toDataSet returns for a
    // non-data-set value.
    const auto table = [](const RemoteValue &value, const QString &name) { return value.value(name).toDataSet(); };

    const RemoteValue noTable = FakeReplyShapes::apply(reply, {Kind::MissingTable, u"Dataset0"_s, {}});
    EXPECT_FALSE(noTable.value(u"Dataset0").isDataSet());
    // Dropping one table leaves the other equal to the original.
    EXPECT_EQ(table(noTable, u"Dataset1"_s), table(reply, u"Dataset1"_s));

    const RemoteDataSet noField =
        table(FakeReplyShapes::apply(reply, {Kind::MissingField, u"Dataset0"_s, u"Num"_s}), u"Dataset0"_s);
    EXPECT_EQ(noField.fieldIndex(u"Num"), -1);
    EXPECT_EQ(noField.rowCount(), 2);
    // With Num removed, DocEntry stays at column 0 and the second row still reads "B", so the rows
    // survive the field's removal.
    EXPECT_EQ(noField.text(1, 0), u"B"_s);

    // A table's only field is renamed, so that its rows stay without it.
    const RemoteDataSet noKey =
        table(FakeReplyShapes::apply(reply, {Kind::MissingField, u"Dataset1"_s, u"FileID"_s}), u"Dataset1"_s);
    EXPECT_EQ(noKey.fieldIndex(u"FileID"), -1);
    EXPECT_EQ(noKey.rowCount(), 2);

    // A swapped type also swaps the values. An integer field turned to text holds "x", and a text
    // field turned to a number holds 7, as the next assertions show.
    const RemoteDataSet asText =
        table(FakeReplyShapes::apply(reply, {Kind::TextForNumber, u"Dataset0"_s, u"Num"_s}), u"Dataset0"_s);
    EXPECT_EQ(asText.field(1).type, FieldType::Text);
    EXPECT_EQ(asText.text(0, 1), u"x"_s);
    const RemoteDataSet asNumber =
        table(FakeReplyShapes::apply(reply, {Kind::NumberForText, u"Dataset0"_s, u"DocEntry"_s}), u"Dataset0"_s);
    EXPECT_EQ(asNumber.field(0).type, FieldType::Integer);
    EXPECT_EQ(asNumber.integer(1, 0), 7);
    const RemoteDataSet nulled =
        table(FakeReplyShapes::apply(reply, {Kind::NullField, u"Dataset0"_s, u"Num"_s}), u"Dataset0"_s);
    // Nulling a field nulls it in every row and leaves the other columns as they were.
    EXPECT_TRUE(nulled.isNull(0, 1) && nulled.isNull(1, 1));
    EXPECT_EQ(nulled.text(0, 0), u"A"_s);
    // A text field read as a number or a tick, and a key that names nothing: text whatever the type.
    const RemoteDataSet noValue =
        table(FakeReplyShapes::apply(reply, {Kind::TextNoValue, u"Dataset0"_s, u"DocEntry"_s}), u"Dataset0"_s);
    // TextNoValue keeps the field's Text type but writes "x" into it, and leaves the neighbouring
    // integer column at its original 4.
    EXPECT_EQ(noValue.field(0).type, FieldType::Text);
    EXPECT_EQ(noValue.text(1, 0), u"x"_s);
    EXPECT_EQ(noValue.integer(1, 1), 4);
    const RemoteDataSet emptyKey =
        table(FakeReplyShapes::apply(reply, {Kind::EmptyText, u"Dataset0"_s, u"Num"_s}), u"Dataset0"_s);
    // EmptyText makes even the integer field Num a Text field. Its value is empty but not null,
    // which separates it from NullField.
    EXPECT_EQ(emptyKey.field(1).type, FieldType::Text);
    EXPECT_TRUE(emptyKey.text(0, 1).isEmpty() && !emptyKey.isNull(0, 1));
    EXPECT_EQ(emptyKey.text(0, 0), u"A"_s);

    const RemoteDataSet empty =
        table(FakeReplyShapes::apply(reply, {Kind::EmptyTable, u"Dataset0"_s, {}}), u"Dataset0"_s);
    EXPECT_EQ(empty.rowCount(), 0);
    // An emptied table keeps its field list, so only the rows go.
    EXPECT_EQ(empty.fields(), table(reply, u"Dataset0"_s).fields());

    const RemoteDataSet huge = table(FakeReplyShapes::apply(reply, {Kind::HugeText, u"Dataset0"_s, {}}), u"Dataset0"_s);
    // HugeText cuts the table to its first row and fills the first column with HugeTextSize
    // characters, while the integer column keeps that row's 3.
    ASSERT_EQ(huge.rowCount(), 1);
    EXPECT_EQ(huge.text(0, 0).size(), FakeReplyShapes::HugeTextSize);
    EXPECT_EQ(huge.integer(0, 1), 3);
}

} // namespace
