#include "TqvPanelGrid.h"

#include "DetailKeyIndex.h"
#include "PanelGridBuilder.h"
#include "TQvSpeedButton.h"
#include "TqvBtnPanel.h"
#include "TqvCheckBox.h"
#include "TqvScrollBox.h"

#include <QApplication>
#include <QRegion>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------
// Data links

TqvDataLink::TqvDataLink(TqvPanelGrid *grid)
    : QObject(grid)
    , ZelPanelGrid(grid)
{
}

void TqvDataLink::setTable(MemTable *table)
{
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    if (table) {
        connect(table, &MemTable::tableReset, this, &TqvDataLink::ActiveChanged);
        connect(table, &QObject::destroyed, this, &TqvDataLink::ActiveChanged);
    }
}

void TqvDataLink::ActiveChanged()
{
    ZelPanelGrid->masterActiveChanged();
}

TqvSubDataLink::TqvSubDataLink(TqvPanelGrid *grid, TqvBand *subBandTemplate)
    : QObject(grid)
    , ZelBand(subBandTemplate)
    , ZelGridPanel(grid)
    , m_table(subBandTemplate->DataSource)
{
    if (m_table)
        connect(m_table, &MemTable::rowChanged, this, &TqvSubDataLink::RecordChanged);
}

void TqvSubDataLink::RecordChanged(int position)
{
    if (isOpen || !m_table || !ZelBand || !ZelBand->UpdateOnDataSetChanged)
        return;
    ZelGridPanel->refreshSubBand(this, position);
}

// ---------------------------------------------------------------------------------------------
// Grid

TqvPanelGrid::TqvPanelGrid(QWidget *parent)
    : TqvCustomPanel(parent)
    , FZelDataLink(new TqvDataLink(this))
{
}

TqvPanelGrid::~TqvPanelGrid()
{
    // The links follow tables that may outlive the grid.
    FZelDataLink->setTable(nullptr);
    freeSubLinks();
}

MemTable *TqvPanelGrid::MasterDataSource() const
{
    return FZelDataLink->table();
}

void TqvPanelGrid::SetMasterDataSource(MemTable *table)
{
    FZelDataLink->setTable(table);
}

QWidget *TqvPanelGrid::bandHost()
{
    // Created bands live on a layer of their own so that freeing them all is one deletion.
    if (!m_host) {
        m_host = new QWidget(this);
        m_host->setObjectName(u"bandLayer"_s);
        m_host->setGeometry(rect());
        m_host->show();
    }
    return m_host;
}

QWidget *TqvPanelGrid::blockForNewBand()
{
    // Qt compares every widget it repaints with the widgets above it on the same parent, so
    // thousands of bands on one parent paint in quadratic time; blocks of a bounded size keep
    // every parent small. A block covers the whole layer, so band positions stay grid
    // positions; its mask (the shape of its shown bands) keeps the blocks from covering each
    // other's bands for the mouse.
    QWidget *host = bandHost();
    if (m_blocks.empty() || m_bandsInLastBlock >= BandsPerBlock) {
        auto *block = new QWidget(host);
        block->setObjectName(u"bandBlock"_s);
        block->setGeometry(host->rect());
        block->hide();
        m_blocks.push_back(block);
        m_bandsInLastBlock = 0;
    }
    ++m_bandsInLastBlock;
    return m_blocks.back();
}

QRect TqvPanelGrid::shownArea() const
{
    QRect area = rect();
    QPoint offset;
    for (const QWidget *w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        area &= w->parentWidget()->rect().translated(-offset);
    }
    return area;
}

void TqvPanelGrid::watchAncestors()
{
    // Scrolling moves an ancestor (the scroll box's content), not the grid.
    QList<QPointer<QWidget>> chain;
    for (QWidget *w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.append(w);
    if (chain == m_watched)
        return;
    for (const QPointer<QWidget> &w : std::as_const(m_watched)) {
        if (w)
            w->removeEventFilter(this);
    }
    for (const QPointer<QWidget> &w : std::as_const(chain))
        w->installEventFilter(this);
    m_watched = chain;
}

void TqvPanelGrid::updateShownBands()
{
    m_shownUpdatePending = false;
    if (!m_host || m_blocks.empty())
        return;
    watchAncestors();
    // Showing and hiding blocks shows and hides their bands: that is no change to follow.
    m_updatingShown = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_updatingShown};
    QRect area = shownArea();
    // Half a view more above and below, so that a small scroll shows bands already in place.
    const int margin = qMax(area.height(), 100) / 2;
    area.adjust(0, -margin, 0, margin);
    const QWidget *focus = QApplication::focusWidget();
    for (QWidget *block : m_blocks) {
        QRect bounds;
        for (const QObject *child : block->children()) {
            if (!child->isWidgetType())
                continue;
            const auto *band = static_cast<const QWidget *>(child);
            if (!band->isHidden())
                bounds |= band->geometry();
        }
        // A block that holds the focus stays: hiding it would move the focus.
        const bool show = !bounds.isEmpty() && (bounds.intersects(area) || (focus && block->isAncestorOf(focus)));
        if (show) {
            QRegion shape;
            for (const QObject *child : block->children()) {
                if (!child->isWidgetType())
                    continue;
                const auto *band = static_cast<const QWidget *>(child);
                if (!band->isHidden())
                    shape += band->geometry();
            }
            if (block->mask() != shape)
                block->setMask(shape);
        }
        if (block->isHidden() == show)
            block->setVisible(show);
    }
}

