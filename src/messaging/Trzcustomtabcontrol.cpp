// The tab strip's state and input: its tabs and their properties, the selection, the tab menu and
// the accelerators, the mouse and the keyboard. Its geometry is in TrzcustomtabcontrolGeometry.cpp,
// its painting in TrzcustomtabcontrolPainting.cpp.

#include "Trzcustomtabcontrol.h"

#include "TabStripLayout.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

// The layout names the outlines in the strip's own order.
static_assert(int(TabStripLayout::Shape::SingleSlant) == Trzcustomtabcontrol::Tssingleslant);
static_assert(int(TabStripLayout::Shape::DoubleSlant) == Trzcustomtabcontrol::Tsdoubleslant);
static_assert(int(TabStripLayout::Shape::CutCorner) == Trzcustomtabcontrol::Tscutcorner);
static_assert(int(TabStripLayout::Shape::RoundCorners) == Trzcustomtabcontrol::Tsroundcorners);
static_assert(int(TabStripLayout::Shape::BackSlant) == Trzcustomtabcontrol::Tsbackslant);
static_assert(int(TabStripLayout::Shape::SquareCorners) == Trzcustomtabcontrol::Tssquarecorners);

Trzcustomtabcontrol::Trzcustomtabcontrol(QWidget *parent)
    : QWidget(parent)
{
    resize(300, 100);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // One timer serves held scroll buttons and drag auto-scroll. start(400) delays the first step,
    // and each tick then sets 100 ms while a part is pressed or 300 ms while dragging.
    m_scrollTimer = new QTimer(this);
    connect(m_scrollTimer, &QTimer::timeout, this, [this] {
        m_scrollTimer->setInterval(m_pressedPart == Part::None ? 300 : 100);
        if (m_pressedPart == Part::ScrollBack) {
            Scrollback();
        } else if (m_pressedPart == Part::ScrollForward) {
            Scrollforward();
        } else if (m_dragging) {
            // Dragging a tab past the row scrolls the row toward the pointer.
            const QPointF p = toWidget().inverted().map(QPointF(mapFromGlobal(QCursor::pos())));
            if (p.x() < logicalSize().width() / 2.0)
                Scrollback();
            else
                Scrollforward();
        }
    });
    // Polls every 60 ms while a tab is hot. Once the pointer is outside the widget or over no tab,
    // it clears the hot tab, stops, and repaints only that tab's row.
    m_hotTimer = new QTimer(this);
    m_hotTimer->setInterval(60);
    connect(m_hotTimer, &QTimer::timeout, this, [this] {
        if (!rect().contains(mapFromGlobal(QCursor::pos()))
            || Tabatpos(mapFromGlobal(QCursor::pos()).x(), mapFromGlobal(QCursor::pos()).y()) < 0) {
            const int was = m_hotTrackIndex;
            m_hotTrackIndex = -1;
            m_hotTimer->stop();
            updateTabRow(was);
        }
    });
}

Trzcustomtabcontrol::~Trzcustomtabcontrol() = default;

// --- tabs ---

int Trzcustomtabcontrol::Addtab(const QString &caption)
{
    // Appends, so the new tab's index is the last one.
    Inserttab(Tabcount(), caption);
    return Tabcount() - 1;
}

void Trzcustomtabcontrol::Inserttab(int index, const QString &caption)
{
    // An out-of-range index is clamped: below 0 inserts first, past the end appends.
    index = std::clamp(index, 0, Tabcount());
    Trztabdata tab;
    tab.Fcaption = caption;
    m_tabs.insert(index, tab);
    // The active index follows its tab. Worked: active 2, insert at 1 → active 3. No change
    // callback fires.
    if (m_tabIndex >= index)
        ++m_tabIndex;
    // The new caption may carry an accelerator, so the shortcuts are remade.
    rebuildShortcuts();
    Requestrelayout();
    emit tabsChanged();
}

