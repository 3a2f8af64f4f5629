/*
 * Finds text that a widget paints but cannot fully show. It renders each widget into a device
 * whose paint engine draws nothing and only records each text item, with its device rectangle, the
 * part inside the painter's clip and the part inside the widget. piecesOf runs that render for a
 * single widget. cutTexts walks a root and its descendants and tests each recorded piece with
 * isCut; when a widget is an item view's viewport, shortItems also checks that items with several
 * lines are drawn tall enough. elidedItems renders each visible item view's viewport and reports
 * pieces ending in "…" whose item text has none. A piece belongs to an item when the piece's
 * centre lies inside the item's visual rectangle.
 */
#include "DrawnText.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QTextItem>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace DrawnText {
namespace {

// A paint engine that draws nothing and keeps the text items with their places and clips.
class TextRecorder : public QPaintEngine
{
public:
    // Claiming every feature keeps QPainter from emulating anything on this engine, so text
    // arrives here as text items with their metrics.
    TextRecorder()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    // begin and end must succeed or QPainter refuses to paint. Every other drawing call below is
    // swallowed.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    Type type() const override { return QPaintEngine::User; }

    // `at` is the start of the baseline, so the box runs from ascent above it to descent below it.
    // Example: at (10,20), ascent 12, descent 4, width 50 gives (10,8) 50×16, which
    // combinedTransform then maps into widget coordinates.
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        // Whitespace-only items are dropped, so spaces drawn between words never count as cut
        // text.
        const QString text = item.text().trimmed();
        if (text.isEmpty())
            return;
        const QTransform toDevice = painter()->combinedTransform();
        const QRectF logical(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        Piece piece{text, toDevice.mapRect(logical), {}, {}};
        piece.inClip = piece.drawn;
        // The clip region is in the painter's logical coordinates and goes through the same
        // transform. Only its bounding box is used, so a clip with holes counts as whole.
        if (painter()->hasClipping())
            piece.inClip = piece.drawn.intersected(toDevice.map(painter()->clipRegion()).boundingRect());
        // visible is the clipped part cut again by the widget's own rectangle.
        piece.visible = piece.inClip.intersected(bounds);
        pieces << piece;
    }

    // The widget's rectangle at the origin, in device coordinates, which match widget coordinates
    // because the device pixel ratio is 1.
    QRectF bounds;
    // Pieces in the order the widget painted them.
    QList<Piece> pieces;
};

// A paint device with the widget's size and DPI, so fonts are measured and text is laid out as on
// screen while the recording engine captures it.
class RecordingDevice : public QPaintDevice
{
public:
    RecordingDevice(const QWidget *widget)
        : m_widget(widget)
    {
        m_engine.bounds = QRectF(QPointF(0, 0), QSizeF(widget->size()));
    }
    // The method is const but hands out the engine to write into, hence the mutable member.
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<Piece> pieces() const { return m_engine.pieces; }

protected:
    // Physical DPI is reported as the logical DPI, so point sizes convert exactly as they do for
    // the widget. A device pixel ratio of 1 keeps recorded rectangles in widget pixels. Any metric
    // not listed gives 0.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_widget->width();
        case PdmHeight:
            return m_widget->height();
        case PdmWidthMM:
            return m_widget->widthMM();
        case PdmHeightMM:
            return m_widget->heightMM();
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_widget->logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_widget->logicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QWidget *m_widget;
    mutable TextRecorder m_engine;
};

// A list's viewport: its rows are cut at its edge because the list scrolls.
bool isScrolledViewport(const QWidget *widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

// Width allows 2 px of slack and height allows a quarter. Example: drawn 100×20 is cut when shown
// 97 wide (97 < 98) or 14 high (14 < 15), but not when shown 99×15.
bool isCut(const Piece &piece, bool itemClipOnly)
{
    // Inside a list only the item's own clip counts: the list's edge scrolls.
    const QRectF visible = itemClipOnly ? piece.inClip : piece.visible;
    // A pixel or two of a glyph box's edge is air.
    return visible.width() < piece.drawn.width() - 2 || visible.height() < piece.drawn.height() * 0.75;
}

} // namespace

// Rendering at the origin with an empty region paints the widget's whole rectangle. The device is
// local, so the pieces are copied out before it goes.
QList<Piece> piecesOf(QWidget *widget)
{
    RecordingDevice device(widget);
    widget->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    return device.pieces();
}

// The items of a list drawn shorter than their lines: the text of an item with several lines must
// cover as many lines of the item's font, one below the other.
QStringList shortItems(QAbstractItemView *view, const QList<Piece> &drawn, const QString &where)
{
    QStringList faults;
    const QAbstractItemModel *model = view->model();
    if (!model)
        return faults;
    // Only items that overlap the viewport are checked; rows scrolled out are not drawn and have
    // no pieces.
    const QRect shown = view->viewport()->rect();
    // A line ends at a newline or at U+2028, which Qt's text layout also breaks on.
    static const QRegularExpression lineBreak(u"[\\n\\x{2028}]"_s);
    // The 500-row cap bounds the work on long models. rowCount is asked again on each pass.
    for (int row = 0; row < model->rowCount(view->rootIndex()) && row < 500; ++row) {
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            const QRect item = view->visualRect(index);
            if (!item.intersects(shown))
                continue;
            const QString text = index.data(Qt::DisplayRole).toString().trimmed();
            // Empty parts are skipped: "a\n\nb" counts as 2 lines.
            const qsizetype lines = text.split(lineBreak, Qt::SkipEmptyParts).size();
            if (lines < 2)
                continue;
            // The item's own font, when the model gives one, decides the line height; otherwise
            // the view's font does.
            const QVariant fontData = index.data(Qt::FontRole);
            const QFontMetricsF metrics(fontData.isValid() ? fontData.value<QFont>() : view->font());
            QRectF covered;
            // The covered height is the union of the clipped parts of all pieces centred in the
            // item, so lines drawn as separate pieces add up.
            for (const Piece &piece : drawn) {
                if (item.contains(piece.drawn.center().toPoint()))
                    covered = covered.united(piece.inClip);
            }
            // A 10% allowance. Example: 3 lines at height 16 need 43.2 px; 40 px covered is a
            // fault, reported as needing qRound(43.2 / 0.9) = 48.
            const qreal needed = qreal(lines) * metrics.height() * 0.9;
            // The message quotes only the item's first line.
            if (covered.height() < needed)
                faults << where + u": "_s + QString::fromLatin1(view->metaObject()->className()) + u' '
                              + view->objectName() + u" row %1: \""_s.arg(row + 1) + text.section(lineBreak, 0, 0)
                              + u"\" has %1 lines, drawn %2 px high, needs %3"_s.arg(lines)
                                    .arg(qRound(covered.height()))
                                    .arg(qRound(needed / 0.9));
        }
    }
    return faults;
}

