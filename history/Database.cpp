#include "history/Database.h"

#include "history/Csv.h"
#include "history/Progress.h"
#include "history/Sql.h"

#include "raster/Error.h"

#include <QCoreApplication>
#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Sql;

// The practice id is bound twice, once for the subquery and once for the outer WHERE. If no
// drawing passes SoundMeasures, AVG gives NULL, so the practice's agreement becomes NULL rather
// than zero.
void THistoryDatabase::UpdateMeanAgreement(QSqlDatabase& db, qint64 practice)
{
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE practice SET agreement_pct = (SELECT AVG(d.agreement_pct) FROM drawing d"
                                  " WHERE d.practice_id = ? AND ") + SoundMeasures + QStringLiteral(") WHERE id = ?"));
    update.addBindValue(practice);
    update.addBindValue(practice);
    Exec(update);
}

namespace {
// Atomic, so objects made on different threads still get distinct connection names: the first is
// "history-0", the next "history-1". Relaxed ordering is enough because only uniqueness matters.
QAtomicInteger<int> gConnections;
} // namespace

THistoryDatabase::THistoryDatabase(QString path, TUse use)
    : FPath(std::move(path)), FUse(use),
      FConnection(QStringLiteral("history-%1").arg(gConnections.fetchAndAddRelaxed(1)))
{}

THistoryDatabase::~THistoryDatabase()
{
    Close();
}

// The temporary handle from database() is gone before removeDatabase runs, so no handle is still
// holding the connection. Clearing FOpen makes the next Open build everything again.
void THistoryDatabase::Close()
{
    if (QSqlDatabase::contains(FConnection)) {
        QSqlDatabase::database(FConnection, false).close();
        QSqlDatabase::removeDatabase(FConnection);
    }
    FOpen = false;
}

QSqlDatabase THistoryDatabase::Open()
{
    if (FOpen)
        return QSqlDatabase::database(FConnection, false);
    // The loop runs at most twice. On attempt 0, damage in Keep mode moves the file aside and the
    // loop starts over on a fresh file. Damage on attempt 1 is rethrown.
    for (int attempt = 0;; ++attempt) {
        try {
            // Read-only use never creates a file, and it reports a missing one instead of making
            // an empty record.
            if (FUse == TUse::ReadOnly && !QFileInfo(FPath).isFile())
                throw EError(QCoreApplication::translate("THistoryDatabase", "練習の記録がありません: %1")
                                 .arg(QDir::toNativeSeparators(FPath)));
            // mkpath also succeeds when the folder already exists, so this fails only when the
            // folder cannot be made.
            if (!QDir().mkpath(QFileInfo(FPath).absolutePath()))
                throw EError(QCoreApplication::translate("THistoryDatabase", "フォルダーを作れません: %1")
                                 .arg(QDir::toNativeSeparators(QFileInfo(FPath).absolutePath())));
            // A connection left registered by an earlier failed attempt is reused rather than
            // added a second time under the same name.
            QSqlDatabase db = QSqlDatabase::contains(FConnection)
                                  ? QSqlDatabase::database(FConnection, false)
                                  : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
            db.setDatabaseName(FPath);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
            if (!db.open())
                Fail(db.lastError());
            EnterWal(db, BusyTimeoutMs);
            Exec(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
            // SQLite's foreign_keys setting belongs to the connection, not the file, so it is set
            // on every open.
            Exec(db, QStringLiteral("PRAGMA foreign_keys=ON"));
            Migrate(db);
            // Another program may have stepped the schema while this connection kept the one it
            // read first; a statement that runs reads it again (SQLite prepares against the schema
            // it holds, and an upsert's target must be in it).
            Exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            // FOpen is set only after every step has succeeded. A throw anywhere above leaves it
            // false, so the next call tries again from the start.
            FOpen = true;
            return db;
        } catch (const EDamaged& damaged) {
            if (FUse == TUse::ReadOnly)
                throw EError(QCoreApplication::translate("THistoryDatabase", "練習の記録が壊れていて読めません: %1（%2）")
                                 .arg(QDir::toNativeSeparators(FPath), damaged.Message()));
            if (attempt > 0)
                throw;
            MoveAside();
        }
    }
}

// The connection is dropped first so this process no longer holds the file during the rename. The
// main file, -wal and -shm get the same UTC "yyyyMMddTHHmmss" suffix, so they stay together as a
// set. A companion file that does not exist is skipped. FMovedAside is set only once every rename
// has succeeded.
void THistoryDatabase::MoveAside()
{
    if (QSqlDatabase::contains(FConnection)) {
        QSqlDatabase::database(FConnection, false).close();
        QSqlDatabase::removeDatabase(FConnection);
    }
    const QString aside = FPath + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmss"));
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFile::exists(FPath + suffix) && !QFile::rename(FPath + suffix, aside + suffix))
            throw EError(QCoreApplication::translate("THistoryDatabase", "壊れた記録を移せません: %1")
                             .arg(QDir::toNativeSeparators(FPath + suffix)));
    FMovedAside = aside;
}