void TqvPanelGrid::bandChanged()
{
    if (m_building || m_updatingShown || m_shownUpdatePending || !m_host)
        return;
    m_shownUpdatePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_shownUpdatePending)
                updateShownBands();
        },
        Qt::QueuedConnection);
}

bool TqvPanelGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this && m_host && !m_building) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            updateShownBands();
            break;
        case QEvent::ParentChange:
            bandChanged();
            break;
        default:
            break;
        }
    }
    return TqvCustomPanel::eventFilter(watched, event);
}

void TqvPanelGrid::resizeEvent(QResizeEvent *event)
{
    TqvCustomPanel::resizeEvent(event);
    if (m_host) {
        m_host->setGeometry(rect());
        for (QWidget *block : m_blocks)
            block->setGeometry(m_host->rect());
        if (!m_building)
            updateShownBands();
    }
}

void TqvPanelGrid::moveEvent(QMoveEvent *event)
{
    TqvCustomPanel::moveEvent(event);
    if (m_host && !m_building)
        updateShownBands();
}

void TqvPanelGrid::showEvent(QShowEvent *event)
{
    TqvCustomPanel::showEvent(event);
    if (m_host && !m_building)
        updateShownBands();
}

void TqvPanelGrid::freeBands()
{
    if (gFirstBand) {
        if (TqvBand *first = gFirstBand->IndexNextBand)
            first->IndexPriorBand = nullptr;
        gFirstBand->IndexNextBand = nullptr;
        gFirstBand->BNextBand = nullptr;
    }
    if (gCurrentlyBand && !gCurrentlyBand->IsFirst)
        gCurrentlyBand = nullptr;
    FmarkBand = nullptr;
    m_markAtEnd = false;
    m_marked.clear();
    m_lastCreated = nullptr;
    m_blocks.clear();
    m_bandsInLastBlock = 0;
    m_shownUpdatePending = false;
    if (m_host) {
        QWidget *host = m_host;
        m_host = nullptr;
        // A band or item still inside its own event handler must outlive it.
        if (QvControl::handlingDepth() > 0) {
            host->hide();
            host->deleteLater();
        } else {
            delete host;
        }
    }
}

void TqvPanelGrid::freeSubLinks()
{
    qDeleteAll(SubDataSourceList);
    SubDataSourceList.clear();
}

void TqvPanelGrid::close()
{
    freeBands();
    freeSubLinks();
}

void TqvPanelGrid::open()
{
    BandNameNum = 0;
    for (TqvSubDataLink *link : std::as_const(SubDataSourceList))
        link->isOpen = false;
    ItemsDynamicAppen(MasterDataSource());
    applyHeight();
    for (TqvSubDataLink *link : std::as_const(SubDataSourceList))
        link->isOpen = true;
}

void TqvPanelGrid::masterActiveChanged()
{
    if (m_building)
        return;
    FZelDataLink->isOpen = true;
    close();
    MemTable *table = MasterDataSource();
    if (!table || !table->isActive())
        return;
    BandNameNum = 0;
    ItemsDynamicAppen(table);
    TqvScrollBox *box = TqvScrollBox::boxOf(this);
    if (box)
        box->ensureWidgetVisible(box->Head ? box->Head.data() : this, 0, 0);
    applyHeight();
    if (box && box->Footer)
        box->Footer->move(box->Footer->x(), y() + height() + 1);
    FZelDataLink->isOpen = false;
    for (TqvSubDataLink *link : std::as_const(SubDataSourceList))
        link->isOpen = false;
}

