/*
 * Builds the scene items that show a picture's marks, reads marks back from those items, works out
 * resize geometry, and records list changes as undoable commands. NewItem tags each item with its
 * list position under IndexKey, and IndexOf reads that tag back. During a resize, EdgesAt finds
 * the grabbed edges, Resized computes the new frame, and SetFrame shows it. MarkOf turns the
 * item's current position and frame back into a mark, which ChangeMarkCommand writes into the
 * list; AddMarkCommand appends a new one. Both commands call their changed callback after every
 * redo and undo.
 */
#include "PictureMarkItems.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOptionGraphicsItem>

using PictureRules::PictureMark;

namespace PictureMarkItems {

namespace {

// Data slot that holds the list position. NewItem writes it and IndexOf reads it, so both must use
// the same key.
constexpr int IndexKey = 0;
// The smallest side a resized mark keeps, in picture pixels.
constexpr qreal Least = 4;

// Without grips: a thin white frame with a red dashed one over it.
void paintSelection(QPainter *painter, const QRectF &frame)
{
    // Pen width 0 is Qt's cosmetic pen: one device pixel wide at any zoom. save/restore hands the
    // item's painter back with its own pen and brush.
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::white, 0));
    painter->drawRect(frame);
    // The white line shows through the gaps of the red dashes, so the frame stays visible on both
    // dark and light pictures.
    painter->setPen(QPen(Qt::red, 0, Qt::DashLine));
    painter->drawRect(frame);
    painter->restore();
}

template <class Base>
class MarkItem : public Base
{
public:
    using Base::Base;
    // Clearing State_Selected before the base paint suppresses Qt's own dashed selection outline,
    // so a selected mark shows only the frame from paintSelection.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        QStyleOptionGraphicsItem plain(*option);
        plain.state &= ~QStyle::State_Selected;
        Base::paint(painter, &plain, widget);
        if (option->state & QStyle::State_Selected)
            paintSelection(painter, this->boundingRect());
    }
};

using RectMark = MarkItem<QGraphicsRectItem>;
using EllipseMark = MarkItem<QGraphicsEllipseItem>;
using TextMark = MarkItem<QGraphicsSimpleTextItem>;

} // namespace

// Rectangles and ellipses carry their frame in the item's rect, and their position starts at zero;
// a text carries its place only in its position. MarkOf reads each kind back the same way.
QGraphicsItem *NewItem(const PictureMark &mark, int index)
{
    const QPen pen(mark.color, PictureRules::MarkPenWidth);
    QGraphicsItem *item = nullptr;
    switch (mark.kind) {
    case PictureMark::Rectangle: {
        auto *shape = new RectMark(mark.rect);
        shape->setPen(pen);
        item = shape;
        break;
    }
    case PictureMark::Ellipse: {
        auto *shape = new EllipseMark(mark.rect);
        shape->setPen(pen);
        item = shape;
        break;
    }
    case PictureMark::Text: {
        auto *text = new TextMark(mark.text);
        QFont font(PictureRules::MarkFontFamily());
        font.setPixelSize(PictureRules::MarkFontPixels);
        text->setFont(font);
        text->setBrush(mark.color);
        text->setPos(mark.rect.topLeft());
        item = text;
        break;
    }
    }
    item->setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable);
    item->setData(IndexKey, index);
    return item;
}

// Any item not made by NewItem has no value under IndexKey, so toInt fails and the result is -1.
int IndexOf(const QGraphicsItem *item)
{
    if (!item)
        return -1;
    bool ok = false;
    const int index = item->data(IndexKey).toInt(&ok);
    return ok ? index : -1;
}

// Text items give an empty rect, so EdgesAt never finds edges on them.
QRectF FrameOf(const QGraphicsItem *item)
{
    if (const auto *rect = dynamic_cast<const QGraphicsRectItem *>(item))
        return rect->rect();
    if (const auto *ellipse = dynamic_cast<const QGraphicsEllipseItem *>(item))
        return ellipse->rect();
    return {};
}

void SetFrame(QGraphicsItem *item, const QRectF &frame)
{
    if (auto *rect = dynamic_cast<QGraphicsRectItem *>(item))
        rect->setRect(frame);
    else if (auto *ellipse = dynamic_cast<QGraphicsEllipseItem *>(item))
        ellipse->setRect(frame);
}