void Trzcustomtabcontrol::Deletetab(int index)
{
    if (index < 0 || index >= Tabcount())
        return;
    m_tabs.removeAt(index);
    // Removing the active tab leaves no tab active without firing Onchange. Tabs after it shift
    // down one.
    if (m_tabIndex == index)
        m_tabIndex = -1;
    else if (m_tabIndex > index)
        --m_tabIndex;
    // The first tab in view resets to 0 when it is now past the end.
    if (m_firstInView >= Tabcount())
        m_firstInView = 0;
    rebuildShortcuts();
    Requestrelayout();
    emit tabsChanged();
}

void Trzcustomtabcontrol::Movetabdata(int from, int to)
{
    if (from < 0 || from >= Tabcount() || to < 0 || to >= Tabcount() || from == to)
        return;
    // Worked: A B C D with C active (2); moving 0 to 3 gives B C D A and active 1. Moving from
    // past the active tab to at or before it shifts the active index up one.
    const int active = m_tabIndex;
    m_tabs.move(from, to);
    if (active == from)
        m_tabIndex = to;
    else if (active >= 0) {
        if (from < active && to >= active)
            --m_tabIndex;
        else if (from > active && to <= active)
            ++m_tabIndex;
    }
    Requestrelayout();
}

void Trzcustomtabcontrol::Settabcaption(int index, const QString &caption)
{
    // An unchanged caption returns early, sparing the shortcut rebuild and relayout.
    if (index < 0 || index >= Tabcount() || m_tabs[index].Fcaption == caption)
        return;
    m_tabs[index].Fcaption = caption;
    rebuildShortcuts();
    Requestrelayout();
}

void Trzcustomtabcontrol::Settabcolor(int index, BgrColor color)
{
    if (index >= 0 && index < Tabcount() && m_tabs[index].Fcolor != color) {
        m_tabs[index].Fcolor = color;
        update();
    }
}

void Trzcustomtabcontrol::Settabenabled(int index, bool enabled)
{
    if (index >= 0 && index < Tabcount() && m_tabs[index].Fenabled != enabled) {
        m_tabs[index].Fenabled = enabled;
        // A disabled image may have another size.
        if (m_tabs.at(index).Fdisabledindex >= 0)
            Requestrelayout();
        else
            update();
    }
}

void Trzcustomtabcontrol::Settabvisible(int index, bool visible)
{
    // Visibility changes both the row layout and which tabs get Alt shortcuts.
    if (index >= 0 && index < Tabcount() && m_tabs[index].Fvisible != visible) {
        m_tabs[index].Fvisible = visible;
        rebuildShortcuts();
        Requestrelayout();
    }
}

void Trzcustomtabcontrol::Settabhint(int index, const QString &hint)
{
    // Stored without a repaint.
    if (index >= 0 && index < Tabcount())
        m_tabs[index].Fhint = hint;
}

void Trzcustomtabcontrol::Settabmsghint(int index, bool on)
{
    if (index >= 0 && index < Tabcount())
        m_tabs[index].Fmsghint = on;
}

// --- selection ---

bool Trzcustomtabcontrol::selectable(int index) const
{
    // Key, arrow and accelerator selection only land on tabs that exist, are visible and are
    // enabled.
    return index >= 0 && index < Tabcount() && m_tabs.at(index).Fvisible && m_tabs.at(index).Fenabled;
}

bool Trzcustomtabcontrol::Askchanging(int newIndex)
{
    // Allowed unless the Onchanging handler clears allow.
    bool allow = true;
    if (Onchanging)
        Onchanging(newIndex, allow);
    return allow;
}

void Trzcustomtabcontrol::Change()
{
    // Onchange runs before Onpagechange.
    if (Onchange)
        Onchange();
    if (Onpagechange)
        Onpagechange();
}

void Trzcustomtabcontrol::SetTabindex(int index)
{
    // While busy, the index is stored as given, unchecked, without asking, relaying out or
    // notifying.
    if (Isbusy()) {
        m_tabIndex = index;
        return;
    }
    // An index below -1 or past the end clears the selection with no ask and no change callbacks.
    if (index < -1 || index >= Tabcount()) {
        m_tabIndex = -1;
        Requestrelayout();
        return;
    }
    if (index == m_tabIndex)
        return;
    // Only moving to a tab asks; clearing to -1 does not. m_asked skips a second ask when the
    // keyboard path has asked already.
    if (index >= 0 && !m_asked && !Askchanging(index))
        return;
    m_tabIndex = index;
    m_pinFirst = false;
    Requestrelayout();
    Change();
}

