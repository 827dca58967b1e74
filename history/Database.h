#ifndef TENARAI_HISTORY_DATABASE_H
#define TENARAI_HISTORY_DATABASE_H

#include "history/DrawnPictures.h"
#include "history/Record.h"
#include "history/Schedule.h"
#include "practice/Measures.h"

#include <QSqlDatabase>
#include <QString>

/**
 * @brief The practice record: an SQLite file through Qt SQL, in WAL mode, its schema version in
 * `PRAGMA user_version`, stepped up one migration at a time. One object owns one connection
 * and is used on one thread. A file that is no database, or a damaged one, is moved aside as
 * "<file>.damaged-<UTC time>" and a new record started; nothing is ever deleted. Every fault
 * raises EError with the reason in Japanese.
 */
class THistoryDatabase final
{
public:
    static constexpr int SchemaVersion = 7;
    // Another program holding the file is waited for this long before a write gives up.
    static constexpr int BusyTimeoutMs = 3000;

    // Reading only (a command that reads the record): a damaged file is left as it is and
    // reported, never moved aside; none is created where there is none.
    enum class TUse
    {
        Keep,
        ReadOnly
    };
    explicit THistoryDatabase(QString path, TUse use = TUse::Keep);
    ~THistoryDatabase();
    THistoryDatabase(const THistoryDatabase&) = delete;
    THistoryDatabase& operator=(const THistoryDatabase&) = delete;

    // Records the practice and its drawings in one transaction and gives it its id; false, and
    // nothing written, when a practice of the same sheets is recorded already (the schema's
    // unique index says so, not a look first).
    bool Record(TPracticeRecord& practice);
    // Those of the practices not recorded yet, in one transaction; returns them.
    QList<TPracticeRecord> RecordNew(QList<TPracticeRecord> practices);
    THistorySummary Summary(QDate today);
    QList<TDrawingRecord> DrawingsOf(qint64 practice);
    // What the method found of a drawing after its practice was recorded: its measures, or that
    // it could not take any. A drawing the method has measured already is left as it is.
    struct TMeasuresWritten
    {
        int Practices = 0; // of these sheets: none while the practice waits for the record
        int Changed = 0;   // drawings that took the measures
    };
    TMeasuresWritten SetMeasures(const QString& stamp, const QString& resultFolder, int number,
                    const std::optional<TMeasures>& measures);
    // The drawings to be measured by the method (those of the first one, or none yet), with
    // their practices' sheets.
    QList<TPracticeRecord> ToMeasureAgain();
    // The means over the practices saved on the local days from `first` to `last`.
    TMeasureMeans MeansOver(QDate first, QDate last);
    // The pictures due to be drawn again on `today`.
    QList<TDuePicture> DuePictures(QDate today);
    // How many times each picture was drawn.
    TDrawnPictures DrawnPictures();
    // The reference files of drawings recorded without the picture they were.
    QStringList UnidentifiedReferences();
    // Each file's picture (path, modified, SHA-256) given to the drawings from it saved since it
    // was modified, in one transaction; how many drawings took one.
    int IdentifyReferences(const QList<std::tuple<QString, qint64, QString>>& files);
    // Every drawing of the picture, oldest first.
    QList<TDrawingOfPicture> DrawingsOfPicture(const QString& sha256);
    // Whether a practice of these sheets is recorded.
    bool Has(const QString& stamp, const QString& resultFolder);
    // Writes one row per drawing with its practice's columns (UTF-8, RFC 4180). Never replaces
    // what is not a regular file (a device, a FIFO, a folder); a link is written through.
    void ExportCsv(const QString& file);
    // Raises EError, in plain words, when the record cannot be read as this program reads it.
    void CheckReadable();
    // Lets the connection go after a failure: the next use opens the file afresh, as it is now.
    void Close();
    const QString& Path() const { return FPath; }
    // Where a damaged file was moved, if one was.
    const QString& MovedAside() const { return FMovedAside; }

private:
    QSqlDatabase Open();
    void Migrate(QSqlDatabase& db);
    bool Insert(QSqlDatabase& db, TPracticeRecord& practice);
    // The practice's mean agreement, from its drawings as they are now.
    static void UpdateMeanAgreement(QSqlDatabase& db, qint64 practice);
    void MoveAside();

    QString FPath;
    TUse FUse;
    QString FConnection;
    bool FOpen = false;
    QString FMovedAside;
};

#endif
