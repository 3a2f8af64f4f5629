// A reply checked against the tables and fields a screen reads, before the screen changes anything.

#include "platform/remote/ReplyNeeds.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

RemoteValue replyWith(const QList<std::pair<QString, QStringList>> &tables)
{
    RemoteRecord record;
    record.insert(u"Result"_s, true);
    for (const auto &[name, fields] : tables) {
        QList<RemoteField> defined;
        for (const QString &field : fields)
            defined << RemoteField{field, FieldType::Text, 10};
        record.insert(name, RemoteDataSet(defined));
    }
    return record;
}

TEST(ReplyNeedsTest, EveryTableAndFieldMustBeThere)
{
    const RemoteValue reply = replyWith({{u"Dataset0"_s, {u"DocEntry"_s, u"Name"_s}}, {u"Dataset1"_s, {u"FileID"_s}}});
    const struct
    {
        const char *name;
        QList<ReplyNeed> needs;
        bool fits;
    } cases[] = {
        {"nothing asked", {}, true},
        {"all there, any case", {{u"Dataset0"_s, {u"docentry"_s, u"NAME"_s}}, {u"Dataset1"_s, {u"FileID"_s}}}, true},
        {"a table without fields asked", {{u"Dataset1"_s, {}}}, true},
        {"a field missing", {{u"Dataset0"_s, {u"DocEntry"_s, u"Remark"_s}}}, false},
        {"a table missing", {{u"Dataset2"_s, {}}}, false},
        {"a field of the other table", {{u"Dataset1"_s, {u"Name"_s}}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replyHas(reply, c.needs), c.fits);
    }
    EXPECT_FALSE(replyHas(RemoteValue(u"Dataset0"_s), {{u"Dataset0"_s, {}}}));
    EXPECT_FALSE(replyHas(replyWith({}), {{u"Result"_s, {}}}));
}

} // namespace