void Trzcustomtabcontrol::selectByKey(int index)
{
    // Ontabclick fires only when the selection really moved, since Onchanging may have refused it.
    if (index < 0 || index == m_tabIndex)
        return;
    SetTabindex(index);
    if (m_tabIndex == index && Ontabclick)
        Ontabclick();
}

int Trzcustomtabcontrol::nextSelectable(int from, bool forward) const
{
    // Walks at most n steps from `from` with wrap-around and returns the first selectable tab, or
    // -1. from itself is tried last. Worked with n=4: from -1 forward starts at (−1+1+4)%4 = 0;
    // from 0 backward starts at (0−1+4)%4 = 3.
    const int n = Tabcount();
    if (n == 0)
        return -1;
    int i = from;
    for (int step = 0; step < n; ++step) {
        i = forward ? (i + 1 + n) % n : (i - 1 + n) % n;
        if (i < 0)
            i = forward ? 0 : n - 1;
        if (selectable(i))
            return i;
    }
    return -1;
}

void Trzcustomtabcontrol::Closeactivetab()
{
    if (m_tabIndex < 0)
        return;
    // With no Onclose the tab closes. With one, allow starts false and the handler must set it.
    if (Onclose) {
        bool allow = false;
        Onclose(allow);
        if (!allow)
            return;
    }
    Doclosetab();
}

// --- layout ---

void Trzcustomtabcontrol::Requestrelayout()
{
    // Only marks geometry stale and empties the region cache; the sizes are computed later by
    // calc/ensureCalc.
    m_calcNeeded = true;
    m_regionCache.Clear();
    update();
}

void Trzcustomtabcontrol::SetTabheight(int v)
{
    // Negative heights, and below negative widths, are ignored.
    if (v < 0)
        return;
    setLayoutProp(m_tabHeight, v);
}

void Trzcustomtabcontrol::SetTabwidth(int v)
{
    if (v < 0)
        return;
    setLayoutProp(m_tabWidth, v);
}

void Trzcustomtabcontrol::SetBackgroundcolor(BgrColor v)
{
    // Setting a colour stops following the parent's background.
    m_parentBackgroundColor = false;
    setPaintProp(m_backgroundColor, v);
}

void Trzcustomtabcontrol::SetShowshadow(bool v)
{
    // Turning the shadow on forces the full frame; turning it off leaves the frame setting alone.
    if (v)
        m_showFullFrame = true;
    setPaintProp(m_showShadow, v);
}

// --- menu ---

QMenu *Trzcustomtabcontrol::Buildtabmenu()
{
    auto *menu = new QMenu(this);
    // Only visible tabs are listed, in strip order unless sorting is on.
    QList<int> order;
    for (int i = 0; i < Tabcount(); ++i)
        if (m_tabs.at(i).Fvisible)
            order.append(i);
    if (m_sortTabMenu)
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            return Stripaccelerator(m_tabs.at(a).Fcaption).localeAwareCompare(Stripaccelerator(m_tabs.at(b).Fcaption))
                   < 0;
        });
    for (int i : order) {
        QAction *action = menu->addAction(Stripaccelerator(m_tabs.at(i).Fcaption));
        action->setEnabled(m_tabs.at(i).Fenabled);
        action->setCheckable(true);
        action->setChecked(i == m_tabIndex);
        action->setToolTip(m_tabs.at(i).Fhint);
        const QPixmap image = tabImage(i);
        if (!image.isNull())
            action->setIcon(QIcon(image));
        // The action keeps the index of its tab when the menu was built; Ontabclick runs only if
        // the selection took.
        connect(action, &QAction::triggered, this, [this, i] {
            SetTabindex(i);
            if (m_tabIndex == i && Ontabclick)
                Ontabclick();
        });
    }
    return menu;
}