bool THistoryDatabase::Record(TPracticeRecord& practice)
{
    QSqlDatabase db = Open();
    TTransaction transaction(db, true);
    const bool added = Insert(db, practice);
    // Commit is reached even when Insert found a duplicate and wrote nothing.
    transaction.Commit();
    return added;
}

// The list is taken by value, so the ids Insert assigns land in these copies. Only the added ones
// are returned, in the order given.
QList<TPracticeRecord> THistoryDatabase::RecordNew(QList<TPracticeRecord> practices)
{
    QSqlDatabase db = Open();
    TTransaction transaction(db, true);
    QList<TPracticeRecord> added;
    for (TPracticeRecord& practice : practices)
        if (Insert(db, practice))
            added.append(practice);
    transaction.Commit();
    return added;
}

bool THistoryDatabase::Insert(QSqlDatabase& db, TPracticeRecord& practice)
{
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO practice(started_utc, saved_utc, utc_offset_min, drawings, "
                                  "total_ms, plan, reference_folder,"
                                  " result_folder, stamp, local_day) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                                  " ON CONFLICT(stamp, result_folder) DO NOTHING"));
    // Prepare errors are checked here, before binding. Without the unique index, the ON CONFLICT
    // target would fail at prepare time.
    if (insert.lastError().isValid())
        Fail(insert.lastError());
    // A practice with no start time stores a NULL typed as text.
    insert.addBindValue(practice.StartedUtc.isValid() ? QVariant(Utc(practice.StartedUtc))
                                                      : QVariant(QMetaType(QMetaType::QString)));
    insert.addBindValue(Utc(practice.SavedUtc));
    insert.addBindValue(practice.UtcOffsetMin);
    insert.addBindValue(practice.Drawings);
    insert.addBindValue(Nullable(practice.TotalMs));
    insert.addBindValue(Text(practice.Plan));
    insert.addBindValue(Text(practice.ReferenceFolder));
    insert.addBindValue(PathValue(practice.ResultFolder));
    insert.addBindValue(Text(practice.Stamp));
    // The ISO yyyy-MM-dd form makes string comparisons in Summary and MeansOver order the same way
    // as dates.
    insert.addBindValue(practice.LocalDay().toString(Qt::ISODate));
    Exec(insert);
    // The conflict clause turns a duplicate into zero rows affected, and no drawings are written
    // for it.
    if (insert.numRowsAffected() < 1)
        return false; // these sheets are recorded already
    practice.Id = insert.lastInsertId().toLongLong();
    QSqlQuery row(db);
    // Prepared once and rebound for each drawing. The 24 positional binds below must follow the
    // column list exactly.
    row.prepare(QStringLiteral("INSERT INTO drawing(practice_id, number, draw_ms, limit_ms, reference, sheet, cell,"
                               " aspect_pct, tilt_deg, agreement_pct, reference_sha256, coverage_pct, measure_method,"
                               " first_aspect_pct, first_tilt_deg, first_agreement_pct, line_strokes,"
                               " line_mean_length_pct, line_overdraw_pct, line_wobble_pct, line_pauses, line_paused_ms,"
                               " line_lead_ms, line_first_fifth_pct)"
                               " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const TDrawingRecord& drawing : practice.DrawingRows) {
        // Measures of another method (a practice kept by an older program) are kept aside, and
        // the drawing measured again.
        const bool current = drawing.Method == MeasureMethod;
        // A drawing measured by the current method fills the main measure columns and stores
        // MeasureMethod. One from another method that has an agreement value fills only the
        // first_* columns and stores 1. One from another method without an agreement stores NULL
        // in all of these.
        const bool first = !current && drawing.AgreementPct;
        const auto ours = [current](const std::optional<double>& v) { return current ? Finite(v) : std::nullopt; };
        const auto theirs = [first](const std::optional<double>& v) { return first ? Finite(v) : std::nullopt; };
        row.addBindValue(practice.Id);
        row.addBindValue(drawing.Number);
        row.addBindValue(Nullable(drawing.DrawMs));
        row.addBindValue(Nullable(drawing.LimitMs));
        row.addBindValue(Nullable(drawing.Reference));
        row.addBindValue(drawing.Sheet);
        row.addBindValue(drawing.Cell);
        row.addBindValue(Nullable(ours(drawing.AspectPct)));
        row.addBindValue(Nullable(ours(drawing.TiltDeg)));
        row.addBindValue(Nullable(ours(drawing.AgreementPct)));
        row.addBindValue(Nullable(drawing.ReferenceSha256));
        row.addBindValue(Nullable(ours(drawing.CoveragePct)));
        row.addBindValue(current ? QVariant(MeasureMethod) : first ? QVariant(1) : QVariant(QMetaType(QMetaType::Int)));
        row.addBindValue(Nullable(theirs(drawing.AspectPct)));
        row.addBindValue(Nullable(theirs(drawing.TiltDeg)));
        row.addBindValue(Nullable(theirs(drawing.AgreementPct)));
        const std::optional<TLineMeasures>& lines = drawing.Lines;
        const auto line = [&lines](auto field) {
            return lines ? Nullable(Finite(std::optional<double>(field(*lines)))) : Nullable(std::optional<double>());
        };
        // Without line measures, every line_* column is NULL, each with the type of its column.
        row.addBindValue(lines ? QVariant(lines->Strokes) : QVariant(QMetaType(QMetaType::Int)));
        row.addBindValue(line([](const TLineMeasures& l) { return l.MeanLengthPct; }));
        row.addBindValue(line([](const TLineMeasures& l) { return l.OverdrawPct; }));
        row.addBindValue(lines ? Nullable(Finite(lines->WobblePct)) : Nullable(std::optional<double>()));
        row.addBindValue(lines ? QVariant(lines->Pauses) : QVariant(QMetaType(QMetaType::Int)));
        row.addBindValue(lines ? QVariant(lines->PausedMs) : QVariant(QMetaType(QMetaType::LongLong)));
        // A negative lead is stored as NULL. DrawingsOf turns that NULL back into -1.
        row.addBindValue(lines && lines->LeadMs >= 0 ? QVariant(lines->LeadMs) : QVariant(QMetaType(QMetaType::LongLong)));
        row.addBindValue(lines ? Nullable(Finite(lines->FirstFifthTimePct)) : Nullable(std::optional<double>()));
        Exec(row);
    }
    // This runs after all drawings are written, so the mean covers every drawing of this practice.
    UpdateMeanAgreement(db, practice.Id);
    return true;
}

THistorySummary THistoryDatabase::Summary(QDate today)
{
    QSqlDatabase db = Open();
    THistorySummary summary;
    // COALESCE turns the sums over no rows into 0. An aggregate without GROUP BY always returns
    // one row, so next() always lands on it.
    const auto totalsSince = [&](const QDate& first) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT COALESCE(SUM(drawings), 0), COALESCE(SUM(total_ms), 0) FROM "
                                     "practice WHERE local_day >= ?"));
        query.addBindValue(first.toString(Qt::ISODate));
        Exec(query);
        query.next();
        return TTotals{query.value(0).toLongLong(), query.value(1).toLongLong()};
    };
    summary.Today = totalsSince(today);
    // Qt numbers Monday 1 through Sunday 7. A Wednesday gives addDays(-2), which is Monday.
    summary.Week = totalsSince(today.addDays(1 - today.dayOfWeek()));
    summary.Month = totalsSince(QDate(today.year(), today.month(), 1));
    // Year 1 falls before any stored local_day, so this totals every practice.
    summary.All = totalsSince(QDate(1, 1, 1));

    QSqlQuery days(db);
    days.prepare(QStringLiteral("SELECT local_day, SUM(drawings) FROM practice WHERE local_day > ? GROUP BY "
                                "local_day ORDER BY local_day"));
    // Strictly after the same date one year back, one row per local day that has practices.
    days.addBindValue(today.addYears(-1).toString(Qt::ISODate));
    Exec(days);
    while (days.next())
        summary.Days.append(
            {QDate::fromString(days.value(0).toString(), Qt::ISODate), days.value(1).toInt()});

    QSqlQuery list(db);
    list.setForwardOnly(true);
    // Newest saved first, and the id breaks ties between practices saved at the same moment.
    if (!list.exec(QStringLiteral(
            "SELECT id, started_utc, saved_utc, utc_offset_min, drawings, total_ms, plan,"
            " reference_folder, result_folder, stamp, agreement_pct FROM practice ORDER BY saved_utc DESC, id DESC")))
        Fail(list.lastError());
    while (list.next()) {
        TPracticeRecord p;
        p.Id = list.value(0).toLongLong();
        p.StartedUtc = QDateTime::fromString(list.value(1).toString(), Qt::ISODateWithMs);
        p.SavedUtc = QDateTime::fromString(list.value(2).toString(), Qt::ISODateWithMs);
        p.UtcOffsetMin = list.value(3).toInt();
        p.Drawings = list.value(4).toInt();
        p.TotalMs = OptionalInt(list.value(5));
        p.Plan = list.value(6).toString();
        p.ReferenceFolder = list.value(7).toString();
        p.ResultFolder = PathOf(list.value(8));
        p.Stamp = list.value(9).toString();
        p.AgreementPct = OptionalReal(list.value(10));
        summary.Practices.append(std::move(p));
    }
    summary.Progress = ReadProgress(db, today);
    return summary;
}

