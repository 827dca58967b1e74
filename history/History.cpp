/*
 * Keeps the practice record's database behind one worker thread and answers the user-interface
 * thread through futures and queued signals. Every database call goes through FPool, held at one
 * thread that never expires, so the connection is only used on the thread that opened it and jobs
 * run in the order they were queued. OnPool wraps a job in a promise, and Read adds turning an
 * EError into a default value and reporting a file moved aside. Writes report back through
 * invokeMethod guarded by a QPointer, since the object may be gone by then. Import and measuring
 * run on two more one-thread pools and hand only short writes to FPool; FStop and the destructor's
 * order let them end before the connection is released.
 */
#include "history/History.h"

#include "history/Database.h"
#include "history/Import.h"
#include "history/Sql.h"
#include "history/Unrecorded.h"
#include "raster/KillPoint.h"
#include "raster/Error.h"
#include "raster/FileName.h"

#include <QDir>
#include <QMetaObject>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

namespace {
// Runs the work on the pool's thread and no other: a future waited for never runs it in the
// waiting thread, as QtConcurrent may, since the connection belongs to the pool's thread.
template <class TResult, class TWork> QFuture<TResult> OnPool(QThreadPool& pool, TWork work)
{
    // Held by a shared_ptr because the job must be copyable to go to QThreadPool::start; started
    // here so the future already counts as running when the job is queued.
    auto promise = std::make_shared<QPromise<TResult>>();
    QFuture<TResult> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)] {
        // The work's value becomes the future's one result, and finish releases waitForFinished
        // and result().
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

// A damaged file the work found was moved aside and a new record begun: said on the window's
// thread, before what the work itself reports.
void TellMovedAside(const QPointer<THistory>& self, const QString& before, const QString& now)
{
    // The path is read before and after the work, so an unchanged one means this job moved nothing
    // aside, for instance empty both times.
    if (now == before)
        return;
    // The call is queued to the object's thread; the lambda checks self again, since the object
    // may be destroyed between queueing and running.
    QMetaObject::invokeMethod(self.data(), [self, now] {
        if (self)
            emit self->MovedAside(now);
    });
}
} // namespace

// Every queued job copies the shared_ptr to this state, so a job still waiting keeps the database
// alive; the destructor hands the last owner to the pool's thread.
struct THistory::TState
{
    explicit TState(QString path) : Database(std::move(path)) {}
    THistoryDatabase Database; // used on the pool's one thread only
};

template <class TResult, class TRead> QFuture<TResult> THistory::Read(TRead read)
{
    return OnPool<TResult>(FPool, [state = FState, self = QPointer<THistory>(this), read = std::move(read)] {
        // Taken before the read, so only a move aside that this read caused is reported.
        const QString asideBefore = state->Database.MovedAside();
        TResult result{};
        // An EError leaves the value-initialised result: an empty list for Drawings, nullopt for
        // DuePictures, a null pointer for DrawnPictures, 0 for a count.
        try {
            result = read(state->Database);
        } catch (const EError&) {
        }
        TellMovedAside(self, asideBefore, state->Database.MovedAside());
        return result;
    });
}

QString THistory::DefaultPath()
{
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/tenarai/history.sqlite");
}

THistory::THistory(QString path, QObject* parent)
    : QObject(parent), FState(std::make_shared<TState>(std::move(path)))
{
    // One thread: jobs run one at a time, in the order they were started.
    FPool.setMaxThreadCount(1);
    // A connection belongs to the thread that opened it: the pool keeps its one thread.
    FPool.setExpiryTimeout(-1);
    // Importing and measuring each run one job at a time, measuring below normal priority.
    FMeasuring.setMaxThreadCount(1);
    FImporting.setMaxThreadCount(1);
    FMeasuring.setThreadPriority(QThread::LowPriority);
}

// Order matters: FStop ends the import and measuring loops between batches or drawings; those
// pools are waited for first because their jobs queue work on FPool and use this object; then
// FPool's queue is drained, and only then is the state released.
THistory::~THistory()
{
    *FStop = true;
    FImporting.waitForDone();
    FMeasuring.waitForDone();
    WaitForWork();
    // The connection goes with the thread that used it.
    auto last = std::make_shared<std::shared_ptr<TState>>(std::move(FState));
    // The state travels inside a pointer to a pointer, so reset drops the last owner on the pool's
    // thread and no copy stays behind in the user-interface thread.
    OnPool<bool>(FPool, [last] {
        last->reset();
        return true;
    }).waitForFinished();
    FPool.waitForDone();
}

