/*
 * Builds the bands of a panel grid in one pass. The master template and each level of sub-band
 * template are moved above the grid. Then, for every master record of the current page, the
 * template is cloned, and under each clone the matching detail rows, found through a cached
 * DetailKeyIndex, are cloned recursively from the next template level. Two chains result:
 * BNextBand links the siblings of one level, and IndexNextBand links every band in creation order,
 * starting from the template. m_lastPlaced drives the flowing placement, and m_lastCreated drives
 * the creation chain and the heights of sub-band blocks.
 */
#include "PanelGridBuilder.h"

#include "TQvSpeedButton.h"
#include "TqvBtnPanel.h"
#include "TqvCheckBox.h"
#include "TqvDBLable.h"
#include "TqvLine.h"
#include "TqvPanelGrid.h"
#include "platform/ui/MessageBoxService.h"

#include <QLabel>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

bool explicitlyHidden(const QWidget *w)
{
    // True for a widget hidden by an explicit hide or setVisible(false), not for one that was
    // never shown.
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

double number(const QString &text)
{
    return text.trimmed().toDouble();
}

qint64 integer(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // Text with a fraction falls back to the double and truncates: "12.7" gives 12.
    return ok ? value : qint64(number(text));
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

// Key fields of a sub-band template and the matching fields of its parent level, in pairs.
struct KeyPairs
{
    QStringList keys;
    QStringList parentKeys;
};

KeyPairs keyPairs(const TqvBand *subTemplate)
{
    KeyPairs pairs{DetailKeyIndex::splitKeys(subTemplate->KeyField),
                   DetailKeyIndex::splitKeys(subTemplate->KeyFieldParent)};
    // Surplus names on either side are dropped: keys "a;b" with parent keys "x" pair only a with
    // x.
    const qsizetype n = qMin(pairs.keys.size(), pairs.parentKeys.size());
    pairs.keys.resize(n);
    pairs.parentKeys.resize(n);
    return pairs;
}

} // namespace

void PanelGridBuilder::build(MemTable *table)
{
    TqvPanelGrid &g = m_grid;
    TqvBand *T = g.gFirstBand;

    // One sub data link per level of sub-band templates.
    QSet<TqvBand *> templates{T};
    QList<TqvBand *> subTemplates;
    // The set ends the walk if the BSubBand chain of templates loops back on itself.
    for (TqvBand *S = T->BSubBand; S && !templates.contains(S); S = S->BSubBand) {
        templates.insert(S);
        subTemplates.append(S);
        auto *link = new TqvSubDataLink(&g, S);
        // The links stay open during the build and are closed at its end.
        link->isOpen = true;
        g.SubDataSourceList.append(link);
    }

    // The templates go out of sight; the first band takes the master template's design place.
    if (!g.m_designPosKnown || T->y() != -T->height()) {
        g.m_designPos = T->pos();
        g.m_designPosKnown = true;
    }
    T->move(T->x(), -T->height());
    for (TqvBand *S : std::as_const(subTemplates))
        S->move(S->x(), -S->height());

    const int count = table->recordCount();
    int page = 0;
    int from = 0;
    int to = count;
    // A MaxRow of 0 or less shows every record on one page and hides the pager button.
    if (g.MaxRow <= 0) {
        table->first();
        if (g.gBottomBtn)
            g.gBottomBtn->hide();
    } else {
        const int recNo = table->recNo();
        // Rounds recNo / MaxRow up. With MaxRow 10, recNo 15 and recNo 20 both give page 2, rows
        // 10 to 19, and the cursor moves to record 11. A recNo of 0 gives page 0 and an empty
        // range.
        page = recNo / g.MaxRow + (recNo % g.MaxRow > 0 ? 1 : 0);
        // A page always starts at its first record, wherever the cursor stood within it.
        from = page > 0 ? (page - 1) * g.MaxRow : 0;
        to = qMin(count, page * g.MaxRow);
        if (page > 0)
            table->setRecNo(from + 1);
        if (g.gBottomBtn) {
            g.gBottomBtn->show();
            g.gBottomBtn->SetPageIndex(page);
        }
    }

    // The creation chain starts at the template itself, so gFirstBand->IndexNextBand is the first
    // real band.
    m_lastCreated = T;
    m_lastPlaced = nullptr;
    TqvBand *previousMaster = T;
    int position = 1;
    for (int row = from; row < to; ++row) {
        const MemRow record = table->row(row);
        TqvBand *band = clone(T, table, record, position++);
        band->BParentBand = nullptr;
        previousMaster->BNextBand = band;
        previousMaster = band;
        // -1 means there is no sub template, and finishBand then skips both tree-button rules; 0
        // means a sub template with no matches.
        const int subCount = T->BSubBand ? buildSubBands(band, T, record) : -1;
        finishBand(band, subCount);
    }
    previousMaster->BNextBand = nullptr;
    // Ends the creation chain at the band made last, which may be a deep sub-band.
    m_lastCreated->IndexNextBand = nullptr;

    for (TqvSubDataLink *link : std::as_const(g.SubDataSourceList))
        link->isOpen = false;
    if (g.qvCheckBox) {
        TqvPanelGrid *grid = &g;
        g.qvCheckBox->OnQvClick = [grid](QObject *) { grid->gridCheckClicked(); };
    }
    g.updatePager(table, page);
}

void PanelGridBuilder::linkCreated(TqvBand *band)
{
    // Keeps IndexNextBand and IndexPriorBand a doubly linked list in creation order: a band comes
    // before its sub-bands, and they come before the next master.
    m_lastCreated->IndexNextBand = band;
    band->IndexPriorBand = m_lastCreated;
    m_lastCreated = band;
    m_grid.m_lastCreated = band;
}

TqvBand *PanelGridBuilder::clone(TqvBand *templ, MemTable *table, const MemRow &row, int number)
{
    TqvPanelGrid &g = m_grid;
    auto *band = new TqvBand(g.blockForNewBand());
    // Shown as far as the band goes: it appears when its block does, unless a screen hides it.
    band->show();
    // number is 1-based within its level: per page for masters, per parent for sub-bands.
    band->BandSubIndex = number;
    band->SetColor(templ->Color());
    band->copyLookFrom(*templ);
    if (templ->testAttribute(Qt::WA_SetCursor))
        band->setCursor(templ->cursor());
    // A master template without a table of its own shows the master table.
    band->DataSource = templ->DataSource ? templ->DataSource.data() : table;
    band->GuidField = templ->GuidField;
    band->BGridPanel = &g;
    band->showCheckBtn = templ->showCheckBtn;
    band->events = templ->events;
    band->OnAppenLabel = templ->OnAppenLabel;
    band->OnAppenBtn = templ->OnAppenBtn;
    band->OnAppenImg = templ->OnAppenImg;
    band->OnCheck = templ->OnCheck;
    band->OnEnter = templ->OnEnter;
    band->OnExit = templ->OnExit;
    band->m_storeHeight = templ->height();
    band->ShowHint = templ->ShowHint;
    if (!templ->toolTip().isEmpty())
        band->setToolTip(templ->toolTip());
    band->AutoHeightWihtSub = templ->AutoHeightWihtSub;
    band->ClickPanelColor = templ->ClickPanelColor;
    band->ClickPanelHeight = templ->ClickPanelHeight;
    band->CountUserData1 = templ->CountUserData1;
    band->CountUserData2 = templ->CountUserData2;
    band->CountUserData3 = templ->CountUserData3;
    band->CountUserData4 = templ->CountUserData4;
    band->CountUserData5 = templ->CountUserData5;
    band->HookString = templ->HookString;
    band->ShowSubBandOnFilter = templ->ShowSubBandOnFilter;
    band->BandLevel = templ->BandLevel;
    band->SetTreeBtnColor(templ->TreeBtnColor());
    band->ShowTreeBtn = templ->ShowTreeBtn;
    band->UpdateOnDataSetChanged = templ->UpdateOnDataSetChanged;
    band->ImageList = templ->ImageList;
    band->NextLineOnSubIsEmpty = templ->NextLineOnSubIsEmpty;
    band->spacing = templ->spacing;
    band->m_row = row.bookmark();
    if (!band->GuidField.isEmpty())
        band->DataRecordGuid = row.asString(row.fieldIndex(band->GuidField));

    // BandNameNum grows by one for every band made, masters and sub-bands alike.
    band->BandIndex = g.BandNameNum;
    if (g.ShowID) {
        QLabel *label = band->ensureNumberLabel();
        label->setText(QString::number(band->BandIndex));
        label->adjustSize();
        label->show();
    }
    // This first layout uses the band's height before place sizes it; finishBand lays the parts
    // out again once the heights are final.
    layoutParts(band);
    ++g.BandNameNum;
    band->KeyFieldParent = templ->KeyFieldParent;
    band->KeyField = templ->KeyField;
    place(band, templ);
    // m_initTop keeps the placed top so that expanding everything can put bands back where the
    // build left them.
    band->m_initTop = band->y();
    linkCreated(band);

    // One hook sees the band before the template's items are appended, the other after.
    if (g.OnAppenBandWithOutItems)
        g.OnAppenBandWithOutItems(band);
    templ->appendItems(band, &row, g.LBNameNum, g.ButtonNameNum, g.ImageNameNum, g.LineNameNum);
    if (g.OnAppenBand)
        g.OnAppenBand(band);
    return band;
}

void PanelGridBuilder::place(TqvBand *band, TqvBand *templ)
{
    band->resize(templ->width(), templ->height());
    band->m_storeHeight = band->height();
    // Such a band is not placed and does not become m_lastPlaced, so the next band flows after the
    // last placed one.
    if (explicitlyHidden(band))
        return;
    const TqvBand *P = m_lastPlaced;
    if (!P) {
        band->move(m_grid.m_designPos.x(), m_grid.m_designPos.y() + band->spacing);
    } else {
        // Example: in a grid 800 wide, a previous band at x 0 and 300 wide leaves 500. A 300-wide
        // band whose BandLevel is not below the previous one's then goes at x 300; otherwise it
        // starts a row at the template's x, below the previous band.
        const int free = m_grid.width() - P->x() - P->width();
        // Bands flow left to right and wrap; a band of a lower level always starts a new row.
        if (free > band->width() && P->BandLevel <= band->BandLevel)
            band->move(P->x() + P->width(), P->y() + band->spacing);
        else
            band->move(templ->x(), P->y() + P->height() + band->spacing);
    }
    m_lastPlaced = band;
}

const DetailKeyIndex &PanelGridBuilder::indexFor(TqvBand *subTemplate)
{
    // The index lives with the grid: a page step over unchanged tables reuses it.
    const KeyPairs pairs = keyPairs(subTemplate);
    // Indexes are kept per sub template in the grid's map. One is rebuilt when it is missing or
    // when fits fails: the table changed or was destroyed, the key names differ, or the index mode
    // was switched.
    std::unique_ptr<DetailKeyIndex> &index = m_grid.m_keyIndexes[subTemplate];
    if (!index || !index->fits(subTemplate->DataSource, pairs.keys, m_grid.m_useKeyIndex))
        index = std::make_unique<DetailKeyIndex>(*subTemplate->DataSource, pairs.keys, m_grid.m_useKeyIndex);
    return *index;
}

int PanelGridBuilder::buildSubBands(TqvBand *band, TqvBand *templ, const MemRow &row)
{
    TqvBand *S = templ->BSubBand;
    // A sub template without a table gives no sub-bands and no sum updates.
    if (!S->DataSource) {
        band->SubCount = 0;
        return 0;
    }
    MemTable &detail = *S->DataSource;
    const KeyPairs pairs = keyPairs(S);
    QStringList values;
    // Parent values are read in pair order, the same order in which the index compares its key
    // fields.
    for (const QString &parentKey : pairs.parentKeys)
        values.append(row.asString(row.fieldIndex(parentKey)));
    // The detail table's cursor and filter stay untouched: UserFilter is applied row by row, and
    // the rows come back in table order.
    const std::vector<int> matches = indexFor(S).matches(values, S->UserFilter);
    band->SubCount = int(matches.size());

    TqvBand *first = nullptr;
    TqvBand *previous = nullptr;
    int position = 1;
    for (size_t i = 0; i < matches.size(); ++i) {
        const MemRow subRow = detail.row(matches[i]);
        TqvBand *sub = clone(S, &detail, subRow, position++);
        sub->BParentBand = band;
        if (previous)
            previous->BNextBand = sub;
        else
            first = sub;
        previous = sub;
        // Recursion builds each sub-band's own sub-bands before its sums reach the parent, so
        // SubCount and the sub-band's sum labels are final when updateSums reads them.
        const int deeper = S->BSubBand ? buildSubBands(sub, S, subRow) : -1;
        finishBand(sub, deeper);
        updateSums(band, sub, i == 0, subRow, detail, int(matches.size()));
    }
    if (previous)
        previous->BNextBand = nullptr;
    // Set before finishBand runs for this band, which reads BSubBand->y().
    band->BSubBand = first;
    return int(matches.size());
}

void PanelGridBuilder::finishBand(TqvBand *band, int subCount)
{
    if (subCount > 0) {
        if (band->ShowTreeBtn)
            band->ensureTreeButton()->show();
        if (band->AutoHeightWihtSub) {
            // The block of sub-bands runs from the first sub-band to the last band made under it.
            const int top = band->BSubBand->y();
            const int block = m_lastCreated->y() + m_lastCreated->height() - top;
            // If the sub block is shorter than the band, the last created band is stretched by the
            // difference; otherwise the band grows to the block. Example: with a band 100 high and
            // a block 60 high, the last band grows by 40.
            if (block < band->height()) {
                m_lastCreated->resize(m_lastCreated->width(), m_lastCreated->height() + band->height() - block);
                fitLines(m_lastCreated);
            } else {
                band->resize(band->width(), block);
            }
        }
    } else if (subCount == 0) {
        if (band->m_treeButton)
            band->m_treeButton->hide();
        // A band without matches spans the grid between its left and right margins.
        if (band->NextLineOnSubIsEmpty)
            band->resize(m_grid.width() - m_grid.Leftwidth - m_grid.Rightwidth, band->height());
    }
    layoutParts(band);
    fitLines(band);
}

void PanelGridBuilder::layoutParts(TqvBand *band)
{
    // The shown head and footer lines, the 2-pixel big bottom line and the border frame the tree
    // button and check box. With H 60, one head line of 20 and a border of 1, the tree button sits
    // at (2, 22) and is 37 high.
    const int h1 = band->HeadLine1 ? band->HeadLineHeight1 : 0;
    const int h2 = band->HeadLine2 ? band->HeadLineHeight2 : 0;
    const int f1 = band->FooterLine1 ? band->FooterLineHeight1 : 0;
    const int f2 = band->FooterLine2 ? band->FooterLineHeight2 : 0;
    const int b = band->BottomLimeBig ? 2 : 0;
    const int w = band->BorderLineWidthst;
    const int H = band->height();
    if (band->ShowTreeBtn) {
        if (band->m_treeButton)
            band->m_treeButton->setGeometry(w + 1, h1 + h2 + w + 1, 20, H - b - h1 - h2 - f1 - f2 - w - 2);
    } else if (band->m_treeButton) {
        band->m_treeButton->hide();
    }
    if (!band->showCheckBtn) {
        if (band->m_checkBox)
            band->m_checkBox->hide();
        // The check state is cleared on every layout, whether a box is shown or not.
        band->setChecked(false);
        return;
    }
    TqvCheckBox *box = band->ensureCheckBox();
    // The box goes to the right of a 20-pixel tree button, or at the grid's border width when
    // there is no tree button.
    const int left = band->ShowTreeBtn ? w + 1 + 20 : m_grid.BorderLineWidthst;
    box->setGeometry(left, h1 + h2 + w, 20, H - b - h1 - h2 - f1 - f2 - w);
    box->show();
    band->setChecked(false);
}

void PanelGridBuilder::fitLines(TqvBand *band)
{
    // Vertical lines keep their x and span the band's full height.
    for (TqvLine *line = band->FristLine; line; line = line->NextLinest)
        line->setGeometry(line->x(), 0, band->BorderLineWidthst, band->height());
}

bool PanelGridBuilder::updateSums(TqvBand *parent, TqvBand *sub, bool first, const MemRow &subRow,
                                  const MemTable &detail, int detailCount)
{
    for (TqvDBLable *label = parent->FristLB; label; label = label->NextLB) {
        if (!label->sumUsed)
            continue;
        // The first sub-band resets the running value, so the sums of an earlier build do not
        // carry over.
        if (first)
            label->FieldValue = u"0"_s;
        switch (label->sumType) {
        case TsumType::qvSum:
            if (label->sumSubField.isEmpty()) {
                MessageBoxes::showMessage(u"sumSubField 为空时不能使用汇总功能"_s);
                // Returns before the remaining labels of the parent are updated for this sub-band.
                return false;
            }
            if (label->FieldValue.isEmpty())
                label->FieldValue = u"0"_s;
            // Kept as text with two decimals: 0 plus 12.5 gives "12.50", and adding 3 gives
            // "15.50".
            label->FieldValue =
                twoDecimals(number(label->FieldValue) + subRow.asFloat(detail.fieldIndex(label->sumSubField)));
            break;
        case TsumType::qvCount:
            // The number of matching detail rows, the same for every sub-band.
            label->FieldValue = QString::number(detailCount);
            break;
        case TsumType::qvSubsCount:
            // Adds each sub-band's own sub-band count: sub-bands with 2, 0 and 3 give 5.
            label->FieldValue = QString::number(integer(label->FieldValue) + sub->SubCount);
            break;
        case TsumType::qvSubsSum: {
            if (label->FieldValue.isEmpty())
                label->FieldValue = u"0"_s;
            const TqvDBLable *match = nullptr;
            // The first label of the sub-band that sums the same field supplies its finished
            // total.
            for (TqvDBLable *l = sub->FristLB; l && !match; l = l->NextLB) {
                if (!l->sumSubField.isEmpty() && l->sumSubField == label->sumSubField)
                    match = l;
            }
            if (match && !match->FieldValue.isEmpty())
                label->FieldValue = twoDecimals(number(label->FieldValue) + number(match->FieldValue));
            break;
        }
        }
        // The caption shows the running total after each sub-band, and the full total after the
        // last.
        label->SetCaption(label->FieldCaption + label->FieldValue);
    }
    return true;
}
