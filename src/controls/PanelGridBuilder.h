#pragma once
// One build of a panel grid: clones the template once per master record of the page and, under
// each band, one sub-band per matching detail record (any depth), places them, keeps the chains,
// sums and counts, and sets the pager. Reads the detail tables without moving or filtering them.

#include "DetailKeyIndex.h"

#include <QPoint>

#include <memory>
#include <unordered_map>

class MemRow;
class MemTable;
class TqvBand;
class TqvPanelGrid;

class PanelGridBuilder
{
public:
    explicit PanelGridBuilder(TqvPanelGrid &grid)
        : m_grid(grid)
    {
    }
    void build(MemTable *table);

private:
    TqvBand *clone(TqvBand *templ, MemTable *table, const MemRow &row, int number);
    void place(TqvBand *band, TqvBand *templ);
    // Builds the sub-bands of band (cloned from templ) and answers how many were made.
    int buildSubBands(TqvBand *band, TqvBand *templ, const MemRow &row);
    // The tree-button, height and width rules after a band's sub-bands, then its parts and lines.
    void finishBand(TqvBand *band, int subCount);
    void layoutParts(TqvBand *band);
    static void fitLines(TqvBand *band);
    // Adds the new sub-band's record to the sums of its parent; false when a sum cannot be made.
    bool updateSums(TqvBand *parent, TqvBand *sub, bool first, const MemRow &subRow, const MemTable &detail,
                    int detailCount);
    void linkCreated(TqvBand *band);
    const DetailKeyIndex &indexFor(TqvBand *subTemplate);

    TqvPanelGrid &m_grid;
    TqvBand *m_lastPlaced = nullptr;
    TqvBand *m_lastCreated = nullptr;
};
