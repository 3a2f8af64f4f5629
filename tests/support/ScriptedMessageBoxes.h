#pragma once
// Records every message box the program shows and answers it from a queue, without a window.

#include "platform/ui/MessageBoxService.h"

#include <QList>

class ScriptedMessageBoxes : public MessageBoxService
{
public:
    // Installs itself as the message-box service for its lifetime.
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes() override;

    QMessageBox::StandardButton show(const MessageBoxRequest &request) override;

    // Answers for the next boxes, in order; when the queue is empty a box is answered with its
    // default button, else Ok or Yes when offered, else its first button.
    void queueAnswer(QMessageBox::StandardButton answer) { m_answers.append(answer); }

    const QList<MessageBoxRequest> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    QList<MessageBoxRequest> m_shown;
    QList<QMessageBox::StandardButton> m_answers;
};
