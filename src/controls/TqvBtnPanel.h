#pragma once
// The pager bar of a panel grid: first, previous, next and last page, and a typed page number.
// Each step positions the grid's master table and rebuilds the grid, which then sets the pager's
// page numbers and button states from the cursor.

#include "QvControl.h"

#include <QPointer>

class QLineEdit;
class TQvSpeedButton;
class TqvDBLable;
class TqvPanelGrid;

class TqvBtnPanel : public QvControl
{
    Q_OBJECT

public:
    explicit TqvBtnPanel(QWidget *parent = nullptr);

    QPointer<TqvPanelGrid> PanelGrid;

    int PageCount() const { return m_pageCount; }
    // Stores the count and shows it as "页/共" + count + "页".
    void SetPageCount(int count);
    int PageIndex() const { return m_pageIndex; }
    // Stores the page and shows its number in the entry.
    void SetPageIndex(int index);

    TQvSpeedButton *FirstBtn;
    TQvSpeedButton *PriorBtn;
    TQvSpeedButton *NextBtn;
    TQvSpeedButton *LastBtn;
    TQvSpeedButton *JumpBtn;
    QLineEdit *NoEdit;
    TqvDBLable *NoLabel;
    TqvDBLable *NoLabel1;

    // The five steps (also run by the buttons). Each does nothing without a grid, without a
    // master table or while the grid's MaxRow is not above 0.
    void FirstClick();
    void PriorClick();
    void NextClick();
    void LastClick();
    // Goes to the page typed in the entry; an empty entry, 0 or the current page do nothing.
    void JumpClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    class MemTable *steppableTable() const;
    void rebuild();
    void layoutParts();
    void alignToParentBottom();

    int m_pageCount = 0;
    int m_pageIndex = 0;
    QWidget *m_watchedParent = nullptr;
};
