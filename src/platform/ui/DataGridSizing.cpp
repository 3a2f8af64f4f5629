// The list grid's column widths and row heights: the fill column, automatic widths and rows that
// grow to their wrapped text.

#include "DataGrid.h"

#include "DataGridModel.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTableView>

void DataGrid::fitFillColumn()
{
    if (m_fitting)
        return;
    if (m_autoColumnWidths) {
        fitAutoWidths();
        return;
    }
    const QList<DataGridColumn> &list = columns();
    int fill = -1;
    int others = 0;
    for (int c = 0; c < list.size(); ++c) {
        if (view()->isColumnHidden(c))
            continue;
        if (list[c].fill && fill < 0)
            fill = c;
        else
            others += view()->horizontalHeader()->sectionSize(c);
    }
    if (fill < 0)
        return;
    QScopedValueRollback fitting(m_fitting, true);
    view()->horizontalHeader()->resizeSection(
        fill, qMax(qMin(list[fill].width, DataGridColumn::FillMinimum), view()->viewport()->width() - others));
}

int DataGrid::headerTextWidth(int column) const
{
    // As the header sizes a section to its contents, with the sort mark only where it is drawn.
    QHeaderView *header = view()->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    option.section = column;
    option.textAlignment = header->defaultAlignment();
    option.text = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == column)
        option.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

int DataGrid::buttonTextWidth(int column) const
{
    // A button cell is drawn 2 pixels inside its cell, its text inside the button's frame and margin.
    const DataGridColumn &c = columns()[column];
    if (c.kind != GridCellKind::TextButton || c.buttonText.isEmpty())
        return 0;
    QStyleOptionButton button;
    button.initFrom(view());
    button.text = c.buttonText;
    button.rect = QRect(0, 0, 200, 30);
    QStyle *style = view()->style();
    const int frame =
        button.rect.width() - style->subElementRect(QStyle::SE_PushButtonContents, &button, view()).width();
    return view()->fontMetrics().horizontalAdvance(c.buttonText) + frame
           + style->pixelMetric(QStyle::PM_ButtonMargin, &button, view()) + 4;
}

void DataGrid::fitAutoWidths()
{
    const QList<DataGridColumn> &list = columns();
    QHeaderView *header = view()->horizontalHeader();
    QList<int> shown;
    for (int c = 0; c < list.size(); ++c) {
        if (!view()->isColumnHidden(c))
            shown.append(c);
    }
    const int room = view()->viewport()->width();
    if (shown.isEmpty() || room <= 0)
        return;
    // No column is narrower than its own width or its header text (or its button's): the widths are
    // those at which the cells read whole, as the same columns do where the grid keeps them; when
    // they do not fit, the list scrolls sideways rather than cutting what they show.
    QList<int> least(list.size(), 0);
    for (const int c : std::as_const(shown))
        least[c] = qMax(qMax(qMax(20, header->minimumSectionSize()), list[c].width),
                        qMax(headerTextWidth(c), buttonTextWidth(c)));
    // Columns whose share would be below their least width keep that width; the others share the
    // rest in proportion (a few rounds at most: each round fixes at least one more column).
    QList<bool> atLeast(list.size(), false);
    int rest = room;
    qint64 total = 0;
    for (bool again = true; again;) {
        again = false;
        rest = room;
        total = 0;
        for (const int c : std::as_const(shown)) {
            if (atLeast[c])
                rest -= least[c];
            else
                total += qMax(1, list[c].width);
        }
        for (const int c : std::as_const(shown)) {
            if (!atLeast[c] && total > 0 && qMax(1, list[c].width) * qMax(0, rest) / total < least[c]) {
                atLeast[c] = true;
                again = true;
            }
        }
    }
    QScopedValueRollback fitting(m_fitting, true);
    // The last shared column takes what the rounding left, so that the widths add up to the room.
    int lastShared = -1;
    for (const int c : std::as_const(shown))
        if (!atLeast[c])
            lastShared = c;
    qint64 before = 0;
    int given = 0;
    for (const int c : std::as_const(shown)) {
        if (atLeast[c]) {
            header->resizeSection(c, least[c]);
            continue;
        }
        before += qMax(1, list[c].width);
        const int end = int(before * qMax(0, rest) / total);
        header->resizeSection(c, c == lastShared ? qMax(least[c], rest - given) : qMax(least[c], end - given));
        given = end;
    }
}

void DataGrid::setAutoColumnWidths(bool on)
{
    m_autoColumnWidths = on;
    if (on) {
        fitAutoWidths();
        return;
    }
    // Back to the columns' own widths.
    const QList<DataGridColumn> &list = columns();
    {
        QScopedValueRollback fitting(m_fitting, true);
        for (int c = 0; c < list.size(); ++c)
            view()->horizontalHeader()->resizeSection(c, list[c].width);
    }
    fitFillColumn();
}

void DataGrid::setRowsFitText(bool fit)
{
    m_rowsFitText = fit;
    view()->setWordWrap(fit);
    applyRowSizing();
}

void DataGrid::applyRowSizing()
{
    const int lineHeight = m_rowLines * view()->fontMetrics().lineSpacing() + 8;
    m_rowNumbers->setDefaultSectionSize(lineHeight);
    if (m_rowsFitText) {
        m_rowNumbers->setMinimumSectionSize(lineHeight);
        m_rowNumbers->setSectionResizeMode(QHeaderView::ResizeToContents);
    } else {
        m_rowNumbers->setSectionResizeMode(QHeaderView::Fixed);
    }
}

void DataGrid::setRowLines(int lines)
{
    m_rowLines = qMax(1, lines);
    applyRowSizing();
}
