#pragma once
// Every file dialog of the program goes through here, so that tests can answer them and see what
// was asked.

#include <QString>

class QWidget;

struct FileDialogRequest
{
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    QString caption;   // empty: the toolkit's own caption
    QString startPath; // the folder it opens in, or the file name (or path) it proposes
    QString filter;    // as the toolkit takes it: "图片 (*.jpg *.png)"; empty: every file
    // Save only: who asks before a file is replaced. The caller does where it asks on the name it
    // actually writes (an extension it adds may name another file).
    enum class Overwrite { DialogAsks, CallerAsks };
    Overwrite overwrite = Overwrite::DialogAsks;
};

class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    // The chosen path; empty when the user cancelled.
    virtual QString choose(QWidget *owner, const FileDialogRequest &request) = 0;
};

// Shows the toolkit's file dialog, modal to the owner.
class WidgetFileDialogService : public FileDialogService
{
public:
    QString choose(QWidget *owner, const FileDialogRequest &request) override;
};

namespace FileDialogs {
FileDialogService &service();
// Installs a service (nullptr restores the real one) and returns the one installed before
// (nullptr: the real one), for a scope that puts it back. The caller keeps ownership.
FileDialogService *setService(FileDialogService *service);

// One existing file to read.
QString openFile(QWidget *owner, const QString &caption, const QString &startPath, const QString &filter);
// A file to write.
QString saveFile(QWidget *owner, const QString &caption, const QString &startPath, const QString &filter,
                 FileDialogRequest::Overwrite overwrite = FileDialogRequest::Overwrite::DialogAsks);
// An existing folder.
QString folder(QWidget *owner, const QString &caption, const QString &startPath);
} // namespace FileDialogs
