#pragma once
// Types shared by the panel controls: border-line sets, event handlers that a band copies from its
// template to every clone, and the free text slots that screens use to tag controls.

#include "QvColor.h"

#include <QFlags>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QContextMenuEvent;
class QMouseEvent;
class QPainter;
class QSize;
class QWidget;

enum TBorderLineKind : quint8 {
    blLeft = 0x1,
    blTop = 0x2,
    blRight = 0x4,
    blBottom = 0x8,
};
Q_DECLARE_FLAGS(TBorderLine, TBorderLineKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBorderLine)

// Alignment of a control inside its parent. The panel controls store it but place their items
// absolutely (a band copies its template's item positions).
enum class ControlAlign : quint8 { None, Top, Bottom, Left, Right, Client };

// Handlers are plain functions so that a clone can take its template's handlers by copy.
using QvNotifyEvent = std::function<void(QObject *sender)>;
using QvMouseEvent =
    std::function<void(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)>;
using QvMouseMoveEvent = std::function<void(QObject *sender, Qt::KeyboardModifiers shift, QPoint pos)>;
// Set handled to true to keep the control's pop-up menu from showing.
using QvContextPopupEvent = std::function<void(QObject *sender, QPoint pos, bool &handled)>;

// The mouse handlers and pop-up menu of one control.
struct QvControlEvents
{
    QvNotifyEvent OnClick;
    QvNotifyEvent OnDblClick;
    QvMouseEvent OnMouseDown;
    QvMouseMoveEvent OnMouseMove;
    QvMouseEvent OnMouseUp;
    QvNotifyEvent OnMouseEnter;
    QvNotifyEvent OnMouseLeave;
    QvContextPopupEvent OnContextPopup;
    QPointer<QMenu> PopupMenu;
};

// Free text slots of band items and buttons; the controls only store them.
struct QvUserSlots
{
    QString ConstUserData1;
    QString ConstUserData2;
    QString UserData1;
    QString UserData2;
    QString UserData3;
    QString UserData4;
    QString UserData5;
    QString HookString;

    void copyUserSlotsFrom(const QvUserSlots &other) { *this = other; }
};

namespace QvPaint {
// Border lines of width w (at least 1) inside the control: the top and left lines start at 0, the
// right line covers x = W - w .. W - 1 and the bottom line y = H - w .. H - 1.
void borderLines(QPainter &painter, QSize size, TBorderLine lines, int width, BgrColor color);
} // namespace QvPaint

namespace QvDispatch {
// Raises OnMouseDown, OnMouseUp or OnMouseMove for a mouse event of the sender.
void mouseDown(QObject *sender, const QvControlEvents &events, const QMouseEvent *event);
void mouseUp(QObject *sender, const QvControlEvents &events, const QMouseEvent *event);
void mouseMove(QObject *sender, const QvControlEvents &events, const QMouseEvent *event);
void notify(QObject *sender, const QvNotifyEvent &handler);
// OnContextPopup first; unless it handled the request, the pop-up menu at the mouse.
void contextMenu(QWidget *sender, const QvControlEvents &events, QContextMenuEvent *event);
} // namespace QvDispatch