void Trzcustomtabcontrol::Displaymenu()
{
    QMenu *menu = Buildtabmenu();
    // Deletes itself once closed, since Displaymenu builds a new menu each time.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // In strip terms the menu hangs below the button's far corner and runs back along the strip; the
    // strip's turn for its side and sequence says where that is on the widget.
    ensureCalc();
    const QRect button = logicalButtonRect(Part::Menu);
    const QTransform turn = toWidget();
    const QPointF corner = turn.map(QPointF(button.right() + 1, button.bottom() + 1));
    // away is the widget direction of the strip vector (−1, 1), backward along the strip and
    // downward. A negative component shifts the menu left or up by its own size. With an identity
    // turn, x = corner.x − menu width and y = corner.y.
    const QPointF away = turn.map(QPointF(-1, 1)) - turn.map(QPointF(0, 0));
    const QSize size = menu->sizeHint();
    const QPoint at(qRound(away.x() > 0 ? corner.x() : corner.x() - size.width()),
                    qRound(away.y() > 0 ? corner.y() : corner.y() - size.height()));
    menu->popup(mapToGlobal(at));
}

// --- captions ---

QString Trzcustomtabcontrol::Stripaccelerator(const QString &caption, int *underlined)
{
    // "&&" becomes a literal '&'. A single '&' is dropped and marks the next character, first mark
    // only; a trailing '&' marks nothing. Worked: "Save && &Exit" → "Save & Exit" with under = 7,
    // the 'E'.
    QString out;
    out.reserve(caption.size());
    int under = -1;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                out.append(u'&');
                ++i;
                continue;
            }
            if (i + 1 < caption.size() && under < 0)
                under = int(out.size());
            continue;
        }
        out.append(caption.at(i));
    }
    if (underlined)
        *underlined = under;
    return out;
}

QChar Trzcustomtabcontrol::Acceleratorchar(const QString &caption)
{
    int under = -1;
    const QString shown = Stripaccelerator(caption, &under);
    // Upper-cased so Alt+e and Alt+E match. A null QChar means the caption has no accelerator.
    return under >= 0 ? shown.at(under).toUpper() : QChar();
}

void Trzcustomtabcontrol::rebuildShortcuts()
{
    // All shortcuts are deleted and remade, so none survives a caption or visibility change.
    qDeleteAll(m_shortcuts);
    m_shortcuts.clear();
    for (int i = 0; i < Tabcount(); ++i) {
        const QChar c = Acceleratorchar(m_tabs.at(i).Fcaption);
        if (c.isNull() || !m_tabs.at(i).Fvisible)
            continue;
        auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+") + c), this);
        // The handler looks the tab up by letter when fired rather than keeping i. It takes the
        // first visible, enabled tab with that letter at that moment.
        connect(shortcut, &QShortcut::activated, this, [this, c] {
            for (int k = 0; k < Tabcount(); ++k) {
                if (selectable(k) && Acceleratorchar(m_tabs.at(k).Fcaption) == c) {
                    selectByKey(k);
                    setFocus(Qt::ShortcutFocusReason);
                    return;
                }
            }
        });
        m_shortcuts.append(shortcut);
    }
}

void Trzcustomtabcontrol::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Requestrelayout();
    // The layout is computed at once on resize instead of waiting for the next paint.
    calc();
}

void Trzcustomtabcontrol::changeEvent(QEvent *event)
{
    // A new font changes tab sizes.
    if (event->type() == QEvent::FontChange)
        Requestrelayout();
    QWidget::changeEvent(event);
}

bool Trzcustomtabcontrol::event(QEvent *event)
{
    // With tab hints on, the hint of the tab under the pointer is shown, else the widget's own
    // tooltip. The event is consumed either way, so no second tip appears.
    if (event->type() == QEvent::ToolTip && m_tabHints) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int i = Tabatpos(help->pos().x(), help->pos().y());
        if (i >= 0 && !m_tabs.at(i).Fhint.isEmpty())
            QToolTip::showText(help->globalPos(), m_tabs.at(i).Fhint, this);
        else
            QToolTip::showText(help->globalPos(), toolTip(), this);
        return true;
    }
    return QWidget::event(event);
}

