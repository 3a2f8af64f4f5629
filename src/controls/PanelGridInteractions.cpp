// What a screen or the user does with the bands of a built panel grid: expand and collapse, marks,
// the word filter with its strips, and the cascading check boxes.
//
// Qt paints once after the event that moved the bands, so the moves need no hiding of the grid.

#include "PanelGlyphs.h"
#include "TQvSpeedButton.h"
#include "TqvCheckBox.h"
#include "TqvDBLable.h"
#include "TqvPanelGrid.h"
#include "TqvScrollBox.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The direct sub-bands of a band.
template <typename F>
void forEachSub(TqvBand *band, F f)
{
    for (TqvBand *sub = band->BSubBand; sub; sub = sub->BNextBand)
        f(sub);
}

int heightIf(bool on, int height)
{
    return on ? height : 0;
}

// The band's own bottom and that of every band under it, whatever is shown.
int blockBottom(TqvBand *band)
{
    int bottom = band->y() + band->height();
    forEachSub(band, [&](TqvBand *sub) { bottom = qMax(bottom, blockBottom(sub)); });
    return bottom;
}

int shownBlockBottom(TqvBand *band)
{
    int bottom = band->y() + band->height();
    forEachSub(band, [&](TqvBand *sub) {
        if (!sub->isHidden())
            bottom = qMax(bottom, shownBlockBottom(sub));
    });
    return bottom;
}

void shiftBlock(TqvBand *band, int dy)
{
    band->move(band->x(), band->y() + dy);
    forEachSub(band, [&](TqvBand *sub) { shiftBlock(sub, dy); });
}

