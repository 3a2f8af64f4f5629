// Server texts in message boxes, labels and tooltips: plain text, cut to a readable length.

#include "platform/ui/ServerText.h"
#include "platform/memtable/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridModel.h"
#include "platform/ui/MessageBoxService.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The cases pin down readable(). "ab   cdef" cut at 5 leaves "ab   ", and blanks before the cut
// are dropped, giving "ab…". "abcd" plus an emoji is six UTF-16 units, and cutting at 5 would
// split the surrogate pair, so the cut falls at 4. A maxLines of 0 leaves lines uncounted. The
// character limit applies before the line limit, so "abcdef…" stops at "abcd…".
TEST(ServerText, CutsLongTextsAndManyLinesWithAnEllipsis)
{
    // fromUcs4 builds a character outside the Basic Multilingual Plane, stored as two UTF-16
    // units.
    const QString smile = QString::fromUcs4(U"😀");
    struct Case
    {
        const char *name;
        QString text;
        qsizetype maxChars;
        int maxLines;
        QString shown;
    };
    const Case cases[] = {
        {"short", u"配件已报价"_s, 10, 0, u"配件已报价"_s},
        {"exactly the length", u"abcde"_s, 5, 0, u"abcde"_s},
        {"one too long", u"abcdef"_s, 5, 0, u"abcde…"_s},
        {"blanks before the cut dropped", u"ab   cdef"_s, 5, 0, u"ab…"_s},
        {"a pair of surrogates is never split", u"abcd"_s + smile, 5, 0, u"abcd…"_s},
        {"lines within bounds", u"a\nb\nc"_s, 100, 3, u"a\nb\nc"_s},
        {"a closing line break is no fourth line", u"a\nb\nc\n"_s, 100, 3, u"a\nb\nc\n"_s},
        {"too many lines", u"a\nb\nc\nd\ne"_s, 100, 3, u"a\nb\nc…"_s},
        {"the characters cut first", u"abcdef\nb\nc\nd"_s, 4, 3, u"abcd…"_s},
        {"empty", QString(), 5, 3, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerText::readable(c.text, c.maxChars, c.maxLines), c.shown);
    }
}

// The grid cell keeps up to ten lines and the line box keeps only the first line, and each cuts at
// 500 characters. For example, ten lines appear unchanged in the cell, but the box shows only the
// first line with an ellipsis.
TEST(ServerText, AGridCellShowsTenLinesAndALineBoxOneLineOfAtMostFiveHundredCharacters)
{
    QStringList twelve;
    for (int line = 1; line <= 12; ++line)
        twelve << u"第"_s + QString::number(line) + u"行"_s;
    // The 600 characters exceed the 500-character limit in both the cell and the box.
    const QString wide(600, u'宽');
    const struct
    {
        const char *name;
        QString text;
        QString cell;
        QString box;
    } cases[] = {
        {"ten lines", twelve.mid(0, 10).join(u'\n'), twelve.mid(0, 10).join(u'\n'), u"第1行…"_s},
        {"twelve lines", twelve.join(u'\n'), twelve.mid(0, 10).join(u'\n') + u'…', u"第1行…"_s},
        {"600 characters", wide, wide.left(500) + u'…', wide.left(500) + u'…'},
        {"a VIN and a second line", u"LSVAV2186K2123456\n伪造的第二行"_s, u"LSVAV2186K2123456\n伪造的第二行"_s,
         u"LSVAV2186K2123456…"_s},
    };
    MemTable table;
    table.defineFields({{u"Remark"_s, FieldType::Text, 1000}});
    for (const auto &c : cases)
        table.appendRecord({c.text});
    DataGrid grid;
    grid.setColumns({DataGridColumn::text(u"Remark"_s, u"Remark"_s, u"备注"_s, 200)});
    grid.setTable(&table);
    QLineEdit box;
    // Row indices follow the cases, because the records were appended in the same order.
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const auto &c = cases[row];
        SCOPED_TRACE(c.name);
        // The model's display data for the row is exactly what the cell shows.
        EXPECT_EQ(grid.model()->data(grid.model()->index(row, 0)).toString(), c.cell);
        ServerText::setBoxText(&box, c.text);
        EXPECT_EQ(box.text(), c.box);
    }
}

