#pragma once
// Driving the program as a whole: its event loop run as the program runs it, and the main window's
// commands clicked on the ribbon as the user clicks them.

#include <QString>

#include <functional>

class TFrmMain;

// Runs the program's event loop with `first` as its first event; false when the loop did not end
// by itself with code 0 within a limit that only a hang reaches (it is then ended).
bool RunProgramLoop(const std::function<void()> &first);

// A click on the ribbon's button of a main-window command, on whichever tab holds it (the tab is
// made current first); a test failure when no button shows the command.
void ClickRibbonCommand(TFrmMain *main, const QString &caption);
