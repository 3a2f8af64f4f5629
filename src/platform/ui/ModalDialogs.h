#pragma once
// Modal forms are shown through here, so that tests can answer them without a real user.

#include <QDialog>
#include <functional>

namespace ModalDialogs {
// Shows the dialog modally and returns its result.
int exec(QDialog &dialog);

// While set, the handler is called for every dialog shown through exec(), once it is visible and
// modal; the handler answers it (clicks a button, accepts, ...). Tests only.
using Handler = std::function<void(QDialog &dialog)>;
void setHandler(Handler handler);
} // namespace ModalDialogs
