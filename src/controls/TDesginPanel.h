#pragma once
// A panel that builds a small input form at run time from a layout kept on the server: edit boxes,
// drop-down lists, labels, memos and tri-state tick boxes at stored positions. It shows one value
// row in them and gives back the values the user entered. In design mode every control gets an
// overlay that moves and sizes it; new controls are added by type code and selected ones deleted.

#include <QFrame>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class DesignCtl;
class MemTable;
class TGlass;

// What committing a design gives: one layout line per control and its quoted identifier.
struct TctlData
{
    QStringList _ctlData;
    QStringList _ctlGuid;
};

// A new control's layout fields and values, in the same order.
struct TNewCtlDataList
{
    QStringList ParamList;
    QStringList ValuesList;
};

class TDesginPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TDesginPanel(QWidget *parent = nullptr);
    ~TDesginPanel() override;

    QString PartGUID;
    QString RecordGUID;
    bool ShowLine() const { return m_showLine; }
    void SetShowLine(bool show);
    QPointer<TGlass> TranPanel;

    // Rebuilds the controls from the rows of a layout table ("c_type", "info", "guid", "c_caption",
    // "c_values", "c_sValue", "l", "t", "w", "h"). Edit boxes, drop-down lists, labels and memos are
    // enabled when checkEnabled is false, tick boxes when it is true. 1 for an empty table, else 0.
    int LoadCtl(const MemTable &dataset, bool checkEnabled);
    // Shows the current row of a value table: each control with an info gets the field of that
    // name (a missing field raises MemTableError). An empty table changes nothing. Result 1.
    int UpdateData(const MemTable &dataset);
    // info=value for every control with an info, in the panel's order; values quoted unless usesFh.
    QStringList CommitUserData(bool usesFh) const;
    int FreeAll();

    // The designed controls, in order.
    const std::vector<DesignCtl *> &controls() const { return m_ctls; }
    int controlCount() const { return int(m_ctls.size()); }

    // ---- Design mode
    int BeginDesgin();
    int AbortDesgin();
    TctlData CommitDesgin();
    TNewCtlDataList NewCtl(int ctlType);
    // Deletes every selected control that the server agrees to delete; the others stay selected.
    // Answers how many were deleted.
    int DeleteCtl();
    int autoline();
    int SelAll();
    bool inDesign() const { return !TranPanel.isNull(); }
    // Deletes a control on the server; true when the server agreed. Without one nothing is deleted.
    std::function<bool(const QString &ctlGuid)> DeleteHandler;
    // Selects the overlays that overlap the rectangle (panel coordinates), deselects the others.
    void selectInRect(const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    DesignCtl *createControl(int ctlType);
    void adopt(DesignCtl *ctl);
    void rechain();
    QList<TGlass *> overlays() const;

    std::vector<DesignCtl *> m_ctls;
    bool m_showLine = false;
    bool m_banding = false;
    QPoint m_bandStart;
    QRect m_band;
};
