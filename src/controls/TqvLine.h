#pragma once
// A line item of a band: a rectangle shape (pen outline over a white fill) that the grid fits to
// the band's height and border width, so that it shows as a vertical line.

#include "QvControl.h"

#include <QPointer>

class TqvLine : public QvControl
{
    Q_OBJECT

public:
    explicit TqvLine(QWidget *parent = nullptr);

    QPointer<TqvLine> NextLinest;
    ControlAlign Align = ControlAlign::None;

    BgrColor PenColor() const { return m_penColor; }
    void SetPenColor(BgrColor color);
    int PenWidth() const { return m_penWidth; }
    void SetPenWidth(int width);
    BgrColor BrushColor() const { return m_brushColor; }
    void SetBrushColor(BgrColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BgrColor m_penColor = QvColors::Black;
    int m_penWidth = 1;
    BgrColor m_brushColor = QvColors::White;
};
