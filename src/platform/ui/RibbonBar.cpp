/*
 * Implements a ribbon: a quick-access toolbar, an application button and a tab strip over a
 * stacked page area, where each page is a RibbonTab holding RibbonGroups of tool buttons.
 * RibbonBar keeps m_tabs, the tab bar's tabs and the stacked pages at matching indexes. insertTab
 * and forgetTab change all three under m_changingTabs, so tabIndexChanged ignores the tab bar's
 * signals meanwhile. Contextual groups own extra tabs, and deleting a group takes them down.
 * updateContextHeader rebuilds coloured caption labels, and placeContextHeaders lays them over
 * each group's visible tabs whenever the tab bar moves or resizes. findCommand matches captions
 * with accelerator marks removed.
 */
#include "RibbonBar.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The fixed height of every group; the page stack is 4 pixels taller, to hold it inside the tab's
// 2-pixel top and bottom margins.
constexpr int GroupHeight = 92;
constexpr int LargeIcon = 32;
constexpr int SmallIcon = 16;
// How many small buttons are stacked in one column before addSmallButton starts a new column.
constexpr int SmallPerColumn = 3;

} // namespace

// The tab strip; tabs of a contextual group carry a strip of the group's colour on top.
class RibbonTabBar : public QTabBar
{
public:
    explicit RibbonTabBar(RibbonBar *bar)
        : QTabBar(bar)
        , m_bar(bar)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QTabBar::paintEvent(event);
        QPainter painter(this);
        const QList<RibbonTab *> tabs = m_bar->tabs();
        // Bounded by both counts, so that a difference between the tab bar and m_tabs reads past
        // neither list.
        for (int i = 0; i < count() && i < tabs.size(); ++i) {
            const RibbonContextGroup *context = tabs.at(i)->contextGroup();
            if (!context || !isTabVisible(i))
                continue;
            const QRect r = tabRect(i);
            // Draws a 4-pixel band in the group's colour across the top of each visible contextual
            // tab, over what QTabBar painted.
            painter.fillRect(QRect(r.left(), r.top(), r.width(), 4), context->color());
        }
    }

private:
    RibbonBar *m_bar;
};

// Removes accelerator marks so captions compare as they are shown: "打开(&O)" becomes "打开", "&Save"
// becomes "Save", "A && B" becomes "A & B", and a trailing lone '&' is dropped.
QString RibbonPlainCaption(const QString &caption)
{
    QString text = caption;
    // "(&M)" after a Chinese caption is only there for the accelerator.
    static const QRegularExpression accelerator(u"\\(&[^&)]\\)"_s);
    text.remove(accelerator);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A single '&' marks the next letter as the accelerator and is dropped; "&&" is the escape
        // for one literal '&'.
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                out.append(u'&');
                ++i;
            }
            continue;
        }
        out.append(text.at(i));
    }
    return out.trimmed();
}

// --- RibbonGroup ------------------------------------------------------------------------------

RibbonGroup::RibbonGroup(const QString &caption, QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setObjectName(u"ribbonGroup"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 0);
    outer->setSpacing(0);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(2);
    outer->addLayout(m_buttons, 1);
    m_caption = new QLabel(caption, this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setObjectName(u"ribbonGroupCaption"_s);
    // One height for every caption: a Latin one ("PompoVellik") would otherwise be lower than a
    // Chinese one and drop its group's buttons by the difference.
    QLabel probe(u"汉字Ag"_s);
    probe.setFont(m_caption->font());
    // Takes the larger of the probe's height and the caption's own height, so that a caption
    // taller than the probe is not cut.
    m_caption->setFixedHeight(qMax(probe.sizeHint().height(), m_caption->sizeHint().height()));
    outer->addWidget(m_caption);
    // Every group has the same fixed height, matching the page stack's fixed height.
    setFixedHeight(GroupHeight);
    setStyleSheet(u"QFrame#ribbonGroup { border-right: 1px solid #dadada; }"
                  "QLabel#ribbonGroupCaption { color: #666666; }"_s);
}

QString RibbonGroup::caption() const
{
    return m_caption->text();
}

// Used for both button sizes. It records the command in m_commands and m_buttonOf for buttonFor
// and findCommand, and ties the button's life to the command. Large buttons grow vertically, with
// text under a 32-pixel icon; small ones keep a fixed height, with text beside a 16-pixel icon.
QToolButton *RibbonGroup::makeButton(QAction *command, bool large)
{
    auto *button = new QToolButton(this);
    button->setDefaultAction(command);
    button->setAutoRaise(true);
    button->setObjectName(u"ribbonButton"_s);
    if (large) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(LargeIcon, LargeIcon));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        button->setMinimumWidth(56);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(SmallIcon, SmallIcon));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    m_commands.append(command);
    // A second button for the same command replaces the first one in this map, so buttonFor
    // answers with the newest.
    m_buttonOf.insert(command, button);
    // A command freed by its owner takes its buttons with it.
    connect(command, &QObject::destroyed, this, [this, command] {
        m_commands.removeAll(command);
        if (QToolButton *gone = m_buttonOf.take(command))
            gone->deleteLater();
    });
    return button;
}