QList<TDrawingRecord> THistoryDatabase::DrawingsOf(qint64 practice)
{
    QSqlDatabase db = Open();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT number, draw_ms, limit_ms, reference, sheet, cell, aspect_pct, tilt_deg,"
                                 " agreement_pct, reference_sha256, coverage_pct, line_strokes, line_mean_length_pct,"
                                 " line_overdraw_pct, line_wobble_pct, line_pauses, line_paused_ms, line_lead_ms,"
                                 " line_first_fifth_pct FROM drawing WHERE practice_id = ? ORDER BY number"));
    query.addBindValue(practice);
    Exec(query);
    QList<TDrawingRecord> drawings;
    while (query.next()) {
        drawings.append(
            {query.value(0).toInt(), OptionalInt(query.value(1)), OptionalInt(query.value(2)),
             OptionalText(query.value(3)),
             query.value(4).toInt(), query.value(5).toInt(), OptionalReal(query.value(6)),
             OptionalReal(query.value(7)), OptionalReal(query.value(8)),
             OptionalText(query.value(9)), OptionalReal(query.value(10))});
        // Insert writes line_strokes whenever a drawing has line measures, so a non-NULL value
        // marks that they exist.
        if (!query.value(11).isNull())
            drawings.last().Lines = TLineMeasures{query.value(11).toInt(), query.value(12).toDouble(),
                                                  query.value(13).toDouble(), OptionalReal(query.value(14)),
                                                  query.value(15).toInt(), query.value(16).toLongLong(),
                                                  query.value(17).isNull() ? -1 : query.value(17).toLongLong(),
                                                  OptionalReal(query.value(18))};
    }
    return drawings;
}

