#pragma once
// The owner-drawn tab strip of the chat window: rows of tabs in six outlines on any side, one
// active tab, scrolling, a tab list menu, a close button on the active tab, the window buttons of
// a window without system caption, an unread fill, hot tracking, dragging, keyboard and
// accelerators. The layout is computed as if the tabs were on top and turned to their side when
// painted and hit-tested.

#include "TabStripLayout.h"
#include "controls/QvColor.h"

#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <stdexcept>

class QMenu;
class QShortcut;
class QTimer;

class Erztabcontrolerror : public std::runtime_error
{
public:
    explicit Erztabcontrolerror(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

// One tab's record.
struct Trztabdata
{
    QString Fcaption;
    BgrColor Fcolor = QvColors::BtnFace;
    int Fdisabledindex = -1;
    bool Fenabled = true;
    QString Fhint;
    int Fimageindex = -1;
    QRect Frawrect; // top-orientation coordinates
    bool Fvisible = true;
    int Frow = 0;
    bool Fmsghint = false;
};

// Outline paths of recently drawn tabs, most recently used first.
class Trztabregioncache
{
public:
    explicit Trztabregioncache(int capacity = 1) { SetCapacity(capacity); }
    // -1 keeps every path; 0 or below -1 is refused.
    void SetCapacity(int capacity);
    int Capacity() const { return m_capacity; }
    const QPainterPath *Find(const QRect &rect) const;
    void Add(const QRect &rect, const QPainterPath &path);
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }

private:
    struct Item
    {
        QRect rect;
        QPainterPath path;
    };
    QList<Item> m_items;
    int m_capacity = 1;
};

class Trzcustomtabcontrol : public QWidget
{
    Q_OBJECT
public:
    enum TTabStyle { Tssingleslant, Tsdoubleslant, Tscutcorner, Tsroundcorners, Tsbackslant, Tssquarecorners };
    enum TTabOrientation { Totop, Toleft, Tobottom, Toright };
    enum TTabSequence { Tsstandard, Tsreverse };
    enum TGradientAlign { gpLeftToRight, gpRightToLeft, gpTopToBottom, gpBottomToTop };
    enum THotTrackStyle { Htstab, Htstext, Htstabbar };
    enum TTextOrientation { Orhorizontal, Orvertical };
    enum TImagePosition { Ipleft, Iptop, Ipright, Ipbottom, Ipback, Ipstretch };
    enum THotTrackColorSource { Htcstabcolor, Htcsproperty };
    enum THotTrackColorType { Htctactual, Htctcomplement };
    // "No colour": the small buttons then derive theirs.
    static constexpr BgrColor Clnone = 0x1FFFFFFF;
    enum THorzAlignment { Haleft, Hacenter, Haright };
    enum TVertAlignment { Vatop, Vacenter, Vabottom };
    // The painted parts a point can fall on (tests and the mouse handling use it).
    enum class Part { None, Tab, ActiveTabClose, WindowClose, MaxWin, MinWin, Menu, ScrollBack, ScrollForward };

    explicit Trzcustomtabcontrol(QWidget *parent = nullptr);
    ~Trzcustomtabcontrol() override;

    // Tabs.
    int Tabcount() const { return int(m_tabs.size()); }
    int Addtab(const QString &caption);
    void Inserttab(int index, const QString &caption);
    void Deletetab(int index);
    void Movetabdata(int from, int to);
    // The tab's record, its layout fields brought up to date.
    const Trztabdata &Tab(int index)
    {
        ensureCalc();
        return m_tabs.at(index);
    }
    void Settabcaption(int index, const QString &caption);
    void Settabcolor(int index, BgrColor color);
    void Settabenabled(int index, bool enabled);
    void Settabvisible(int index, bool visible);
    void Settabhint(int index, const QString &hint);
    // Only stores the mark; the page's mark property repaints.
    void Settabmsghint(int index, bool on);

    int Tabindex() const { return m_tabIndex; }
    void SetTabindex(int index);