// --- mouse ---

void Trzcustomtabcontrol::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    int tab = -1;
    const Part part = Partatpos(event->position().toPoint(), &tab);
    m_pressPos = event->position().toPoint();
    m_pressedTab = -1;
    m_pressedPart = Part::None;
    // A press on a button part only marks it; the action fires on release over the same part.
    // Scroll buttons also start the repeat timer.
    if (part != Part::Tab && part != Part::None) {
        m_pressedPart = part;
        if (part == Part::ScrollBack || part == Part::ScrollForward)
            m_scrollTimer->start(400);
        update();
        return;
    }
    // A press on empty strip starts moving the window at once.
    if (part == Part::None) {
        if (!m_lockMove && window()) {
            m_canMove = true;
            m_donwPoint = event->globalPosition().toPoint();
            m_windowAtPress = window()->pos();
        }
        return;
    }
    // A drag from a tab moves the window too, unless it reorders the tabs.
    if (!m_lockMove && window()) {
        // Moving is only pending until the pointer passes the drag distance; mouseMoveEvent then
        // chooses between dragging the tab and moving the window.
        m_movePending = true;
        m_donwPoint = event->globalPosition().toPoint();
        m_windowAtPress = window()->pos();
    }
    // A disabled tab can still start a window move but is neither selected nor recorded as
    // pressed.
    if (!m_tabs.at(tab).Fenabled)
        return;
    // On the active tab a focusless control does nothing more. Otherwise it takes focus,
    // SetTabindex returns early on the unchanged index, and Ontabclick still fires.
    if (tab == m_tabIndex) {
        if (focusPolicy() == Qt::NoFocus)
            return;
        setFocus(Qt::MouseFocusReason);
    }
    SetTabindex(tab);
    if (m_tabIndex == tab && Ontabclick)
        Ontabclick();
    // Recorded even when Onchanging refused the selection.
    m_pressedTab = tab;
}

void Trzcustomtabcontrol::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Past the drag distance the pending move is settled: a tab drag when dragging is allowed and
    // Ontabdragging agrees, otherwise a window move.
    if (m_movePending && (event->buttons() & Qt::LeftButton)) {
        const QPoint global = event->globalPosition().toPoint();
        if ((global - m_donwPoint).manhattanLength() >= QApplication::startDragDistance()) {
            m_movePending = false;
            if (m_allowTabDragging && m_pressedTab >= 0) {
                bool allow = true;
                if (Ontabdragging)
                    Ontabdragging(m_pressedTab, allow);
                m_dragging = allow;
            }
            m_canMove = !m_dragging;
        }
    }
    if (m_canMove && window()) {
        // Worked: pressed at (100,50) with the window at (300,200); the pointer at (130,45) puts
        // it at (330,195).
        window()->move(m_windowAtPress + (event->globalPosition().toPoint() - m_donwPoint));
        // No hot tracking or tab dragging while the window moves.
        return;
    }
    if (m_hotTrack) {
        const int hot = Tabatpos(pos.x(), pos.y());
        if (hot != m_hotTrackIndex) {
            // Only the rows of the tab that was hot and of the one that is now are painted again.
            const int was = m_hotTrackIndex;
            m_hotTrackIndex = hot;
            updateTabRow(was);
            updateTabRow(hot);
            if (hot >= 0)
                m_hotTimer->start();
        }
    }
    if (m_allowTabDragging && (event->buttons() & Qt::LeftButton) && m_pressedTab >= 0) {
        // Measured in widget coordinates from the press, this also starts a drag when no window
        // move was pending, as when moving is locked.
        if (!m_dragging && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            bool allow = true;
            if (Ontabdragging)
                Ontabdragging(m_pressedTab, allow);
            m_dragging = allow;
        }
        if (m_dragging) {
            const int target = Tabatpos(pos.x(), pos.y());
            // Over the dragged tab itself there is no drop target.
            m_dropTarget = target != m_pressedTab ? target : -1;
            // Off every tab with a scrolling row, the shared timer scrolls toward the pointer.
            if (target < 0 && m_scrollerNeeded && !m_scrollTimer->isActive())
                m_scrollTimer->start(400);
            update();
        }
    }
}