// BETWEEN includes both end days. With no matching drawing the count is 0 and the NULL averages
// read as 0.
TMeasureMeans THistoryDatabase::MeansOver(QDate first, QDate last)
{
    QSqlDatabase db = Open();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT COUNT(d.agreement_pct), AVG(d.aspect_pct), AVG(d.tilt_deg),"
                                 " AVG(d.agreement_pct) FROM practice p JOIN drawing d ON d.practice_id = p.id"
                                 " WHERE p.local_day BETWEEN ? AND ? AND ") + SoundMeasures);
    query.addBindValue(first.toString(Qt::ISODate));
    query.addBindValue(last.toString(Qt::ISODate));
    Exec(query);
    query.next();
    return {query.value(0).toInt(), query.value(1).toDouble(), query.value(2).toDouble(), query.value(3).toDouble()};
}

bool THistoryDatabase::Has(const QString& stamp, const QString& resultFolder)
{
    QSqlDatabase db = Open();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM practice WHERE stamp = ? AND result_folder = ? LIMIT 1"));
    query.addBindValue(stamp);
    // The folder goes through PathValue, as in Insert, so it compares against the form that was
    // stored.
    query.addBindValue(PathValue(resultFolder));
    Exec(query);
    return query.next();
}

// QFileInfo follows links, so a link to a regular file passes the check and is written through.
void THistoryDatabase::ExportCsv(const QString& file)
{
    const QFileInfo target(file);
    if (target.exists() && !target.isFile())
        throw EError(QCoreApplication::translate("THistoryDatabase", "ふつうのファイルではないので書き出しません: %1")
                         .arg(QDir::toNativeSeparators(file)));
    // With no record file yet, read-only export writes only the header and does not create the
    // database.
    if (FUse == TUse::ReadOnly && !QFileInfo::exists(FPath))
        return WriteEmptyCsv(file); // no practice recorded yet, and no record made for it
    QSqlDatabase db = Open();
    // Checking the columns first gives a plain-worded error if the schema is not one this program
    // reads.
    CheckReadable();
    WriteCsv(db, file);
}

