#pragma once
// Where the tabs of the chat window's strip go: the tab size of an outline, the overlap of neighbours,
// one scrolled row or several rotating rows, and the scroller. Pure geometry, computed as if the tabs
// were on top; the strip turns the rectangles to their side when it paints and hit-tests them.

#include <QList>
#include <QRect>
#include <QSize>

namespace TabStripLayout {

// The outlines, in the order of the strip's own style list.
enum class Shape { SingleSlant, DoubleSlant, CutCorner, RoundCorners, BackSlant, SquareCorners };

struct Settings
{
    Shape shape = Shape::SingleSlant;
    int tabWidth = 0;  // 0: from the widest content
    int tabHeight = 0; // 0: from the tallest content
    int tabOverlap = -1;
    int cutCornerSize = 6;
    bool multiline = false;
    int rowIndent = 5;
    int rowOverlap = 5;
    bool alignTabs = false;
    int margin = 0;
    bool verticalText = false; // captions turned a quarter: the small buttons grow a little
};

// Where a tab's image sits beside its caption.
enum class ImagePosition { Left, Top, Right, Bottom, Back, Stretch };

// What one tab's content is made of. The caption is measured as it reads (before any turn); the image
// as it is shown.
struct Content
{
    QSize caption;           // widest line × the lines' height
    int minCaptionWidth = 0; // "A" or "AAA" in the tab font
    int fontHeight = 0;
    bool verticalText = false; // turned a quarter
    bool sideTabs = false;     // tabs on the left or right
    QSize image;               // empty: no image
    ImagePosition imagePosition = ImagePosition::Left;
    int imageMargin = 2;
    bool activeClose = false; // room for the close button of the active tab
};

// The content size of one tab, in the top orientation (width along the strip).
QSize contentSize(const Settings &settings, const Content &content);

// Alignment along one screen axis: left/top, centre, right/bottom.
enum class Align { Near, Centre, Far };

struct Placement
{
    QRect image;   // null: no image
    QRect caption; // the caption's box on screen (turned text: already turned)
};

// Where the image and the caption of a tab go inside its content area (screen coordinates). A left
// or right image takes a column of its own at that side, a top or bottom image a row; the caption is
// aligned in what is left. A back image is aligned in the whole area, a stretched one fills it.
Placement place(const QRect &area, const QSize &caption, const QSize &image, ImagePosition position, int margin,
                Align imageH, Align imageV, Align textH, Align textV);

struct Input
{
    Settings settings;
    QList<QSize> contentSizes; // caption (and close-button room) of each tab
    QList<bool> visible;       // one per tab
    int fontHeight = 0;        // the content height of a strip without visible tabs
    int stripLength = 0;       // along the strip, in the top orientation
    int buttonCount = 0;       // window and menu buttons shown at the far end
    int activeIndex = -1;
    int firstInView = 0;
    bool pinFirst = false; // the user scrolled: keep the first tab where it is
};

struct Result
{
    QList<QRect> rects; // one per tab; null when not shown
    QList<int> rows;    // one per tab; 0 is the row next to the pages
    QSize tabSize;
    int rowThickness = 0;
    int rowCount = 1;
    bool scrollerNeeded = false;
    int firstInView = 0;
};

// The tab's whole size for a content size.
QSize tabSizeFor(const Settings &settings, const QSize &content);
// How far neighbouring tabs overlap, for a row thickness.
int overlap(const Settings &settings, int rowThickness);
// The side of the square window, menu and scroll buttons: the letter's height and a border, a little more
// for turned captions, or the fixed row's thickness less its edges when that is larger.
int buttonSide(const Settings &settings, int fontHeight, int rowThickness);

Result compute(const Input &input);

} // namespace TabStripLayout