// Blocks the caller until every job queued before it is done; called from a job on FPool itself,
// it would wait on its own thread.
void THistory::WaitForWork()
{
    // Not QThreadPool::waitForDone: that ends the pool's thread, and the connection with it.
    // The one thread takes the work in order, so what comes last is done last.
    OnPool<bool>(FPool, [] { return true; }).waitForFinished();
}

void THistory::Record(const TPracticeRecord& practice)
{
    // The next DrawnPictures reads the record again.
    FDrawnFresh = false;
    const QPointer<THistory> self(this);
    FPool.start([state = FState, practice, self] {
        QString failure;
        TRecordCause cause = TRecordCause::Other;
        // Database.Record is handed this copy, and it is the copy that Recorded carries.
        TPracticeRecord recorded = practice;
        const QString asideBefore = state->Database.MovedAside();
        bool added = false;
        try {
            added = state->Database.Record(recorded);
        } catch (const EError& error) {
            failure = error.Message();
            cause = Sql::CauseOf(error, state->Database.Path());
        }
        TellMovedAside(self, asideBefore, state->Database.MovedAside());
        QMetaObject::invokeMethod(self.data(), [self, recorded, failure, cause, added] {
            if (!self)
                return;
            // When Record returns false without throwing, neither signal is emitted.
            if (added)
                emit self->Recorded(recorded);
            else if (!failure.isEmpty())
                emit self->Failed(failure, cause);
        });
    });
}

void THistory::RecordUnrecorded()
{
    FDrawnFresh = false;
    // FDrawnFresh is cleared even when there is no folder to read.
    if (FUnrecorded.isEmpty())
        return;
    const QPointer<THistory> self(this);
    FPool.start([state = FState, folder = FUnrecorded, self] {
        QList<TPracticeRecord> recorded;
        QString failure;
        TRecordCause cause = TRecordCause::Other;
        const QString asideBefore = state->Database.MovedAside();
        for (Unrecorded::TKept& kept : Unrecorded::List(folder)) {
            if (!Unrecorded::SheetsWritten(kept.Practice)) {
                // A save that never named its sheets, or one still running in another program.
                if (kept.Written.secsTo(QDateTime::currentDateTime()) > 3600)
                    QFile::remove(kept.File);
                continue;
            }
            try {
                // A file whose practice Record returns false for is still removed below.
                if (state->Database.Record(kept.Practice))
                    recorded.append(kept.Practice);
            } catch (const EError& error) {
                failure = error.Message();
                cause = Sql::CauseOf(error, state->Database.Path());
                state->Database.Close(); // a read-only or full file may be mended before the next time
                // The files not reached stay in the folder for the next call.
                break;
            }
            KillPoint("recorded");
            // Removed only after Record returned without throwing, so a failure leaves the file to
            // be tried again.
            QFile::remove(kept.File);
        }
        TellMovedAside(self, asideBefore, state->Database.MovedAside());
        // One queued call emits Recorded for each practice in the order recorded, then Failed if
        // the loop broke.
        QMetaObject::invokeMethod(self.data(), [self, recorded, failure, cause] {
            if (!self)
                return;
            for (const TPracticeRecord& practice : recorded)
                emit self->Recorded(practice);
            if (!failure.isEmpty())
                emit self->Failed(failure, cause);
        });
    });
}

