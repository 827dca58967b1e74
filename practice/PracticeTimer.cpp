/*
 * Runs the practice clocks with a 30 ms precise QTimer whose active state is the running flag;
 * each tick refreshes the stamp from the drawing clock and emits Ticked. Press, Stop, Pause and
 * Resume update FClocks first, telling it whether the clocks were running, and only then start or
 * stop the timer. Idle time counts from the clock reading at construction, Stop or Reset.
 */
#include "practice/PracticeTimer.h"

#include "practice/Clock.h"
#include "practice/ElapsedTime.h"

#include <QTimer>

namespace {
constexpr int kCountInterval = 30; // ms: fast enough that the milliseconds look alive
} // namespace

TPracticeTimer::TPracticeTimer(const TClock& clock, QObject* parent)
    : QObject(parent), FClocks(clock), CountTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("PracticeTimer"));
    CountTimer->setObjectName(QStringLiteral("CountTimer"));
    CountTimer->setInterval(kCountInterval);
    CountTimer->setTimerType(Qt::PreciseTimer);
    connect(CountTimer, &QTimer::timeout, this, [this] {
        FStamp = FClocks.DrawTimeText();
        emit Ticked();
    });
    FStamp = ElapsedTimeText(0);
    FIdleSince = clock.NowMs();
}

qint64 TPracticeTimer::IdleMs() const
{
    // Clamped so a clock reading behind FIdleSince gives 0.
    return qMax<qint64>(0, FClocks.Clock().NowMs() - FIdleSince);
}

bool TPracticeTimer::Running() const
{
    return CountTimer->isActive();
}

void TPracticeTimer::Press()
{
    // Read before SetRunning, so the clocks know whether this press starts them or continues.
    const bool running = Running();
    FClocks.Press(running);
    SetRunning(true);
}

void TPracticeTimer::Stop()
{
    FClocks.Stop(Running());
    SetRunning(false);
    FIdleSince = FClocks.Clock().NowMs();
}

void TPracticeTimer::Pause()
{
    // Pausing stopped clocks does nothing.
    if (!Running())
        return;
    FClocks.Pause();
    SetRunning(false);
}

void TPracticeTimer::Resume()
{
    // Only stopped, paused clocks resume; Press(false) restarts them as from a stop.
    if (Running() || !FClocks.Paused())
        return;
    FClocks.Press(false);
    SetRunning(true);
}

void TPracticeTimer::Reset()
{
    SetRunning(false);
    FClocks.Reset();
    FStamp = ElapsedTimeText(0);
    FIdleSince = FClocks.Clock().NowMs();
}

void TPracticeTimer::Restore(qint64 totalMs, qint64 drawMs, const QString& stamp)
{
    SetRunning(false);
    FClocks.Restore(totalMs, drawMs);
    FStamp = stamp;
}

void TPracticeTimer::SetRunning(bool running)
{
    // Starting an active QTimer would restart it and delay the next tick.
    if (running == Running())
        return;
    running ? CountTimer->start() : CountTimer->stop();
}
