#pragma once
// The program's application object. An exception that a handler let escape would otherwise end
// the program in the middle of the event loop; here it ends only the operation: it is written to
// the program's log with the business of the call in progress (or the last one), and the user is
// told plainly that the operation failed. Handlers still check what they read and say what went
// wrong themselves; this is the last line behind them. Underneath it is the gated application that
// keeps a waiting screen from taking input (platform/ui/ScreenGate.h).

#include "platform/ui/ScreenGate.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QString>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcProgramEvents)

class ProgramApplication : public GatedApplication
{
    Q_OBJECT
public:
    ProgramApplication(int &argc, char **argv);
    ~ProgramApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // Runs one delivery; an exception that leaves it is logged and reported, and the delivery
    // answers false (not handled). What notify() does around every event.
    static bool Guarded(const std::function<bool()> &delivery, const QObject *receiver);
    // What the user is told when an operation failed that way.
    static QString FailedOperationText();
};
