#pragma once
// A flat-capable speed button that draws a PNG picture (glyph) beside its caption. Disabled, the
// glyph is drawn after its options: blended, in grey, both, or (no option) in its own colours.

#include "QvControl.h"

#include <QImage>

class PngSpeedButton : public QvControl
{
    Q_OBJECT

public:
    enum PngOption : quint8 {
        BlendOnDisabled = 0x1,     // half transparent while disabled
        GrayscaleOnDisabled = 0x2, // grey while disabled
    };
    Q_DECLARE_FLAGS(PngOptions, PngOption)

    explicit PngSpeedButton(QWidget *parent = nullptr);

    QImage PngImage() const { return m_png; }
    void SetPngImage(const QImage &image);
    PngOptions pngOptions() const { return m_options; }
    void SetPngOptions(PngOptions options);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    // Gap between glyph and caption.
    int Spacing = 4;
    ControlAlign Align = ControlAlign::None;

    // Grouped speed buttons stay down once clicked: a click on a button of group n (not 0) puts
    // it down and raises the other buttons of that group under the same parent; with AllowAllUp a
    // click on the button that is down raises it.
    int GroupIndex = 0;
    bool AllowAllUp = false;
    bool Down() const { return m_stuck; }
    void SetDown(bool down);

    // Pressed by the mouse right now, or held down in its group.
    bool isDown() const { return m_down || m_stuck; }
    // The glyph as it is drawn in the current enabled state.
    QImage paintedGlyph() const;

protected:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Click() override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Hook for subclasses that add to the face (drawn last).
    virtual void paintOverlay(QPainter &) {}

    bool m_hover = false;

private:
    QImage m_png;
    PngOptions m_options = BlendOnDisabled;
    bool m_flat = false;
    bool m_down = false;
    bool m_stuck = false;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(PngSpeedButton::PngOptions)
