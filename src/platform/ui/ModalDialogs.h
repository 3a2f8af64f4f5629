#pragma once
// Modal forms are shown through here, so that tests can answer them without a real user.

#include "ProgressWindow.h"

#include <QDialog>
#include <QObject>
#include <functional>

namespace ModalDialogs {
// Shows the dialog modally and returns its result.
int exec(QDialog &dialog);

// While set, the handler is called for every dialog shown through exec(), once it is visible and
// modal; the handler answers it (clicks a button, accepts, ...). Tests only.
using Handler = std::function<void(QDialog &dialog)>;
void setHandler(Handler handler);
} // namespace ModalDialogs

// Whether a modal window (a dialog shown through ModalDialogs::exec, a message box) is up. Windows
// that stay on top of every other (the toasts) step aside while one is: the modal window blocks
// them, so they could neither be used nor closed while covering its buttons.
class ModalWindows : public QObject
{
    Q_OBJECT
public:
    static ModalWindows &instance();
    static bool anyUp() { return instance().m_depth > 0; }

    // Counts one modal window up for as long as it lives, with the progress windows hidden: they
    // stay on top of every window, and the modal window would open beneath them, its buttons
    // covered for as long as the read that showed them waits behind it.
    class Up
    {
    public:
        Up();
        ~Up();
        Up(const Up &) = delete;
        Up &operator=(const Up &) = delete;

    private:
        ProgressWindowsHidden m_hidden;
    };

signals:
    void firstUp(); // the first modal window came up
    void allGone(); // the last modal window went

private:
    ModalWindows() = default;
    int m_depth = 0;
};
