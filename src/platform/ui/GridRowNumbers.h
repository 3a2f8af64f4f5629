#pragma once
// Row numbers in the indicator column of a grid (the grid's vertical header): record index + 1,
// the focused row's number in bold red. Two looks, as the list screens use them:
//   IndicatorCell: header-style cells, a "序号" corner cell, and the focus mark at the right edge;
//   RowNumber: the number drawn on the row's own background with all four borders.

#include <QColor>
#include <QHeaderView>
#include <QString>

class QPainter;

enum class RowNumberStyle { IndicatorCell, RowNumber };

namespace GridRowNumbers {

// What one number cell shows.
struct CellLook
{
    QString text;
    QColor color;
    bool bold = false;
};

// row is 0-based; focused says whether it is the grid's focused row.
CellLook rowNumberLook(int row, bool focused, const QPalette &palette);

// The header-style corner cell above the numbers, with its centred caption.
void drawCornerCell(QPainter *painter, const QRect &rect, const QString &caption, const QWidget *widget);

} // namespace GridRowNumbers

class RowNumberHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit RowNumberHeader(RowNumberStyle style, QWidget *parent = nullptr);

    RowNumberStyle style() const { return m_style; }
    // The focused row (0-based, -1 for none); its number is drawn in bold red.
    void setFocusedRow(int row);
    int focusedRow() const { return m_focusedRow; }

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    RowNumberStyle m_style;
    int m_focusedRow = -1;
};
