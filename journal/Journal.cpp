/*
 * Keeps the running practice's journal on disk by turning each request into a task on a one-thread
 * pool, where it works on a TState that the tasks share with the TJournal by pointer. TState holds
 * the entries, each with a flag for whether its file is on disk, the next drawing number, the
 * canvas file's name and the folder, which Open makes on the first write. Sync writes every entry
 * not yet on disk and then the manifest, so a write that failed is tried again by the next task.
 * An exception from a task becomes a WriteFailed signal queued to the journal's thread.
 */
#include "journal/Journal.h"

#include "ink/InkMl.h"
#include "journal/JournalFiles.h"
#include "raster/Error.h"
#include "raster/PngWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMutex>
#include <cerrno>
#include <sys/stat.h>

using namespace JournalFiles;

struct TJournal::TState
{
    // Written is true once the drawing file is on disk; entries taken over by Adopt start as
    // written.
    struct TEntry
    {
        QString File;
        TFinishedDrawing Drawing;
        bool Written = false;
    };

    QString Root;
    std::unique_ptr<QLockFile> Lock;
    QList<TEntry> Entries;
    // The number the next appended drawing takes; the canvas snapshot is named with it too, so it
    // carries the number of the drawing it will become.
    int NextNumber = 1;
    QString CanvasFile; // the snapshot on disk, if any

    mutable QMutex FolderMutex; // the folder is read by the owner's thread too
    QString FolderPath;

    QString Folder() const
    {
        const QMutexLocker locker(&FolderMutex);
        return FolderPath;
    }
    void SetFolder(const QString& path)
    {
        const QMutexLocker locker(&FolderMutex);
        FolderPath = path;
    }
    QString PathOf(const QString& name) const { return Folder() + QLatin1Char('/') + name; }

    // Takes the lock first and makes the folder second, so no other program ever sees this
    // folder without a live lock beside it.
    void Open()
    {
        // Once a folder is set, whether made here or taken over by Adopt, nothing is made again.
        if (!Folder().isEmpty())
            return;
        errno = 0;
        // errno is cleared first so a stale value is not reported; a root that exists but is not a
        // folder gives ENOTDIR, and no errno at all gives EACCES.
        if (!QDir().mkpath(Root)) {
            const QFileInfo root(Root);
            throw EError(
                CannotMake(Root, root.exists() && !root.isDir() ? ENOTDIR : (errno ? errno : EACCES)));
        }
        // Two journals of one process started in the same millisecond share a name: the
        // second takes the next free suffix rather than failing on the first one's lock.
        const QString stem =
            Root + QLatin1Char('/') +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz-")) +
            QString::number(QCoreApplication::applicationPid());
        QString path = stem;
        auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
        // tryLock(0) below does not wait: a lock held by another journal moves on to the next name
        // at once.
        lock->setStaleLockTime(0);
        errno = 0;
        // Only a lock held elsewhere moves on, to stem-2, stem-3 and so on; any other error, or
        // more than 99 tries, throws, with EACCES for a permission error, else errno or EIO.
        for (int suffix = 2; !lock->tryLock(0); ++suffix) {
            if (lock->error() != QLockFile::LockFailedError || suffix > 100)
                throw EError(
                    CannotMake(path + QStringLiteral(".lock"),
                               lock->error() == QLockFile::PermissionError ? EACCES : (errno ? errno : EIO)));
            path = stem + QLatin1Char('-') + QString::number(suffix);
            lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
            lock->setStaleLockTime(0);
            errno = 0;
        }
        errno = 0;
        // The folder is readable by its owner alone; one left behind under a name whose lock is
        // now ours is reused.
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            throw EError(CannotMake(path, errno));
        // Lock and folder are kept only when both succeeded, so after a failure Folder stays empty
        // and the next task tries Open again.
        Lock = std::move(lock);
        SetFolder(path);
    }

