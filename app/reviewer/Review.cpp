/*
 * TReview keeps a review window in step with the practice. When the window is shown it is filled
 * from the practice's drawings, each new drawing is appended, and a clear or a hide empties it.
 * Each pair gets its lines measured on a worker and, if it has a reference, its measures taken
 * from the drawing, either ready or from a pending future. A result is only put in if FGeneration
 * still matches the value captured when the work began, so a window emptied in between never gets
 * stale results. While FPast is set, the window shows a saved practice, and practice events and
 * the summary leave it alone.
 */
#include "app/reviewer/Review.h"

#include "app/Commands.h"
#include "app/reviewer/ReviewWindow.h"
#include "app/Settings.h"
#include "history/History.h"
#include "practice/Practice.h"
#include "practice/PracticeTimer.h"
#include "ink/LineMeasures.h"
#include "review/LinesText.h"
#include "review/Measure.h"
#include "review/Pairs.h"

#include <QAction>
#include <QEvent>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

TReview::TReview(const TPractice& practice, const TPracticeTimer& timer, const TCommands& commands,
                 std::function<QDateTime()> now, QWidget* mainWindow)
    : QObject(mainWindow), FPractice(practice), FTimer(timer), FCommands(commands), FNow(std::move(now)),
      FMeasurer(std::make_shared<TMeasurer>()), FMainWindow(mainWindow)
{
    setObjectName(QStringLiteral("Review"));
    // A stroke starts the clocks: from then on the measures hide until the drawing is finished.
    connect(&timer, &TPracticeTimer::Ticked, this, [this] {
        // Only a window showing the current practice hides its measures; a saved practice keeps
        // them shown. The MeasuresShown check stops the same call being repeated on every tick.
        if (FWindow && FWindow->MeasuresShown() && !FPast && FTimer.DrawingInProgress())
            FWindow->SetMeasuresShown(false);
    });
    connect(&practice, &TPractice::DrawingAdded, this, &TReview::DrawingAdded);
    connect(&practice, &TPractice::Cleared, this, &TReview::PracticeCleared);
    connect(commands.Review, &QAction::triggered, this, &TReview::Toggle);
    // The checkbox starts from the stored setting, checked when nothing is stored, and each toggle
    // writes it back.
    commands.ReviewAfterPlan->setChecked(
        OpenSettings()->value(QLatin1String(Settings::ReviewAfterPlan), true).toBool());
    connect(commands.ReviewAfterPlan, &QAction::toggled, this,
            [](bool on) { OpenSettings()->setValue(QLatin1String(Settings::ReviewAfterPlan), on); });
}

TReview::~TReview() = default;

std::function<TMeasuresFuture(const TFinishedDrawing&)> TReview::Measurer() const
{
    // The shared_ptr is captured by value, so the measurer stays alive as long as any copy of the
    // returned function, even after this TReview is gone.
    return [measurer = FMeasurer](const TFinishedDrawing& drawing) { return measurer->Measure(drawing); };
}

void TReview::DrawingAdded(const TFinishedDrawing& drawing)
{
    // A window opened by the same drawing's arrival (a plan's end) has it already.
    if (FWindow && FWindow->isVisible() && !FPast && FWindow->Count() < FPractice.Count())
        Append(drawing, int(FPractice.Count()));
    if (FWindow && FWindow->isVisible() && !FPast)
        ShowMeasures();
}

void TReview::PracticeCleared()
{
    // Clearing the current practice leaves a saved practice on show untouched.
    if (FPast)
        return;
    // Bumping the generation makes pending lines and measures callbacks drop their results.
    ++FGeneration;
    if (FWindow)
        FWindow->Clear();
}

void TReview::PlanEnded()
{
    if (FCommands.ReviewAfterPlan->isChecked())
        Show();
}

void TReview::Toggle()
{
    if (FWindow && FWindow->isVisible())
        FWindow->hide();
    else
        Show();
}

void TReview::ShowPast(const QList<TReviewPair>& pairs)
{
    // Show comes first: it creates the window and may fill it with the current practice and start
    // ReadWeek. The bump below then discards those pending results. FPast is set only after Show,
    // because Show resets it to false.
    Show();
    ++FGeneration;
    FPast = true;
    FWindow->Clear();
    FLines.clear();
    for (const TReviewPair& pair : pairs) {
        FWindow->AddPair(pair);
        // Saved pairs have their lines measured too, but UpdateSummary returns early while FPast
        // is set, so no summary is built for them.
        MeasureLines(FWindow->Count() - 1);
    }
    FWindow->SetMeasuresShown(true);
}

void TReview::Show()
{
    if (!FWindow) {
        FWindow = new TReviewWindow(FMainWindow);
        // The program's keys work here too: R closes the window again.
        FWindow->addActions(FMainWindow->actions());
        FWindow->installEventFilter(this);
        connect(FWindow, &TReviewWindow::PictureHistoryRequested, this, &TReview::PictureHistoryRequested);
    }
    // The window is refilled only when it was hidden or showing a saved practice; a visible
    // current review is just raised.
    if (!FWindow->isVisible() || FPast) {
        FPast = false;
        Fill();
        ShowMeasures();
        ReadWeek();
    }
    FWindow->show();
    FWindow->raise();
}

bool TReview::eventFilter(QObject* watched, QEvent* event)
{
    // A hide empties the window so its images are let go. FPast goes back to false, so the next
    // Show refills the window from the current practice.
    if (watched == FWindow && event->type() == QEvent::Hide) {
        ++FGeneration;
        FPast = false;
        FWindow->Clear();
    }
    return QObject::eventFilter(watched, event);
}

