/*
 * Routes every file dialog through one replaceable service: the free functions in FileDialogs
 * build a FileDialogRequest and hand it to whichever service is installed, or to the
 * toolkit-backed one when none is. ScreenGate is consulted before any service, so a handler acting
 * for a closed screen gets an empty path without a dialog or a test service ever seeing the
 * request.
 */
#include "FileDialogService.h"

#include "ScreenGate.h"

#include <QFileDialog>

QString WidgetFileDialogService::choose(QWidget *owner, const FileDialogRequest &request)
{
    switch (request.kind) {
    case FileDialogRequest::Kind::Open:
        return QFileDialog::getOpenFileName(owner, request.caption, request.startPath, request.filter);
    case FileDialogRequest::Kind::Save:
        // CallerAsks turns off the dialog's own replace prompt, leaving the check to the caller on
        // the name it finally writes.
        return QFileDialog::getSaveFileName(owner, request.caption, request.startPath, request.filter, nullptr,
                                            request.overwrite == FileDialogRequest::Overwrite::CallerAsks
                                                ? QFileDialog::DontConfirmOverwrite
                                                : QFileDialog::Options());
    case FileDialogRequest::Kind::Folder:
        // A folder request has no filter, so request.filter is ignored here.
        return QFileDialog::getExistingDirectory(owner, request.caption, request.startPath);
    }
    // Reached only for a kind value outside the enum; it reads as a cancel.
    return QString();
}

namespace {
// Not owned here: setService only stores the pointer, and nullptr means the toolkit-backed service
// is used.
FileDialogService *installed = nullptr;
WidgetFileDialogService &widgetService()
{
    // Built on first use and kept for the rest of the run, so service() can always return a
    // reference.
    static WidgetFileDialogService service;
    return service;
}

QString ask(QWidget *owner, FileDialogRequest::Kind kind, const QString &caption, const QString &startPath,
            const QString &filter, FileDialogRequest::Overwrite overwrite = FileDialogRequest::Overwrite::DialogAsks)
{
    FileDialogRequest request;
    request.kind = kind;
    request.caption = caption;
    request.startPath = startPath;
    request.filter = filter;
    request.overwrite = overwrite;
    // The user closed the screen whose handler asks: nothing is chosen.
    if (ScreenGate::actingForClosedScreen())
        return QString();
    // Looked up on every call, so a service installed after start-up answers the very next dialog.
    return FileDialogs::service().choose(owner, request);
}
} // namespace

namespace FileDialogs {

FileDialogService &service()
{
    return installed ? *installed : static_cast<FileDialogService &>(widgetService());
}

FileDialogService *setService(FileDialogService *service)
{
    // The previous value is returned as is, nullptr included, so restoring it also restores the
    // toolkit-backed service.
    FileDialogService *before = installed;
    installed = service;
    return before;
}

QString openFile(QWidget *owner, const QString &caption, const QString &startPath, const QString &filter)
{
    return ask(owner, FileDialogRequest::Kind::Open, caption, startPath, filter);
}

QString saveFile(QWidget *owner, const QString &caption, const QString &startPath, const QString &filter,
                 FileDialogRequest::Overwrite overwrite)
{
    return ask(owner, FileDialogRequest::Kind::Save, caption, startPath, filter, overwrite);
}

QString folder(QWidget *owner, const QString &caption, const QString &startPath)
{
    return ask(owner, FileDialogRequest::Kind::Folder, caption, startPath, QString());
}

} // namespace FileDialogs
