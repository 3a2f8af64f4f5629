// Parameter lines reach the server through one joiner (`TdmRemoteAccess::JoinParamLines`), which
// keeps a line break typed into a value inside that value. This reads the sources and refuses any
// other place that ends lines with a bare "\r\n" of its own, the way a parameter list is joined.

#include "core/TdmRemoteAccess.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Places that put a bare "\r\n" into a text that is not a parameter list, with how many each has.
const QMap<QString, int> &NotParameterLists()
{
    static const QMap<QString, int> places{
        {u"core/TdmRemoteAccess.cpp"_s, 1},      // the joiner itself
        {u"messaging/Tchartpanel.cpp"_s, 2},     // a failed message shown in the chat
        {u"trading/SolutionEditRules.cpp"_s, 1}, // the remarks of old lines: one value, joined later
    };
    return places;
}

// Counts the bare "\r\n" literals of a source file outside comments and outside replace/split calls
// (which read line breaks rather than make them).
int BareLineEnds(const QString &text)
{
    static const QRegularExpression literal(uR"("\\r\\n")"_s);
    int count = 0;
    for (QString line : text.split(u'\n')) {
        const qsizetype comment = line.indexOf(u"//"_s);
        if (comment >= 0 && !line.left(comment).contains(u'"'))
            line.truncate(comment);
        if (line.contains(u".replace("_s) || line.contains(u".split("_s))
            continue;
        for (auto match = literal.globalMatch(line); match.hasNext(); match.next())
            ++count;
    }
    return count;
}

} // namespace

TEST(ParamLinesJoiner, NoOtherPlaceJoinsLinesWithABareLineBreak)
{
    QMap<QString, int> found;
    const QString root = QStringLiteral(VARNO_SOURCE_DIR);
    QDirIterator it(root, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const int count = BareLineEnds(QString::fromUtf8(file.readAll()));
        if (count > 0)
            found.insert(path.mid(root.size() + 1), count);
    }
    ASSERT_GT(files, 100) << "the sources were not found under " << root.toStdString();
    for (auto i = found.cbegin(); i != found.cend(); ++i) {
        EXPECT_EQ(i.value(), NotParameterLists().value(i.key()))
            << i.key().toStdString() << " ends lines with \"\\r\\n\" by itself: build parameter lines as a list and "
            << "hand them to TdmRemoteAccess::JoinParamLines";
    }
}

TEST(ParamLinesJoiner, TheCheckSeesALineJoinedByHand)
{
    EXPECT_EQ(BareLineEnds(uR"(return lines.join(u"\r\n"_s);)"_s), 1);
    EXPECT_EQ(BareLineEnds(uR"(text += line + QStringLiteral("\r\n");)"_s), 1);
    EXPECT_EQ(BareLineEnds(uR"(text.replace(u"\r\n"_s, u"\n"_s);)"_s), 0);
    EXPECT_EQ(BareLineEnds(uR"(C::text(u"a"_s, u"b"_s, u"优惠\r\n率"_s, 46);)"_s), 0);
    EXPECT_EQ(BareLineEnds(uR"(// lines.join(u"\r\n"_s))"_s), 0);
    // The joiner ends every line and keeps a line break inside a value.
    EXPECT_EQ(TdmRemoteAccess::JoinParamLines({u"A=1"_s, u"B=x\r\ny"_s}), u"A=1\r\nB=x\vy\r\n"_s);
}