    int Tabatpos(int X, int Y);
    bool Tabindexinview(int index);
    int Getextentofalltabs();
    void Closeactivetab();
    QRect Tabrect(int index);  // the tab's rectangle on the control
    QRect Partrect(Part part); // a button's rectangle on the control, empty when not shown
    Part Partatpos(const QPoint &pos, int *tab = nullptr);
    int Rowcount();
    int Firstinview() const { return m_firstInView; }
    bool Scrollerneeded();
    bool Scrollback();
    bool Scrollforward();
    // The tab list menu as it would drop down now (the caller owns it).
    QMenu *Buildtabmenu();
    void Displaymenu();
    QPainterPath Tabpath(int index); // outline on the control
    QRect Pagearea();                // the rectangle for the pages
    // The card of a row on the control: row 0 the pages' area with its frame, a further row the piece
    // from under its tabs to the pages (the nearer rows cover most of it). Empty for no such row.
    QRect Cardrect(int row);

    // Properties.
    TTabStyle Tabstyle() const { return m_tabStyle; }
    void SetTabstyle(TTabStyle v) { setLayoutProp(m_tabStyle, v); }
    TTabOrientation Taborientation() const { return m_orientation; }
    void SetTaborientation(TTabOrientation v) { setLayoutProp(m_orientation, v); }
    TTabSequence Tabsequence() const { return m_sequence; }
    void SetTabsequence(TTabSequence v) { setLayoutProp(m_sequence, v); }
    int Tabheight() const { return m_tabHeight; }
    void SetTabheight(int v);
    int Tabwidth() const { return m_tabWidth; }
    void SetTabwidth(int v);
    int Taboverlap() const { return m_tabOverlap; }
    void SetTaboverlap(int v) { setLayoutProp(m_tabOverlap, v); }
    int Cutcornersize() const { return m_cutCornerSize; }
    void SetCutcornersize(int v)
    {
        if (v >= 0)
            setLayoutProp(m_cutCornerSize, v);
    }
    bool Multiline() const { return m_multiline; }
    void SetMultiline(bool v) { setLayoutProp(m_multiline, v); }
    int Rowindent() const { return m_rowIndent; }
    void SetRowindent(int v) { setLayoutProp(m_rowIndent, v); }
    int Rowoverlap() const { return m_rowOverlap; }
    void SetRowoverlap(int v) { setLayoutProp(m_rowOverlap, v); }
    bool Aligntabs() const { return m_alignTabs; }
    void SetAligntabs(bool v) { setLayoutProp(m_alignTabs, v); }
    int Margin() const { return m_margin; }
    void SetMargin(int v) { setLayoutProp(m_margin, v); }
    bool Boldcurrenttab() const { return m_boldCurrentTab; }
    void SetBoldcurrenttab(bool v) { setLayoutProp(m_boldCurrentTab, v); }
    TTextOrientation Textorientation() const { return m_textOrientation; }
    void SetTextorientation(TTextOrientation v) { setLayoutProp(m_textOrientation, v); }
    // The tab images; a tab shows the one its image index names.
    const QList<QPixmap> &Images() const { return m_images; }
    void SetImages(const QList<QPixmap> &images);
    void Settabimageindex(int index, int imageIndex);
    void Settabdisabledindex(int index, int imageIndex);
    TImagePosition Imageposition() const { return m_imagePosition; }
    void SetImageposition(TImagePosition v) { setLayoutProp(m_imagePosition, v); }
    int Imagemargin() const { return m_imageMargin; }
    void SetImagemargin(int v) { setLayoutProp(m_imageMargin, std::max(0, v)); }
    THorzAlignment Imagealignment() const { return m_imageAlignment; }
    void SetImagealignment(THorzAlignment v) { setPaintProp(m_imageAlignment, v); }
    TVertAlignment Imagealignmentvertical() const { return m_imageAlignmentVertical; }
    void SetImagealignmentvertical(TVertAlignment v) { setPaintProp(m_imageAlignmentVertical, v); }
    THorzAlignment Textalignment() const { return m_textAlignment; }
    void SetTextalignment(THorzAlignment v) { setPaintProp(m_textAlignment, v); }
    TVertAlignment Textalignmentvertical() const { return m_textAlignmentVertical; }
    void SetTextalignmentvertical(TVertAlignment v) { setPaintProp(m_textAlignmentVertical, v); }
    // Where a tab's image and caption are painted, on screen (tests use it).
    TabStripLayout::Placement Tabcontentplacement(int index);
    bool Softcorners() const { return m_softCorners; }
    // The outlines change: the cached ones go with the relayout.
    void SetSoftcorners(bool v) { setLayoutProp(m_softCorners, v); }
    // The parent's image shows behind the tabs instead of the background colour.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool v) { setPaintProp(m_transparent, v); }