void TqvPanelGrid::applyHeight()
{
    if (LockHeight)
        return;
    const TqvBand *last = m_lastCreated ? m_lastCreated : gFirstBand.data();
    if (last)
        resize(width(), last->y() + last->height() + 21);
}

void TqvPanelGrid::ItemsDynamicAppen(MemTable *DataSet)
{
    if (!gFirstBand || !DataSet)
        return;
    // A second build without close() first must not leave the previous bands behind.
    freeBands();
    freeSubLinks();
    // New bands go into hidden blocks: nothing shows or paints until the build ends, when the
    // blocks in view are shown (also when the build ends by an exception).
    m_building = true;
    struct Done
    {
        TqvPanelGrid &grid;
        ~Done()
        {
            grid.m_building = false;
            grid.updateShownBands();
        }
    } done{*this};
    PanelGridBuilder builder(*this);
    builder.build(DataSet);
}

TqvBand *TqvPanelGrid::GetItems(int Index) const
{
    if (!gFirstBand)
        return nullptr;
    for (TqvBand *band = gFirstBand->IndexNextBand; band; band = band->IndexNextBand) {
        if (!band->IsFirst && band->BandIndex == Index)
            return band;
    }
    return nullptr;
}

TqvBand *TqvPanelGrid::ItemsAppen()
{
    auto *band = new TqvBand(this);
    band->setObjectName(u"qvBand"_s + QString::number(BandNameNum));
    band->BandIndex = BandNameNum;
    band->BGridPanel = this;
    band->IsFirst = true;
    band->move(0, band->y());
    band->SetColor(0x00ECBA8C);
    band->DEFAULTCOLOR = band->Color();
    if (!gFirstBand)
        gFirstBand = band;
    ++BandNameNum;
    band->show();
    return band;
}

QList<TqvBand *> TqvPanelGrid::masterBands() const
{
    QList<TqvBand *> result;
    if (gFirstBand) {
        for (TqvBand *band = gFirstBand->BNextBand; band; band = band->BNextBand)
            result.append(band);
    }
    return result;
}

QList<TqvBand *> TqvPanelGrid::createdBands() const
{
    QList<TqvBand *> result;
    if (gFirstBand) {
        for (TqvBand *band = gFirstBand->IndexNextBand; band; band = band->IndexNextBand)
            result.append(band);
    }
    return result;
}

void TqvPanelGrid::setCurrentBand(TqvBand *band)
{
    gCurrentlyBand = band;
    for (TqvBand *b = gFirstBand; b; b = b->IndexNextBand)
        b->update();
    MemTable *table = band->DataSource;
    if (!table)
        return;
    // Each band remembers its row: no arithmetic on page and band numbers can pick the wrong one.
    if (!band->GuidField.isEmpty())
        table->locate(band->GuidField, band->DataRecordGuid);
    else
        table->gotoBookmark(band->m_row);
}

void TqvPanelGrid::updatePager(MemTable *table, int page)
{
    TqvBtnPanel *pager = gBottomBtn;
    if (!pager || MaxRow <= 0)
        return;
    const int count = table->recordCount();
    pager->SetPageIndex(page);
    pager->SetPageCount(count / MaxRow + (count % MaxRow > 0 ? 1 : 0));
    const bool atLast = pager->PageCount() == pager->PageIndex();
    pager->NextBtn->setEnabled(!atLast);
    pager->LastBtn->setEnabled(!atLast);
    const bool atFirst = pager->PageIndex() == 1;
    pager->PriorBtn->setEnabled(!atFirst);
    pager->FirstBtn->setEnabled(!atFirst);
    pager->setVisible(MaxRow < count);
    // The bands just made lie over the grid's foot: the pager stays clickable above them.
    pager->raise();
}

void TqvPanelGrid::refreshSubBand(TqvSubDataLink *link, int position)
{
    MemTable *table = link->ZelBand->DataSource;
    if (!table || !gFirstBand || position < 0 || position >= table->recordCount())
        return;
    const MemRow row = table->row(position);
    const QString &guidField = link->ZelBand->GuidField;
    const QString guid = guidField.isEmpty() ? QString() : row.asString(table->fieldIndex(guidField));
    const MemBookmark bookmark = row.bookmark();
    for (TqvBand *band = gFirstBand->IndexNextBand; band; band = band->IndexNextBand) {
        if (band->DataSource != table || !band->UpdateOnDataSetChanged)
            continue;
        // Without a key field the band is found by the row it was built from.
        const bool same = guidField.isEmpty() ? band->m_row == bookmark : band->DataRecordGuid == guid;
        if (same) {
            band->itemUpdate(row);
            return;
        }
    }
}
