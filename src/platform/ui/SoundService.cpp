/*
 * Plays desktop event sounds through one shared libcanberra context. While a Sounds::Recorder
 * exists, it appends the event ids to that recorder instead; the recorder puts itself in a
 * file-level pointer when made and takes itself out when destroyed.
 */
#include "SoundService.h"

#include <QByteArray>
#include <QMutex>

#ifdef VARNO_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace {
Sounds::Recorder *recorder = nullptr;

#ifdef VARNO_HAVE_CANBERRA
// One context for the program, made on first use and kept: libcanberra plays asynchronously.
ca_context *context()
{
    static ca_context *ctx = [] {
        ca_context *c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return static_cast<ca_context *>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Varno", nullptr);
        return c;
    }();
    return ctx;
}
#endif
} // namespace

namespace Sounds {

void play(const QString &eventId)
{
    if (recorder) {
        recorder->played << eventId;
        return;
    }
#ifdef VARNO_HAVE_CANBERRA
    // Calls into the shared context are made one at a time.
    static QMutex lock;
    QMutexLocker locker(&lock);
    if (ca_context *ctx = context()) {
        const QByteArray id = eventId.toUtf8();
        ca_context_play(ctx, 0, CA_PROP_EVENT_ID, id.constData(), nullptr);
    }
#else
    Q_UNUSED(eventId);
#endif
}

Recorder::Recorder()
{
    recorder = this;
}

Recorder::~Recorder()
{
    // Clears the pointer only if it still points here, so a recorder made later stays in place.
    if (recorder == this)
        recorder = nullptr;
}

} // namespace Sounds
