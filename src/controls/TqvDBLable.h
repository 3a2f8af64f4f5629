#pragma once
// A label bound by name to a field of its band's record, with optional sums over the band's
// sub-records, border lines, and forwarding of clicks and hover to its band. Also used on its own.
//
// The field properties only store values: the grid composes the caption as FieldCaption +
// FieldValue.

#include "QvControl.h"

#include <QPointer>

// How a label sums over the sub-records of its band.
enum class TsumType : quint8 {
    qvSum,       // add the values of the field sumSubField, two decimals
    qvCount,     // number of sub-records
    qvSubsCount, // add each sub-band's own sub-record count
    qvSubsSum,   // add the value of the sub-band label with the same sumSubField
};

enum class TqvCtlAlign : quint8 { qvAlNone, qvAlTop, qvAlLeft };

class TqvDBLable : public QvControl, public QvUserSlots
{
    Q_OBJECT

public:
    explicit TqvDBLable(QWidget *parent = nullptr);

    QString qvFieldName;
    QString FieldCaption;
    // Current value as text (also the running sum).
    QString FieldValue;
    QPointer<TqvDBLable> NextLB;
    int RecNo = 0;
    // The label passes the mouse hover on to its band (ParentHot is the same flag).
    bool MouseHot = false;
    bool ParentHot() const { return MouseHot; }
    void SetParentHot(bool on) { MouseHot = on; }
    BgrColor MouseHotColor = QvColors::Black;
    bool DoParentClick = false;
    bool DoParentDBLClick = false;
    bool sumUsed = false;
    TsumType sumType = TsumType::qvSum;
    QString sumSubField;
    TqvCtlAlign CtlAlign = TqvCtlAlign::qvAlNone;
    TBorderLine BorderLine;
    // Border line width; painting turns 0 into 1 (and stores the 1).
    int BorderLineWidthst = 0;
    BgrColor BorderColor = 0;
    bool ShowHint = false;

    // The caption is set through SetCaption (inherited): with AutoSize the label fits its text.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);
    // Without Transparent the background is filled: in the parent's colour with ParentColor, else
    // in Color.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool on);
    // Vertical placement of the text (top, centre, bottom).
    Qt::Alignment Layout() const { return m_layout; }
    void SetLayout(Qt::Alignment layout);

    // Resizes the label to its text when AutoSize is on.
    void adjustBounds();

    // Takes a template label's place, size and look: bounds, field name, auto size, word wrap,
    // hint flag, colours, sum settings and text placement (not the caption).
    void copyLookFrom(const TqvDBLable &other);

protected:
    void captionChanged() override { adjustBounds(); }
    void Click() override;
    void DblClick() override;
    // The label raises no OnMouseEnter or OnMouseLeave: with MouseHot the band takes the hover.
    void MouseEnter() override;
    void MouseLeave() override;

    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_autoSize = true;
    bool m_wordWrap = false;
    bool m_transparent = false;
    bool m_parentColor = true;
    Qt::Alignment m_layout = Qt::AlignTop;
};
