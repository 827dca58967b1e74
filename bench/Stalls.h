// The longest time the window's thread goes without handling its events.
#ifndef TENARAI_BENCH_STALLS_H
#define TENARAI_BENCH_STALLS_H

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>

// The longest gap between two turns of the event loop while `work` runs and until `done`.
inline double LongestStallMs(const std::function<void()>& work, const std::function<bool()>& done)
{
    QElapsedTimer since;
    double longest = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, since.nsecsElapsed() / 1e6);
        since.restart();
    });
    since.start();
    tick.start();
    QTimer::singleShot(0, work);
    QElapsedTimer deadline;
    deadline.start();
    while ((!done() || deadline.elapsed() < 50) && deadline.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return std::max(longest, since.nsecsElapsed() / 1e6);
}

#endif
