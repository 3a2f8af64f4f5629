#pragma once
// A band of a panel grid: one painted panel per record, cloned from a template band with its
// items (labels, buttons, images, lines), with a tree button, a number label and a check box.
//
// Templates (IsFirst) are designed by the screen; the grid creates the other bands. On a template
// BSubBand names the sub-band template; on a created band it names the first sub-band.

#include "TqvCustomPanel.h"
#include "platform/memtable/MemTable.h"

#include <QPointer>

#include <functional>

class PictureList;
class TQvSpeedButton;
class TqvBand;
class TqvCheckBox;
class TqvDBLable;
class TqvImage;
class TqvLine;
class TqvPanelGrid;
class QLabel;

enum class TTreeState : quint8 {
    qvExtended, // sub-bands shown
    qvClose,    // sub-bands hidden
};

using TqvPanelGridAppenEvent = std::function<void(TqvBand *sender)>;
using TqvBandAppenEvent = std::function<void(TqvDBLable *sender, TqvBand *senderParent)>;
using TqvBandBtnAppenEvent = std::function<void(TQvSpeedButton *sender)>;
using TqvBandImgAppenEvent = std::function<void(TqvImage *sender)>;
// PerCheck is the state before the change: the negation of the band's new check state.
using TqvBandCheckEvent = std::function<void(TqvBand *sender, bool PerCheck)>;

class TqvBand : public TqvCustomPanel
{
    Q_OBJECT

public:
    explicit TqvBand(QWidget *parent = nullptr);
    ~TqvBand() override;

    // Data of this level.
    QPointer<MemTable> DataSource;
    // On a sub-band template: the detail key field(s), several written each followed by ";"
    // (k1;k2;); KeyFieldParent names the matching fields of the parent level in the same order.
    QString KeyField;
    QString KeyFieldParent;
    // Extra condition a detail row must meet besides the key match (none: every row).
    MemTable::Predicate UserFilter;

    // Heads of the item lists (labels by NextLB, buttons by NextButton, images by NextImage,
    // lines by NextLinest).
    QPointer<TqvDBLable> FristLB;
    QPointer<TQvSpeedButton> FristButton;
    QPointer<TqvImage> FristImage;
    QPointer<TqvLine> FristLine;

    bool IsFirst = false;
    QPointer<TqvBand> BSubBand;
    QPointer<TqvBand> BNextBand;
    QPointer<TqvBand> BParentBand;
    QPointer<TqvPanelGrid> BGridPanel;
    TTreeState TreeState = TTreeState::qvExtended;
    bool ShowTreeBtn = false;
    BgrColor TreeBtnColor() const { return m_treeBtnColor; }
    void SetTreeBtnColor(BgrColor color);
    bool showCheckBtn = false;
    int BandIndex = 0;
    int BandSubIndex = 0;
    int BandLevel = 0;
    int SubCount = 0;
    // Vertical gap in front of the band.
    int spacing = 0;
    bool AutoHeightWihtSub = false;
    bool NextLineOnSubIsEmpty = false;
    bool UpdateOnDataSetChanged = false;
    bool ShowSubBandOnFilter = false;
    BgrColor ClickPanelColor = 0;
    int ClickPanelHeight = 0;
    QPointer<PictureList> ImageList;
    bool ShowHint = false;

    // Free slots for the screen; UserData1 to UserData20 are not copied to clones,
    // CountUserData1 to CountUserData5 are.
    QString UserData1, UserData2, UserData3, UserData4, UserData5, UserData6, UserData7, UserData8, UserData9,
        UserData10, UserData11, UserData12, UserData13, UserData14, UserData15, UserData16, UserData17, UserData18,
        UserData19, UserData20;
    QString CountUserData1, CountUserData2, CountUserData3, CountUserData4, CountUserData5;

    TqvBandAppenEvent OnAppenLabel;
    TqvBandBtnAppenEvent OnAppenBtn;
    TqvBandImgAppenEvent OnAppenImg;
    TqvBandCheckEvent OnCheck;
    QvNotifyEvent OnEnter;
    QvNotifyEvent OnExit;

    // The creation chain: the template, then every created band depth first.
    TqvBand *IndexNextBand = nullptr;
    TqvBand *IndexPriorBand = nullptr;

    // The band check box (none until the band shows one).
    TqvCheckBox *FCtlCheckBtn() const { return m_checkBox; }
    // The tree button and the number label (none until shown once).
    TQvSpeedButton *treeButton() const { return m_treeButton; }
    QLabel *numberLabel() const { return m_numberLabel; }

    // Check state of the band, shown by its check box; setting it raises nothing.
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);

    // Top given by the build (restored by TreeExtendedALL).
    int FinitTOP() const { return m_initTop; }
    // Whether the band matched the last filter (or was kept visible by it).
    bool FHadFilter() const { return m_hadFilter; }
    int FFilterMove() const { return m_filterMove; }
    int FStoreHeight() const { return m_storeHeight; }
    // The row this band shows, in its DataSource.
    MemBookmark rowBookmark() const { return m_row; }
    // A field of that row of table as text: empty when null, unknown or the row is gone.
    QString RecordText(const MemTable &table, QStringView field) const;
    // The band a control of it belongs to (the control itself when it is a band), or nullptr.
    static TqvBand *Of(QObject *control);

    // Toggles the sub-bands (the tree button's click).
    void DoCtlLBclick();
    // Undoes the filter below this band (the filter strip's click).
    void DoFilterSinglecancel();
    // Refreshes the bound labels from the band's current row and the sums of the bands above;
    // always answers false.
    bool ItemUpdate();
    // Creates Band's items from _DesBand's (reading the current record of _DesBand's data), or
    // refreshes them when both are the same band.
    void ItemsDynamicAppen(TqvBand *Band, TqvBand *_DesBand, int &_LBNameNum, int &_ButtonNameNum, int &_ImageNameNum,
                           int &_LineNameNum);

    // Builders for templates written in code; each numbers its item with the counter (then
    // increased) and appends it to the band's list.
    TqvDBLable *ItemsAppen(int &counter);
    TQvSpeedButton *ItemsAppenButton(int &counter);
    TqvImage *ItemsAppenImage(int &counter);
    TqvLine *ItemsAppenLine(int &counter);

    void DoMouseEnter() override;
    void DoMouseLeave() override;

protected:
    QColor paintColor() const override;
    void Click() override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class TqvPanelGrid;
    friend class PanelGridBuilder;

    TQvSpeedButton *ensureTreeButton();
    TqvCheckBox *ensureCheckBox();
    QLabel *ensureNumberLabel();
    void setTreeGlyph();
    void appendItems(TqvBand *band, const MemRow *row, int &lb, int &btn, int &img, int &line);
    void refreshItems(const MemRow *row, int &lb, int &btn, int &img, int &line);
    void itemUpdate(const MemRow &row);
    void cancelFilterStrip();

    BgrColor m_treeBtnColor = QvColors::BtnFace;
    bool m_checked = false;
    int m_initTop = 0;
    bool m_hadFilter = true;
    int m_filterMove = 0;
    int m_storeHeight = 0;
    int m_move = 0;
    MemBookmark m_row;
    TQvSpeedButton *m_treeButton = nullptr;
    TqvCheckBox *m_checkBox = nullptr;
    QLabel *m_numberLabel = nullptr;
};
