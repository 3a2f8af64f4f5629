/*
 * Builds the panel as a row holding a fixed-width handle button and a tabbed body, and opens or
 * shuts it by showing or hiding the body. A click on the handle toggles it. setOpen is where the
 * open state changes, and it brings the handle's arrow, the tooltip and openChanged along with it.
 */
#include "SlidePanel.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

SlidePanel::SlidePanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"slidePanel"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_handle = new QToolButton(this);
    m_handle->setObjectName(u"slidePanelHandle"_s);
    m_handle->setAutoRaise(true);
    m_handle->setFixedWidth(14);
    m_handle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(m_handle, &QToolButton::clicked, this, &SlidePanel::toggle);
    layout->addWidget(m_handle);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"slidePanelPages"_s);
    m_pages->setDocumentMode(true);
    m_pages->setFixedWidth(m_openWidth);
    layout->addWidget(m_pages);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // m_open starts true, so this call gets past the equality check: it hides the body, sets the
    // handle and emits openChanged(false). Starting at false would skip all of that.
    setOpen(false);
}

int SlidePanel::addPage(QWidget *page, const QString &caption)
{
    return m_pages->addTab(page, caption);
}

int SlidePanel::currentPage() const
{
    return m_pages->currentIndex();
}

void SlidePanel::setCurrentPage(int index)
{
    m_pages->setCurrentIndex(index);
}

void SlidePanel::setOpen(bool open)
{
    // Asking for the state it already has does nothing and emits no signal.
    if (m_open == open)
        return;
    m_open = open;
    m_pages->setVisible(open);
    updateHandle();
    emit openChanged(open);
}

void SlidePanel::setOpenWidth(int width)
{
    m_openWidth = width;
    m_pages->setFixedWidth(width);
}

void SlidePanel::updateHandle()
{
    // The arrow points the way the panel will move.
    m_handle->setText(m_open ? u"▸"_s : u"◂"_s);
    m_handle->setToolTip(m_open ? u"收起"_s : u"展开"_s);
}
