#pragma once
// The panel grid: shows the records of a master table as bands cloned from a template band, with
// sub-bands from detail tables matched by key fields (any depth), paging through a pager bar,
// running sums and counts in labels, a current-band highlight that moves the table's cursor, live
// refresh of sub-bands, tree expand and collapse, marks, a word filter and cascading check boxes.
//
// Calling order: set MasterDataSource, the template and its events, position the master table
// (first record or a record of the wanted page), then close() and open(). A reset of the master
// table (a reload, a new filter) rebuilds the grid by itself.

#include "TqvBand.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <memory>
#include <unordered_map>
#include <vector>

class DetailKeyIndex;
class TqvBtnPanel;
class TqvCheckBox;
class TqvDBLable;
class TqvPanelGrid;

// Follows the master table: a reset rebuilds the grid, a table without fields (or gone) frees its
// bands.
class TqvDataLink : public QObject
{
    Q_OBJECT

public:
    explicit TqvDataLink(TqvPanelGrid *grid);
    void setTable(MemTable *table);
    MemTable *table() const { return m_table; }

    TqvPanelGrid *ZelPanelGrid;
    bool isOpen = false;

private:
    void ActiveChanged();
    QPointer<MemTable> m_table;
};

// Follows the detail table of one sub-band template: a posted change of a row refreshes the
// sub-band that shows it (when the template asks for it), unless isOpen is set.
class TqvSubDataLink : public QObject
{
    Q_OBJECT

public:
    TqvSubDataLink(TqvPanelGrid *grid, TqvBand *subBandTemplate);

    QPointer<TqvBand> ZelBand;
    TqvPanelGrid *ZelGridPanel;
    bool isOpen = true;

private:
    void RecordChanged(int position);
    QPointer<MemTable> m_table;
};

class TqvPanelGrid : public TqvCustomPanel
{
    Q_OBJECT

public:
    explicit TqvPanelGrid(QWidget *parent = nullptr);
    ~TqvPanelGrid() override;

    MemTable *MasterDataSource() const;
    // Sets the master table; the grid builds on open() or on the table's next reset.
    void SetMasterDataSource(MemTable *table);

    QPointer<TqvBand> gFirstBand;
    QPointer<TqvBand> gCurrentlyBand;
    QPointer<TqvBtnPanel> gBottomBtn;
    // Master records per page; 0 (or less) means no paging.
    int MaxRow = 0;
    // Keep the grid's height after a build.
    bool LockHeight = false;
    bool ShowID = false;
    // An outside box that checks all bands.
    QPointer<TqvCheckBox> qvCheckBox;
    int Leftwidth = 0;
    int Rightwidth = 0;
    int Topwidth = 0;
    int Bottomwidth = 0;
    TqvPanelGridAppenEvent OnAppenBand;
    TqvPanelGridAppenEvent OnAppenBandWithOutItems;

    TqvDataLink *FZelDataLink;
    QList<TqvSubDataLink *> SubDataSourceList;
    int BandNameNum = 0;
    int LBNameNum = 0;
    int ButtonNameNum = 0;
    int ImageNameNum = 0;
    int LineNameNum = 0;

    // Rebuilds every band from the master table (position it first).
    void open();
    // Frees every created band and every sub data link.
    void close();
    // The build itself (open() and the master link call it).
    void ItemsDynamicAppen(MemTable *DataSet);
    // The first band of the creation chain whose BandIndex equals index, or none.
    TqvBand *GetItems(int Index) const;
    // Creates a template band (the first one becomes gFirstBand).
    TqvBand *ItemsAppen();

    // Expands every band and puts it back where the build placed it.
    void TreeExtendedALL();
    // Collapsing all bands is not offered: this does nothing.
    void treeCloseALL();
    // Marks the first label after the start whose caption contains keyWord (case-sensitive): from
    // the first band, or with markNext after the band of the last match. Expands the collapsed
    // bands above the hit and scrolls it into view. An empty keyWord marks nothing.
    void Mark(TqvBand *Fband, const QString &keyWord, bool markNext);
    // Removes every mark and forgets where the search stood.
    void MarkCanel();
    // Rebuilds the grid and keeps the bands whose labels contain any of the words (split at
    // commas and blanks), with the bands above them; an empty filter shows everything.
    void DoFilter(const QString &FilterValue, int vBandLevel);

    // Master bands in order (the sibling chain after the template).
    QList<TqvBand *> masterBands() const;
    // Every created band in creation order.
    QList<TqvBand *> createdBands() const;
    // Labels marked by Mark and not yet cleared.
    QList<TqvDBLable *> markedLabels() const;

    // Sub-band matching uses an index of each detail table's key values; off, each band scans its
    // detail table. Only there to measure the difference.
    void setKeyIndexEnabled(bool on) { m_useKeyIndex = on; }

    // The band check handler (a band check box's OnQvClick) and the grid check handler (the
    // qvCheckBox's OnQvClick).
    void bandCheckClicked(TqvBand *band);
    void gridCheckClicked();

    // Created bands sit in blocks of at most this many; only the blocks in or near the part of the
    // grid its window shows are shown, so showing and painting follow the bands in view, not all.
    static constexpr int BandsPerBlock = 32;
    // The blocks of created bands in creation order (each holds BandsPerBlock bands at most).
    const std::vector<QWidget *> &bandBlocks() const { return m_blocks; }
    // Shows the blocks in or near the view and hides the others; the grid's own interactions call
    // it, moves of the grid or its ancestors too. Bands in view that a screen moves, resizes, shows
    // or hides are followed once the events are processed; a screen that moves bands from out of
    // view into it calls it itself (Qt reports no moves of widgets that are not shown).
    void updateShownBands();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TqvBand;
    friend class TqvDataLink;
    friend class TqvSubDataLink;
    friend class PanelGridBuilder;

    struct MarkedLabel
    {
        QPointer<TqvDBLable> label;
        bool parentColor;
        bool transparent;
        BgrColor color;
    };

    QWidget *bandHost();
    // The block the next created band goes into.
    QWidget *blockForNewBand();
    // The part of the grid inside all its ancestors, in the grid's coordinates.
    QRect shownArea() const;
    void watchAncestors();
    // A created band moved, resized, showed or hid outside the grid's own handling.
    void bandChanged();
    void freeBands();
    void freeSubLinks();
    void masterActiveChanged();
    void setCurrentBand(TqvBand *band);
    void updatePager(MemTable *table, int page);
    void applyHeight();
    void refreshSubBand(TqvSubDataLink *link, int position);
    void markLabel(TqvDBLable *label);
    void expandCollapsedAncestors(TqvBand *band);
    void scrollToBand(TqvBand *band);
    void checkDownwards(TqvBand *band, bool checked);
    void checkUpwards(TqvBand *band);

    QWidget *m_host = nullptr;
    std::vector<QWidget *> m_blocks;
    int m_bandsInLastBlock = 0;
    bool m_shownUpdatePending = false;
    bool m_updatingShown = false;
    QList<QPointer<QWidget>> m_watched;
    TqvBand *m_lastCreated = nullptr;
    QPoint m_designPos;
    bool m_designPosKnown = false;
    bool m_building = false;
    bool m_useKeyIndex = true;
    bool m_checkBoxDetached = false;
    QPointer<TqvBand> FmarkBand;
    bool m_markAtEnd = false;
    QList<MarkedLabel> m_marked;
    // Key indexes of the detail tables, by sub-band template.
    std::unordered_map<const TqvBand *, std::unique_ptr<DetailKeyIndex>> m_keyIndexes;
};