QToolButton *RibbonGroup::addLargeButton(QAction *command)
{
    QToolButton *button = makeButton(command, true);
    m_buttons->addWidget(button);
    // A large button ends the current column of small buttons; the next small button starts a
    // fresh column after it.
    m_smallColumn = nullptr;
    return button;
}

QToolButton *RibbonGroup::addSmallButton(QAction *command)
{
    QToolButton *button = makeButton(command, false);
    // A new column is opened when there is none or the current one already holds SmallPerColumn
    // buttons, so the fourth small button in a row opens a second column.
    if (!m_smallColumn || m_smallInColumn >= SmallPerColumn) {
        m_smallColumn = new QVBoxLayout;
        m_smallColumn->setSpacing(0);
        // A column starts with only a stretch; the buttons are inserted above it.
        m_smallColumn->addStretch(1);
        m_buttons->addLayout(m_smallColumn);
        m_smallInColumn = 0;
    }
    // Above the closing stretch, so that the buttons stay at the top of the column.
    m_smallColumn->insertWidget(m_smallColumn->count() - 1, button);
    ++m_smallInColumn;
    return button;
}

QToolButton *RibbonGroup::buttonFor(const QAction *command) const
{
    return m_buttonOf.value(command);
}

// --- RibbonTab --------------------------------------------------------------------------------

RibbonTab::RibbonTab(const QString &caption, RibbonContextGroup *context, QWidget *parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_context(context)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
    // The trailing stretch keeps the groups packed to the left; addGroup inserts each new group
    // before it.
    m_layout->addStretch(1);
}

RibbonGroup *RibbonTab::addGroup(const QString &caption)
{
    auto *group = new RibbonGroup(caption, this);
    // count() - 1 is the stretch's index, so the new group lands after the earlier groups.
    m_layout->insertWidget(m_layout->count() - 1, group);
    m_groups.append(group);
    return group;
}

RibbonGroup *RibbonTab::group(const QString &caption) const
{
    // Returns the first group whose label text equals the caption exactly, accelerator marks
    // included, or null.
    for (RibbonGroup *group : m_groups) {
        if (group->caption() == caption)
            return group;
    }
    return nullptr;
}

// --- RibbonContextGroup -----------------------------------------------------------------------

RibbonContextGroup::RibbonContextGroup(RibbonBar *bar, const QString &caption, const QColor &color)
    : QObject(nullptr)
    , m_bar(bar)
    , m_caption(caption)
    , m_color(color)
{
}

