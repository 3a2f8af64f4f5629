// The change log, the delta it yields, the delta's remote value form and applying a delta.

#include "MemTableFixtures.h"

#include "platform/remote/RemoteCodec.h"
#include "platform/remote/RemoteValue.h"

#include <functional>

namespace {

// Currency counts raw units. The "0.5" case below expects 5000, so money(15000) is 1.5 and
// money(100) is 0.01.
QVariant money(qint64 units)
{
    return QVariant::fromValue(Currency::fromUnits(units));
}

QVariant text(const char16_t *s)
{
    return QVariant(QString::fromUtf16(s));
}

QVariant integer(qint64 v)
{
    return QVariant(v);
}

QList<MemField> recordFields()
{
    return {{u"DocEntry"_s, FieldType::Text, 36},
            {u"Name"_s, FieldType::Text, 100},
            {u"Qty"_s, FieldType::Integer, 0},
            {u"Price"_s, FieldType::Currency, 0}};
}

// Loads three rows, k3 without a Price, and moves to the first. Tests switch tracking on only
// afterwards, so the load itself never shows up in a delta.
void loadRecords(MemTable &table)
{
    table.defineFields(recordFields());
    table.appendRecord({u"k1"_s, u"Bolt"_s, 5, money(15000)});
    table.appendRecord({u"k2"_s, u"Nut"_s, 7, money(2500)});
    table.appendRecord({u"k3"_s, u"螺丝"_s, 9, QVariant()});
    table.first();
}

// An ASSERT failure here leaves only this helper, so the calling case goes on and reports its own
// mismatches too.
void editRow(MemTable &table, const QString &key, const QString &field, const QVariant &value)
{
    ASSERT_TRUE(table.locate(u"DocEntry", key)) << key.toStdString();
    table.edit();
    table.setValue(field, value);
    table.post();
}

void deleteRow(MemTable &table, const QString &key)
{
    ASSERT_TRUE(table.locate(u"DocEntry", key)) << key.toStdString();
    table.deleteRecord();
}

void appendK4(MemTable &table)
{
    table.appendRecord({u"k4"_s, u"Washer"_s, 1, money(100)});
}

// This is the delta every case compares against: key field DocEntry and the four record fields,
// plus the given parts.
MemTableDelta expected(QList<QVariantList> inserted, QList<MemTableDelta::Modification> modified, QVariantList deleted)
{
    MemTableDelta d;
    d.keyField = u"DocEntry"_s;
    d.fields = recordFields();
    d.inserted = std::move(inserted);
    d.modified = std::move(modified);
    d.deleted = std::move(deleted);
    return d;
}

struct DeltaCase
{
    const char *name;
    std::function<void(MemTable &)> edits;
    MemTableDelta delta;
};

TEST(MemTableDelta, EditsYieldTheirNetChange)
{
    // Each case starts from the three loaded rows with tracking on and expects the net change, not
    // a replay of the edits. Writing the value a field already holds, even through the lowercase
    // "name", logs nothing.
    const QList<DeltaCase> cases = {
        {"nothing", [](MemTable &) {}, expected({}, {}, {})},
        {"modify", [](MemTable &t) { editRow(t, u"k1"_s, u"Name"_s, u"Nut"_s); },
         expected({}, {{text(u"k1"), {{u"Name"_s, text(u"Bolt"), text(u"Nut")}}}}, {})},
        {"modify to the same value", [](MemTable &t) { editRow(t, u"k1"_s, u"name"_s, u"Bolt"_s); },
         expected({}, {}, {})},
        {"modify and restore",
         [](MemTable &t) {
             // Restoring the original value cancels the earlier change, so no modification
             // remains.
             editRow(t, u"k1"_s, u"Name"_s, u"Nut"_s);
             editRow(t, u"k1"_s, u"Name"_s, u"Bolt"_s);
         },
         expected({}, {}, {})},
        {"modify to null", [](MemTable &t) { editRow(t, u"k1"_s, u"Qty"_s, QVariant()); },
         expected({}, {{text(u"k1"), {{u"Qty"_s, integer(5), QVariant()}}}}, {})},
        {"modify two fields in two edits",
         [](MemTable &t) {
             editRow(t, u"k3"_s, u"Qty"_s, 10);
             // The text "0.5" is stored as currency, 5000 units. Both edits join one modification
             // of k3, with its Price changing from null.
             editRow(t, u"k3"_s, u"Price"_s, u"0.5"_s);
         },
         expected({}, {{text(u"k3"), {{u"Qty"_s, integer(9), integer(10)}, {u"Price"_s, QVariant(), money(5000)}}}},
                  {})},
        {"insert", appendK4, expected({{text(u"k4"), text(u"Washer"), integer(1), money(100)}}, {}, {})},
        {"insert then modify",
         [](MemTable &t) {
             // An inserted row is sent whole with its latest values, so the later edit (Qty 9)
             // appears in the insert, not as a modification.
             appendK4(t);
             editRow(t, u"k4"_s, u"Qty"_s, 9);
         },
         expected({{text(u"k4"), text(u"Washer"), integer(9), money(100)}}, {}, {})},
        {"insert then delete",
         [](MemTable &t) {
             // Deleting a row inserted since tracking began leaves no trace at all.
             appendK4(t);
             deleteRow(t, u"k4"_s);
         },
         expected({}, {}, {})},
        {"delete", [](MemTable &t) { deleteRow(t, u"k3"_s); }, expected({}, {}, {text(u"k3")})},
        {"modify then delete",
         [](MemTable &t) {
             // A deleted row's earlier edits are dropped; only the delete is sent.
             editRow(t, u"k2"_s, u"Name"_s, u"x"_s);
             deleteRow(t, u"k2"_s);
         },
         expected({}, {}, {text(u"k2")})},
        {"change the key then delete",
         [](MemTable &t) {
             // The delete names the key the row had when tracking began, k2, not k9. Likewise the
             // next case files a key change under the old key k1.
             editRow(t, u"k2"_s, u"DocEntry"_s, u"k9"_s);
             deleteRow(t, u"k9"_s);
         },
         expected({}, {}, {text(u"k2")})},
        {"change the key", [](MemTable &t) { editRow(t, u"k1"_s, u"DocEntry"_s, u"k9"_s); },
         expected({}, {{text(u"k1"), {{u"DocEntry"_s, text(u"k1"), text(u"k9")}}}}, {})},
        {"changes while tracking is off",
         [](MemTable &t) {
             // Changes made after tracking is switched off are not logged.
             t.setTrackChanges(false);
             editRow(t, u"k1"_s, u"Name"_s, u"x"_s);
             appendK4(t);
             deleteRow(t, u"k2"_s);
         },
         expected({}, {}, {})},
        {"deletes, modifications and inserts in that order",
         [](MemTable &t) {
             // The three parts come out the same whatever order the edits ran in.
             appendK4(t);
             editRow(t, u"k1"_s, u"Name"_s, u"Nut"_s);
             deleteRow(t, u"k3"_s);
         },
         expected({{text(u"k4"), text(u"Washer"), integer(1), money(100)}},
                  {{text(u"k1"), {{u"Name"_s, text(u"Bolt"), text(u"Nut")}}}}, {text(u"k3")})},
    };
    for (const DeltaCase &c : cases) {
        SCOPED_TRACE(c.name);
        MemTable table;
        loadRecords(table);
        table.setTrackChanges(true);
        c.edits(table);
        // The key field is asked for in lowercase, yet it comes back spelled as the table defines
        // it.
        const MemTableDelta delta = table.delta(u"docentry");
        EXPECT_EQ(delta.isEmpty(), c.delta.isEmpty());
        EXPECT_EQ(delta.inserted, c.delta.inserted);
        EXPECT_EQ(delta.modified, c.delta.modified);
        EXPECT_EQ(delta.deleted, c.delta.deleted);
        EXPECT_EQ(delta.keyField, u"DocEntry"_s);
        EXPECT_EQ(delta.fields, recordFields());
    }
}

TEST(MemTableDelta, TakingTheDeltaKeepsItUntilTheServerAccepts)
{
    MemTable table;
    loadRecords(table);
    table.setTrackChanges(true);
    editRow(table, u"k1"_s, u"Name"_s, u"Nut"_s);
    // Taking a delta leaves the log as it is, so after the server refuses it the same delta can be
    // taken again until clearChanges.
    const MemTableDelta first = table.delta(u"DocEntry");
    ASSERT_FALSE(first.isEmpty());

    // Refused: the same delta goes again, and a further edit joins it against the original values.
    EXPECT_EQ(table.delta(u"DocEntry"), first);
    // The second edit merges into the same modification of k1, each change measured from the
    // values before tracking began.
    editRow(table, u"k1"_s, u"Qty"_s, 6);
    const MemTableDelta second = table.delta(u"DocEntry");
    ASSERT_EQ(second.modified.size(), 1);
    EXPECT_EQ(second.modified[0].changes, (QList<MemTableDelta::FieldChange>{{u"Name"_s, text(u"Bolt"), text(u"Nut")},
                                                                             {u"Qty"_s, integer(5), integer(6)}}));

    // Accepted: the log starts again from the saved state.
    table.clearChanges();
    EXPECT_TRUE(table.delta(u"DocEntry").isEmpty());
    // After clearChanges the current values are the new baseline, so Qty runs from 6 to 7.
    editRow(table, u"k1"_s, u"Qty"_s, 7);
    EXPECT_EQ(table.delta(u"DocEntry").modified[0].changes,
              (QList<MemTableDelta::FieldChange>{{u"Qty"_s, integer(6), integer(7)}}));
}

TEST(MemTableDelta, RefusesUnknownKeyFieldsAndRowsWithoutKey)
{
    MemTable table;
    loadRecords(table);
    // A row without a key, appended before tracking, is harmless while it stays unchanged, as the
    // delta taken after editing k1 shows.
    table.appendRecord({QVariant(), u"no key"_s});
    table.setTrackChanges(true);
    EXPECT_THROW(table.delta(u"Id"), MemTableError);
    editRow(table, u"k1"_s, u"Qty"_s, 1);
    EXPECT_NO_THROW(table.delta(u"DocEntry"));
    // Once the keyless last row is changed, the delta cannot name it and is refused with a message
    // naming DocEntry.
    table.last();
    table.edit();
    table.setValue(u"Qty", 1);
    table.post();
    try {
        table.delta(u"DocEntry");
        ADD_FAILURE() << "a changed row without key was accepted";
    } catch (const MemTableError &e) {
        EXPECT_TRUE(e.message().contains(u"DocEntry"_s));
    }
}

// Mixes every kind of change: k3 deleted, two edits of k1 (Price to null), k2 renamed to the freed
// key k3, and k4 and k5 (only a key) inserted.
MemTableDelta mixedDelta(MemTable &client)
{
    client.setTrackChanges(true);
    deleteRow(client, u"k3"_s);
    editRow(client, u"k1"_s, u"Name"_s, u"六角螺栓"_s);
    editRow(client, u"k1"_s, u"Price"_s, QVariant());
    editRow(client, u"k2"_s, u"DocEntry"_s, u"k3"_s); // takes the deleted row's key
    appendK4(client);
    client.appendRecord({u"k5"_s});
    return client.delta(u"DocEntry");
}

TEST(MemTableDelta, RemoteFormNamesItsPartsAndSurvivesTheWire)
{
    MemTable client;
    loadRecords(client);
    const MemTableDelta delta = mixedDelta(client);
    // The remote form is a record of named parts. Inserted is a dataset of the two new rows,
    // Modified an array of Key/Old/New records, and Deleted an array of keys.
    const RemoteValue value = delta.toRemoteValue();

    ASSERT_TRUE(value.isRecord());
    EXPECT_EQ(value.toRecord().names(), (QStringList{u"KeyField"_s, u"Inserted"_s, u"Modified"_s, u"Deleted"_s}));
    EXPECT_EQ(value.value(u"KeyField").toText(), u"DocEntry"_s);
    EXPECT_EQ(value.value(u"Inserted").toDataSet().rowCount(), 2);
    EXPECT_EQ(value.value(u"Deleted").at(0).toText(), u"k3"_s);
    const RemoteValue firstChange = value.value(u"Modified").at(0);
    EXPECT_EQ(firstChange.value(u"Key").toText(), u"k1"_s);
    EXPECT_EQ(firstChange.value(u"Old").value(u"Price").toCurrency(), Currency::fromUnits(15000));
    EXPECT_TRUE(firstChange.value(u"New").value(u"Price").isNull());

    // A round trip through the codec must give back an equal delta.
    const auto decoded = RemoteCodec::decodeValue(RemoteCodec::encodeValue(value));
    ASSERT_TRUE(decoded.ok()) << decoded.message.toStdString();
    EXPECT_EQ(MemTableDelta::fromRemoteValue(decoded.value), delta);
}

// Puts one part into a copy of a delta record; the malformed cases below each take the good delta
// and change or add a single part.
RemoteValue withPart(const RemoteValue &delta, const QString &name, const RemoteValue &part)
{
    RemoteRecord record = delta.toRecord();
    record.insert(name, part);
    return RemoteValue(record);
}

// Builds one Modified entry as the remote form spells it: Key, Old values and New values.
RemoteValue modification(const RemoteValue &key, const RemoteRecord &oldValues, const RemoteRecord &newValues)
{
    RemoteRecord r;
    r.insert(u"Key"_s, key);
    r.insert(u"Old"_s, RemoteValue(oldValues));
    r.insert(u"New"_s, RemoteValue(newValues));
    return RemoteValue(r);
}

TEST(MemTableDelta, MalformedRemoteFormsAreRefused)
{
    MemTable client;
    loadRecords(client);
    // The good form comes from a real delta, so each case differs from an accepted form in exactly
    // one way.
    const RemoteValue good = mixedDelta(client).toRemoteValue();
    RemoteRecord nameOnly;
    nameOnly.insert(u"Name"_s, RemoteValue(u"x"_s));
    RemoteRecord qtyOnly;
    qtyOnly.insert(u"Qty"_s, RemoteValue(qint64(1)));
    RemoteRecord nested;
    nested.insert(u"Name"_s, RemoteValue(nameOnly));
    // A Modified entry with Key and Old but no New part.
    RemoteRecord withoutNew = modification(RemoteValue(u"k1"_s), nameOnly, nameOnly).toRecord();
    withoutNew.remove(u"New");
    RemoteRecord withoutKeyField = good.toRecord();
    withoutKeyField.remove(u"KeyField");

    const QList<std::pair<const char *, RemoteValue>> cases = {
        {"not a record", RemoteValue(u"delta"_s)},
        {"no key field", RemoteValue(withoutKeyField)},
        {"key field not a text", withPart(good, u"KeyField"_s, RemoteValue(qint64(1)))},
        {"blank key field", withPart(good, u"KeyField"_s, RemoteValue(u" "_s))},
        {"inserted not a dataset", withPart(good, u"Inserted"_s, RemoteValue(RemoteArray{}))},
        {"inserted rows without the key field", withPart(good, u"Inserted"_s, RemoteValue([] {
                                                             RemoteDataSetBuilder b({{u"Name"_s, FieldType::Text, 0}});
                                                             b.appendRow({u"x"_s});
                                                             return b.finish();
                                                         }()))},
        {"modified not an array", withPart(good, u"Modified"_s, RemoteValue(nameOnly))},
        {"modification not a record", withPart(good, u"Modified"_s, RemoteValue(RemoteArray{RemoteValue(u"x"_s)}))},
        {"modification without new values",
         withPart(good, u"Modified"_s, RemoteValue(RemoteArray{RemoteValue(withoutNew)}))},
        {"modification with a null key",
         withPart(good, u"Modified"_s, RemoteValue(RemoteArray{modification(RemoteValue(), nameOnly, nameOnly)}))},
        {"old and new name different fields",
         withPart(good, u"Modified"_s,
                  RemoteValue(RemoteArray{modification(RemoteValue(u"k1"_s), nameOnly, qtyOnly)}))},
        {"no changed fields",
         withPart(good, u"Modified"_s, RemoteValue(RemoteArray{modification(RemoteValue(u"k1"_s), {}, {})}))},
        {"a field value that is a record",
         withPart(good, u"Modified"_s, RemoteValue(RemoteArray{modification(RemoteValue(u"k1"_s), nested, nested)}))},
        {"deleted not an array", withPart(good, u"Deleted"_s, RemoteValue(u"k1"_s))},
        {"a null deleted key", withPart(good, u"Deleted"_s, RemoteValue(RemoteArray{RemoteValue()}))},
        {"an unknown part", withPart(good, u"Extra"_s, RemoteValue(true))},
    };
    // The good form itself must pass, so each refusal below comes from its one broken part.
    EXPECT_NO_THROW(MemTableDelta::fromRemoteValue(good));
    for (const auto &[name, value] : cases)
        EXPECT_THROW(MemTableDelta::fromRemoteValue(value), MemTableError) << name;
}

// Client and server start from the same rows. After the client's delta crosses in its remote form,
// both tables hold the same data, with k2's row now keyed k3.
TEST(MemTableApplyDelta, AServerTableEndsLikeTheClientTable)
{
    MemTable client;
    loadRecords(client);
    MemTable server;
    loadRecords(server);
    const RemoteValue sent = mixedDelta(client).toRemoteValue();

    server.applyDelta(MemTableDelta::fromRemoteValue(sent));
    EXPECT_EQ(server.toDataSet(), client.toDataSet());
    // The renamed row keeps k2's place between k1 and the inserted rows.
    EXPECT_EQ(column(server, u"DocEntry"_s), (QStringList{u"k1"_s, u"k3"_s, u"k4"_s, u"k5"_s}));
}

struct ApplyCase
{
    const char *name;
    std::function<void(MemTableDelta &)> change;
    // Only a substring is checked, so the messages may carry more context.
    const char16_t *message; // a part of the error message
};

TEST(MemTableApplyDelta, BadDeltasChangeNothing)
{
    const QList<ApplyCase> cases = {
        {"modify a missing row",
         [](MemTableDelta &d) {
             d.modified.append({text(u"kX"), {{u"Qty"_s, {}, integer(1)}}});
         },
         u"No row with key 'kX' in field 'DocEntry'"},
        {"delete a missing row", [](MemTableDelta &d) { d.deleted.append(text(u"kX")); }, u"No row with key 'kX'"},
        {"delete a row twice",
         [](MemTableDelta &d) {
             // The first delete succeeds within the delta, so the second finds no row k1.
             d.deleted = {text(u"k1"), text(u"k1")};
         },
         u"No row with key 'k1'"},
        {"insert an existing key",
         [](MemTableDelta &d) {
             d.inserted.append({text(u"k1"), text(u"x"), {}, {}});
         },
         u"Key 'k1' of field 'DocEntry' already exists"},
        {"insert without a key",
         [](MemTableDelta &d) {
             d.inserted.append({QVariant(), text(u"x"), {}, {}});
         },
         u"without a value in key field 'DocEntry'"},
        {"insert without the key field",
         [](MemTableDelta &d) {
             // The inserted row has no DocEntry column at all, and this is refused like a null
             // key.
             d.fields = {{u"Name"_s, FieldType::Text, 0}};
             d.inserted = {{text(u"x")}};
         },
         u"without a value in key field"},
        {"insert with too few values", [](MemTableDelta &d) { d.inserted.append({text(u"k8")}); },
         u"1 values for 4 fields"},
        {"change an unknown field",
         [](MemTableDelta &d) {
             d.modified.append({text(u"k1"), {{u"Colour"_s, {}, text(u"red")}}});
         },
         u"Field 'Colour' not found"},
        {"a value its field cannot hold",
         [](MemTableDelta &d) {
             // Text that cannot become an Integer is refused, and the message names the field.
             d.modified.append({text(u"k2"), {{u"Qty"_s, {}, text(u"many")}}});
         },
         u"Field 'Qty'"},
        {"change a key to an existing key",
         [](MemTableDelta &d) {
             d.modified.append({text(u"k1"), {{u"DocEntry"_s, text(u"k1"), text(u"k2")}}});
         },
         u"Key 'k2' of field 'DocEntry' already exists"},
        {"unknown key field", [](MemTableDelta &d) { d.keyField = u"Id"_s; }, u"Field 'Id' not found"},
        {"a good delete before a bad insert",
         [](MemTableDelta &d) {
             // The delete of k2 would succeed alone, but the insert of k1 fails. The check after
             // the loop shows the delete was not kept either, so a delta applies whole or not at
             // all.
             d.deleted = {text(u"k2")};
             d.inserted.append({text(u"k1"), {}, {}, {}});
         },
         u"already exists"},
    };
    for (const ApplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        MemTable server;
        loadRecords(server);
        const RemoteDataSet before = server.toDataSet();
        // Each case starts from an empty delta for the loaded rows and adds just its own fault.
        MemTableDelta d = expected({}, {}, {});
        c.change(d);
        try {
            server.applyDelta(d);
            ADD_FAILURE() << "applied";
        } catch (const MemTableError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf16(c.message))) << e.message().toStdString();
        }
        // Every refusal leaves the server's rows exactly as before.
        EXPECT_EQ(server.toDataSet(), before);
    }
}

// With two rows keyed k1, deleting k1 is refused and all four rows stay; a unique key such as k2
// still deletes.
TEST(MemTableApplyDelta, RefusesToGuessBetweenRowsThatShareAKey)
{
    MemTable server;
    loadRecords(server);
    server.appendRecord({u"k1"_s, u"twin"_s});
    MemTableDelta d = expected({}, {}, {text(u"k1")});
    EXPECT_THROW(server.applyDelta(d), MemTableError);
    EXPECT_EQ(server.recordCount(), 4);
    d.deleted = {text(u"k2")};
    server.applyDelta(d);
    EXPECT_EQ(server.recordCount(), 3);
}

} // namespace