    BgrColor Color() const { return m_color; }
    virtual void SetColor(BgrColor v) { setPaintProp(m_color, v); }
    BgrColor Backgroundcolor() const { return m_backgroundColor; }
    void SetBackgroundcolor(BgrColor v);
    bool Parentbackgroundcolor() const { return m_parentBackgroundColor; }
    void SetParentbackgroundcolor(bool v) { setPaintProp(m_parentBackgroundColor, v); }
    // The second gradient colour and its direction repaint too (a stored colour that shows only at the
    // next unrelated repaint would look like a fault).
    BgrColor Endcolor() const { return m_endColor; }
    void SetEndcolor(BgrColor v) { setPaintProp(m_endColor, v); }
    TGradientAlign Gradientalign() const { return m_gradientAlign; }
    void SetGradientalign(TGradientAlign v) { setPaintProp(m_gradientAlign, v); }
    virtual void SetUsecoloredtabs(bool v) { setPaintProp(m_useColoredTabs, v); }
    bool Usecoloredtabs() const { return m_useColoredTabs; }
    bool Usegradients() const { return m_useGradients; }
    void SetUsegradients(bool v) { setPaintProp(m_useGradients, v); }
    bool Showshadow() const { return m_showShadow; }
    void SetShowshadow(bool v);
    bool Showfullframe() const { return m_showFullFrame; }
    void SetShowfullframe(bool v) { setPaintProp(m_showFullFrame, v); }
    bool Showcardframe() const { return m_showCardFrame; }
    void SetShowcardframe(bool v) { setPaintProp(m_showCardFrame, v); }
    bool Showfocusrect() const { return m_showFocusRect; }
    void SetShowfocusrect(bool v) { setPaintProp(m_showFocusRect, v); }
    BgrColor Flatcolor() const { return m_flatColor; }
    void SetFlatcolor(BgrColor v) { setPaintProp(m_flatColor, v); }
    BgrColor Buttoncolor() const { return m_buttonColor; }
    void SetButtoncolor(BgrColor v) { setPaintProp(m_buttonColor, v); }
    BgrColor Tabcolorunselected() const { return m_tabUnselected; }
    void SetTabcolorunselected(BgrColor v) { setPaintProp(m_tabUnselected, v); }
    BgrColor Tabcolorshadow() const { return m_tabShadow; }
    void SetTabcolorshadow(BgrColor v) { setPaintProp(m_tabShadow, v); }
    BgrColor Highlightbar() const { return m_highlightBar; }
    void SetHighlightbar(BgrColor v) { setPaintProp(m_highlightBar, v); }
    BgrColor Textcolorselected() const { return m_textSelected; }
    void SetTextcolorselected(BgrColor v) { setPaintProp(m_textSelected, v); }
    BgrColor Textcolorunselected() const { return m_textUnselected; }
    void SetTextcolorunselected(BgrColor v) { setPaintProp(m_textUnselected, v); }
    BgrColor Textcolordisabled() const { return m_textDisabled; }
    void SetTextcolordisabled(BgrColor v) { setPaintProp(m_textDisabled, v); }
    bool Hottrack() const { return m_hotTrack; }
    void SetHottrack(bool v) { setPaintProp(m_hotTrack, v); }
    BgrColor Hottrackcolor() const { return m_hotTrackColor; }
    void SetHottrackcolor(BgrColor v) { setPaintProp(m_hotTrackColor, v); }
    THotTrackStyle Hottrackstyle() const { return m_hotTrackStyle; }
    void SetHottrackstyle(THotTrackStyle v) { setPaintProp(m_hotTrackStyle, v); }
    THotTrackColorSource Hottrackcolorsource() const { return m_hotTrackColorSource; }
    void SetHottrackcolorsource(THotTrackColorSource v) { setPaintProp(m_hotTrackColorSource, v); }
    THotTrackColorType Hottrackcolortype() const { return m_hotTrackColorType; }
    void SetHottrackcolortype(THotTrackColorType v) { setPaintProp(m_hotTrackColorType, v); }
    BgrColor Buttoncolordisabled() const { return m_buttonColorDisabled; }
    void SetButtoncolordisabled(BgrColor v) { setPaintProp(m_buttonColorDisabled, v); }
    BgrColor Buttonsymbolcolor() const { return m_buttonSymbolColor; }
    void SetButtonsymbolcolor(BgrColor v) { setPaintProp(m_buttonSymbolColor, v); }
    BgrColor Buttonsymbolcolordisabled() const { return m_buttonSymbolColorDisabled; }
    void SetButtonsymbolcolordisabled(BgrColor v) { setPaintProp(m_buttonSymbolColorDisabled, v); }
    // Lightens (above 0) or darkens (below 0) the frame colour.
    int Flatcoloradjustment() const { return m_flatColorAdjustment; }
    void SetFlatcoloradjustment(int v) { setPaintProp(m_flatColorAdjustment, v); }
    int Hottrackindex() const { return m_hotTrackIndex; }
    BgrColor Dragindicatorcolor() const { return m_dragIndicatorColor; }
    void SetDragindicatorcolor(BgrColor v) { setPaintProp(m_dragIndicatorColor, v); }

