/*
 * Holds a practice's finished drawings and when it began, and reports each change by a signal.
 * Finish builds a drawing from the canvas without adding it; Add appends it, starts its measures
 * when it has a reference, and emits DrawingAdded.
 */
#include "practice/Practice.h"

#include "practice/PracticeTimer.h"
#include "practice/Thumbnail.h"

TPractice::TPractice(std::function<QDateTime()> now, QObject* parent) : QObject(parent), FNow(std::move(now))
{
    setObjectName(QStringLiteral("Practice"));
    // A null `now` falls back to the current local time.
    if (!FNow)
        FNow = [] { return QDateTime::currentDateTime(); };
}

TPractice::TFinishing TPractice::Finish(const TBitmap& canvas, const std::optional<TInk>& ink,
                                        TPracticeTimer& timer, TReferenceLink reference)
{
    const QString stamp = timer.Stamp();
    const TPracticeClocks& clocks = timer.Clocks();
    // Read before Stop: Stop makes Running false, which changes the total chosen and
    // DrawingInProgress.
    const bool running = timer.Running();
    const qint64 drawMs = clocks.FinishingDrawMs(running);
    const qint64 total = running ? clocks.TotalDrawTimeMs() : clocks.StoppedTotalMs();
    const qint64 limit = timer.DrawingInProgress() ? clocks.LimitMs() : 0; // the one it ran under
    timer.Stop();
    const TBitmap thumbnail = MakeThumbnail(canvas, stamp);
    return {TFinishedDrawing::Pack(thumbnail, stamp, total, std::move(reference), {drawMs, limit}, ink),
            thumbnail.Image()};
}

void TPractice::Add(const TFinishedDrawing& drawing, bool finishedNow)
{
    // Back-dated by the drawing's time: 90000 ms finished at 10:01:30 gives a start of 10:00:00.
    // Journal drawings leave it unset.
    if (FDrawings.isEmpty() && finishedNow)
        FStarted = FNow().addMSecs(-drawing.DrawMs());
    FDrawings.append(drawing);
    TFinishedDrawing& added = FDrawings.last();
    // Measured on the list's own element, so the future is held by the stored drawing.
    if (FMeasurer && !added.Reference().IsEmpty())
        added.SetMeasures(FMeasurer(added));
    emit DrawingAdded(FDrawings.last(), finishedNow);
}

void TPractice::Clear()
{
    FDrawings.clear();
    FStarted = {};
    emit Cleared();
}

void TPractice::BeginSave()
{
    FSaving = true;
    emit SavingChanged(true);
}

void TPractice::EndSave()
{
    FSaving = false;
    emit SavingChanged(false);
}
