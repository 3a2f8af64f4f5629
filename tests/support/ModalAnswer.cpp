/*
 * Sets a ModalDialogs handler for the object's lifetime that counts every form and gives it to the
 * next queued handler, or rejects it when none is left.
 */
#include "ModalAnswer.h"

#include <QDialog>

ModalAnswer::ModalAnswer()
{
    ModalDialogs::setHandler([this](QDialog &dialog) {
        ++m_shown;
        if (m_handlers.isEmpty()) {
            dialog.reject();
            return;
        }
        auto handler = m_handlers.takeFirst();
        handler(dialog);
    });
}

ModalAnswer::~ModalAnswer()
{
    ModalDialogs::setHandler({});
}
