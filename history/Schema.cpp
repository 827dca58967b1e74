#include "history/Database.h"
#include "history/Sql.h"

#include <QCoreApplication>

using namespace Sql;

namespace {
// Each migration takes the schema one version up, from the version before it.
const QList<QStringList>& Migrations()
{
    static const QList<QStringList> steps{
        {
            QStringLiteral(
                "CREATE TABLE practice(id INTEGER PRIMARY KEY, started_utc TEXT, saved_utc TEXT NOT NULL,"
                " utc_offset_min INTEGER NOT NULL, drawings INTEGER NOT NULL, total_ms INTEGER,"
                " plan TEXT NOT NULL, reference_folder TEXT NOT NULL, result_folder TEXT NOT NULL,"
                " stamp TEXT NOT NULL, local_day TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE drawing(practice_id INTEGER NOT NULL REFERENCES practice(id),"
                           " number INTEGER NOT NULL, draw_ms INTEGER, limit_ms INTEGER, reference TEXT,"
                           " sheet INTEGER NOT NULL, cell INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX drawing_of_practice ON drawing(practice_id, number)"),
            QStringLiteral("CREATE INDEX practice_by_day ON practice(local_day)"),
            QStringLiteral("CREATE INDEX practice_by_sheets ON practice(stamp, result_folder)"),
        },
        {
            // Each drawing measured against its reference; the practice keeps the mean agreement
            // of its drawings for the record's list.
            QStringLiteral("ALTER TABLE drawing ADD COLUMN aspect_pct REAL"),
            QStringLiteral("ALTER TABLE drawing ADD COLUMN tilt_deg REAL"),
            QStringLiteral("ALTER TABLE drawing ADD COLUMN agreement_pct REAL"),
            QStringLiteral("ALTER TABLE practice ADD COLUMN agreement_pct REAL"),
        },
        {
            // Which picture each reference was, by its content: a renamed or moved file is the
            // same picture, an edited one another.
            QStringLiteral("ALTER TABLE drawing ADD COLUMN reference_sha256 TEXT"),
            QStringLiteral("CREATE INDEX drawing_by_picture ON drawing(reference_sha256)"),
        },
        {
            // How many times each picture was drawn, and from which paths, read from the index
            // alone.
            QStringLiteral("DROP INDEX drawing_by_picture"),
            QStringLiteral("CREATE INDEX drawing_by_picture ON drawing(reference_sha256, reference, practice_id)"),
        },
        {
            // Each drawing's measures carry the method that took them. Those of the first method
            // could not tell a drawing from its picture: they are kept aside, and the drawing
            // counts as not measured until it is measured again from its sheets, as is every
            // drawing with a reference that the first method could not measure.
            QStringLiteral("ALTER TABLE drawing ADD COLUMN coverage_pct REAL"),
            QStringLiteral("ALTER TABLE drawing ADD COLUMN measure_method INTEGER"),
            QStringLiteral("ALTER TABLE drawing ADD COLUMN first_aspect_pct REAL"),
            QStringLiteral("ALTER TABLE drawing ADD COLUMN first_tilt_deg REAL"),
            QStringLiteral("ALTER TABLE drawing ADD COLUMN first_agreement_pct REAL"),
            QStringLiteral("UPDATE drawing SET measure_method = 1, first_aspect_pct = aspect_pct, first_tilt_deg = tilt_deg,"
                           " first_agreement_pct = agreement_pct, aspect_pct = NULL, tilt_deg = NULL, agreement_pct = NULL"
                           " WHERE agreement_pct IS NOT NULL OR reference IS NOT NULL"),
            QStringLiteral("UPDATE practice SET agreement_pct = NULL"),
            QStringLiteral("CREATE INDEX drawing_to_measure ON drawing(practice_id)"
                           " WHERE measure_method = 1 OR (measure_method IS NULL AND reference IS NOT NULL AND agreement_pct IS NULL)"),
        },
        {
            // What each drawing's strokes say of its lines; none for drawings recorded before.
            QStringLiteral("ALTER TABLE drawing ADD COLUMN line_strokes INTEGER"),
            QStringLiteral("ALTER TABLE drawing ADD COLUMN line_mean_length_pct REAL"),
            QStringLiteral("ALTER TABLE drawing ADD COLUMN line_overdraw_pct REAL"),
            QStringLiteral("ALTER TABLE drawing ADD COLUMN line_wobble_pct REAL"),
            QStringLiteral("ALTER TABLE drawing ADD COLUMN line_pauses INTEGER"),
            QStringLiteral("ALTER TABLE drawing ADD COLUMN line_paused_ms INTEGER"),
            QStringLiteral("ALTER TABLE drawing ADD COLUMN line_lead_ms INTEGER"),
            QStringLiteral("ALTER TABLE drawing ADD COLUMN line_first_fifth_pct REAL"),
        },
        {
            // A practice is its sheets, their folder and stamp: recorded once, by the schema. An
            // older program that recorded the same sheets twice counted them twice; the first
            // stays.
            QStringLiteral("DELETE FROM drawing WHERE practice_id IN (SELECT p.id FROM practice p WHERE EXISTS"
                           " (SELECT 1 FROM practice q WHERE q.stamp = p.stamp AND q.result_folder = p.result_folder"
                           " AND q.id < p.id))"),
            QStringLiteral("DELETE FROM practice WHERE EXISTS (SELECT 1 FROM practice q WHERE q.stamp = practice.stamp"
                           " AND q.result_folder = practice.result_folder AND q.id < practice.id)"),
            QStringLiteral("DROP INDEX practice_by_sheets"),
            QStringLiteral("CREATE UNIQUE INDEX practice_by_sheets ON practice(stamp, result_folder)"),
        },
    };
    return steps;
}

int UserVersion(QSqlDatabase& db)
{
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
        Fail(version.lastError());
    const int found = version.value(0).toInt();
    if (found > THistoryDatabase::SchemaVersion)
        throw EError(QCoreApplication::translate("THistoryDatabase", "新しい版の Tenarai で作られた記録です（版 %1）").arg(found));
    return found;
}
} // namespace

void THistoryDatabase::Migrate(QSqlDatabase& db)
{
    // Another instance may be creating or migrating the same file at this moment: each step is
    // taken under the write lock, with the version read again once the lock is held.
    while (UserVersion(db) < SchemaVersion) {
        Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            const int from = UserVersion(db);
            if (from < SchemaVersion) {
                for (const QString& statement : Migrations()[from])
                    Exec(db, statement);
                Exec(db, QStringLiteral("PRAGMA user_version=%1").arg(from + 1));
            }
            Exec(db, QStringLiteral("COMMIT"));
        } catch (...) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
}

