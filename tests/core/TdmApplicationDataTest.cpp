/*
 * Tests the shared application data module: its image lists, the named text and paragraph styles
 * of the chat message sheet, and the word lists used to filter and mask messages. The image test
 * walks a table of list, expected count and square pixel size. The style test compares each named
 * style with a table row and checks that the sheet holds no extra styles. The word-list test sets
 * MsgFlt and MsgRpl directly and then calls the filter, the replace and the mask functions.
 */
#include "core/TdmApplicationData.h"

#include <QFont>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Counts pixels whose alpha is above 128, that is, more than half opaque; for example, a 16x16
// image with a solid 4x4 dot gives 16.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST(ApplicationImages, EveryListHoldsItsCountOfDistinctVisibleImagesAtItsSize)
{
    const TdmApplicationData module;
    // Holds references to the module's lists, which stay valid while module lives; name is used
    // only in failure messages.
    const struct
    {
        const char *name;
        const ImageList &list;
        int count;
        int size;
    } lists[] = {
        {"cxmglstToolbar", module.cxmglstToolbar(), 22, 24},
        {"cxmglstSmall", module.cxmglstSmall(), TdmApplicationData::ToolbarImageCount, 16},
        {"cxmglstBig", module.cxmglstBig(), TdmApplicationData::ToolbarImageCount, 32},
        {"cxmglst1", module.cxmglst1(), TdmApplicationData::LoginImageCount, 24},
        {"cxmglst2", module.cxmglst2(), TdmApplicationData::MarkImageCount, 16},
        {"cxmglst3", module.cxmglst3(), TdmApplicationData::LoginImageCount, 48},
    };
    for (const auto &l : lists) {
        // An assertion rather than an expectation, because the loop below indexes every image up
        // to count.
        ASSERT_EQ(l.list.count(), l.count) << l.name;
        EXPECT_EQ(l.list.size(), QSize(l.size, l.size)) << l.name;
        for (int i = 0; i < l.count; ++i) {
            const QImage image = l.list.image(i);
            EXPECT_EQ(image.size(), QSize(l.size, l.size)) << l.name << ' ' << i;
            // Something to see, but not a filled square.
            EXPECT_GT(opaquePixels(image), l.size * l.size / 20) << l.name << ' ' << i;
            EXPECT_LT(opaquePixels(image), l.size * l.size) << l.name << ' ' << i;
            EXPECT_FALSE(l.list.icon(i).isNull());
            // Each image is compared with every earlier one, so n images take n(n-1)/2
            // comparisons; the 22 toolbar images take 231.
            for (int j = 0; j < i; ++j)
                EXPECT_NE(image, l.list.image(j)) << l.name << ": images " << j << " and " << i << " are the same";
        }
        // Indexes just past the end and -1 must give null images and icons, not a failure.
        EXPECT_TRUE(l.list.image(l.count).isNull());
        EXPECT_TRUE(l.list.image(-1).isNull());
        EXPECT_TRUE(l.list.icon(l.count).isNull());
    }
}