    bool Showclosebutton() const { return m_showCloseButton; }
    void SetShowclosebutton(bool v) { setLayoutProp(m_showCloseButton, v); }
    bool Showmaxwinbutton() const { return m_showMaxWinButton; }
    void SetShowmaxwinbutton(bool v) { setLayoutProp(m_showMaxWinButton, v); }
    bool Showminwinbutton() const { return m_showMinWinButton; }
    void SetShowminwinbutton(bool v) { setLayoutProp(m_showMinWinButton, v); }
    bool Showclosebuttononactivetab() const { return m_showActiveClose; }
    void SetShowclosebuttononactivetab(bool v) { setLayoutProp(m_showActiveClose, v); }
    bool Showmenubutton() const { return m_showMenuButton; }
    void SetShowmenubutton(bool v) { setLayoutProp(m_showMenuButton, v); }
    bool Sorttabmenu() const { return m_sortTabMenu; }
    void SetSorttabmenu(bool v) { m_sortTabMenu = v; }
    bool Tabhints() const { return m_tabHints; }
    void SetTabhints(bool v) { m_tabHints = v; }
    bool Allowtabdragging() const { return m_allowTabDragging; }
    void SetAllowtabdragging(bool v) { m_allowTabDragging = v; }
    bool Lockmove() const { return m_lockMove; }
    void SetLockmove(bool v) { m_lockMove = v; }
    int Regioncachesize() const { return m_regionCache.Capacity(); }
    void SetRegioncachesize(int v) { m_regionCache.SetCapacity(v); }
    // The maximize button's glyph: 1 maximize, 3 restore.
    int Maxwinglyph() const { return m_maxWinGlyph; }

    // Events.
    std::function<void(int Newindex, bool &Allowchange)> Onchanging;
    std::function<void()> Onchange;
    std::function<void()> Onpagechange;
    std::function<void()> Ontabclick;
    std::function<void(bool &Allowclose)> Onclose;
    std::function<void(int Tabindex, bool &Allowdrag)> Ontabdragging;
    std::function<void(int Oldindex, int Newindex)> Ontaborderchange;
    std::function<void()> Onscrolledtabs;
    // After each layout, once the pages have taken the page area.
    std::function<void()> Onaligncontrols;
    enum TTabState { Tshottrack, Tsselected, Tsunselected, Tsdisabled };
    std::function<void(int Atabindex, TTabState Astyle, QColor &Acolor, bool &Handled)> Ongettextcolor;
    std::function<void(QPainter &Acanvas, const QRect &Arect, bool &Handled)> Onpaintbackground;
    // The page area next to a row (this strip paints row 0's) and one tab's face.
    std::function<void(QPainter &Acanvas, int Arow, const QRect &Arect, bool &Handled)> Onpaintcardbackground;
    std::function<void(QPainter &Acanvas, int Atabindex, const QRect &Arect, bool &Handled)> Onpainttabbackground;
    std::function<void(QWidget *Sender)> Onfrmclose;
    std::function<void(QWidget *Sender)> Onmaxwin;
    std::function<void(QWidget *Sender)> Onminwin;

