#ifndef TENARAI_HISTORY_HISTORY_H
#define TENARAI_HISTORY_HISTORY_H

#include "history/DrawnPictures.h"
#include "history/ImportMeasures.h"
#include "history/Record.h"
#include "history/Schedule.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <memory>

/**
 * @brief The practice record at work: its database used on a worker thread of its own, so that
 * nothing the record does ever waits the user-interface thread, a save least of all. A record
 * that cannot be kept is reported by Failed and the practice goes on.
 */
class THistory final : public QObject
{
    Q_OBJECT
public:
    // $XDG_DATA_HOME/tenarai/history.sqlite, or ~/.local/share/tenarai/ when that is not set.
    static QString DefaultPath();

    explicit THistory(QString path = DefaultPath(), QObject* parent = nullptr);
    // Waits for the work asked for, a record at close among it.
    ~THistory() override;

    void Record(const TPracticeRecord& practice);
    // Where practices wait that the record has not taken yet (see Unrecorded).
    void SetUnrecordedFolder(const QString& folder) { FUnrecorded = folder; }
    const QString& UnrecordedFolder() const { return FUnrecorded; }
    // Records what waits there, each practice exactly once, and lets its file go; one whose
    // sheets never took their names goes after an hour. Stops at the first failure, which
    // Failed reports; what is left waits for the next time.
    void RecordUnrecorded();
    // What the method found of a drawing, ready after its practice was recorded (or while it
    // waits for the record): its measures, or that it could not take any.
    void SetMeasures(const QString& stamp, const QString& resultFolder, int number,
                     const std::optional<TMeasures>& measures);
    /**
     * @brief Measures again, from their result and reference sheets, the drawings measured by
     * an earlier method (or never measured, though they had a reference): one at a time at low
     * priority after the record's work under way, each reaching the record as it is measured,
     * with MeasuringAgain telling how far it is. Needs a measurer.
     */
    void MeasureAgain();
    // The means of the measures over the practices saved from `first` to `last` (local days).
    QFuture<TMeasureMeans> MeansOver(QDate first, QDate last);
    QFuture<THistorySummary> Summary(QDate today);
    // The pictures due to be drawn again on `today`; nothing when the record cannot be read.
    QFuture<std::optional<QList<TDuePicture>>> DuePictures(QDate today);
    // How many times each picture was drawn; none when the record cannot be read. Kept until the
    // record takes a practice.
    QFuture<std::shared_ptr<const TDrawnPictures>> DrawnPictures();
    QFuture<QList<TDrawingRecord>> Drawings(qint64 practice);
    // Every drawing of a picture, oldest first; none when the record cannot be read.
    QFuture<QList<TDrawingOfPicture>> DrawingsOfPicture(const QString& sha256);
    // Empty on success, else the reason.
    QFuture<QString> ExportCsv(const QString& file);
    /**
     * @brief The practices added from a folder of sheets, -1 when the record could not take
     * them; those already recorded are left out. The sheets are read on the pool, a few
     * practices at a time, each batch recorded in one short transaction, so that a save meanwhile
     * is recorded at once; the future's progress counts the practices, and cancelling it stops
     * after the batch under way, what was read in so far kept. With a measurer, the drawings are
     * then measured against their reference sheets, one at a time at low priority, each
     * reaching the record as it is measured.
     */
    QFuture<int> Import(const QString& folder);
    void SetCellMeasurer(TCellMeasurer measurer) { FMeasurer = std::move(measurer); }
    /**
     * @brief Gives the drawings recorded before pictures were known by their content the
     * picture they were, where the file is still there and unchanged since they were drawn: the
     * files are read at low priority, and Identified follows when any drawing took its picture.
     */
    void IdentifyPictures();
    void WaitForWork();

signals:
    void Recorded(const TPracticeRecord& practice);
    void Measured(); // a recorded drawing's measures arrived
    void MeasuringAgain(int done, int total); // drawings measured again so far, of how many
    void Identified(); // drawings recorded before took the pictures they were
    // What SQLite said, and why in the user's words' terms: its result code.
    void Failed(const QString& reason, TRecordCause cause);
    // The file was damaged: it was kept under this name, and a new record begun.
    void MovedAside(const QString& path);

private:
    struct TState;
    // Reads the record on its thread: the value's default when it cannot be read; a damaged
    // file moved aside by this first look is said, as a save would.
    template <class TResult, class TRead> QFuture<TResult> Read(TRead read);

    std::shared_ptr<TState> FState;
    QThreadPool FPool;
    TCellMeasurer FMeasurer;
    QString FUnrecorded;
    QThreadPool FMeasuring; // the imported drawings' measures
    QThreadPool FImporting; // reading old sheets in, one folder after another
    QFuture<std::shared_ptr<const TDrawnPictures>> FDrawn;
    bool FDrawnFresh = false;
    std::shared_ptr<std::atomic_bool> FStop = std::make_shared<std::atomic_bool>(false);
};

#endif
