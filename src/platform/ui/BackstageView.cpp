/*
 * Builds a white overlay of full size: a fixed menu column 150 pixels wide, holding the back
 * button, the page buttons and a bottom stretch, next to a stack of pages. Each page button's id
 * equals its page's stack index, so a click passes through the exclusive button group to
 * setCurrentPage. While the view is open it follows its parent's size through an event filter on
 * the parent. opened and closed are emitted only when the open state actually changes.
 */
#include "BackstageView.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

BackstageView::BackstageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"backstageView"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *menu = new QFrame(this);
    menu->setObjectName(u"backstageMenu"_s);
    menu->setFixedWidth(150);
    menu->setStyleSheet(u"QFrame#backstageMenu { background: #2b579a; }"
                        "QToolButton { color: white; border: none; padding: 10px 16px; text-align: left; }"
                        "QToolButton:checked { background: #19478a; }"
                        "QToolButton:hover { background: #3c6eb4; }"_s);
    m_buttons = new QVBoxLayout(menu);
    m_buttons->setContentsMargins(0, 8, 0, 8);
    m_buttons->setSpacing(0);
    m_back = new QToolButton(menu);
    m_back->setObjectName(u"backstageBack"_s);
    m_back->setText(u"←"_s);
    m_back->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_back->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_back, &QToolButton::clicked, this, &BackstageView::closeView);
    m_buttons->addWidget(m_back);
    m_buttons->addSpacing(12);
    // Page buttons are inserted between this spacing and the stretch, and the stretch always stays
    // the last item of the layout.
    m_buttons->addStretch(1);
    layout->addWidget(menu);

    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &BackstageView::setCurrentPage);

    m_pages = new QStackedWidget(this);
    m_pages->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(m_pages, 1);

    hide();
    // Watching the parent lets eventFilter resize the view along with the window. Without a parent
    // the view is never fitted.
    if (parent)
        parent->installEventFilter(this);
}

int BackstageView::addPage(const QString &caption, QWidget *page)
{
    const int index = m_pages->addWidget(page);
    auto *button = new QToolButton(this);
    button->setText(caption);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setObjectName(u"backstagePage%1"_s.arg(index));
    m_group->addButton(button, index);
    // count() - 1 is the stretch's position, so each new button lands below the earlier ones and
    // above the stretch. For example, after two pages the order is: back, spacing, page 0, page 1,
    // stretch.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    m_pageButtons.append(button);
    // The first page added becomes the stack's current page, so its button starts checked to
    // match.
    if (index == 0)
        button->setChecked(true);
    return index;
}

int BackstageView::pageCount() const
{
    return m_pages->count();
}

QStringList BackstageView::pageCaptions() const
{
    QStringList captions;
    for (const QAbstractButton *button : m_pageButtons)
        captions.append(button->text());
    return captions;
}

QWidget *BackstageView::page(int index) const
{
    return m_pages->widget(index);
}

QAbstractButton *BackstageView::pageButton(int index) const
{
    return index >= 0 && index < m_pageButtons.size() ? m_pageButtons.at(index) : nullptr;
}

int BackstageView::currentPage() const
{
    return m_pages->currentIndex();
}

void BackstageView::setCurrentPage(int index)
{
    if (index < 0 || index >= m_pages->count())
        return;
    // The button is checked even when the page is already current, so a call from code keeps the
    // menu in step with the stack. The signal fires only on a real change.
    m_pageButtons.at(index)->setChecked(true);
    if (m_pages->currentIndex() == index)
        return;
    m_pages->setCurrentIndex(index);
    emit currentPageChanged(index);
}

void BackstageView::openView()
{
    // Fitting before show makes the first frame cover the parent, and raise puts the view above
    // siblings created after it.
    fitParent();
    show();
    raise();
    setFocus();
    if (!m_open) {
        m_open = true;
        emit opened();
    }
}

void BackstageView::closeView()
{
    hide();
    if (m_open) {
        m_open = false;
        emit closed();
    }
}

void BackstageView::fitParent()
{
    if (QWidget *parent = parentWidget())
        setGeometry(parent->rect());
}

bool BackstageView::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes are followed only while the view is open. A closed view is fitted again by openView
    // when it is next shown.
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_open)
        fitParent();
    return QWidget::eventFilter(watched, event);
}

void BackstageView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeView();
        return;
    }
    QWidget::keyPressEvent(event);
}
