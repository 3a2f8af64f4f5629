#pragma once
// Answers the modal forms the code under test opens through ModalDialogs, one handler per form.

#include "platform/ui/ModalDialogs.h"

#include <QList>

class ModalAnswer
{
public:
    // Installs itself for its lifetime. Forms are answered by the queued handlers in order; a form
    // with no handler left is rejected, so that a test never hangs on an unexpected dialog.
    ModalAnswer();
    ~ModalAnswer();

    void queue(ModalDialogs::Handler handler) { m_handlers.append(std::move(handler)); }
    int shownCount() const { return m_shown; }

private:
    QList<ModalDialogs::Handler> m_handlers;
    int m_shown = 0;
};
