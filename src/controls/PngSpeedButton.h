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

    bool isDown() const { return m_down; }
    // The glyph as it is drawn in the current enabled state.
    QImage paintedGlyph() const;

protected:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) override;
    void MouseEnter() override;
    void MouseLeave() override;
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
};
Q_DECLARE_OPERATORS_FOR_FLAGS(PngSpeedButton::PngOptions)