TEST(ChatMessageStyles, NamedTextAndParagraphStylesCarryTheirLook)
{
    const TdmApplicationData module;
    const TextStyleSheet &styles = module.rvstylMessage;
    const QColor blue(0, 0, 255), navy(0, 0, 128), maroon(128, 0, 0), green(0, 128, 0);
    const struct
    {
        QString name;
        bool bold;
        bool italic;
        bool underline;
        QColor color; // invalid: the default
    } texts[] = {
        {u"Normal text"_s, false, false, false, QColor()}, {u"Heading"_s, true, false, false, blue},
        {u"Subheading"_s, true, false, false, navy},       {u"Keywords"_s, false, true, false, maroon},
        {u"Jump 1"_s, false, false, true, green},          {u"Jump 2"_s, false, false, true, green},
        {u"SendTitle"_s, false, false, false, green},      {u"RecvTitle"_s, false, false, false, blue},
        {u"SendContent"_s, false, false, false, QColor()},
    };
    // Exactly the nine listed text styles, with none extra.
    EXPECT_EQ(styles.TextStyles.size(), std::size(texts));
    for (const auto &t : texts) {
        ASSERT_GE(styles.textStyleIndex(t.name), 0) << t.name.toStdString();
        const QTextCharFormat format = styles.textStyle(t.name);
        // Every text style shares the same first font family and a 10-point size.
        EXPECT_EQ(format.fontFamilies().toStringList().value(0), u"宋体"_s) << t.name.toStdString();
        EXPECT_EQ(format.fontPointSize(), 10.0);
        EXPECT_EQ(format.fontWeight() == QFont::Bold, t.bold) << t.name.toStdString();
        EXPECT_EQ(format.fontItalic(), t.italic) << t.name.toStdString();
        EXPECT_EQ(format.fontUnderline(), t.underline) << t.name.toStdString();
        // The underlined styles are also expected to be anchors, so underline and link always go
        // together in this sheet.
        EXPECT_EQ(format.isAnchor(), t.underline) << t.name.toStdString();
        // A row with an invalid colour must leave the foreground brush unset rather than set it to
        // some default colour.
        EXPECT_EQ(format.hasProperty(QTextFormat::ForegroundBrush), t.color.isValid()) << t.name.toStdString();
        if (t.color.isValid()) {
            EXPECT_EQ(format.foreground().color(), t.color) << t.name.toStdString();
        }
    }

    const struct
    {
        QString name;
        qreal lineHeight; // percent, 0 for single
        qreal top, bottom, left;
        bool noWrap;
        bool protectedText;
        Qt::Alignment alignment;
    } paragraphs[] = {
        {u"Paragraph Style"_s, 120, 0, 0, 0, false, false, Qt::AlignLeft},
        {u"Centered"_s, 0, 0, 0, 0, false, false, Qt::AlignHCenter},
        {u"SendTitle"_s, 0, 10, 5, 0, true, true, Qt::AlignLeft},
        {u"RecvTitle"_s, 0, 10, 5, 0, true, true, Qt::AlignLeft},
        {u"SendContent"_s, 120, 0, 0, 10, false, false, Qt::AlignLeft},
        {u"RecvContent"_s, 120, 0, 0, 10, false, false, Qt::AlignLeft},
    };
    EXPECT_EQ(styles.ParaStyles.size(), std::size(paragraphs));
    for (const auto &p : paragraphs) {
        ASSERT_GE(styles.paraStyleIndex(p.name), 0) << p.name.toStdString();
        const QTextBlockFormat format = styles.paraStyle(p.name);
        EXPECT_EQ(format.lineHeight(), p.lineHeight) << p.name.toStdString();
        EXPECT_EQ(format.topMargin(), p.top) << p.name.toStdString();
        EXPECT_EQ(format.bottomMargin(), p.bottom) << p.name.toStdString();
        EXPECT_EQ(format.leftMargin(), p.left) << p.name.toStdString();
        EXPECT_EQ(format.nonBreakableLines(), p.noWrap) << p.name.toStdString();
        // Protection is read from the sheet by name, not from the block format.
        EXPECT_EQ(styles.isProtected(p.name), p.protectedText) << p.name.toStdString();
        // Vertical bits are masked off, so only the horizontal alignment is compared.
        EXPECT_EQ(format.alignment() & Qt::AlignHorizontal_Mask, p.alignment) << p.name.toStdString();
    }
    // Name lookup is case-sensitive: "heading" is not found although "Heading" exists, and unknown
    // names give -1 and are not protected.
    EXPECT_EQ(styles.textStyleIndex(u"heading"_s), -1);
    EXPECT_EQ(styles.paraStyleIndex(u"Missing"_s), -1);
    EXPECT_FALSE(styles.isProtected(u"Missing"_s));
}

TEST(MessageWordLists, FilterFindsTheFirstListedWordAndReplaceMasksEveryOccurrence)
{
    TdmApplicationData module;
    // With empty lists, the filter finds nothing and gives a null string, and replace returns the
    // text unchanged.
    EXPECT_EQ(module.SendMsgFilter(u"任何内容"_s), QString());
    EXPECT_EQ(module.ReplaceContent(u"任何内容"_s), u"任何内容"_s);

    // A null entry leads the list, and the checks below show that it does not match every text.
    module.MsgFlt = {QString(), u"广告"_s, u"QQ"_s};
    EXPECT_EQ(module.SendMsgFilter(u"加QQ看广告"_s), u"广告"_s); // the list's order, not the text's
    // Matching in the filter is case-sensitive: lowercase "qq" does not hit the listed "QQ".
    EXPECT_EQ(module.SendMsgFilter(u"加qq"_s), QString());
    EXPECT_EQ(module.SendMsgFilter(u"正常消息"_s), QString());

    module.MsgRpl = {QString(), u"qq"_s, u"微信"_s};
    // Replace ignores case and masks with the listed word: "QQ", "qq" and "Qq" all become
    // MaskWord("qq") = "q_q_".
    EXPECT_EQ(module.ReplaceContent(u"QQ或qq或Qq，微信"_s), u"q_q_或q_q_或q_q_，微_信_"_s);
    EXPECT_EQ(module.ReplaceContent(u"无"_s), u"无"_s);

    // An underscore follows each character: "abc" gives "a_b_c_".
    EXPECT_EQ(TdmApplicationData::MaskWord(u"abc"_s), u"a_b_c_"_s);
    // The emoji is a UTF-16 surrogate pair, yet it gets one underscore, so masking steps by code
    // point and never splits the pair.
    EXPECT_EQ(TdmApplicationData::MaskWord(u"😀x"_s), u"😀_x_"_s);
    EXPECT_EQ(TdmApplicationData::MaskWord(QString()), QString());
}
