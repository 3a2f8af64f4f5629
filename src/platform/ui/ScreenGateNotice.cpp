#include "ScreenGate.h"
#include "ScreenGateDetail.h"

#include <QVarLengthArray>

namespace {

// The dispatches (their places on the stack) inside a NoticeOfAWrite. While a scope lives, its
// dispatch stays where it is: dispatches above it come and go, each at a place of its own.
QVarLengthArray<qsizetype, 4> &openNotices()
{
    static QVarLengthArray<qsizetype, 4> places;
    return places;
}

} // namespace

namespace ScreenGate {

bool refusesClosedScreensCall()
{
    const qsizetype handler = ScreenGateDetail::closedScreensDispatch();
    return handler >= 0 && !openNotices().contains(handler);
}

NoticeOfAWrite::NoticeOfAWrite()
{
    if (!ScreenGateDetail::gateOn())
        return;
    m_frame = ScreenGateDetail::actingDispatch();
    if (m_frame >= 0)
        openNotices().append(m_frame);
}

NoticeOfAWrite::~NoticeOfAWrite()
{
    if (m_frame < 0)
        return;
    QVarLengthArray<qsizetype, 4> &places = openNotices();
    for (qsizetype i = places.size() - 1; i >= 0; --i) {
        if (places[i] == m_frame) {
            places.remove(i);
            return;
        }
    }
}

} // namespace ScreenGate