RibbonContextGroup::~RibbonContextGroup()
{
    // A group made without a bar has no tabs to take down.
    if (!m_bar)
        return;
    RibbonBar *bar = m_bar;
    // Removed from the bar's list first, so updateContextHeader below builds no caption for this
    // group.
    bar->m_contexts.removeAll(this);
    RibbonTab *before = bar->currentTab();
    // The list is copied and cleared before deleting, so anything that reads this group's tabs
    // during the removals sees none.
    const QList<QPointer<RibbonTab>> tabs = m_tabs;
    m_tabs.clear();
    for (const QPointer<RibbonTab> &tab : tabs) {
        if (tab) {
            // forgetTab sets m_changingTabs, so the tab bar's currentChanged signal from each
            // removal is ignored; the single report comes below.
            bar->forgetTab(tab);
            delete tab.data();
        }
    }
    bar->updateContextHeader();
    // The tab bar went back to the tab shown before; say so once, not for every tab removed.
    RibbonTab *after = bar->currentTab();
    // If one of the group's tabs was current, the tab bar's SelectPreviousTab lands on an earlier
    // tab, the page stack follows it, and currentTabChanged fires once. If another tab was
    // current, nothing is emitted.
    if (after && after != before) {
        bar->m_pages->setCurrentWidget(after);
        emit bar->currentTabChanged(after);
    }
}

QList<RibbonTab *> RibbonContextGroup::tabs() const
{
    // Only the tabs still alive: a QPointer reads null once its tab has been deleted elsewhere.
    QList<RibbonTab *> live;
    for (const QPointer<RibbonTab> &tab : m_tabs) {
        if (tab)
            live.append(tab);
    }
    return live;
}

// --- RibbonBar --------------------------------------------------------------------------------

RibbonBar::RibbonBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"ribbonBar"_s);
    setAutoFillBackground(true);
    // A white background for the whole bar, filled in because autoFillBackground is set.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 0, 4, 0);
    m_quickAccess = new QToolBar(this);
    m_quickAccess->setObjectName(u"quickAccessBar"_s);
    m_quickAccess->setIconSize(QSize(SmallIcon, SmallIcon));
    m_quickAccess->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    top->addWidget(m_quickAccess);
    top->addStretch(1);
    layout->addLayout(top);

    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    m_appButton = new QToolButton(this);
    m_appButton->setObjectName(u"applicationButton"_s);
    m_appButton->setAutoRaise(false);
    m_appButton->setStyleSheet(u"QToolButton { background: #2b579a; color: white; border: none; padding: 4px 14px; }"
                               "QToolButton:hover { background: #3c6eb4; }"_s);
    connect(m_appButton, &QToolButton::clicked, this, &RibbonBar::applicationButtonClicked);
    strip->addWidget(m_appButton);
    m_tabBar = new RibbonTabBar(this);
    m_tabBar->setObjectName(u"ribbonTabBar"_s);
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    // Removing the current tab selects the one before it, which is what the context group's
    // destructor reports as the new current tab.
    m_tabBar->setSelectionBehaviorOnRemove(QTabBar::SelectPreviousTab);
    // The captions of contextual groups follow their tabs.
    m_tabBar->installEventFilter(this);
    connect(m_tabBar, &QTabBar::currentChanged, this, &RibbonBar::tabIndexChanged);
    strip->addWidget(m_tabBar);
    strip->addStretch(1);
    layout->addLayout(strip);

    m_pages = new QStackedWidget(this);
    // Holds one GroupHeight group plus the RibbonTab's 2-pixel top and bottom margins.
    m_pages->setFixedHeight(GroupHeight + 4);
    m_pages->setStyleSheet(u"QStackedWidget { border-top: 1px solid #d5d5d5; border-bottom: 1px solid #d5d5d5; }"_s);
    layout->addWidget(m_pages);
}

RibbonBar::~RibbonBar()
{
    // The groups take their tabs along while the bar can still let go of them.
    const QList<RibbonContextGroup *> contexts = m_contexts;
    qDeleteAll(contexts);
}

RibbonTab *RibbonBar::addTab(const QString &caption)
{
    // A main tab has no group; the page stack becomes its parent, and so its owner.
    auto *tab = new RibbonTab(caption, nullptr, m_pages);
    insertTab(tab);
    return tab;
}

void RibbonBar::insertTab(RibbonTab *tab)
{
    // The flag is saved and restored rather than cleared, so a call made during another change
    // leaves it set.
    const bool wasChanging = m_changingTabs;
    m_changingTabs = true;
    m_tabs.append(tab);
    m_pages->addWidget(tab);
    m_tabBar->addTab(tab->caption());
    m_changingTabs = wasChanging;
    // QTabBar selects the first tab added, but m_changingTabs hid that signal, so the first tab's
    // page is shown and announced here; later tabs leave the current tab as it was.
    if (m_tabBar->count() == 1)
        tabIndexChanged(0);
}

