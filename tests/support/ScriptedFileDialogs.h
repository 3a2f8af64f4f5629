#pragma once
// Records every file dialog the program opens and answers it from a queue, without a window.

#include "platform/ui/FileDialogService.h"

#include <QList>
#include <functional>
#include <variant>

class ScriptedFileDialogs : public FileDialogService
{
public:
    using Answer = std::function<QString(const FileDialogRequest &request)>;

    // Installs itself as the file-dialog service for its lifetime and puts back the one installed
    // before when destroyed.
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;
    ScriptedFileDialogs(const ScriptedFileDialogs &) = delete;
    ScriptedFileDialogs &operator=(const ScriptedFileDialogs &) = delete;

    QString choose(QWidget *owner, const FileDialogRequest &request) override;

    // Answers for the next dialogs, in order: the path the user chooses (empty: cancelled), or a
    // function of what was asked (a file in a test's folder under the proposed name).
    void queueAnswer(const QString &path) { m_answers.append(path); }
    void queueAnswer(Answer answer) { m_answers.append(std::move(answer)); }
    // Answers every dialog the queue has no answer for (a screen a test drives through many
    // dialogs, a sweep that cancels them all).
    void answerEvery(Answer answer) { m_every = std::move(answer); }
    void cancelEvery()
    {
        m_every = [](const FileDialogRequest &) { return QString(); };
    }

    // A dialog with no answer queued and none for every dialog fails the running test, naming what
    // it asked, and is cancelled: a test never waits on a dialog nobody answers.

    const QList<FileDialogRequest> &asked() const { return m_asked; }
    void clear() { m_asked.clear(); }

private:
    QList<FileDialogRequest> m_asked;
    QList<std::variant<QString, Answer>> m_answers;
    Answer m_every;
    FileDialogService *m_before = nullptr;
};