TEST(ServerText, LabelsAndTooltipsShowMarkupAsItIs)
{
    const QString markup = u"<b>恒通</b><img src=\"http://evil/x.png\"><a href=\"http://evil\">点此</a>"_s;
    QLabel label;
    // The label starts with markup, so the test proves setLabelText switches the format to plain
    // text rather than inheriting it.
    label.setText(u"<i>before</i>"_s);
    ServerText::setLabelText(&label, markup);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), markup);

    // A megabyte of text comes out as LabelChars characters plus an ellipsis.
    ServerText::setLabelText(&label, QString(1024 * 1024, u'长'));
    EXPECT_EQ(label.text(), QString(ServerText::LabelChars, u'长') + u'…');

    // The tooltip is markup that shows the text's own characters.
    const QString tip = ServerText::plainToolTip(markup);
    EXPECT_TRUE(tip.contains(u"&lt;b&gt;恒通&lt;/b&gt;"_s)) << tip.toStdString();
    // Because angle brackets are escaped, no raw tag from the text survives in the tooltip.
    EXPECT_FALSE(tip.contains(u"<img"_s));
    // Empty text gives an empty tooltip with no markup wrapper around it.
    EXPECT_TRUE(ServerText::plainToolTip(QString()).isEmpty());
}

// The real message box, answered as soon as it is up.
struct ShownBox
{
    QString text;
    // Both formats default to AutoText, so if no box is ever found the PlainText checks fail.
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
};

// Removing the service makes MessageBoxes::show build a real QMessageBox. A zero-interval timer
// polls inside the box's own event loop until the box is the active modal widget, reads it, then
// closes it with Ok.
ShownBox showAndRead(const QString &text)
{
    MessageBoxes::setService(nullptr);
    ShownBox seen;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer can fire before the box is up, in which case it keeps polling.
        if (!box)
            return;
        // Stopping first ensures the box is read and closed only once.
        poll.stop();
        seen.text = box->text();
        seen.format = box->textFormat();
        // The box's text format and its internal label's format are checked separately, since
        // either could be rich text.
        if (auto *label = box->findChild<QLabel *>(u"qt_msgbox_label"_s))
            seen.labelFormat = label->textFormat();
        box->done(QMessageBox::Ok);
    });
    poll.start();
    MessageBoxes::show(u"信息"_s, text, QMessageBox::Information, QMessageBox::Ok);
    return seen;
}

TEST(ServerText, AMessageBoxShowsMarkupAndAHugeTextAsShortPlainText)
{
    const QString markup = u"服务暂停<br><b>升级中</b><img src=\"http://evil/x.png\">\r请稍候"_s;
    const ShownBox plain = showAndRead(markup);
    // The "\r" becomes "\n", while the markup stays as literal characters.
    EXPECT_EQ(plain.text, u"服务暂停<br><b>升级中</b><img src=\"http://evil/x.png\">\n请稍候"_s);
    EXPECT_EQ(plain.format, Qt::PlainText);
    EXPECT_EQ(plain.labelFormat, Qt::PlainText);

    // A megabyte of text, or of lines, comes out short.
    const ShownBox huge = showAndRead(QString(1024 * 1024, u'x'));
    EXPECT_EQ(huge.text, QString(ServerText::MessageChars, u'x') + u'…');
    const ShownBox lines = showAndRead(u"行\r"_s.repeated(512 * 1024));
    // Each "行\r" becomes a line. The result is MessageLines lines joined by "\n", with the last
    // break chopped, then an ellipsis. For instance, a limit of 3 would give "行\n行\n行…".
    EXPECT_EQ(lines.text, u"行\n"_s.repeated(ServerText::MessageLines).chopped(1) + u'…');
}

} // namespace