void RibbonBar::forgetTab(RibbonTab *tab)
{
    // A tab this bar does not hold is ignored.
    const int index = indexOf(tab);
    if (index < 0)
        return;
    m_changingTabs = true;
    // All three lists drop the same index, which keeps m_tabs aligned with the tab bar and the
    // stack.
    m_tabs.removeAt(index);
    m_tabBar->removeTab(index);
    m_pages->removeWidget(tab);
    m_changingTabs = false;
}

QList<RibbonTab *> RibbonBar::tabs() const
{
    return m_tabs;
}

RibbonTab *RibbonBar::tab(const QString &caption) const
{
    for (RibbonTab *tab : m_tabs) {
        if (tab->caption() == caption)
            return tab;
    }
    return nullptr;
}

int RibbonBar::indexOf(const RibbonTab *tab) const
{
    return int(m_tabs.indexOf(const_cast<RibbonTab *>(tab)));
}

void RibbonBar::setTabVisible(RibbonTab *tab, bool visible)
{
    const int index = indexOf(tab);
    // Only the tab bar's entry is hidden; the page stays in the stack.
    if (index >= 0)
        m_tabBar->setTabVisible(index, visible);
}

bool RibbonBar::isTabVisible(const RibbonTab *tab) const
{
    const int index = indexOf(tab);
    return index >= 0 && m_tabBar->isTabVisible(index);
}

QStringList RibbonBar::visibleTabCaptions() const
{
    QStringList captions;
    for (int i = 0; i < m_tabs.size(); ++i) {
        // Tab bar index i is m_tabs index i, because the two are only ever changed together.
        if (m_tabBar->isTabVisible(i))
            captions.append(m_tabs.at(i)->caption());
    }
    return captions;
}

RibbonTab *RibbonBar::currentTab() const
{
    const int index = m_tabBar->currentIndex();
    // The tab bar answers -1 when it has no tabs, which gives null here.
    return index >= 0 && index < m_tabs.size() ? m_tabs.at(index) : nullptr;
}

void RibbonBar::setCurrentTab(RibbonTab *tab)
{
    const int index = indexOf(tab);
    // A hidden or unknown tab cannot become current; the call does nothing.
    if (index < 0 || !m_tabBar->isTabVisible(index))
        return;
    // The change goes through the tab bar, so tabIndexChanged switches the page and emits;
    // choosing the tab that is already current emits nothing.
    m_tabBar->setCurrentIndex(index);
}

void RibbonBar::tabIndexChanged(int index)
{
    // Ignored while insertTab or forgetTab are changing the lists, when an index may not yet match
    // m_tabs.
    if (m_changingTabs)
        return;
    // The tab bar reports -1 once its last tab has been removed.
    if (index < 0 || index >= m_tabs.size())
        return;
    m_pages->setCurrentWidget(m_tabs.at(index));
    emit currentTabChanged(m_tabs.at(index));
}

RibbonContextGroup *RibbonBar::addContextGroup(const QString &caption, const QColor &color)
{
    auto *group = new RibbonContextGroup(this, caption, color);
    m_contexts.append(group);
    // The new group gets its caption label at once; the label stays hidden until the group has a
    // visible tab.
    updateContextHeader();
    return group;
}

RibbonTab *RibbonBar::addContextTab(RibbonContextGroup *group, const QString &caption)
{
    auto *tab = new RibbonTab(caption, group, m_pages);
    group->m_tabs.append(tab);
    insertTab(tab);
    // Repaints the strip so the new tab gets its colour band, then stretches the group's caption
    // over it.
    m_tabBar->update();
    placeContextHeaders();
    return tab;
}

void RibbonBar::removeContextGroup(RibbonContextGroup *group)
{
    // Deletes only groups of this bar; null and foreign groups are ignored.
    if (group && m_contexts.contains(group))
        delete group;
}

QList<RibbonContextGroup *> RibbonBar::contextGroups() const
{
    return m_contexts;
}

