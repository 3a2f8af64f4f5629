/*
 * Stands in for the program's file-dialog service in tests. Each request is recorded before it is
 * answered. The answer is taken from the next queued path or function, then from the catch-all
 * function, and otherwise the dialog is reported as a test failure and cancelled with an empty
 * path.
 */
#include "ScriptedFileDialogs.h"

#include <gtest/gtest.h>

namespace {
const char *kindName(FileDialogRequest::Kind kind)
{
    switch (kind) {
    case FileDialogRequest::Kind::Open:
        return "open";
    case FileDialogRequest::Kind::Save:
        return "save";
    case FileDialogRequest::Kind::Folder:
        return "folder";
    }
    return "?";
}
} // namespace

ScriptedFileDialogs::ScriptedFileDialogs()
    : m_before(FileDialogs::setService(this))
{
}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    FileDialogs::setService(m_before);
}

QString ScriptedFileDialogs::choose(QWidget *, const FileDialogRequest &request)
{
    m_asked.append(request);
    if (!m_answers.isEmpty()) {
        // A queued answer is used up before m_every is consulted, so it overrides answerEvery or
        // cancelEvery for exactly one dialog.
        const std::variant<QString, Answer> answer = m_answers.takeFirst();
        if (const QString *path = std::get_if<QString>(&answer))
            return *path;
        return std::get<Answer>(answer)(request);
    }
    if (m_every)
        return m_every(request);
    ADD_FAILURE() << "A " << kindName(request.kind) << " file dialog nobody answers: caption \""
                  << request.caption.toStdString() << "\", start \"" << request.startPath.toStdString()
                  << "\", filter \"" << request.filter.toStdString() << "\"; it was cancelled";
    return QString();
}
