/*
 * Paints a 13 x 13 check indicator and its caption, and changes state when the widget's click runs
 * or when the space key is pressed and released. SetState stores the state and repaints only when
 * the state really changes. Toggle moves the state forward, raises OnQvClick, then runs the base
 * click handling.
 */
#include "TqvCheckBox.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>

TqvCustomCheckBox::TqvCustomCheckBox(QWidget *parent)
    : QvControl(parent)
{
    resize(97, 17);
    setFocusPolicy(Qt::StrongFocus);
    SetAlignment(Qt::AlignLeft);
}

void TqvCustomCheckBox::SetTextAlignment(Qt::Alignment alignment)
{
    // Any alignment with the AlignLeft bit is stored as AlignLeft and every other value becomes
    // AlignRight, so only these two values are ever kept.
    m_textAlignment = (alignment & Qt::AlignLeft) ? Qt::AlignLeft : Qt::AlignRight;
    update();
}

void TqvCustomCheckBox::SetState(Qt::CheckState state)
{
    if (m_state == state)
        return;
    m_state = state;
    update();
}

void TqvCustomCheckBox::Toggle()
{
    switch (m_state) {
    case Qt::Unchecked:
        SetState(AllowGrayed ? Qt::PartiallyChecked : Qt::Checked);
        break;
    case Qt::Checked:
        SetState(Qt::Unchecked);
        break;
    case Qt::PartiallyChecked:
        SetState(Qt::Checked);
        break;
    }
    // An OnQvClick handler may delete the box, so the base click only runs while the guard still
    // points to it.
    const QPointer<TqvCustomCheckBox> self(this);
    QvDispatch::notify(this, OnQvClick);
    if (self)
        QvControl::Click();
}

void TqvCustomCheckBox::Click()
{
    // Toggle calls QvControl::Click directly rather than this override, so a click does not loop
    // back here.
    Toggle();
}

void TqvCustomCheckBox::keyPressEvent(QKeyEvent *event)
{
    // A press only arms the toggle. Auto-repeats are ignored, so holding space down toggles once,
    // on release.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        m_spacePressed = true;
        return;
    }
    QvControl::keyPressEvent(event);
}

void TqvCustomCheckBox::keyReleaseEvent(QKeyEvent *event)
{
    // A release toggles only after an armed press, so a space pressed elsewhere and released here
    // does nothing.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_spacePressed) {
        m_spacePressed = false;
        Toggle();
        return;
    }
    QvControl::keyReleaseEvent(event);
}

void TqvCustomCheckBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int box = 13;
    const bool boxLeft = m_textAlignment & Qt::AlignRight;
    const QRect boxRect(boxLeft ? 0 : width() - box, (height() - box) / 2, box, box);

    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = boxRect;
    // The focus flag is cleared so that the style draws no focus on the indicator; the focus frame
    // goes around the caption below instead.
    option.state &= ~QStyle::State_HasFocus;
    option.state |= m_state == Qt::Checked            ? QStyle::State_On
                    : m_state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                      : QStyle::State_Off;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);

    const QString text = Caption();
    if (text.isEmpty())
        return;
    const int gap = 4;
    const QRect textRect =
        boxLeft ? QRect(box + gap, 0, width() - box - gap, height()) : QRect(0, 0, width() - box - gap, height());
    painter.setFont(font());
    painter.setPen(isEnabled() ? qvColor(FontColor()) : palette().color(QPalette::Disabled, QPalette::WindowText));
    // The caption is left-aligned inside its rect on either side of the box.
    const int flags = int(Qt::AlignLeft | Qt::AlignVCenter | (WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine));
    painter.drawText(textRect, flags, text);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textRect.adjusted(-1, 0, 1, 0);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
