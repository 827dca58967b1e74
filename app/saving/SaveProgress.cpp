/*
 * Shows "保存中" with a count in the bottom band while the practice's sheets are written on a
 * single-thread pool. Start sets a busy cursor, shows the label, and after a short pause hands the
 * drawings to SaveSheets. The job's progress value updates the label. Done turns the result, or
 * the exception, into a TSaveOutcome, hides the label, drops the cursor and emits Finished.
 */
#include "app/saving/SaveProgress.h"

#include "app/band/BottomBand.h"
#include "app/Controls.h"
#include "export/ResultSheets.h"
#include "raster/KillPoint.h"

#include <QLabel>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// The pause between showing the activity dialog and writing, as the save has always had.
constexpr int kShowPauseMs = 100;
} // namespace

TSaveProgress::TSaveProgress(TBottomBand& band, QWidget* window) : QObject(window), FLabel(new QLabel(window))
{
    setObjectName(QStringLiteral("SaveProgress"));
    FLabel->setObjectName(QStringLiteral("SaveProgressText"));
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setAutoFillBackground(true);
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = FLabel->font();
    font.setPixelSize(TBottomBand::Height - 5);
    FLabel->setFont(font);
    // The label is made wide enough for three-digit counts, so it does not resize as the numbers
    // change.
    FLabel->setMinimumWidth(FLabel->fontMetrics().horizontalAdvance(tr("保存中 000/000")) + 12);
    FLabel->hide();
    band.Add(FLabel, TBottomBand::TSlot::Progress);
    // One thread means saves run one after another, never side by side.
    FPool.setMaxThreadCount(1);
    connect(&FWatcher, &QFutureWatcherBase::progressValueChanged, this,
            [this](int done) { Show(done, FWatcher.progressMaximum()); });
    connect(&FWatcher, &QFutureWatcherBase::finished, this, &TSaveProgress::Done);
}

// The job holds nothing of ours; a save still running finishes its files before the pool goes.
TSaveProgress::~TSaveProgress() = default;

void TSaveProgress::Start(QList<TFinishedDrawing> drawings, std::function<QDateTime()> now, QString folder,
                          std::function<void(const TSavedSheets&)> ahead)
{
    // FRunning is set before the pause, so a save counts as running from the moment Start is
    // called.
    FRunning = true;
    ++FStarted;
    FBusy = std::make_unique<TBusyCursor>();
    // With a total of 0, the label shows plain "保存中" until progress arrives.
    Show(0, 0);
    QTimer::singleShot(
        kShowPauseMs, this,
        [this, drawings = std::move(drawings), now = std::move(now), folder = std::move(folder),
         ahead = std::move(ahead)] {
            // now() is evaluated when the timer fires, after the pause, and passed to the job as
            // its time.
            FWatcher.setFuture(QtConcurrent::run(
                &FPool,
                [drawings, folder, ahead](QPromise<TSavedSheets>& promise, const QDateTime& when) {
                    // The progress range is 0 to the number of drawings.
                    promise.setProgressRange(0, int(drawings.size()));
                    try {
                        const auto progress = [&promise](int done, int) { promise.setProgressValue(done); };
                        // ahead runs on the pool's thread, not the window's, with the names the
                        // sheets are meant to take.
                        const auto beforeNames = [&ahead](const TSavedSheets& intended) {
                            if (ahead)
                                ahead(intended);
                            KillPoint("sheets-ahead");
                        };
                        promise.addResult(SaveSheets(drawings, when, {}, folder, progress, beforeNames));
                        KillPoint("sheets-named");
                    } catch (...) {
                        // The exception is stored in the future; result() in Done throws it again.
                        promise.setException(std::current_exception());
                    }
                },
                now()));
        });
}

void TSaveProgress::Done()
{
    TSaveOutcome outcome;
    try {
        // An exception from the job surfaces here, not in the worker.
        outcome.Sheets = FWatcher.result();
    } catch (...) {
        outcome.Error = std::current_exception();
    }
    FRunning = false;
    FLabel->hide();
    FBusy.reset();
    emit Finished(outcome);
}

void TSaveProgress::Show(int done, int total)
{
    FLabel->setText(total > 0 ? tr("保存中 %1/%2").arg(done).arg(total) : tr("保存中"));
    FLabel->show();
}
