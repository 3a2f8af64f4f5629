// The fake server's tables: deltas of "UpdateData" are applied to every table of the call or to none.

#include "FakeTables.h"
#include "platform/memtable/MemTableDelta.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Tests FakeTables::applyUpdateData, which takes an "UpdateData" request made of numbered table
// parts and either applies the delta of every part or applies none. The fixture defines two tables
// that share the key K1: BCPL2 has a column stamped on insert and two rows, and BCPL5 has one
// titled row. call() turns a list of Part into the request parameters. One test applies an insert,
// a modify and a delete across both tables. A parameterised test breaks the bank part in one way
// per case and checks that neither table changed. A last test checks that a call with no parts is
// refused.
const QString K1 = u"K1"_s;
const QString K2 = u"K2"_s;

// A delta of the bank table with no changes yet.
MemTableDelta bankDelta()
{
    // The key and field list repeat the BCPL2 definition in SetUp, so a delta built from here
    // matches that table unless a case changes it.
    MemTableDelta d;
    d.keyField = u"DatarowID"_s;
    d.fields = {{u"DatarowID"_s, FieldType::Text, 36},
                {u"AcctBank"_s, FieldType::Text, 50},
                {u"Credate"_s, FieldType::DateTime, 0}};
    return d;
}

class FakeTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Row values given to addRow follow this field order, and an ASSERT failing in SetUp stops
        // the test before its body runs.
        tables.define(u"BCPL2"_s, u"DatarowID"_s,
                      {{u"DatarowID"_s, FieldType::Text, 36},
                       {u"AcctBank"_s, FieldType::Text, 50},
                       {u"Credate"_s, FieldType::DateTime, 0}});
        // Credate is filled by the fake on insert. AppliesEveryTableOfACall expects the new row K3
        // to get a valid time while K1 keeps the time it was given here.
        tables.setInsertTimeField(u"BCPL2"_s, u"Credate"_s);
        ASSERT_TRUE(tables.addRow(u"BCPL2"_s, {K1, u"工商银行"_s, QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5))}));
        // K2 starts with a null Credate. The insertedKeyExists case collides with this row.
        ASSERT_TRUE(tables.addRow(u"BCPL2"_s, {K2, u"招商银行"_s, QVariant()}));
        tables.define(u"BCPL5"_s, u"DatarowID"_s,
                      {{u"DatarowID"_s, FieldType::Text, 36}, {u"Title"_s, FieldType::Text, 100}});
        // BCPL5 has no insert-time field. K1 exists in both tables, so one key addresses a row in
        // each.
        ASSERT_TRUE(tables.addRow(u"BCPL5"_s, {K1, u"广州市穗安汽车配件有限公司"_s}));
    }

    // The modified entry holds the field, its old value and its new value. The old value is the
    // title seeded in SetUp, because the refusal cases expect a save to be refused when the old
    // value differs from what the row holds.
    static MemTableDelta titleDelta(const QString &key, const QString &title)
    {
        MemTableDelta d;
        d.keyField = u"DatarowID"_s;
        d.fields = {{u"DatarowID"_s, FieldType::Text, 36}, {u"Title"_s, FieldType::Text, 100}};
        d.modified = {{key, {{u"Title"_s, u"广州市穗安汽车配件有限公司"_s, title}}}};
        return d;
    }

    // One table of a call. The delta is kept in wire form so that a case can replace it with a
    // value that is no delta at all.
    struct Part
    {
        QString table;
        QString keyField;
        RemoteValue delta;
    };
    // Parts are numbered from 0 in list order. For two parts this gives TableName0, KeyField0,
    // Delta0, TableName1, KeyField1 and Delta1, plus UpdateCount=2. The order matters to the
    // titleFirst cases.
    static FakeRequest call(const QList<Part> &parts)
    {
        FakeRequest request;
        request.function = u"UpdateData"_s;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString n = QString::number(i);
            request.params.insert(u"TableName"_s + n, parts[i].table);
            request.params.insert(u"KeyField"_s + n, parts[i].keyField);
            request.params.insert(u"Delta"_s + n, parts[i].delta);
        }
        request.params.insert(u"UpdateCount"_s, qint64(parts.size()));
        return request;
    }

    FakeTables tables;
};

} // namespace