// The items of a list drawn shortened: the text shown ends in "…" where the item's own text does
// not.
QList<Elided> elidedOf(QAbstractItemView *view, const QList<Piece> &drawn)
{
    QList<Elided> found;
    const QAbstractItemModel *model = view->model();
    if (!model)
        return found;
    const QRect shown = view->viewport()->rect();
    // U+2026, the single-character ellipsis Qt puts in elided text.
    const QChar ellipsis(0x2026);
    for (int row = 0; row < model->rowCount(view->rootIndex()) && row < 500; ++row) {
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            const QRect item = view->visualRect(index);
            if (!item.intersects(shown))
                continue;
            const QString text = index.data(Qt::DisplayRole).toString().trimmed();
            // An item whose own text already has the ellipsis would always match, so it is
            // skipped.
            if (text.isEmpty() || text.contains(ellipsis))
                continue;
            for (const Piece &piece : drawn) {
                // Only the first ellipsis piece inside the item is reported, giving at most one
                // entry per item.
                if (item.contains(piece.drawn.center().toPoint()) && piece.text.endsWith(ellipsis)) {
                    found.append({view, index, text, piece.text});
                    break;
                }
            }
        }
    }
    return found;
}

QStringList cutTexts(QWidget *root, const QString &where)
{
    QStringList faults;
    // The root comes first, then every descendant, since findChildren searches recursively.
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    for (QWidget *widget : std::as_const(widgets)) {
        // Hidden or zero-sized widgets draw nothing worth checking.
        if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
            continue;
        // A box the user types in scrolls its text.
        if (const auto *box = qobject_cast<const QLineEdit *>(widget); box && !box->isReadOnly())
            continue;
        // Computed before rendering because it changes both the multi-line check and which
        // rectangle isCut compares against.
        const bool inList = isScrolledViewport(widget);
        const QList<Piece> drawn = piecesOf(widget);
        // shortItems runs only when the widget is the viewport of an item view.
        if (auto *view = qobject_cast<QAbstractItemView *>(widget->parentWidget()); view && inList)
            faults << shortItems(view, drawn, where);
        for (const Piece &piece : drawn) {
            if (!isCut(piece, inList))
                continue;
            // The message gives the visible size even inside a list, where the decision was made
            // on the clipped size.
            faults << where + u": "_s + QString::fromLatin1(widget->metaObject()->className()) + u' '
                          + widget->objectName() + u" \""_s + piece.text
                          + u"\" drawn %1×%2, shown %3×%4"_s.arg(qRound(piece.drawn.width()))
                                .arg(qRound(piece.drawn.height()))
                                .arg(qRound(piece.visible.width()))
                                .arg(qRound(piece.visible.height()));
        }
    }
    return faults;
}

QList<Elided> elidedItems(QWidget *root)
{
    QList<Elided> found;
    // Every item view below the root, nested ones included.
    const QList<QAbstractItemView *> views = root->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views) {
        // Views with a zero-width viewport are skipped: nothing is drawn in them and their item
        // rectangles mean nothing.
        if (view->isVisible() && view->viewport()->width() > 0)
            found << elidedOf(view, piecesOf(view->viewport()));
    }
    return found;
}

} // namespace DrawnText