// Open is called here too, so this method works on its own as well as from ExportCsv.
void THistoryDatabase::CheckReadable()
{
    QSqlDatabase db = Open();
    // Every table and column the program reads, without reading the rows.
    for (const char* statement :
         {"SELECT id, started_utc, saved_utc, utc_offset_min, drawings, total_ms, plan, reference_folder,"
          " result_folder, stamp, local_day, agreement_pct FROM practice LIMIT 0",
          "SELECT practice_id, number, draw_ms, limit_ms, reference, sheet, cell, aspect_pct, tilt_deg, agreement_pct,"
          " reference_sha256, coverage_pct, measure_method, line_strokes, line_overdraw_pct, line_wobble_pct"
          " FROM drawing LIMIT 0"}) {
        QSqlQuery query(db);
        if (!query.exec(QLatin1String(statement)))
            throw EError(QCoreApplication::translate("THistoryDatabase", "練習の記録を読めません: %1（%2）")
                             .arg(QDir::toNativeSeparators(FPath), query.lastError().databaseText()));
    }
}

QList<TDuePicture> THistoryDatabase::DuePictures(QDate today)
{
    QSqlDatabase db = Open();
    return Schedule::DuePictures(db, today);
}

TDrawnPictures THistoryDatabase::DrawnPictures()
{
    QSqlDatabase db = Open();
    return TDrawnPictures::Read(db);
}

// The :: prefix is needed because the member of the same name would otherwise hide the free
// function.
QList<TDrawingOfPicture> THistoryDatabase::DrawingsOfPicture(const QString& sha256)
{
    QSqlDatabase db = Open();
    return ::DrawingsOfPicture(db, sha256);
}

QStringList THistoryDatabase::UnidentifiedReferences()
{
    QSqlDatabase db = Open();
    return ::UnidentifiedReferences(db);
}

// All files are updated inside one transaction, which is committed once they are done.
int THistoryDatabase::IdentifyReferences(const QList<std::tuple<QString, qint64, QString>>& files)
{
    QSqlDatabase db = Open();
    TTransaction transaction(db, true);
    const int identified = ::IdentifyReferences(db, files);
    transaction.Commit();
    return identified;
}
