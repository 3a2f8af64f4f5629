#pragma once
// Acting while one call waits at the fake server, as a user acts while a screen waits for a reply.

#include "FakePlatformServer.h"

#include <QAbstractItemView>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

// Holds the next call on `route` and runs `start`, which sends that call and waits for it. While the
// call is held, `meanwhile` runs (inside the gateway's wait, as the user's input would); then the
// call is let go. True when the held call was sent while `start` ran.
inline bool WhileHeld(FakePlatformServer &server, const FakeRoute &route, const std::function<void()> &start,
                      const std::function<void()> &meanwhile)
{
    const qsizetype before = server.requests(route).size();
    server.queueHold(route);
    bool ran = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ran || server.requests(route).size() <= before)
            return;
        ran = true;
        poll.stop();
        meanwhile();
        server.releaseHeld();
    });
    poll.start();
    start();
    poll.stop();
    return ran;
}

// A left click on a row of a list or table, as the mouse gives it (on its first shown column).
inline void ClickRow(QAbstractItemView *view, int row)
{
    QAbstractItemModel *model = view->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        const QRect cell = view->visualRect(model->index(row, column));
        if (cell.isValid() && !cell.isEmpty()) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            return;
        }
    }
}
