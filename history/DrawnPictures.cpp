/*
 * Counts how often each picture was drawn, keyed by the SHA-256 of its content, and maps each
 * reference path to the picture last drawn from it. Guess combines the two to estimate a count
 * from a path and a modification time. The free functions list the drawings of one picture, list
 * reference paths that have no hash yet, and fill in those hashes. Practice save times are
 * compared as Unix seconds through strftime('%s').
 */
#include "history/DrawnPictures.h"

#include "history/Sql.h"

// The inner query groups by hash and path together, so one picture drawn from two paths gives two
// rows. For example, A drawn 2 times from a.png and 3 times from b.png gives FTimes[A] = 5, with
// both paths pointing to A. The practice with the highest id stands as the last one for each
// group.
TDrawnPictures TDrawnPictures::Read(QSqlDatabase& db)
{
    // One pass over the index of pictures: each picture with each path it was drawn from, how
    // often, and the practice it was drawn in last.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT g.sha256, g.reference, g.times, CAST(strftime('%s', p.saved_utc) AS INTEGER) FROM"
        " (SELECT reference_sha256 AS sha256, reference, count(*) AS times, max(practice_id) AS last FROM drawing"
        "  WHERE reference_sha256 IS NOT NULL GROUP BY reference_sha256, reference) g"
        " JOIN practice p ON p.id = g.last"));
    Sql::Exec(query);
    TDrawnPictures drawn;
    while (query.next()) {
        const QVariant sha256 = query.value(0), path = query.value(1);
        drawn.FTimes[sha256.toString()] += query.value(2).toInt();
        // A drawing with no path still counts toward its picture but adds no path entry.
        if (path.isNull())
            continue;
        TLastDrawn& last = drawn.FByPath[Sql::PathOf(path)];
        // When one path has held several pictures, the one saved latest wins, and a tie keeps the
        // one seen first.
        if (const qint64 saved = query.value(3).toLongLong(); last.Sha256.isEmpty() || last.Saved < saved)
            last = {sha256.toString(), saved};
    }
    return drawn;
}

int TDrawnPictures::Guess(const QString& path, qint64 modified) const
{
    const auto last = FByPath.constFind(path);
    // For example, last saved at 1000: a file modified at 1200 gives 0, and one modified at 900
    // gives the picture's count.
    return last == FByPath.cend() || modified > last->Saved ? 0 : FTimes.value(last->Sha256, 0);
}

QList<TDrawingOfPicture> DrawingsOfPicture(QSqlDatabase& db, const QString& sha256)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT p.id, p.saved_utc, p.utc_offset_min, p.result_folder, p.stamp, d.number, d.draw_ms, d.limit_ms,"
        " d.reference, d.sheet, d.cell, d.aspect_pct, d.tilt_deg, d.agreement_pct, d.coverage_pct FROM drawing d"
        " JOIN practice p ON p.id = d.practice_id WHERE d.reference_sha256 = ? ORDER BY p.saved_utc, p.id, d.number"));
    query.addBindValue(sha256);
    Sql::Exec(query);
    QList<TDrawingOfPicture> drawings;
    while (query.next()) {
        TDrawingOfPicture d;
        d.Practice.Id = query.value(0).toLongLong();
        d.Practice.SavedUtc = QDateTime::fromString(query.value(1).toString(), Qt::ISODateWithMs);
        d.Practice.UtcOffsetMin = query.value(2).toInt();
        d.Practice.ResultFolder = Sql::PathOf(query.value(3));
        d.Practice.Stamp = query.value(4).toString();
        d.Drawing = {query.value(5).toInt(), Sql::OptionalInt(query.value(6)), Sql::OptionalInt(query.value(7)),
                     Sql::PathOf(query.value(8)), query.value(9).toInt(), query.value(10).toInt(),
                     Sql::OptionalReal(query.value(11)), Sql::OptionalReal(query.value(12)),
                     Sql::OptionalReal(query.value(13)), sha256, Sql::OptionalReal(query.value(14))};
        drawings << d;
    }
    return drawings;
}

QStringList UnidentifiedReferences(QSqlDatabase& db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT DISTINCT reference FROM drawing"
                                 " WHERE reference_sha256 IS NULL AND reference IS NOT NULL"));
    Sql::Exec(query);
    QStringList paths;
    while (query.next())
        paths << query.value(0).toString();
    return paths;
}

// Only drawings that still have no hash are updated, so running this again adds nothing. A drawing
// qualifies when its practice was saved at or after the file's modification second.
int IdentifyReferences(QSqlDatabase& db, const QList<std::tuple<QString, qint64, QString>>& files)
{
    QSqlQuery update(db);
    update.prepare(QStringLiteral(
        "UPDATE drawing SET reference_sha256 = ? WHERE reference = ? AND reference_sha256 IS NULL AND practice_id IN"
        " (SELECT id FROM practice WHERE CAST(strftime('%s', saved_utc) AS INTEGER) >= ?)"));
    int identified = 0;
    for (const auto& [path, modified, sha256] : files) {
        update.addBindValue(sha256);
        update.addBindValue(path);
        update.addBindValue(modified);
        Sql::Exec(update);
        identified += update.numRowsAffected();
    }
    return identified;
}