// Brings the shown bands up to date when an interaction that moved or showed bands ends.
class ShownBandsUpdate
{
public:
    explicit ShownBandsUpdate(TqvPanelGrid *grid)
        : m_grid(grid)
    {
    }
    ~ShownBandsUpdate()
    {
        if (m_grid)
            m_grid->updateShownBands();
    }
    ShownBandsUpdate(const ShownBandsUpdate &) = delete;
    ShownBandsUpdate &operator=(const ShownBandsUpdate &) = delete;

private:
    QPointer<TqvPanelGrid> m_grid;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Tree

void TqvBand::DoCtlLBclick()
{
    const ShownBandsUpdate shownAfterwards(BGridPanel);
    const bool expanding = TreeState == TTreeState::qvClose;
    TreeState = expanding ? TTreeState::qvExtended : TTreeState::qvClose;
    setTreeGlyph();

    const bool filtered = FFilterClickPanel && !FFilterClickPanel->isHidden();
    // Deeper bands follow their parent: shown only below a shown, expanded parent and, under a
    // filter, only when they matched it.
    std::function<void(TqvBand *)> applyBelow = [&](TqvBand *parent) {
        forEachSub(parent, [&](TqvBand *sub) {
            const bool show =
                !parent->isHidden() && parent->TreeState == TTreeState::qvExtended && (!filtered || sub->m_hadFilter);
            sub->setVisible(show);
            applyBelow(sub);
        });
    };
    forEachSub(this, [&](TqvBand *sub) {
        sub->setVisible(expanding && (!filtered || sub->m_hadFilter));
        applyBelow(sub);
    });

    TqvBand *next = BNextBand ? BNextBand.data() : (BParentBand ? BParentBand->BNextBand.data() : nullptr);
    if (!next)
        return;
    const int strip = filtered ? FFilterClickPanel->height() : 0;
    int dy;
    if (!expanding) {
        m_move = heightIf(FooterLine1, FooterLineHeight1) + (next->y() - (y() + height()))
                 + heightIf(FooterLine2, FooterLineHeight2);
        dy = -(m_move + strip);
    } else {
        dy = m_move + strip;
    }
    for (TqvBand *band = next; band; band = band->IndexNextBand)
        band->move(band->x(), band->y() + dy);
}

void TqvPanelGrid::TreeExtendedALL()
{
    if (!gFirstBand)
        return;
    const ShownBandsUpdate shownAfterwards(this);
    for (TqvBand *band = gFirstBand->IndexNextBand; band; band = band->IndexNextBand) {
        if (band->IsFirst)
            continue;
        band->move(band->x(), band->m_initTop);
        band->TreeState = TTreeState::qvExtended;
        band->show();
        band->setTreeGlyph();
    }
}

void TqvPanelGrid::treeCloseALL() {}

// ---------------------------------------------------------------------------------------------
// Marks

void TqvPanelGrid::markLabel(TqvDBLable *label)
{
    const bool known =
        std::any_of(m_marked.cbegin(), m_marked.cend(), [label](const MarkedLabel &m) { return m.label == label; });
    if (!known)
        m_marked.append({label, label->ParentColor(), label->Transparent(), label->Color()});
    label->SetParentColor(false);
    label->SetTransparent(false);
    label->SetColor(QvColors::Mark);
}

void TqvPanelGrid::expandCollapsedAncestors(TqvBand *band)
{
    QList<TqvBand *> ancestors;
    for (TqvBand *up = band->BParentBand; up; up = up->BParentBand)
        ancestors.prepend(up);
    // Outermost first, so that each expansion shows the next level down.
    for (TqvBand *up : std::as_const(ancestors)) {
        if (up->TreeState == TTreeState::qvClose)
            up->DoCtlLBclick();
    }
}

void TqvPanelGrid::scrollToBand(TqvBand *band)
{
    if (TqvScrollBox *box = TqvScrollBox::boxOf(this))
        box->ensureWidgetVisible(band, 0, 0);
}

void TqvPanelGrid::Mark(TqvBand *, const QString &keyWord, bool markNext)
{
    if (keyWord.isEmpty() || !gFirstBand)
        return;
    if (markNext && m_markAtEnd)
        return;
    TqvBand *start = markNext && FmarkBand ? FmarkBand.data() : gFirstBand->IndexNextBand;
    for (TqvBand *band = start; band; band = band->IndexNextBand) {
        if (band->IsFirst)
            continue;
        for (TqvDBLable *label = band->FristLB; label; label = label->NextLB) {
            if (!label->Caption().contains(keyWord, Qt::CaseSensitive))
                continue;
            markLabel(label);
            if (band->isHidden() && band->BParentBand)
                expandCollapsedAncestors(band);
            updateShownBands();
            scrollToBand(band);
            // The next search continues after this band; after the last band there is nothing more.
            FmarkBand = band->IndexNextBand;
            m_markAtEnd = !band->IndexNextBand;
            return;
        }
    }
}

void TqvPanelGrid::MarkCanel()
{
    FmarkBand = nullptr;
    m_markAtEnd = false;
    for (const MarkedLabel &m : std::as_const(m_marked)) {
        if (!m.label)
            continue;
        m.label->SetParentColor(m.parentColor);
        m.label->SetTransparent(m.transparent);
        m.label->SetColor(m.color);
    }
    m_marked.clear();
}

QList<TqvDBLable *> TqvPanelGrid::markedLabels() const
{
    QList<TqvDBLable *> result;
    for (const MarkedLabel &m : m_marked) {
        if (m.label)
            result.append(m.label);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Filter

namespace {

// The strip's height when the band names none of its own.
constexpr int DefaultFilterStripHeight = 20;

bool labelsContain(TqvBand *band, const QStringList &words)
{
    for (TqvDBLable *label = band->FristLB; label; label = label->NextLB) {
        for (const QString &word : words) {
            if (label->Caption().contains(word))
                return true;
        }
    }
    return false;
}

} // namespace

void TqvPanelGrid::DoFilter(const QString &FilterValue, int)
{
    close();
    open();
    const QStringList words = FilterValue.split(QRegularExpression(u"[, ]+"_s), Qt::SkipEmptyParts);
    if (words.isEmpty() || !gFirstBand)
        return;
    const ShownBandsUpdate shownAfterwards(this);

    bool hidAny = false;
    // Hides what does not match; answers whether the band stays shown.
    std::function<bool(TqvBand *)> visit = [&](TqvBand *band) {
        bool subMatched = false;
        forEachSub(band, [&](TqvBand *sub) { subMatched = visit(sub) || subMatched; });
        const bool shown = labelsContain(band, words) || subMatched;
        band->setVisible(shown);
        band->m_hadFilter = shown;
        if (shown && band->ShowSubBandOnFilter) {
            forEachSub(band, [&](TqvBand *sub) {
                sub->show();
                sub->m_hadFilter = true;
            });
        }
        return shown;
    };

    int shift = 0;
    for (TqvBand *master = gFirstBand->BNextBand; master; master = master->BNextBand) {
        shiftBlock(master, -shift);
        const int top = master->y() - master->spacing;
        const int oldBottom = blockBottom(master);
        hidAny = false;
        std::function<void(TqvBand *)> noteHidden = [&](TqvBand *band) {
            forEachSub(band, [&](TqvBand *sub) {
                hidAny = hidAny || sub->isHidden();
                noteHidden(sub);
            });
        };
        if (!visit(master)) {
            master->m_filterMove = oldBottom - top;
            shift += master->m_filterMove;
            continue;
        }
        noteHidden(master);

        // A band that lost some of its sub-bands gets the strip that shows them all again: of its
        // own height, or 20 high and invisible when the band names none.
        const int strip = !hidAny                        ? 0
                          : master->ClickPanelHeight > 0 ? master->ClickPanelHeight
                                                         : DefaultFilterStripHeight;
        if (strip > 0) {
            master->resize(master->width(), master->height() + strip);
            auto *panel = new TqvBasePanel(master);
            panel->setObjectName(u"filterStrip"_s);
            panel->setGeometry(0, master->height() - strip, master->width(), strip);
            panel->BorderLine = blLeft | blTop | blRight | blBottom;
            panel->BorderLineWidthst = master->BorderLineWidthst;
            panel->BorderColor = master->BorderColor;
            panel->SetColor(master->ClickPanelColor);
            panel->SetFontColor(0xFF0000);
            panel->setCursor(Qt::PointingHandCursor);
            panel->SetCaption(u"[ 显示所有信息 ]"_s);
            panel->events.OnClick = [master](QObject *) { master->cancelFilterStrip(); };
            panel->setVisible(master->ClickPanelHeight >= 1);
            master->FFilterClickPanel = panel;
        }

        // The shown sub-bands close their gaps: each follows the previous shown band, or, when it
        // lies to the right of its parent, stacks from the parent's top.
        TqvBand *previous = master;
        QHash<TqvBand *, int> rightColumn;
        for (TqvBand *band = master->IndexNextBand; band && band != master->BNextBand; band = band->IndexNextBand) {
            band->m_filterMove = 0;
            if (band->isHidden())
                continue;
            TqvBand *parent = band->BParentBand;
            int newTop;
            if (parent && band->x() >= parent->x() + parent->width()) {
                const auto column = rightColumn.constFind(parent);
                newTop = (column != rightColumn.cend() ? *column : parent->y()) + band->spacing;
                rightColumn[parent] = newTop + band->height();
            } else {
                newTop = previous->y() + previous->height() + band->spacing;
            }
            band->m_filterMove = band->y() - newTop;
            band->move(band->x(), newTop);
            previous = band;
        }
        master->m_filterMove = oldBottom - shownBlockBottom(master);
        shift += master->m_filterMove;
    }
}

void TqvBand::DoFilterSinglecancel()
{
    const ShownBandsUpdate shownAfterwards(BGridPanel);
    for (TqvBand *band = IndexNextBand; band && band != BNextBand; band = band->IndexNextBand) {
        band->move(band->x(), band->y() + band->m_filterMove);
        band->m_filterMove = 0;
        band->m_hadFilter = true;
        band->show();
    }
    for (TqvBand *band = BNextBand; band; band = band->IndexNextBand)
        band->move(band->x(), band->y() + m_filterMove);
    m_filterMove = 0;
}

void TqvBand::cancelFilterStrip()
{
    QWidget *strip = FFilterClickPanel;
    if (!strip)
        return;
    const int height = strip->height();
    const ShownBandsUpdate shownAfterwards(BGridPanel);
    DoFilterSinglecancel();
    FFilterClickPanel = nullptr;
    // The strip is inside its own click: free it once the click is over.
    strip->hide();
    strip->deleteLater();
    resize(width(), this->height() - height);
    update();
}

// ---------------------------------------------------------------------------------------------
// Check boxes

void TqvPanelGrid::checkDownwards(TqvBand *band, bool checked)
{
    forEachSub(band, [&](TqvBand *sub) {
        sub->setChecked(checked);
        if (sub->OnCheck)
            sub->OnCheck(sub, !checked);
        checkDownwards(sub, checked);
    });
}

void TqvPanelGrid::checkUpwards(TqvBand *band)
{
    for (TqvBand *parent = band->BParentBand; parent; parent = parent->BParentBand) {
        bool all = true;
        forEachSub(parent, [&](TqvBand *sub) { all = all && sub->isChecked(); });
        if (parent->isChecked() != all) {
            parent->setChecked(all);
            if (parent->OnCheck)
                parent->OnCheck(parent, !all);
        }
    }
    // At the master level the outside box follows the master bands (not while it checks them all).
    if (qvCheckBox && !m_checkBoxDetached) {
        bool all = true;
        for (TqvBand *master = gFirstBand ? gFirstBand->BNextBand.data() : nullptr; master && all;
             master = master->BNextBand)
            all = master->isChecked();
        qvCheckBox->SetChecked(all);
    }
}

void TqvPanelGrid::bandCheckClicked(TqvBand *band)
{
    const bool checked = band->isChecked();
    if (band->OnCheck)
        band->OnCheck(band, !checked);
    checkDownwards(band, checked);
    checkUpwards(band);
}

void TqvPanelGrid::gridCheckClicked()
{
    if (!qvCheckBox || !gFirstBand)
        return;
    const bool checked = qvCheckBox->Checked();
    m_checkBoxDetached = true;
    struct Attach
    {
        bool &detached;
        ~Attach() { detached = false; }
    } attach{m_checkBoxDetached};
    // The master bands only: the template is not a band of the list.
    for (TqvBand *master = gFirstBand->BNextBand; master; master = master->BNextBand) {
        master->setChecked(checked);
        bandCheckClicked(master);
    }
}
