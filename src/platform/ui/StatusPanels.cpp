/*
 * Lays out status-bar panels as plain-text labels in a row and keeps two lists that share an
 * index: the labels, and whether each one is a link. The widget filters mouse releases on its
 * labels and sends a left click to clickPanel. clickPanel emits panelClicked only for a link panel
 * that shows text.
 */
#include "StatusPanels.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

StatusPanels::StatusPanels(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"statusPanels"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(16);
}

int StatusPanels::addPanel(int stretch)
{
    auto *label = new QLabel(this);
    // Names follow the index: the first panel is statusPanel0, the next statusPanel1.
    label->setObjectName(u"statusPanel%1"_s.arg(m_panels.size()));
    // A text that looks like markup is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->installEventFilter(this);
    static_cast<QHBoxLayout *>(layout())->addWidget(label, stretch);
    m_panels.append(label);
    m_links.append(false);
    return int(m_panels.size()) - 1;
}

QLabel *StatusPanels::panel(int index) const
{
    // Any index outside the list gives nullptr, which the setters and getters treat as nothing to
    // do.
    return index >= 0 && index < m_panels.size() ? m_panels.at(index) : nullptr;
}

void StatusPanels::setPanelText(int index, const QString &text)
{
    if (QLabel *label = panel(index))
        label->setText(text);
}

QString StatusPanels::panelText(int index) const
{
    const QLabel *label = panel(index);
    return label ? label->text() : QString();
}

void StatusPanels::setPanelLink(int index, bool link)
{
    QLabel *label = panel(index);
    if (!label)
        return;
    // The index is in range here, because panel() found a label for it.
    m_links[index] = link;
    QFont font = label->font();
    font.setBold(link);
    font.setUnderline(link);
    label->setFont(font);
    if (link)
        label->setCursor(Qt::PointingHandCursor);
    else
        label->unsetCursor();
}

bool StatusPanels::isPanelLink(int index) const
{
    return index >= 0 && index < m_links.size() && m_links.at(index);
}

void StatusPanels::clickPanel(int index)
{
    // An empty link has nothing to open.
    if (isPanelLink(index) && !panelText(index).isEmpty())
        emit panelClicked(index);
}

bool StatusPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int index = int(m_panels.indexOf(static_cast<QLabel *>(watched)));
        if (index >= 0 && mouse->button() == Qt::LeftButton) {
            clickPanel(index);
            // A left release on a panel is consumed, so the label never sees it. Other buttons
            // pass on.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