void Trzcustomtabcontrol::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    m_scrollTimer->stop();
    m_canMove = false;
    m_movePending = false;
    if (m_pressedPart != Part::None) {
        const Part pressed = m_pressedPart;
        m_pressedPart = Part::None;
        // Sliding off a button before release cancels it.
        if (Partatpos(pos) == pressed)
            fireButton(pressed);
        update();
        return;
    }
    if (m_dragging) {
        const int target = Tabatpos(pos.x(), pos.y());
        // The move's source is the active tab, the one the press selected.
        const int from = m_tabIndex;
        m_dragging = false;
        m_dropTarget = -1;
        if (target >= 0 && from >= 0 && target != from) {
            Domovetab(from, target);
            if (Ontaborderchange)
                Ontaborderchange(from, target);
        }
        update();
    }
    m_pressedTab = -1;
}

void Trzcustomtabcontrol::leaveEvent(QEvent *event)
{
    if (m_hotTrackIndex >= 0) {
        const int was = m_hotTrackIndex;
        m_hotTrackIndex = -1;
        updateTabRow(was);
    }
    QWidget::leaveEvent(event);
}

void Trzcustomtabcontrol::fireButton(Part part)
{
    QWidget *win = window();
    switch (part) {
    case Part::WindowClose:
        if (Onfrmclose)
            Onfrmclose(this);
        break;
    case Part::MaxWin:
        if (Onmaxwin)
            Onmaxwin(this);
        // Maximized or minimized windows are restored, others maximized. The handler runs before
        // the state changes, and m_maxWinGlyph is set to 1 or 3 for painting.
        if (win && (win->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
            win->showNormal();
            m_maxWinGlyph = 1;
        } else if (win) {
            win->showMaximized();
            m_maxWinGlyph = 3;
        }
        break;
    case Part::MinWin:
        if (Onminwin)
            Onminwin(this);
        if (win)
            win->showMinimized();
        break;
    case Part::Menu:
        Displaymenu();
        break;
    case Part::ScrollBack:
        Scrollback();
        break;
    case Part::ScrollForward:
        Scrollforward();
        break;
    case Part::ActiveTabClose:
        Closeactivetab();
        break;
    default:
        break;
    }
    update();
}

// --- keyboard ---

void Trzcustomtabcontrol::keyPressEvent(QKeyEvent *event)
{
    // Left/Up step back and Right/Down forward along the strip; a left-side or reverse-sequence
    // strip swaps them.
    bool reversed = m_orientation == Toleft || m_sequence == Tsreverse;
    int target = -2;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // With no active tab, Left/Up start from tab 0 backward and so reach the last tab first;
        // Right/Down start from -1 and reach tab 0 first.
        target = nextSelectable(m_tabIndex < 0 ? 0 : m_tabIndex, reversed);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        target = nextSelectable(m_tabIndex < 0 ? -1 : m_tabIndex, !reversed);
        break;
    case Qt::Key_Home:
        // Home scans from tab 0 forward (nextSelectable(-1, true)), End from the last tab back
        // (nextSelectable(0, false)); reversed strips swap them.
        reversed ? target = nextSelectable(0, false) : target = nextSelectable(-1, true);
        break;
    case Qt::Key_End:
        reversed ? target = nextSelectable(-1, true) : target = nextSelectable(0, false);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Asks once here; m_asked keeps SetTabindex from asking again. A -1 result (nothing
    // selectable) changes nothing.
    if (target >= 0 && target != m_tabIndex && Askchanging(target)) {
        m_asked = true; // a keyboard move has asked already
        selectByKey(target);
        m_asked = false;
    }
    // The navigation keys are consumed even when nothing moves, so they never reach the parent.
    event->accept();
}