TEST_F(FakeTablesTest, AppliesEveryTableOfACall)
{
    MemTableDelta bank = bankDelta();
    bank.inserted = {{u"K3"_s, u"建设银行"_s, QVariant()}};
    bank.modified = {{K1, {{u"AcctBank"_s, u"工商银行"_s, u"农业银行"_s}}}};
    bank.deleted = {K2};

    // The second part names its table and key in lower case, and the test still expects them to
    // reach BCPL5 and DatarowID.
    const RemoteValue reply =
        tables.applyUpdateData(call({{u"BCPL2"_s, u"DatarowID"_s, bank.toRemoteValue()},
                                     {u"bcpl5"_s, u"datarowid"_s, titleDelta(K1, u"穗安汽配"_s).toRemoteValue()}}));

    // Prints the server's message when the result is false, so a failure shows its reason.
    EXPECT_TRUE(reply.value(u"Result").toBool()) << reply.value(u"Message").asText().toStdString();
    // Two seeded rows, plus K3 inserted, minus K2 deleted, leaves 2.
    EXPECT_EQ(tables.rowCount(u"BCPL2"_s), 2);
    EXPECT_EQ(tables.value(u"BCPL2"_s, K1, u"AcctBank"_s).toString(), u"农业银行"_s);
    // A deleted row yields an invalid QVariant rather than an empty string.
    EXPECT_FALSE(tables.value(u"BCPL2"_s, K2, u"AcctBank"_s).isValid());
    EXPECT_EQ(tables.value(u"BCPL2"_s, u"K3"_s, u"AcctBank"_s).toString(), u"建设银行"_s);
    // The server stamps the insert; an existing row keeps its time.
    EXPECT_TRUE(tables.value(u"BCPL2"_s, u"K3"_s, u"Credate"_s).toDateTime().isValid());
    EXPECT_EQ(tables.value(u"BCPL2"_s, K1, u"Credate"_s).toDateTime(), QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(tables.value(u"BCPL5"_s, K1, u"Title"_s).toString(), u"穗安汽配"_s);
}

// The name becomes the test name through the generator passed to INSTANTIATE_TEST_SUITE_P. With
// titleFirst set, the good title part comes first, so a fault found after that part was read must
// still leave BCPL5 unchanged.
struct RefusalCase
{
    const char *name;
    // The bank part of the call; the title part that follows it is always good.
    std::function<void(QString &table, QString &keyField, RemoteValue &delta)> bankPart;
    bool titleFirst;
};

// gtest prints a parameter through this in failure output, instead of dumping its bytes.
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class FakeTablesRefusalTest : public FakeTablesTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(FakeTablesRefusalTest, ABadDeltaChangesNoTable)
{
    // The bank part starts as a valid change of K1's bank, and each case alters exactly one piece
    // of it. After the call, both tables must still hold the values seeded in SetUp.
    QString table = u"BCPL2"_s;
    QString keyField = u"DatarowID"_s;
    MemTableDelta good = bankDelta();
    good.modified = {{K1, {{u"AcctBank"_s, u"工商银行"_s, u"农业银行"_s}}}};
    RemoteValue delta = good.toRemoteValue();
    GetParam().bankPart(table, keyField, delta);
    const Part bank{table, keyField, delta};
    const Part title{u"BCPL5"_s, u"DatarowID"_s, titleDelta(K1, u"穗安汽配"_s).toRemoteValue()};

    const RemoteValue reply =
        tables.applyUpdateData(call(GetParam().titleFirst ? QList<Part>{title, bank} : QList<Part>{bank, title}));

    EXPECT_FALSE(reply.value(u"Result").toBool());
    EXPECT_FALSE(reply.value(u"Message").asText().isEmpty());
    EXPECT_EQ(tables.rowCount(u"BCPL2"_s), 2);
    EXPECT_EQ(tables.value(u"BCPL2"_s, K1, u"AcctBank"_s).toString(), u"工商银行"_s);
    EXPECT_EQ(tables.value(u"BCPL5"_s, K1, u"Title"_s).toString(), u"广州市穗安汽车配件有限公司"_s);
}

// Cases that break the table or key name keep the bank part first. Cases that break the delta's
// contents put it after the good title part.
INSTANTIATE_TEST_SUITE_P(
    Faults, FakeTablesRefusalTest,
    ::testing::Values(
        RefusalCase{"unknownTable", [](QString &code, QString &, RemoteValue &) { code = u"BCPL9"_s; }, false},
        RefusalCase{"otherKeyField", [](QString &, QString &k, RemoteValue &) { k = u"DocEntry"_s; }, false},
        RefusalCase{"notADelta", [](QString &, QString &, RemoteValue &d) { d = RemoteValue(u"rows"_s); }, true},
        RefusalCase{"missingKey",
                    [](QString &, QString &, RemoteValue &d) {
                        MemTableDelta x = bankDelta();
                        // K9 is not a row of BCPL2.
                        x.modified = {{u"K9"_s, {{u"AcctBank"_s, u"a"_s, u"b"_s}}}};
                        d = x.toRemoteValue();
                    },
                    true},
        RefusalCase{"insertedKeyExists",
                    [](QString &, QString &, RemoteValue &d) {
                        MemTableDelta x = bankDelta();
                        // K2 already exists, so this insert collides with it.
                        x.inserted = {{K2, u"建设银行"_s, QVariant()}};
                        d = x.toRemoteValue();
                    },
                    true},
        // Another user changed the row since it was read: the save would overwrite that unseen.
        RefusalCase{"oldValueChangedMeanwhile",
                    [](QString &, QString &, RemoteValue &d) {
                        MemTableDelta x = bankDelta();
                        // The stated old value is K2's bank, not the one K1 holds.
                        x.modified = {{K1, {{u"AcctBank"_s, u"招商银行"_s, u"农业银行"_s}}}};
                        d = x.toRemoteValue();
                    },
                    true},
        RefusalCase{"oldValueNullButTheRowHoldsOne",
                    [](QString &, QString &, RemoteValue &d) {
                        MemTableDelta x = bankDelta();
                        // A null old value does not match a row that holds a value.
                        x.modified = {{K1, {{u"AcctBank"_s, QVariant(), u"农业银行"_s}}}};
                        d = x.toRemoteValue();
                    },
                    true},
        RefusalCase{"unknownField",
                    [](QString &, QString &, RemoteValue &d) {
                        MemTableDelta x = bankDelta();
                        // BankName is neither in the delta's fields nor in the table.
                        x.modified = {{K1, {{u"BankName"_s, u"a"_s, u"b"_s}}}};
                        d = x.toRemoteValue();
                    },
                    true}),
    [](const ::testing::TestParamInfo<RefusalCase> &p) { return std::string(p.param.name); });

TEST_F(FakeTablesTest, ACallWithoutTablesIsRefused)
{
    // No function name and no TableName parameters are set; only a count of 0 is given.
    FakeRequest request;
    request.params.insert(u"UpdateCount"_s, qint64(0));
    EXPECT_FALSE(tables.applyUpdateData(request).value(u"Result").toBool());
}
