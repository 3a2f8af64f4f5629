/*
 * Paints a caption on a widget whose setters store a flag, refit the size through adjustBounds
 * where the size may change, and repaint. Caption and font changes also refit. Clicks and hover go
 * to a TqvCustomPanel parent after the base handling, and a guard stops this when the label's own
 * handlers deleted it. Painting fills the background unless transparent, draws the caption with
 * its horizontal alignment and vertical layout, then the border lines.
 */
#include "TqvDBLable.h"

#include "TqvCustomPanel.h"

#include <QEvent>
#include <QPainter>

#include <climits>

using namespace Qt::StringLiterals;

TqvDBLable::TqvDBLable(QWidget *parent)
    : QvControl(parent)
{
    SetAlignment(Qt::AlignLeft);
    resize(65, 17);
}

void TqvDBLable::SetAutoSize(bool on)
{
    m_autoSize = on;
    adjustBounds();
}

void TqvDBLable::SetWordWrap(bool on)
{
    m_wordWrap = on;
    adjustBounds();
    update();
}

void TqvDBLable::SetTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TqvDBLable::SetParentColor(bool on)
{
    m_parentColor = on;
    update();
}

void TqvDBLable::SetLayout(Qt::Alignment layout)
{
    // Keeps only the vertical bits; the horizontal placement comes from Alignment.
    m_layout = layout & Qt::AlignVertical_Mask;
    update();
}

void TqvDBLable::adjustBounds()
{
    if (!m_autoSize)
        return;
    const QFontMetrics metrics(font());
    // An empty caption keeps the size of one blank, so that the label stays reachable.
    const QString text = Caption().isEmpty() ? u" "_s : Caption();
    int newWidth;
    int newHeight;
    // With word wrap the width stays and the height is measured at that width. qMax keeps the rect
    // at least 1 pixel wide, and a height of INT_MAX / 2 leaves the text room without overflow.
    if (m_wordWrap) {
        newWidth = width();
        newHeight =
            metrics.boundingRect(QRect(0, 0, qMax(1, newWidth), INT_MAX / 2), int(Alignment() | Qt::TextWordWrap), text)
                .height();
    } else {
        // Without wrap the label takes the width of the text and the height of one line.
        newWidth = metrics.horizontalAdvance(text);
        newHeight = metrics.height();
    }
    int left = x();
    // A right-justified label keeps its right edge.
    if (Alignment() & Qt::AlignRight)
        left += width() - newWidth;
    setGeometry(left, y(), newWidth, newHeight);
}

// The flags are written directly, so copying them neither refits nor repaints; SetColor and
// SetAlignment run their setters.
void TqvDBLable::copyLookFrom(const TqvDBLable &o)
{
    setGeometry(o.geometry());
    qvFieldName = o.qvFieldName;
    m_autoSize = o.m_autoSize;
    m_wordWrap = o.m_wordWrap;
    ShowHint = o.ShowHint;
    m_parentColor = o.m_parentColor;
    m_transparent = o.m_transparent;
    SetColor(o.Color());
    sumUsed = o.sumUsed;
    sumType = o.sumType;
    sumSubField = o.sumSubField;
    SetAlignment(o.Alignment());
    m_layout = o.m_layout;
}

void TqvDBLable::Click()
{
    const QPointer<TqvDBLable> self(this);
    QvControl::Click();
    // A click handler may delete the label, so the band is only told while the guard is still set.
    if (!self || !DoParentClick)
        return;
    if (auto *panel = qobject_cast<TqvCustomPanel *>(parentWidget()))
        panel->DoClick();
}

void TqvDBLable::DblClick()
{
    const QPointer<TqvDBLable> self(this);
    QvControl::DblClick();
    if (!self || !DoParentDBLClick)
        return;
    if (auto *panel = qobject_cast<TqvCustomPanel *>(parentWidget()))
        panel->DoDBLClick();
}

void TqvDBLable::MouseEnter()
{
    // Without MouseHot the hover is dropped altogether, since the base enter handling is not run.
    if (!MouseHot)
        return;
    if (auto *panel = qobject_cast<TqvCustomPanel *>(parentWidget())) {
        panel->DoMouseEnter();
        // The label repaints the band after passing the hover on.
        panel->update();
    }
}

void TqvDBLable::MouseLeave()
{
    if (!MouseHot)
        return;
    if (auto *panel = qobject_cast<TqvCustomPanel *>(parentWidget())) {
        panel->DoMouseLeave();
        panel->update();
    }
}

bool TqvDBLable::event(QEvent *event)
{
    // With ShowHint off the tooltip event is marked handled and never reaches the base class, so
    // no hint appears.
    if (event->type() == QEvent::ToolTip && !ShowHint) {
        event->ignore();
        return true;
    }
    return QvControl::event(event);
}

void TqvDBLable::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        adjustBounds();
    QvControl::changeEvent(event);
}

void TqvDBLable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_transparent) {
        QColor background = qvColor(Color());
        // A QvControl parent gives its current background, any other parent its palette's window
        // colour; without a parent the label's Color stays.
        if (m_parentColor) {
            if (auto *control = qobject_cast<QvControl *>(parentWidget()))
                background = control->currentBackground();
            else if (parentWidget())
                background = parentWidget()->palette().color(QPalette::Window);
        }
        painter.fillRect(rect(), background);
    }
    painter.setPen(qvColor(FontColor()));
    painter.setFont(font());
    const int flags = int(Alignment() | m_layout | (m_wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine));
    painter.drawText(rect(), flags, Caption());
    if (BorderLineWidthst == 0)
        BorderLineWidthst = 1;
    QvPaint::borderLines(painter, size(), BorderLine, BorderLineWidthst, BorderColor);
}