void RibbonBar::activateContextGroup(RibbonContextGroup *group)
{
    if (!group)
        return;
    const QList<RibbonTab *> tabs = group->tabs();
    for (RibbonTab *tab : tabs) {
        // Picks the group's first visible tab, in the order the tabs were added.
        if (isTabVisible(tab)) {
            setCurrentTab(tab);
            return;
        }
    }
}

void RibbonBar::updateContextHeader()
{
    // Every label is rebuilt, one per group in m_contexts order, so label g belongs to group g in
    // placeContextHeaders.
    qDeleteAll(m_contextHeaders);
    m_contextHeaders.clear();
    for (const RibbonContextGroup *group : std::as_const(m_contexts)) {
        auto *label = new QLabel(group->caption(), this);
        label->setObjectName(u"contextGroupCaption"_s);
        label->setAlignment(Qt::AlignCenter);
        // A light tint of the group's colour with a band of the full colour along the bottom,
        // where the group's tabs begin.
        const QColor full = group->color();
        // Lightness is raised to at least 215 of 255: a dark blue of lightness 100 becomes the
        // same hue at 215, while a lighter colour keeps its own lightness.
        const QColor light = QColor::fromHsl(full.hslHue(), full.hslSaturation(), qMax(full.lightness(), 215));
        label->setStyleSheet(
            u"QLabel#contextGroupCaption { background: %1; color: #333333; border-bottom: 3px solid %2;"
            " padding: 0px 8px; }"_s.arg(light.name(), full.name()));
        label->show();
        m_contextHeaders.append(label);
    }
    placeContextHeaders();
}

void RibbonBar::placeContextHeaders()
{
    // The tab bar's top edge in the bar's coordinates; the captions sit in the band above it.
    const int bottom = m_tabBar->mapTo(this, QPoint(0, 0)).y();
    for (qsizetype g = 0; g < m_contexts.size() && g < m_contextHeaders.size(); ++g) {
        QLabel *label = m_contextHeaders.at(g);
        QRect span;
        // Unites the rectangles of the group's visible tabs: tabs spanning x 200..260 and 260..330
        // give one span 130 pixels wide.
        for (const RibbonTab *tab : m_contexts.at(g)->tabs()) {
            const int index = indexOf(tab);
            if (index >= 0 && m_tabBar->isTabVisible(index))
                span = span.united(m_tabBar->tabRect(index));
        }
        // A group with no visible tab shows no caption.
        if (span.isEmpty()) {
            label->hide();
            continue;
        }
        const int left = m_tabBar->mapTo(this, span.topLeft()).x();
        // At least as wide as the caption text, so that a single short tab does not cut it.
        const int width = qMax(span.width(), label->sizeHint().width());
        // Never taller than the room above the tab bar.
        const int height = qMin(bottom, label->sizeHint().height() + 4);
        label->setGeometry(left, bottom - height, width, height);
        label->show();
        // Raised so the caption stays in front of the quick-access toolbar and the other widgets
        // it overlaps.
        label->raise();
    }
}

bool RibbonBar::eventFilter(QObject *watched, QEvent *event)
{
    // Any change to the tab bar's size, place or layout (tabs added, hidden or resized) moves the
    // captions along.
    if (watched == m_tabBar
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::LayoutRequest
            || event->type() == QEvent::Show))
        placeContextHeaders();
    // The event is never consumed; the tab bar still handles it.
    return QWidget::eventFilter(watched, event);
}

void RibbonBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize of the bar can move the tab bar, so the captions are placed again.
    placeContextHeaders();
}

void RibbonBar::addQuickAccess(QAction *command)
{
    m_quickAccess->addAction(command);
}

QAction *RibbonBar::findCommand(const QString &caption) const
{
    // Marks are removed on both sides, so "保存(&S)" finds a command shown as "保存" and the reverse.
    // Hidden tabs are searched too, and the first match in tab, group and adding order wins.
    const QString wanted = RibbonPlainCaption(caption);
    for (const RibbonTab *tab : m_tabs) {
        for (const RibbonGroup *group : tab->groups()) {
            for (QAction *command : group->commands()) {
                if (RibbonPlainCaption(command->text()) == wanted)
                    return command;
            }
        }
    }
    return nullptr;
}
