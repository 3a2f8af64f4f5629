/*
 * Replaces the message-box service for tests: each request is appended to the shown list before it
 * is answered, and texts() reads that same list, so clear() empties both views.
 */
#include "ScriptedMessageBoxes.h"

ScriptedMessageBoxes::ScriptedMessageBoxes()
{
    MessageBoxes::setService(this);
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    MessageBoxes::setService(nullptr);
}

QMessageBox::StandardButton ScriptedMessageBoxes::show(const MessageBoxRequest &request)
{
    m_shown.append(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (request.defaultButton != QMessageBox::NoButton)
        return request.defaultButton;
    for (auto preferred : {QMessageBox::Ok, QMessageBox::Yes}) {
        if (request.buttons.testFlag(preferred))
            return preferred;
    }
    // Bits are tried from the lowest, so with Save|Cancel offered and no default, Save (0x800) is
    // returned rather than Cancel (0x400000).
    for (int bit = 0; bit < 32; ++bit) {
        const auto button = static_cast<QMessageBox::StandardButton>(1u << bit);
        if (request.buttons.testFlag(button))
            return button;
    }
    return QMessageBox::NoButton;
}

QStringList ScriptedMessageBoxes::texts() const
{
    QStringList result;
    for (const auto &request : m_shown)
        result << request.text;
    return result;
}
