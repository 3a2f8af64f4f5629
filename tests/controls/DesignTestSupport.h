#pragma once
// The designer panel against the fake platform server through the real gateway, logged in, with
// message boxes captured; and small layout and value tables.

#include "controls/TDesginPanel.h"
#include "core/MessagingFacade.h"
#include "platform/memtable/MemTable.h"
#include "support/GatewayFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace DesignTest {

using namespace Qt::StringLiterals;

// One layout row: type, info, guid, caption, entries, cbbType, l, t, w, h.
struct Row
{
    QString type;
    QString info;
    QString guid;
    QString caption;
    QString values;
    int sValue = 0;
    int l = 0, t = 0, w = 0, h = 0;
};

inline QList<RemoteField> layoutFields()
{
    return {{u"guid"_s, FieldType::Text, 36},      {u"c_type"_s, FieldType::Text, 2},
            {u"info"_s, FieldType::Text, 10},      {u"c_caption"_s, FieldType::Text, 50},
            {u"c_values"_s, FieldType::Text, 200}, {u"c_sValue"_s, FieldType::Integer, 0},
            {u"l"_s, FieldType::Integer, 0},       {u"t"_s, FieldType::Integer, 0},
            {u"w"_s, FieldType::Integer, 0},       {u"h"_s, FieldType::Integer, 0}};
}

inline RemoteDataSet layoutSet(const QList<Row> &rows)
{
    RemoteDataSetBuilder table(layoutFields());
    for (const Row &r : rows)
        table.appendRow({r.guid, r.type, r.info, r.caption, r.values, r.sValue, r.l, r.t, r.w, r.h});
    return table.finish();
}

inline std::unique_ptr<MemTable> layoutTable(const QList<Row> &rows)
{
    auto table = std::make_unique<MemTable>();
    table->copyFromDataSet(layoutSet(rows));
    return table;
}

// "RecordGUID", "partGUID", info1..info30 (text, 50 wide) and the given rows (key, part, values...).
inline QList<RemoteField> valueFields()
{
    QList<RemoteField> fields = {{u"RecordGUID"_s, FieldType::Text, 36}, {u"partGUID"_s, FieldType::Text, 36}};
    for (int i = 1; i <= 30; ++i)
        fields.append({u"info"_s + QString::number(i), FieldType::Text, 50});
    return fields;
}

inline RemoteDataSet valueSet(const QList<QVariantList> &rows)
{
    RemoteDataSetBuilder table(valueFields());
    for (QVariantList row : rows) {
        while (row.size() < 32)
            row << QString();
        table.appendRow(row);
    }
    return table.finish();
}

inline std::unique_ptr<MemTable> valueTable(const QList<QVariantList> &rows)
{
    auto table = std::make_unique<MemTable>();
    table->copyFromDataSet(valueSet(rows));
    return table;
}

class ServerTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        if (HasFatalFailure())
            return;
        logIn();
    }

    // The parameter lines of every "GetDesginInfo" call, in order.
    QList<QStringList> designCalls() const { return linesSent(FakeRoute::business(u"GetDesginInfo"_s)); }
};

} // namespace DesignTest