    // The background colour channel blend of the gradient: round(a × (1 − t) + b × t).
    static QColor Blend(BgrColor a, BgrColor b, double t);
    // Caption with "&" markers: the shown text and the index of the underlined character (-1 none).
    static QString Stripaccelerator(const QString &caption, int *underlined = nullptr);
    static QChar Acceleratorchar(const QString &caption);
    // Whether the face a font resolves to is a TrueType font: an outline font of the TrueType family
    // (TrueType or OpenType outlines). Bitmap and Type 1 faces are not; turned captions avoid them.
    static bool Istruetypefont(const QFont &font);
    // The font a tab's caption is measured and painted in: turned captions in a face that is not
    // TrueType switch to "Verdana".
    QFont Captionfont(bool bold) const;

signals:
    void tabsChanged();

protected:
    // Operations the page control takes over.
    virtual bool Askchanging(int newIndex);
    virtual void Change();
    virtual void Doclosetab() {}
    virtual void Domovetab(int /*from*/, int /*to*/) {}
    virtual bool Isbusy() const { return false; }
    virtual void Pageareachanged() {}
    // Paints the page area next to a row (row 0: the pages' own area, a further row: the piece of its
    // card that shows behind the nearer rows). Here in the active tab's colour.
    virtual void Paintpagearea(QPainter &painter, int row, const QRect &area);
    // The colour the page area of the active tab takes here.
    QColor Pageareacolor() const;

    void Requestrelayout();
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    template <typename T>
    void setLayoutProp(T &field, T value)
    {
        if (field == value)
            return;
        field = value;
        Requestrelayout();
    }
    template <typename T>
    void setPaintProp(T &field, T value)
    {
        if (field == value)
            return;
        field = value;
        update();
    }

    void calc();
    // Scrolling keeps the first tab in view where the user put it until the next selection.
    void calcKeepingFirst(int first);
    void ensureCalc()
    {
        if (m_calcNeeded)
            calc();
    }
    QSize contentSize(int index) const;
    // The picture a tab shows: its disabled image while disabled when it has one. Null when none.
    QPixmap tabImage(int index) const;
    // The caption's lines as shown, and their box as they read (before any turn).
    QStringList captionLines(int index, QSize *reading) const;
    QRect captionArea(int index);
    QColor hotColor() const;
    QColor frameColor() const;
    void paintTabFace(QPainter &painter, int index, const QPainterPath &path, bool hot);
    bool sideTabs() const { return m_orientation == Toleft || m_orientation == Toright; }
    TabStripLayout::Settings layoutSettings() const;
    int buttonSide() const;
    int rowThickness() const { return m_fixedDimension; }
    int stripThickness() const;
    QSize logicalSize() const;
    QTransform toWidget() const;
    QPainterPath rawPath(int index) const;
    QRect logicalButtonRect(Part part) const;
    bool selectable(int index) const;
    int nextSelectable(int from, bool forward) const;
    void selectByKey(int index);
    void fireButton(Part part);
    void rebuildShortcuts();
    void drawTab(QPainter &painter, int index);
    void drawButton(QPainter &painter, Part part);
    void paintBackground(QPainter &painter);
    // A rectangle given in the top orientation, on the control.
    QRect onWidget(const QRect &logical) const { return toWidget().mapRect(QRectF(logical)).toAlignedRect(); }
    QRect logicalCard(int row) const;
    bool shadowShown() const { return m_showShadow && m_orientation == Totop && m_sequence == Tsstandard; }
    void paintCard(QPainter &painter, int row, int activeInView);
    // Invalidates the row of a tab (nothing for none).
    void updateTabRow(int index);

