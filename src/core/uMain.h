#pragma once
// The program's road from start to end: data modules, log-in, main window, message loop.

#include <QUrl>

class QApplication;

namespace uMain {

// Runs the program on an application object that the caller made; answers the exit code.
// The program's folders and number formatting are set up before (uConst). An empty updateUrl
// leaves the update server as it is.
int Run(QApplication &app, const QUrl &serverUrl, const QUrl &updateUrl = QUrl());

} // namespace uMain
