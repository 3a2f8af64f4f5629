#pragma once
// "询价解决方案": how an enquiry made from a solution came about: the lines of the enquiry it was
// made from and the solution lines, linked by key. Clicking a line on either side selects its
// partner on the other; a solution line that could not be quoted shows its reason.

#include "core/TFrmBase.h"

class DataGrid;
class QBoxLayout;
class MemTable;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class TFrmEnquirySLShow : public TFrmBase
{
    Q_OBJECT
public:
    explicit TFrmEnquirySLShow(QWidget *parent = nullptr);

    QString EOrderID;
    QString ELastLkID;

    // Reads the header and both sides; kind 0 reads by the enquiry, any other kind by one link.
    bool GetInquirySL(int kind);
    // A click on a line of the old enquiry or of the solution (0-based visible row).
    void OldLineClicked(int row);
    void SolutionLineClicked(int row);
    QString SeleLinkID() const { return m_seleLinkID; }

    MemTable *kbmtblOrder = nullptr;
    MemTable *kbmtblPart = nullptr;
    MemTable *kbmtblPartSL = nullptr;
    MemTable *kbmtblConfig = nullptr;

    QLabel *lblCarType = nullptr;
    QLabel *lblVIN = nullptr;
    QLabel *lblDocNum = nullptr;
    QLabel *lblCmplDate = nullptr;
    QLabel *lblAgent = nullptr; // "【代】"
    DataGrid *grdPart = nullptr;
    DataGrid *grdPartSL = nullptr;
    QWidget *pnlReason = nullptr;
    QPlainTextEdit *mmoReason = nullptr;
    QPushButton *btnClose = nullptr;

private:
    // The parts of the layout, top to bottom, and their signals.
    QBoxLayout *BuildHeader();
    QBoxLayout *BuildGrids();
    QWidget *BuildReason();
    QBoxLayout *BuildButtons();
    void Wire();
    void ShowReason();
    void Repaint();

    QString m_seleLinkID;
};
