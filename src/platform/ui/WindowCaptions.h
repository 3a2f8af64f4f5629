#pragma once
// A window shown without a caption of its own would carry the window system's fallback, the
// executable's name. While a WindowCaptions lives, every top-level window shown without a caption
// carries the program's caption (MessageBoxes::programCaption) instead; a window that names itself
// keeps its name.

#include <QObject>

class WindowCaptions : public QObject
{
    Q_OBJECT
public:
    // Watches the windows of the application shown from now on.
    explicit WindowCaptions(QObject *parent = nullptr);
    ~WindowCaptions() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