    QList<Trztabdata> m_tabs;
    Trztabregioncache m_regionCache{1};
    int m_tabIndex = -1;
    int m_firstInView = 0;
    bool m_pinFirst = false;
    bool m_asked = false;
    bool m_calcNeeded = true;
    int m_fixedDimension = 0;
    int m_rowExtent = 1;
    QSize m_tabSize;
    bool m_scrollerNeeded = false;
    int m_hotTrackIndex = -1;
    QList<QShortcut *> m_shortcuts;
    QTimer *m_scrollTimer = nullptr;
    QTimer *m_hotTimer = nullptr;

    // Mouse state.
    Part m_pressedPart = Part::None;
    int m_pressedTab = -1;
    bool m_dragging = false;
    int m_dropTarget = -1;
    QPoint m_pressPos;
    bool m_canMove = false;
    QPoint m_donwPoint; // pointer's global position at the press
    QPoint m_windowAtPress;

    TTabStyle m_tabStyle = Tssingleslant;
    TTabOrientation m_orientation = Totop;
    TTabSequence m_sequence = Tsstandard;
    int m_tabHeight = 0;
    int m_tabWidth = 0;
    int m_tabOverlap = -1;
    int m_cutCornerSize = 6;
    bool m_multiline = false;
    int m_rowIndent = 5;
    int m_rowOverlap = 5;
    bool m_alignTabs = false;
    int m_margin = 0;
    bool m_boldCurrentTab = false;
    bool m_softCorners = false;
    bool m_transparent = false;
    bool m_paintingParent = false;
    TTextOrientation m_textOrientation = Orhorizontal;
    QList<QPixmap> m_images;
    TImagePosition m_imagePosition = Ipleft;
    int m_imageMargin = 2;
    THorzAlignment m_imageAlignment = Hacenter;
    TVertAlignment m_imageAlignmentVertical = Vacenter;
    THorzAlignment m_textAlignment = Hacenter;
    TVertAlignment m_textAlignmentVertical = Vacenter;
    BgrColor m_color = QvColors::BtnFace;
    BgrColor m_backgroundColor = QvColors::BtnFace;
    bool m_parentBackgroundColor = true;
    BgrColor m_endColor = 0;
    TGradientAlign m_gradientAlign = gpLeftToRight;
    bool m_useColoredTabs = false;
    bool m_useGradients = true;
    bool m_showShadow = true;
    bool m_showFullFrame = true;
    bool m_showCardFrame = true;
    bool m_showFocusRect = true;
    BgrColor m_flatColor = 0xFF000010; // button shadow
    BgrColor m_buttonColor = QvColors::BtnFace;
    BgrColor m_tabUnselected = QvColors::Window;
    BgrColor m_tabShadow = QvColors::BtnFace;
    BgrColor m_highlightBar = 0xFF00000D; // highlight
    BgrColor m_textSelected = 0xFF000012; // button text
    BgrColor m_textUnselected = 0xFF000012;
    BgrColor m_textDisabled = QvColors::Gray;
    bool m_hotTrack = true;
    BgrColor m_hotTrackColor = 1350640;
    THotTrackStyle m_hotTrackStyle = Htstab;
    THotTrackColorSource m_hotTrackColorSource = Htcstabcolor;
    THotTrackColorType m_hotTrackColorType = Htctactual;
    BgrColor m_buttonColorDisabled = Clnone;
    BgrColor m_buttonSymbolColor = Clnone;
    BgrColor m_buttonSymbolColorDisabled = Clnone;
    int m_flatColorAdjustment = 0;
    bool m_movePending = false; // pressed on a tab: the first drag decides between tab and window
    BgrColor m_dragIndicatorColor = 5263440;
    bool m_showCloseButton = false;
    bool m_showMaxWinButton = false;
    bool m_showMinWinButton = false;
    bool m_showActiveClose = false;
    bool m_showMenuButton = false;
    bool m_sortTabMenu = true;
    bool m_tabHints = false;
    bool m_allowTabDragging = false;
    bool m_lockMove = false;
    int m_maxWinGlyph = 1;
    // The TrueType test of the control's font, kept for the font it was made for.
    mutable QString m_trueTypeKey;
    mutable bool m_trueType = true;
};
