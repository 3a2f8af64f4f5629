#pragma once
// Event sounds of the desktop's sound theme ("message-new-instant"), played through libcanberra
// where the program was built with it. Tests install a recorder instead.

#include <QString>
#include <QStringList>

namespace Sounds {

// Plays the named event sound; does nothing when no sound system is there.
void play(const QString &eventId);

// While a recorder lives, play() records the event ids instead of playing them.
class Recorder
{
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;
    QStringList played;
};

} // namespace Sounds
