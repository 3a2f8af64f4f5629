#pragma once
// What the program loads only when it is needed: the work screens, the main window and its home
// page, the icon theme. The log-in window shows without them, which keeps the start small; they
// are loaded once the user has logged in, or opens a screen of theirs from the log-in window (the
// company registration). The program's entry installs the loader (it opens the screen library);
// tests register what they need directly and install none.

#include <QString>

#include <functional>

class QWidget;

namespace ScreenModule {

// Loads and registers the screens: an empty text when that worked, otherwise what went wrong.
using Loader = std::function<QString()>;
// Makes the main window (and points FrmMain at it); nullptr when it cannot be made.
using MainWindowFactory = std::function<QWidget *()>;

// Installs the loader (an empty one: nothing to load) and forgets an earlier load.
void setLoader(Loader loader);

// Runs the loader the first time it is asked. True when the screens are in place (also when
// there is nothing to load). On failure the user is told why, and is told again at every later
// call, which does not try again: the same files would fail the same way.
bool ensureLoaded();
// Whether a load was tried and failed (the user has been told).
bool hasFailed();

void setMainWindowFactory(MainWindowFactory factory);
// A new main window, or nullptr (the user has been told) when none is registered or none was made.
QWidget *createMainWindow();

// Closes the main window without its closing question (the server ended the session). The main
// window, which lives in the screen library, installs it; without one this does nothing.
void setMainWindowCloser(std::function<void()> closer);
void closeMainWindowWithoutAsking();

// What the user is told when the screens cannot be loaded; the reason is added as plain text.
QString LoadFailedText(const QString &reason);

// --- The screen library

// Its file, in the program's folder.
inline constexpr char16_t LibraryFile[] = u"libvarno_screens.so";
// Its entry, a C function: bool (int interfaceVersion, const char *programVersion). It registers
// the screens, the main window and the icon theme, and answers false, registering nothing, for a
// program it was not built with (a library left behind by an update that replaced the program).
inline constexpr char EntryName[] = "varnoLoadScreens";
using Entry = bool (*)(int interfaceVersion, const char *programVersion);
// Raised whenever what the entry may assume of the program changes.
inline constexpr int InterfaceVersion = 1;
// The program's version, which the library must have been built with.
QString ProgramVersion();

// A loader that opens the library at this path, resolving all its symbols at once (a library of
// another build fails here, not later in a screen), and runs its entry.
Loader libraryLoader(const QString &path);

} // namespace ScreenModule