    void WriteManifest()
    {
        QJsonArray drawings;
        for (const TEntry& entry : std::as_const(Entries)) {
            QJsonObject item{{QStringLiteral("file"), entry.File},
                             {QStringLiteral("stamp"), entry.Drawing.Stamp()},
                             {QStringLiteral("total_ms"), entry.Drawing.TotalMs()}};
            const TReferenceLink& reference = entry.Drawing.Reference();
            if (!reference.IsEmpty())
                item.insert(QStringLiteral("reference"), ReferenceLink::ToJson(reference));
            drawings.append(item);
        }
        const QJsonObject manifest{
            {QStringLiteral("format"), Format},
            {QStringLiteral("version"), 1},
            {QStringLiteral("total_ms"), Entries.isEmpty() ? 0 : Entries.last().Drawing.TotalMs()},
            {QStringLiteral("drawings"), drawings}};
        WriteBytes(PathOf(Manifest), QJsonDocument(manifest).toJson(QJsonDocument::Compact));
    }

    // Writes what is not on disk yet, then the manifest that names it.
    void Sync()
    {
        // A failure here throws out of the task, and every entry stays unwritten for the next
        // Sync.
        Open();
        for (TEntry& entry : Entries) {
            if (entry.Written)
                continue;
            // The reference's copy first: a drawing file on disk has everything it names.
            const QByteArray& shown = entry.Drawing.Reference().Shown;
            if (!shown.isEmpty())
                WriteBytes(
                    PathOf(ReferenceName(DrawingNumber(entry.File), ReferenceLink::ShownSuffix(shown))),
                    shown);
            WriteBytes(PathOf(entry.File), entry.Drawing.Stored());
            // Set only after the write returned; a throw leaves this entry and those after it
            // unwritten and the manifest as it was.
            entry.Written = true;
        }
        WriteManifest();
    }

    void RemoveCanvas()
    {
        if (CanvasFile.isEmpty())
            return;
        QFile::remove(PathOf(CanvasFile));
        CanvasFile.clear();
    }
};

TJournal::TJournal(QString root, QObject* parent) : QObject(parent), FState(std::make_shared<TState>())
{
    FState->Root = std::move(root);
    // One worker: the writes keep the order in which they were asked for.
    FPool.setMaxThreadCount(1);
    // A negative expiry keeps the one worker thread alive for the journal's life.
    FPool.setExpiryTimeout(-1);
}

TJournal::~TJournal()
{
    // Every queued task runs before the state is looked at.
    FPool.waitForDone();
    TState& state = *FState;
    // A folder that holds no drawing and no canvas is removed with its lock; otherwise it stays
    // for recovery.
    if (!state.Folder().isEmpty() && state.Entries.isEmpty() && state.CanvasFile.isEmpty()) {
        QDir(state.Folder()).removeRecursively();
        state.Lock->unlock();
    }
}

void TJournal::Post(std::function<void(TState&)> task)
{
    // The task holds the state by shared pointer; the message of an EError, else what(), goes back
    // through a queued call so the signal is emitted on the journal's thread.
    FPool.start([this, state = FState, task = std::move(task)] {
        try {
            task(*state);
        } catch (const std::exception& error) {
            const auto* failure = dynamic_cast<const EError*>(&error);
            const QString reason = failure ? failure->Message() : QString::fromUtf8(error.what());
            QMetaObject::invokeMethod(
                this, [this, reason] { emit WriteFailed(reason); }, Qt::QueuedConnection);
        }
    });
}

void TJournal::Append(const TFinishedDrawing& drawing)
{
    Post([drawing](TState& state) {
        // The number is taken on the worker, so drawings are numbered in the order they were
        // appended; the entry is kept even when Sync throws, so it is written later.
        state.Entries.append({DrawingName(state.NextNumber++), drawing, false});
        state.Sync();
    });
}

