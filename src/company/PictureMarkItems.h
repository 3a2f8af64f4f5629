#pragma once
// The marks drawn on a picture as items of its scene: each can be selected, moved and (rectangles
// and ellipses) resized by an edge or a corner; a selected mark is framed in white and red. The
// picture's list of marks stays the record: an item reports where it now stands, and the list is
// changed as one undoable step.

#include "PictureRules.h"

#include <QRectF>
#include <QUndoCommand>

#include <functional>

class QGraphicsItem;

namespace PictureMarkItems {

// The item that shows the mark at this position of the list.
QGraphicsItem *NewItem(const PictureRules::PictureMark &mark, int index);
// The position in the list of the mark an item shows, or -1 for any other item.
int IndexOf(const QGraphicsItem *item);
// The mark as its item now stands (moved, resized), from the mark it was made from.
PictureRules::PictureMark MarkOf(const QGraphicsItem *item, const PictureRules::PictureMark &made);

// The edges of a resizable item that a point of the scene is on, within a tolerance (scene units).
Qt::Edges EdgesAt(const QGraphicsItem *item, const QPointF &scenePoint, qreal tolerance);
// The item's frame with these edges moved by a distance; never smaller than a few pixels.
QRectF Resized(const QRectF &frame, Qt::Edges edges, const QPointF &distance);
// Shows a new frame on a rectangle or ellipse item.
void SetFrame(QGraphicsItem *item, const QRectF &frame);
QRectF FrameOf(const QGraphicsItem *item);

// A mark drawn: added at the end of the list.
class AddMarkCommand : public QUndoCommand
{
public:
    AddMarkCommand(QList<PictureRules::PictureMark> &marks, PictureRules::PictureMark mark,
                   std::function<void()> changed);
    void redo() override;
    void undo() override;

private:
    QList<PictureRules::PictureMark> &m_marks;
    PictureRules::PictureMark m_mark;
    std::function<void()> m_changed;
};

// One mark of the list changed (moved or resized).
class ChangeMarkCommand : public QUndoCommand
{
public:
    ChangeMarkCommand(QList<PictureRules::PictureMark> &marks, int index, PictureRules::PictureMark after,
                      std::function<void()> changed);
    void redo() override;
    void undo() override;

private:
    QList<PictureRules::PictureMark> &m_marks;
    int m_index;
    PictureRules::PictureMark m_before;
    PictureRules::PictureMark m_after;
    std::function<void()> m_changed;
};

} // namespace PictureMarkItems