void THistory::SetMeasures(const QString& stamp, const QString& resultFolder, int number,
                           const std::optional<TMeasures>& measures)
{
    const QPointer<THistory> self(this);
    // The folder is captured as it was when this was called, not when the job runs.
    FPool.start([state = FState, stamp, resultFolder, number, measures, self, waiting = FUnrecorded] {
        THistoryDatabase::TMeasuresWritten written;
        QString failure;
        TRecordCause cause = TRecordCause::Other;
        try {
            written = state->Database.SetMeasures(stamp, resultFolder, number, measures);
        } catch (const EError& error) {
            failure = error.Message();
            cause = Sql::CauseOf(error, state->Database.Path());
        }
        // A practice still waiting for the record (the record could not take it) takes the
        // measure where it waits, and the record with it later.
        if (written.Practices == 0 && !waiting.isEmpty()) {
            try {
                // A measure taken by a waiting practice clears the database's failure, since the
                // measure is kept after all.
                if (Unrecorded::SetMeasures(waiting, stamp, resultFolder, number, measures))
                    failure.clear();
            } catch (const EError& error) {
                failure = error.Message();
                cause = Sql::CauseOf(error, state->Database.Path());
            }
        }
        // A failure reports Failed and never Measured.
        if (!failure.isEmpty()) {
            QMetaObject::invokeMethod(self.data(), [self, failure, cause] {
                if (self)
                    emit self->Failed(failure, cause);
            });
            return;
        }
        // Measured only when some row actually changed.
        if (written.Changed > 0)
            QMetaObject::invokeMethod(self.data(), [self] {
                if (self)
                    emit self->Measured();
            });
    });
}

void THistory::MeasureAgain()
{
    if (!FMeasurer)
        return;
    const QPointer<THistory> self(this);
    // The read runs on FPool and the continuation on FMeasuring's thread; a failed read gives an
    // empty list and nothing is measured.
    Read<QList<TPracticeRecord>>([](THistoryDatabase& db) { return db.ToMeasureAgain(); })
        .then(&FMeasuring, [self, measurer = FMeasurer, stop = FStop](const QList<TPracticeRecord>& practices) {
            // Counted over all practices: two with 3 and 5 drawing rows give 8, and MeasuringAgain
            // goes from 1 of 8 to 8 of 8.
            int total = 0;
            for (const TPracticeRecord& practice : practices)
                total += int(practice.DrawingRows.size());
            if (total == 0)
                return;
            // Touched only by callbacks on the measuring thread; the count is taken there, before
            // the queued call, so each report keeps its own number.
            auto done = std::make_shared<int>(0);
            MeasureImported(practices, measurer, *stop,
                            [self, total, done](const QString& stamp, const QString& folder, int number,
                                                const std::optional<TMeasures>& m) {
                                const int count = ++*done;
                                QMetaObject::invokeMethod(self.data(), [self, stamp, folder, number, m, count, total] {
                                    if (!self)
                                        return;
                                    // Goes through SetMeasures on the object's thread, so each
                                    // write joins FPool's queue behind the record's other work.
                                    self->SetMeasures(stamp, folder, number, m);
                                    emit self->MeasuringAgain(count, total);
                                });
                            });
        });
}

QFuture<TMeasureMeans> THistory::MeansOver(QDate first, QDate last)
{
    return Read<TMeasureMeans>([first, last](THistoryDatabase& db) { return db.MeansOver(first, last); });
}

QFuture<std::optional<QList<TDuePicture>>> THistory::DuePictures(QDate today)
{
    // Wrapped so a failed read, nullopt, differs from a day with nothing due, an empty list.
    return Read<std::optional<QList<TDuePicture>>>(
        [today](THistoryDatabase& db) { return std::optional(db.DuePictures(today)); });
}

QFuture<std::shared_ptr<const TDrawnPictures>> THistory::DrawnPictures()
{
    // Read once, and again only after the record has taken practices.
    if (FDrawnFresh)
        return FDrawn;
    FDrawnFresh = true;
    return FDrawn = Read<std::shared_ptr<const TDrawnPictures>>(
               [](THistoryDatabase& db) { return std::make_shared<const TDrawnPictures>(db.DrawnPictures()); });
}

QFuture<THistorySummary> THistory::Summary(QDate today)
{
    // Not through Read: a failure carries its message in Problem rather than a bare default, and
    // no move aside is reported.
    return OnPool<THistorySummary>(FPool, [state = FState, today] {
        try {
            return state->Database.Summary(today);
        } catch (const EError& error) {
            THistorySummary summary;
            summary.Problem = error.Message();
            return summary;
        }
    });
}

QFuture<QList<TDrawingRecord>> THistory::Drawings(qint64 practice)
{
    return Read<QList<TDrawingRecord>>([practice](THistoryDatabase& db) { return db.DrawingsOf(practice); });
}