namespace {
// A canvas file: the drawing in progress with its clocks and, where known, its strokes; what
// ReadCanvas reads back.
QByteArray EncodeCanvas(const QImage& canvas, qint64 drawMs, qint64 totalMs, const std::optional<TInk>& strokes)
{
    // The clocks go in as decimal text; the strokes only when they are known.
    TPngText text{{DrawKey, QByteArray::number(drawMs)}, {TotalKey, QByteArray::number(totalMs)}};
    if (strokes)
        text.append({TFinishedDrawing::StrokesKey, InkMl::Group(*strokes, 0, {})});
    return EncodePng(canvas, text);
}
} // namespace

void TJournal::Snapshot(const QImage& canvas, qint64 drawMs, qint64 totalMs, const std::optional<TInk>& strokes)
{
    Post([canvas, drawMs, totalMs, strokes](TState& state) {
        // Drawings still unwritten reach the disk before a canvas that follows them.
        state.Sync();
        const QString name = CanvasName(state.NextNumber);
        WriteBytes(state.PathOf(name), EncodeCanvas(canvas, drawMs, totalMs, strokes));
        // After an Append the name changes: with drawings 1 to 3 written the canvas is
        // canvas-000004, and after drawing 4 the next snapshot writes canvas-000005 and removes
        // canvas-000004; the same name is simply replaced.
        if (state.CanvasFile != name)
            state.RemoveCanvas();
        state.CanvasFile = name;
    });
}

void TJournal::DropSnapshot()
{
    Post([](TState& state) { state.RemoveCanvas(); });
}

void TJournal::Discard()
{
    Post([](TState& state) {
        // The folder and its lock stay; numbering starts again at 1.
        state.Entries.clear();
        state.NextNumber = 1;
        state.CanvasFile.clear();
        if (!state.Folder().isEmpty())
            ClearFolder(state.Folder());
    });
}

void TJournal::Adopt(TStaleJournal journal, const TRecoveredPractice& practice)
{
    // Held by shared pointer because std::function needs a copyable task and the stale journal can
    // only be moved.
    auto stale = std::make_shared<TStaleJournal>(std::move(journal));
    Post([stale, practice](TState& state) {
        // This program has written nothing yet; its own folder, if it has one, gives way.
        if (!state.Folder().isEmpty()) {
            QDir(state.Folder()).removeRecursively();
            state.Lock->unlock();
        }
        state.Lock = std::move(stale->FLock);
        state.SetFolder(stale->FFolder);
        state.Entries.clear();
        state.NextNumber = 1;
        for (qsizetype i = 0; i < practice.Drawings.size(); ++i) {
            // These files are already on disk; NextNumber ends past the highest, so drawing-000002
            // and drawing-000005 give 6.
            state.Entries.append({practice.Files[i], practice.Drawings[i], true});
            state.NextNumber = qMax(state.NextNumber, DrawingNumber(practice.Files[i]) + 1);
        }
        // What could not be read is kept aside; the recovered canvas is written anew below.
        QStringList keep = practice.Files + QStringList{Manifest};
        for (qsizetype i = 0; i < practice.Drawings.size(); ++i)
            if (const QByteArray& shown = practice.Drawings[i].Reference().Shown; !shown.isEmpty())
                keep << ReferenceName(DrawingNumber(practice.Files[i]), ReferenceLink::ShownSuffix(shown));
        ClearFolder(state.Folder(), keep, TUnread::SetAside);
        // Every entry is marked written, so this rewrites only the manifest.
        state.Sync();
        if (!practice.Canvas.isNull()) {
            // The recovered canvas takes the number of the next drawing, as Snapshot names it.
            state.CanvasFile = CanvasName(state.NextNumber);
            WriteBytes(state.PathOf(state.CanvasFile),
                       EncodeCanvas(practice.Canvas, practice.CanvasDrawMs, practice.TotalMs, practice.CanvasInk));
        }
    });
}

void TJournal::WaitForWrites()
{
    FPool.waitForDone();
}

QString TJournal::Folder() const
{
    return FState->Folder();
}