void TReview::Fill()
{
    ++FGeneration;
    FWindow->Clear();
    FLines.clear();
    const QList<TFinishedDrawing>& drawings = FPractice.Drawings();
    // Pairs are numbered from 1, by their place in the practice.
    for (qsizetype i = 0; i < drawings.size(); ++i)
        Append(drawings[i], int(i + 1));
}

void TReview::MeasureLines(int at)
{
    // The strokes are read from the drawing's stored form and measured on a worker.
    QtConcurrent::run([pair = FWindow->Pair(at)]() -> std::optional<TLineMeasures> {
        const std::optional<TInk> ink = InkOf(pair);
        if (!ink)
            return std::nullopt;
        // When the pair has no source, -1 is passed in place of the drawing time.
        return LineMeasures::Measure(*ink, pair.Source.IsNull() ? -1 : pair.Source.DrawMs());
    }).then(this, [this, at, generation = FGeneration](const std::optional<TLineMeasures>& lines) {
        // A stale generation, a missing window or a pair with no strokes leaves the pair without
        // lines.
        if (generation != FGeneration || !FWindow || !lines)
            return;
        // Keyed by pair index, so a repeated result replaces the old one and the summary counts
        // each pair once.
        FLines.insert(at, *lines);
        FWindow->SetLines(at, LinesText(*lines), LinesDetail(*lines));
        UpdateSummary();
    });
}

void TReview::Append(const TFinishedDrawing& drawing, int number)
{
    FWindow->AddPair(PairOf(drawing, number));
    MeasureLines(FWindow->Count() - 1);
    // Lines are measured for every pair; measures only for pairs with a reference.
    if (drawing.Reference().IsEmpty())
        return;
    const int at = FWindow->Count() - 1;
    const auto measured = [this, at](const std::optional<TMeasures>& measures) {
        FWindow->SetMeasures(at, MeasuresText(measures), measures ? std::optional(measures->Frame) : std::nullopt);
        UpdateSummary();
    };
    // Measures that are already ready are set at once, with no generation check because nothing
    // can run in between. Pending ones are set only when they arrive for the same generation.
    if (!drawing.MeasuresPending())
        measured(drawing.ReadyMeasures());
    else
        TMeasuresFuture(drawing.Measures()).then(this, [this, measured, generation = FGeneration](const std::optional<TMeasures>& m) {
            if (generation == FGeneration && FWindow)
                measured(m);
        });
}

void TReview::ShowMeasures()
{
    // Measures appear only while no drawing is in progress.
    FWindow->SetMeasuresShown(!FTimer.DrawingInProgress());
    UpdateSummary();
}

void TReview::ReadWeek()
{
    // Without a history, FWeek keeps whatever it held before.
    if (!FHistory)
        return;
    // The week before today, from the record; the summary follows when it comes.
    const QDate today = FNow().date();
    auto* watcher = new QFutureWatcher<TMeasureMeans>(this);
    const int generation = FGeneration;
    connect(watcher, &QFutureWatcher<TMeasureMeans>::finished, this, [this, watcher, generation] {
        const TMeasureMeans week = watcher->result();
        // deleteLater frees the watcher only after this lambda has returned, so the result copied
        // above stays valid.
        watcher->deleteLater();
        if (generation != FGeneration || !FWindow)
            return;
        // FWeek is reset first, so a week with nothing measured shows no week figures at all.
        FWeek.reset();
        if (week.Measured > 0)
            FWeek = TMeasures{week.AspectPct, week.TiltDeg, week.AgreementPct, 0, {}};
        UpdateSummary();
    });
    watcher->setFuture(FHistory->MeansOver(today.addDays(-7), today.addDays(-1)));
}

void TReview::UpdateSummary()
{
    if (!FWindow || FPast)
        return;
    int measured = 0;
    TMeasures mean;
    // Only measures that are ready count. Each pending measure calls UpdateSummary again when it
    // arrives, so the means grow as they come in.
    for (const TFinishedDrawing& drawing : FPractice.Drawings())
        if (const std::optional<TMeasures> m = drawing.ReadyMeasures()) {
            ++measured;
            mean.AspectPct += m->AspectPct;
            mean.TiltDeg += m->TiltDeg;
            mean.AgreementPct += m->AgreementPct;
        }
    const QString lines = LinesSummary(FLines.values());
    // With nothing measured, only the lines summary is set; if that is empty too, the label hides.
    if (measured == 0) {
        FWindow->SetSummary(lines);
        return;
    }
    // For example, agreements of 80 and 90 give a mean of 85.
    mean.AspectPct /= measured;
    mean.TiltDeg /= measured;
    mean.AgreementPct /= measured;
    // The week before, beside each mean, where the record has one.
    const auto week = [this](const QString& value) { return tr("（この7日 %1）").arg(value); };
    // Agreement is rounded to a whole number, while aspect and tilt carry their sign. Each week
    // part is empty when FWeek is unset. The lines summary, if any, goes on its own line below.
    FWindow->SetSummary(tr("この練習: 一致 %1%%2 · 縦横比 %3%%4 · 傾き %5°%6")
                            .arg(QString::number(std::lround(mean.AgreementPct)),
                                 FWeek ? week(QString::number(std::lround(FWeek->AgreementPct)) + QLatin1Char('%')) : QString(),
                                 SignedNumber(mean.AspectPct),
                                 FWeek ? week(SignedNumber(FWeek->AspectPct) + QLatin1Char('%')) : QString(),
                                 SignedNumber(mean.TiltDeg),
                                 FWeek ? week(SignedNumber(FWeek->TiltDeg) + QStringLiteral("°")) : QString()) +
                        (lines.isEmpty() ? QString() : QLatin1Char('\n') + lines));
}