void THistory::IdentifyPictures()
{
    const QPointer<THistory> self(this);
    // The worker waits for the record's own thread; the destructor stops it before that one.
    FMeasuring.start([this, self, stop = FStop] {
        const QStringList paths =
            Read<QStringList>([](THistoryDatabase& db) { return db.UnidentifiedReferences(); }).result();
        QList<std::tuple<QString, qint64, QString>> files;
        for (const QString& path : paths) {
            if (*stop)
                return;
            // A file no longer there, or without a time, is passed over.
            const std::optional<qint64> modified = FileName::Modified(path);
            if (!modified)
                continue;
            if (const QByteArray sha256 = FileName::ContentSha256(path); !sha256.isEmpty())
                files.append({path, *modified, QString::fromLatin1(sha256)});
        }
        if (files.isEmpty() || *stop)
            return;
        // A failed write counts as 0, so no signal follows.
        const int identified =
            Read<int>([files](THistoryDatabase& db) { return db.IdentifyReferences(files); }).result();
        if (identified > 0)
            QMetaObject::invokeMethod(self.data(), [self] {
                if (!self)
                    return;
                // Pictures newly known may change the drawn counts.
                self->FDrawnFresh = false;
                emit self->Identified();
            });
    });
}

QFuture<QList<TDrawingOfPicture>> THistory::DrawingsOfPicture(const QString& sha256)
{
    return Read<QList<TDrawingOfPicture>>([sha256](THistoryDatabase& db) { return db.DrawingsOfPicture(sha256); });
}

QFuture<QString> THistory::ExportCsv(const QString& file)
{
    return OnPool<QString>(FPool, [state = FState, file] {
        try {
            state->Database.ExportCsv(file);
            return QString();
        } catch (const EError& error) {
            return error.Message();
        }
    });
}

QFuture<int> THistory::Import(const QString& folder)
{
    FDrawnFresh = false;
    // A promise of its own, since this job reports progress and can be cancelled.
    auto promise = std::make_shared<QPromise<int>>();
    QFuture<int> future = promise->future();
    promise->start();
    const QPointer<THistory> self(this);
    FImporting.start([this, self, promise, folder, state = FState, measurer = FMeasurer, stop = FStop] {
        const QList<TSheetGroup> groups = SheetGroupsIn(folder);
        // Progress counts sheet groups; groups that yield no practice still advance it.
        promise->setProgressRange(0, int(groups.size()));
        int added = 0;
        constexpr qsizetype batch = 4; // about a quarter of a second of sheets on two cores
        // With 10 groups the batches start at 0, 4 and 8, and progress reads 4, 8, then 10, since
        // qMin caps the last at the group count.
        for (qsizetype first = 0; first < groups.size() && !promise->isCanceled() && !*stop; first += batch) {
            QList<TPracticeRecord> read;
            // blockingMapped reads the batch's sheets on the global pool; groups without a drawing
            // come back as nullopt and are dropped.
            for (const std::optional<TPracticeRecord>& practice :
                 QtConcurrent::blockingMapped(groups.mid(first, batch), ReadPractice))
                if (practice)
                    read.append(*practice);
            // Only the short write waits in the record's one thread, between whatever else it has.
            const std::optional<QList<TPracticeRecord>> recorded =
                OnPool<std::optional<QList<TPracticeRecord>>>(FPool, [state, read] {
                    try {
                        return std::optional(state->Database.RecordNew(read));
                    } catch (const EError&) {
                        // Any EError ends the import with -1; batches written before it stay
                        // recorded.
                        return std::optional<QList<TPracticeRecord>>();
                    }
                }).result();
            if (!recorded) {
                added = -1;
                break;
            }
            added += int(recorded->size());
            promise->setProgressValue(int(qMin(first + batch, groups.size())));
            // Only the practices this batch added are measured, each batch as its own job on
            // FMeasuring.
            if (measurer && !recorded->isEmpty())
                FMeasuring.start([self, added = *recorded, measurer, stop] {
                    MeasureImported(added, measurer, *stop,
                                    [self](const QString& stamp, const QString& folder, int number,
                                           const std::optional<TMeasures>& m) {
                                        QMetaObject::invokeMethod(self.data(), [self, stamp, folder, number, m] {
                                            if (self)
                                                self->SetMeasures(stamp, folder, number, m);
                                        });
                                    });
                });
        }
        // A cancelled or stopped import still reports the practices added so far.
        promise->addResult(added);
        promise->finish();
    });
    return future;
}
