#pragma once
// A temporary program folder for one test; the program's folder globals and the per-user settings
// file point into it.

#include <QTemporaryDir>

class TempProgramFolder
{
public:
    // Creates the folder; with initFolders the six program folders are made and the globals set.
    explicit TempProgramFolder(bool initFolders = true);
    ~TempProgramFolder();

    QString path() const { return m_dir.path(); }
    // Path of a file or folder below the program folder.
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};