// Kind, colour and text are copied from the mark the item was made from; only rect changes. For
// example, a rectangle made at (10,10 50×30) and dragged by (5,−2) keeps its item rect, gets
// position (5,−2) and yields rect (15,8 50×30).
PictureMark MarkOf(const QGraphicsItem *item, const PictureMark &made)
{
    PictureMark mark = made;
    if (mark.kind == PictureMark::Text)
        mark.rect.moveTopLeft(item->pos());
    else
        mark.rect = FrameOf(item).translated(item->pos());
    return mark;
}

Qt::Edges EdgesAt(const QGraphicsItem *item, const QPointF &scenePoint, qreal tolerance)
{
    // A null item gives an empty frame, and so no edges.
    const QRectF frame = FrameOf(item).translated(item ? item->pos() : QPointF());
    // The point must lie within tolerance outside the frame or anywhere inside it.
    if (frame.isEmpty() || !frame.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(scenePoint))
        return {};
    Qt::Edges edges;
    // Each axis picks the nearer of its two edges if that edge is within tolerance; a tie goes to
    // the low edge. With x from 10 to 60 and tolerance 4, x=12 gives LeftEdge and x=35 gives
    // nothing. One edge on each axis makes a corner.
    const auto nearer = [tolerance](qreal at, qreal low, qreal high, Qt::Edge lowEdge, Qt::Edge highEdge) {
        const qreal toLow = qAbs(at - low);
        const qreal toHigh = qAbs(at - high);
        if (qMin(toLow, toHigh) > tolerance)
            return Qt::Edges();
        return Qt::Edges(toLow <= toHigh ? lowEdge : highEdge);
    };
    edges |= nearer(scenePoint.x(), frame.left(), frame.right(), Qt::LeftEdge, Qt::RightEdge);
    edges |= nearer(scenePoint.y(), frame.top(), frame.bottom(), Qt::TopEdge, Qt::BottomEdge);
    return edges;
}

// Each moved edge is clamped against the opposite, unmoved edge. For example, left 10, right 60
// and LeftEdge moved by +70 gives min(80, 56) = 56, leaving a width of 4.
QRectF Resized(const QRectF &frame, Qt::Edges edges, const QPointF &distance)
{
    QRectF r = frame;
    if (edges & Qt::LeftEdge)
        r.setLeft(qMin(frame.left() + distance.x(), frame.right() - Least));
    if (edges & Qt::RightEdge)
        r.setRight(qMax(frame.right() + distance.x(), frame.left() + Least));
    if (edges & Qt::TopEdge)
        r.setTop(qMin(frame.top() + distance.y(), frame.bottom() - Least));
    if (edges & Qt::BottomEdge)
        r.setBottom(qMax(frame.bottom() + distance.y(), frame.top() + Least));
    return r;
}

// Only a reference to the list is kept, so the list must outlive the command.
AddMarkCommand::AddMarkCommand(QList<PictureMark> &marks, PictureMark mark, std::function<void()> changed)
    : m_marks(marks)
    , m_mark(std::move(mark))
    , m_changed(std::move(changed))
{
}

// QUndoStack::push calls redo, so pushing the command both appends the mark and notifies.
void AddMarkCommand::redo()
{
    m_marks.append(m_mark);
    m_changed();
}

void AddMarkCommand::undo()
{
    // Removes the last entry rather than searching for m_mark. Undoing in the stack's reverse
    // order brings the list back to the length it had at redo.
    if (!m_marks.isEmpty())
        m_marks.removeLast();
    m_changed();
}

// m_before is taken here, so the command must be built before the list entry changes. An index out
// of range stores a default mark, and redo and undo then only notify.
ChangeMarkCommand::ChangeMarkCommand(QList<PictureMark> &marks, int index, PictureMark after,
                                     std::function<void()> changed)
    : m_marks(marks)
    , m_index(index)
    , m_before(index >= 0 && index < marks.size() ? marks.at(index) : PictureMark())
    , m_after(std::move(after))
    , m_changed(std::move(changed))
{
}

void ChangeMarkCommand::redo()
{
    if (m_index >= 0 && m_index < m_marks.size())
        m_marks[m_index] = m_after;
    m_changed();
}

void ChangeMarkCommand::undo()
{
    if (m_index >= 0 && m_index < m_marks.size())
        m_marks[m_index] = m_before;
    m_changed();
}

} // namespace PictureMarkItems
