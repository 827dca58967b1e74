/*
 * Tests the practice record by writing practices through THistoryDatabase and THistory, then
 * reading the file back with the sqlite3 shell, which acts as an independent reader. The checks
 * cover the schema version, WAL mode, stored rows, CSV export, in-place migration from each older
 * schema, fault reasons, lock waits and consistency after a kill. Each test works in its own
 * QTemporaryDir, so no file is shared between tests or data rows. Practice() supplies the records:
 * times nine hours ahead of UTC, drawings of 1000 + i ms, references on odd drawings, 64 cells per
 * sheet and every third drawing measured. With --write-forever, main runs as the endless writer
 * that killWhileRecording stops.
 */
#include "HistorySupport.h"
#include "history/Database.h"
#include "history/History.h"
#include "raster/Error.h"

#include <QCoreApplication>
#include <QtTest>
#include <csignal>
#include <sys/mount.h>

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends QStandardPaths to its test locations, so nothing here touches the user's own
    // folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Two practices recorded; the sqlite3 shell reads back the schema, the rows and WAL mode;
    // the CSV read back by a CSV parser holds one row per drawing.
    void recordsPractices()
    {
        QTemporaryDir dir;
        // The tenarai folder does not exist yet, so recording must create it.
        const QString file = dir.filePath("tenarai/history.sqlite");
        {
            THistoryDatabase db(file);
            // Worked through Practice(): saved 10:15:00 at +09:00 becomes 01:15:00Z, started 600 s
            // earlier at 01:05:00Z, total 4 × 1000 ms, and every drawing gets a 30000 ms limit
            // because the plan is not empty.
            TPracticeRecord first = Practice("20261210_101500", 4, "10x30s,休憩1m,1m");
            // Without a plan, limit_ms is NULL, and the 66 drawings run past one 64-cell sheet
            // into a second one.
            TPracticeRecord second = Practice("20261210_203000", 66);
            // The eight values line up, in order, with the eight line_ columns queried below.
            first.DrawingRows[0].Lines = TLineMeasures{14, 23.5, 8.0, 0.6, 2, 900, 1500, 12.0};
            // The empty wobble, the -1 lead and the empty first fifth are all expected back as
            // NULL.
            first.DrawingRows[2].Lines = TLineMeasures{3, 40, 0, std::nullopt, 0, 0, -1, std::nullopt};
            db.Record(first);
            db.Record(second);
            // Record fills in Id, and consecutive records get consecutive ids.
            QCOMPARE(second.Id, first.Id + 1);
            // The export runs while the database is open, and the block closes it before the shell
            // reads the file.
            db.ExportCsv(dir.filePath("all.csv"));
        }
        // Version 7 is the current schema; the migration test expects the same number.
        QCOMPARE(Sql(file, "PRAGMA user_version"), "7");
        // The shell reports the journal mode the program set, so WAL must persist in the file.
        QCOMPARE(Sql(file, "PRAGMA journal_mode"), "wal");
        QCOMPARE(
            Sql(file, "SELECT started_utc, saved_utc, utc_offset_min, drawings, total_ms, plan, stamp FROM "
                      "practice ORDER BY id"),
            "2026-12-10T01:05:00.000Z|2026-12-10T01:15:00.000Z|540|4|4000|10x30s,休憩1m,1m|20261210_101500\n"
            "2026-12-10T11:20:00.000Z|2026-12-10T11:30:00.000Z|540|66|66000||20261210_203000");
        // Only odd drawings have a reference (i % 2), and quote() tells a true NULL from an empty
        // text.
        QCOMPARE(Sql(file, "SELECT number, draw_ms, quote(limit_ms), quote(reference), sheet, cell FROM "
                           "drawing WHERE practice_id = 1"),
                 "1|1000|30000|NULL|1|0\n2|1001|30000|'/refs/1.jpg'|1|1\n3|1002|30000|NULL|1|2\n"
                 "4|1003|30000|'/refs/3.jpg'|1|3");
        // Drawings 1 and 4 (i = 0 and 3) are the measured ones, with agreement 60 + i. The first
        // practice's agreement, 61.5 below, is the mean of 60 and 63. In the second, only i = 0, 3
        // … 39 stay at or under 100, and their mean is 60 + 19.5 = 79.5.
        QCOMPARE(Sql(file, "SELECT number, quote(aspect_pct), quote(tilt_deg), quote(agreement_pct) FROM drawing"
                           " WHERE practice_id = 1"),
                 "1|7.5|-3.0|60.0\n2|NULL|NULL|NULL\n3|NULL|NULL|NULL\n4|7.5|-3.0|63.0");
        // The second practice's agreements above 100 (60 + 42 and on) are no measure: left out.
        QCOMPARE(Sql(file, "SELECT agreement_pct FROM practice ORDER BY id"), "61.5\n79.5");
        // Drawing 2 has no line measures, so all its columns are NULL. Drawing 3's 40 comes back
        // as the REAL 40.0.
        QCOMPARE(Sql(file, "SELECT number, quote(line_strokes), quote(line_mean_length_pct), quote(line_overdraw_pct),"
                           " quote(line_wobble_pct), quote(line_pauses), quote(line_paused_ms), quote(line_lead_ms),"
                           " quote(line_first_fifth_pct) FROM drawing WHERE practice_id = 1 AND number < 4"),
                 "1|14|23.5|8.0|0.6|2|900|1500|12.0\n2|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL\n"
                 "3|3|40.0|0.0|NULL|0|0|NULL|NULL");
        // Drawing 64 (i = 63) fills the last cell of sheet 1, and drawing 65 (i = 64) opens sheet
        // 2 at cell 0.
        QCOMPARE(Sql(file, "SELECT number, sheet, cell FROM drawing WHERE practice_id = 2 AND number > 63"),
                 "64|1|63\n65|2|0\n66|2|1");
        // 71 lines are expected: one header, then one line per drawing of both practices.
        const QStringList rows = CsvRows(dir.filePath("all.csv"));
        // A practice appears once per drawing in the CSV, with its own fields repeated on each
        // row.
        QCOMPARE(rows.size(), 1 + 4 + 66);
        QCOMPARE(rows[0],
                 "practice_id|started_utc|saved_utc|utc_offset_min|drawings|total_ms|plan|reference_folder|"
                 "result_folder|stamp|number|draw_ms|limit_ms|reference|sheet|cell|aspect_pct|tilt_deg|agreement_pct|"
                 "coverage_pct|line_strokes|line_mean_length_pct|line_overdraw_pct|line_wobble_pct|line_pauses|"
                 "line_paused_ms|line_lead_ms|line_first_fifth_pct");
        // Row 2 is practice 1's second drawing. The reference folder's comma and quotes survive
        // the round trip only if the export quotes fields correctly. Its twelve measure fields are
        // empty.
        QCOMPARE(rows[2], "1|2026-12-10T01:05:00.000Z|2026-12-10T01:15:00.000Z|540|4|4000|10x30s,休憩1m,1m|"
                          "/refs, \"quoted\"|/home/u/result|20261210_101500|2|1001|30000|/refs/1.jpg|1|1||||||||||||");
        // From field 20 on, the line measures are written without a trailing .0 (8, 12), unlike
        // the quote() output of the shell.
        QCOMPARE(rows[1].section('|', 20), "14|23.5|8|0.6|2|900|1500|12");
        // Drawing 4 (i = 3) is measured: tilt -3, agreement 63, coverage 40 + 3 = 43, and its line
        // measures empty.
        QCOMPARE(rows[4].section('|', 10), "4|1003|30000|/refs/3.jpg|1|3|7.5|-3|63|43||||||||");
        // The last drawing (i = 65) has draw_ms 1065, no limit, an odd-index reference and sheet 2
        // cell 1. It is not a multiple of three, so it is unmeasured.
        QCOMPARE(rows.last().section('|', 10), "66|1065||/refs/65.jpg|2|1||||||||||||");
    }

    // Texts that a spreadsheet would run as formulas are written as plain text, and only texts:
    // a negative measure stays a number.
    void csvFormulaCells_data()
    {
        // Each row pairs a text with the cell the export must write for it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("equals") << "=HYPERLINK(\"http://x/\",\"click\")" << "'=HYPERLINK(\"http://x/\",\"click\")";
        QTest::newRow("plus") << "+1+1" << "'+1+1";
        QTest::newRow("minus") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        // Leading tab and carriage-return cells are prefixed as well as =, +, - and @.
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        QTest::newRow("carriage return") << "\r=1" << "'\r=1";
        // An = that is not the first character needs no apostrophe.
        QTest::newRow("inside") << "a=1+1" << "a=1+1";
    }
    void csvFormulaCells()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString file = dir.filePath("history.sqlite");
        THistoryDatabase db(file);
        // The same text goes into plan, reference folder and reference, so that one SELECT can
        // check all three fields were escaped alike.
        TPracticeRecord practice = Practice("20261210_101500", 1, text);
        practice.ReferenceFolder = text;
        practice.DrawingRows[0].Reference = text;
        // A negative number must come through as -4 with no apostrophe, since only texts are
        // escaped.
        practice.DrawingRows[0].TiltDeg = -4;
        practice.DrawingRows[0].Method = MeasureMethod;
        db.Record(practice);
        db.ExportCsv(dir.filePath("all.csv"));
        QString out;
        // .import --csv into a table that does not exist takes the header line as column names,
        // which the SELECT relies on.
        RunTool(QStringLiteral("sqlite3"),
                {QStringLiteral(":memory:"), QStringLiteral(".import --csv %1 t").arg(dir.filePath("all.csv")),
                 QStringLiteral("SELECT plan = reference_folder AND plan = reference, plan, tilt_deg FROM t")},
                &out);
        QCOMPARE(out.trimmed(), QStringLiteral("1|%1|-4").arg(written.trimmed()));
    }

    // A record of an earlier version, with its practices, takes the new columns in place: every
    // row kept, the new columns empty, the file sound to the sqlite3 shell. Measures of the first
    // method are kept aside and marked, to be measured again, and count as not measured.
    void migrates_data()
    {
        // Each version's file is built from the version 1 schema plus every later step up to it.
        QTest::addColumn<int>("version");
        QTest::newRow("first") << 1;
        QTest::newRow("second, with the measures") << 2;
        QTest::newRow("third, with the pictures") << 3;
        QTest::newRow("fourth, with the wider picture index") << 4;
        QTest::newRow("fifth, with the measures' method") << 5;
        QTest::newRow("sixth, with the lines' measures") << 6;
    }
    void migrates()
    {
        QFETCH(int, version);
        QTemporaryDir dir;
        const QString file = dir.filePath("history.sqlite");
        // The version 1 file has practices 1 and 2, plus practice 4, which duplicates practice 1
        // with one drawing.
        QCOMPARE(RunTool("sqlite3", {file,
                                     "CREATE TABLE practice(id INTEGER PRIMARY KEY, started_utc TEXT,"
                                     " saved_utc TEXT NOT NULL, utc_offset_min INTEGER NOT NULL,"
                                     " drawings INTEGER NOT NULL, total_ms INTEGER, plan TEXT NOT NULL,"
                                     " reference_folder TEXT NOT NULL, result_folder TEXT NOT NULL,"
                                     " stamp TEXT NOT NULL, local_day TEXT NOT NULL);"
                                     "CREATE TABLE drawing(practice_id INTEGER NOT NULL REFERENCES practice(id),"
                                     " number INTEGER NOT NULL, draw_ms INTEGER, limit_ms INTEGER, reference TEXT,"
                                     " sheet INTEGER NOT NULL, cell INTEGER NOT NULL);"
                                     "CREATE INDEX drawing_of_practice ON drawing(practice_id, number);"
                                     "CREATE INDEX practice_by_day ON practice(local_day);"
                                     "CREATE INDEX practice_by_sheets ON practice(stamp, result_folder);"
                                     "INSERT INTO practice VALUES(1, 'a', 'b', 540, 2, 2000, '', '/r', '/s',"
                                     " '20251201_100000', '2025-12-01');"
                                     "INSERT INTO practice VALUES(2, 'c', 'd', 540, 1, 900, '1m', '/r', '/s',"
                                     " '20251202_100000', '2025-12-02');"
                                     "INSERT INTO drawing VALUES(1, 1, 1000, NULL, '/r/a.jpg', 1, 0);"
                                     "INSERT INTO drawing VALUES(1, 2, 1000, NULL, NULL, 1, 1);"
                                     "INSERT INTO drawing VALUES(2, 1, 900, 60000, '/r/b.jpg', 1, 0);"
                                     // The first practice recorded twice, as an older program could.
                                     "INSERT INTO practice VALUES(4, 'a', 'b', 540, 2, 2000, '', '/r', '/s',"
                                     " '20251201_100000', '2025-12-01');"
                                     "INSERT INTO drawing VALUES(4, 1, 1000, NULL, NULL, 1, 0);"
                                     "PRAGMA user_version = 1;"}),
                 0);
        // At version 2, practice 2 carries an agreement of 75, which the current schema must move
        // to first_agreement_pct.
        if (version >= 2)
            QCOMPARE(RunTool("sqlite3", {file,
                                         "ALTER TABLE drawing ADD COLUMN aspect_pct REAL;"
                                         "ALTER TABLE drawing ADD COLUMN tilt_deg REAL;"
                                         "ALTER TABLE drawing ADD COLUMN agreement_pct REAL;"
                                         "ALTER TABLE practice ADD COLUMN agreement_pct REAL;"
                                         "UPDATE drawing SET agreement_pct = 75 WHERE practice_id = 2;"
                                         "UPDATE practice SET agreement_pct = 75 WHERE id = 2;"
                                         "PRAGMA user_version = 2;"}),
                     0);
        // At version 3, only practice 2's drawing gets a hash, which leaves two of the three kept
        // drawings without one.
        if (version >= 3)
            QCOMPARE(RunTool("sqlite3", {file,
                                         "ALTER TABLE drawing ADD COLUMN reference_sha256 TEXT;"
                                         "CREATE INDEX drawing_by_picture ON drawing(reference_sha256);"
                                         "UPDATE drawing SET reference_sha256 = 'b' WHERE practice_id = 2;"
                                         "PRAGMA user_version = 3;"}),
                     0);
        // Version 4 widens the picture index, and the check below expects the same three columns
        // after migrating from any version.
        if (version >= 4)
            QCOMPARE(RunTool("sqlite3", {file,
                                         "DROP INDEX drawing_by_picture;"
                                         "CREATE INDEX drawing_by_picture ON drawing(reference_sha256, reference, practice_id);"
                                         "PRAGMA user_version = 4;"}),
                     0);
        // Version 5 moves measures aside for drawings with a measure or a reference and marks them
        // method 1. That marks /r/a.jpg and /r/b.jpg and leaves practice 1's second drawing NULL.
        if (version >= 5)
            QCOMPARE(RunTool("sqlite3", {file,
                                         "ALTER TABLE drawing ADD COLUMN coverage_pct REAL;"
                                         "ALTER TABLE drawing ADD COLUMN measure_method INTEGER;"
                                         "ALTER TABLE drawing ADD COLUMN first_aspect_pct REAL;"
                                         "ALTER TABLE drawing ADD COLUMN first_tilt_deg REAL;"
                                         "ALTER TABLE drawing ADD COLUMN first_agreement_pct REAL;"
                                         "UPDATE drawing SET measure_method = 1, first_aspect_pct = aspect_pct,"
                                         " first_tilt_deg = tilt_deg, first_agreement_pct = agreement_pct,"
                                         " aspect_pct = NULL, tilt_deg = NULL, agreement_pct = NULL"
                                         " WHERE agreement_pct IS NOT NULL OR reference IS NOT NULL;"
                                         "UPDATE practice SET agreement_pct = NULL;"
                                         "CREATE INDEX drawing_to_measure ON drawing(practice_id) WHERE measure_method = 1"
                                         " OR (measure_method IS NULL AND reference IS NOT NULL AND agreement_pct IS NULL);"
                                         "PRAGMA user_version = 5;"}),
                     0);
        // Version 6 is the last step before the current one, so only that row runs it.
        if (version == 6)
            QCOMPARE(RunTool("sqlite3", {file,
                                         "ALTER TABLE drawing ADD COLUMN line_strokes INTEGER;"
                                         "ALTER TABLE drawing ADD COLUMN line_mean_length_pct REAL;"
                                         "ALTER TABLE drawing ADD COLUMN line_overdraw_pct REAL;"
                                         "ALTER TABLE drawing ADD COLUMN line_wobble_pct REAL;"
                                         "ALTER TABLE drawing ADD COLUMN line_pauses INTEGER;"
                                         "ALTER TABLE drawing ADD COLUMN line_paused_ms INTEGER;"
                                         "ALTER TABLE drawing ADD COLUMN line_lead_ms INTEGER;"
                                         "ALTER TABLE drawing ADD COLUMN line_first_fifth_pct REAL;"
                                         "PRAGMA user_version = 6;"}),
                     0);
        // Practices 3 and 4 are left out: 3 is added by the test, and 4 is the duplicate the
        // migration drops.
        const QString rows = "SELECT id, started_utc, saved_utc, utc_offset_min, drawings, total_ms, plan,"
                             " reference_folder, result_folder, stamp, local_day FROM practice WHERE id < 3;"
                             " SELECT practice_id, number, draw_ms, limit_ms, reference, sheet, cell FROM drawing"
                             " WHERE practice_id < 3";
        // The snapshot of the old rows, taken before opening, is compared after migration.
        const QString before = Sql(file, rows);
        {
            THistoryDatabase db(file);
            QCOMPARE(db.DrawingsOf(1).size(), 2);
            // The new practice has one measured drawing with a hash of 64 'a' characters.
            TPracticeRecord third = Practice("20261210_101500", 1);
            third.DrawingRows[0].ReferenceSha256 = QString(64, 'a');
            db.Record(third);
            // Id 3 rather than 5 shows the duplicate 4 was already gone, since a new integer key
            // follows the highest one left.
            QCOMPARE(third.Id, 3);
        }
        QCOMPARE(Sql(file, "PRAGMA user_version"), "7");
        // Passing integrity_check means the shell finds the migrated file sound.
        QCOMPARE(Sql(file, "PRAGMA integrity_check"), "ok");
        QCOMPARE(Sql(file, rows), before);
        // The practice recorded twice is once, and a practice is once by the schema from now on.
        QCOMPARE(Sql(file, "SELECT count(*) FROM practice WHERE stamp = '20251201_100000'"), "1");
        // The duplicate's drawing goes with it, leaving no orphan rows.
        QCOMPARE(Sql(file, "SELECT count(*) FROM drawing WHERE practice_id = 4"), "0");
        // A unique practice_by_sheets index makes a second practice with the same stamp and result
        // folder fail in the schema itself.
        QCOMPARE(Sql(file, "SELECT \"unique\" FROM pragma_index_list('practice') WHERE name = 'practice_by_sheets'"), "1");
        // Pictures are counted from their index alone.
        QCOMPARE(Sql(file, "SELECT group_concat(name) FROM pragma_index_info('drawing_by_picture')"),
                 "reference_sha256,reference,practice_id");
        // The first method's measure kept aside; the drawings with a reference to be measured again.
        QCOMPARE(Sql(file, "SELECT quote(d.agreement_pct), quote(d.first_agreement_pct), quote(p.agreement_pct)"
                           " FROM drawing d JOIN practice p ON p.id = d.practice_id WHERE p.id = 2"),
                 version >= 2 ? "NULL|75.0|NULL" : "NULL|NULL|NULL");
        // "1,NULL,1" holds from every version, so a migration from versions 1 to 4 marks the
        // referenced drawings just as step 5 did.
        QCOMPARE(Sql(file, "SELECT group_concat(quote(measure_method)) FROM drawing WHERE practice_id < 3"), "1,NULL,1");
        // Drawings recorded before their strokes were kept have no line measures: none made up.
        QCOMPARE(Sql(file, "SELECT count(*) FROM drawing WHERE practice_id < 3 AND line_strokes IS NULL"
                           " AND line_overdraw_pct IS NULL AND line_wobble_pct IS NULL"),
                 "3");
        // None of the three old drawings keeps a current-method measure.
        QCOMPARE(Sql(file, "SELECT count(*) FROM drawing WHERE practice_id < 3 AND agreement_pct IS NULL"
                           " AND aspect_pct IS NULL AND tilt_deg IS NULL"),
                 "3");
        // Only version 3 and later gave practice 2's drawing a hash.
        QCOMPARE(Sql(file, "SELECT count(*) FROM drawing WHERE practice_id < 3 AND reference_sha256 IS NULL"),
                 version >= 3 ? "2" : "3");
        // The new drawing keeps its hash and its measure, and is marked with the current method.
        QCOMPARE(Sql(file, "SELECT quote(agreement_pct), reference_sha256, measure_method FROM drawing WHERE practice_id = 3"),
                 "60.0|" + QString(64, 'a') + "|2");
        {
            THistoryDatabase db(file);
            // Practice 1 contributes only its referenced drawing 1 and practice 2 follows;
            // practice 3, already measured, is left out.
            const QList<TPracticeRecord> again = db.ToMeasureAgain();
            QCOMPARE(again.size(), 2);
            QCOMPARE(again[0].DrawingRows.size(), 1);
            QCOMPARE(again[0].DrawingRows[0].Number, 1);
            QCOMPARE(again[1].Stamp, "20251202_100000");
        }
    }

    // The record's faults never stop the work: each is a clear reason, a damaged file is kept
    // aside and a new record begun, a file of a later version is refused.
    void faults_data()
    {
        // Each fault name selects one setup branch below.
        QTest::addColumn<QString>("fault");
        QTest::newRow("folder is a file") << "unwritable";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("later version") << "later";
        QTest::newRow("full disk") << "full";
    }
    void faults()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        QString file = dir.filePath("tenarai/history.sqlite");
        QDir(dir.path()).mkpath("tenarai");
        // A plain file named blocked stands where a folder must be made, so the record's folder
        // cannot be created.
        if (fault == "unwritable") {
            WriteText(dir.filePath("blocked"), "a file");
            file = dir.filePath("blocked/tenarai/history.sqlite");
        }
        // 5000 bytes of 'x' are not a SQLite file, so the record has to set them aside rather than
        // fail.
        if (fault == "garbage")
            WriteText(file, QByteArray(5000, 'x'));
        // user_version 99 is above the current 7, so opening must refuse the file.
        if (fault == "later")
            QCOMPARE(RunTool("sqlite3", {file, "PRAGMA user_version=99"}), 0);
        // A 64 KiB tmpfs fills up. Mounting needs privileges, so the test skips where the mount
        // fails.
        if (fault == "full") {
            QDir(dir.path()).mkpath("small");
            if (::mount("tmpfs", qPrintable(dir.filePath("small")), "tmpfs", 0, "size=64k") != 0)
                QSKIP("no tmpfs can be mounted here");
            file = dir.filePath("small/history.sqlite");
        }
        QString reason;
        {
            THistoryDatabase db(file);
            // 3000 drawings are enough to overflow the 64 KiB mount.
            TPracticeRecord practice = Practice("20261210_101500", fault == "full" ? 3000 : 2);
            // A fault surfaces as an EError whose Message is kept as the reason.
            try {
                db.Record(practice);
            } catch (const EError& error) {
                reason = error.Message();
            }
            if (fault == "garbage") {
                QVERIFY(reason.isEmpty());
                // The damaged file is renamed beside the record with a .damaged- suffix, and a
                // fresh file takes its name.
                QVERIFY(db.MovedAside().startsWith(file + ".damaged-"));
                QCOMPARE(QFile(db.MovedAside()).size(), 5000); // kept as it was
            }
        }
        // The mount is released only after the database has closed at the end of the block.
        if (fault == "full")
            ::umount(qPrintable(dir.filePath("small")));
        if (fault == "garbage") {
            // The fresh record holds the two drawings just recorded.
            QCOMPARE(Sql(file, "SELECT count(*) FROM drawing"), "2");
            return;
        }
        // Every fault except the damaged file must yield a reason.
        QVERIFY2(!reason.isEmpty(), qPrintable(fault));
        // The later-version message must name version 99.
        if (fault == "later")
            QCOMPARE(reason, "新しい版の Tenarai で作られた記録です（版 99）");
    }

    // Locked by another program's open write transaction: the record waits a few seconds,
    // then gives up with a reason, and the thread that asked never waits at all.
    void lockedByAnotherProgram()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("history.sqlite");
        {
            THistoryDatabase db(file);
            TPracticeRecord practice = Practice("20261210_101500", 1);
            db.Record(practice);
        }
        // An interactive sqlite3 shell stands in for another program holding the file.
        QProcess holder;
        holder.start("sqlite3", {file});
        QVERIFY(holder.waitForStarted());
        // BEGIN IMMEDIATE takes the write lock, and the 'held' line is printed only once it is
        // held.
        holder.write(
            "BEGIN IMMEDIATE; INSERT INTO practice(saved_utc, utc_offset_min, drawings, plan,"
            " reference_folder, result_folder, stamp, local_day) VALUES('x', 0, 0, '', '', '', '', '');\n"
            "SELECT 'held';\n");
        // Reading the shell's output confirms the lock before recording starts.
        QVERIFY(holder.waitForReadyRead(5000));
        THistory history(file);
        QSignalSpy failed(&history, &THistory::Failed);
        QElapsedTimer asked;
        asked.start();
        // THistory hands the work to another thread, so Record must return at once even though the
        // file is locked.
        history.Record(Practice("20261210_111500", 2));
        QVERIFY(asked.elapsed() < 100);
        // Failed comes after the busy wait runs out, so the spy waits that long plus a margin.
        QVERIFY(failed.wait(THistoryDatabase::BusyTimeoutMs + 5000));
        QVERIFY2(failed[0][0].toString().contains("locked"), qPrintable(failed[0][0].toString()));
        // The rollback discards the holder's row, and .quit ends the shell.
        holder.write("ROLLBACK;\n.quit\n");
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(5000));
        // WaitForWork lets the background work finish before the file is read.
        history.WaitForWork();
        // Only the first practice is there: neither the rolled-back row nor the refused practice.
        QCOMPARE(Sql(file, "SELECT count(*) FROM practice"), "1");
    }

    // A kill in the middle of recording: the file passes integrity_check and holds each
    // practice whole or not at all.
    void killWhileRecording()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("history.sqlite");
        QProcess writer;
        // The test binary starts itself as the writer (see main).
        writer.start(QCoreApplication::applicationFilePath(), {"--write-forever", file});
        QVERIFY(writer.waitForStarted());
        // After at least three practices are written, the kill is sure to land while recording is
        // under way.
        QTRY_VERIFY_WITH_TIMEOUT(Sql(file, "SELECT count(*) FROM practice").toInt() >= 3, 20000);
        ::kill(pid_t(writer.processId()), SIGKILL);
        // SIGKILL gives the writer no chance to finish or close its transaction.
        QVERIFY(writer.waitForFinished(5000));
        QCOMPARE(Sql(file, "PRAGMA integrity_check"), "ok");
        // A practice whose drawing count differs from its stored drawings would be a partly
        // written one.
        QCOMPARE(Sql(file, "SELECT count(*) FROM practice p WHERE p.drawings <> "
                           "(SELECT count(*) FROM drawing d WHERE d.practice_id = p.id)"),
                 "0");
    }
};

// The --write-forever argument turns this binary into the writer process; otherwise it runs the
// tests.
int main(int argc, char** argv)
{
    // The writer the kill test stops: practices of 500 drawings, one after another.
    if (argc == 3 && QByteArray(argv[1]) == "--write-forever") {
        // The writer runs under its own QCoreApplication, and the test runner never starts in that
        // process.
        QCoreApplication app(argc, argv);
        THistoryDatabase db(QString::fromLocal8Bit(argv[2]));
        // The loop never ends by itself; the kill test stops it. Stamps are "20261210_1" plus five
        // digits, so n = 7 gives 20261210_100007.
        for (int n = 0;; ++n) {
            TPracticeRecord practice =
                Practice(QStringLiteral("20261210_1%1").arg(n % 100000, 5, 10, QLatin1Char('0')), 500);
            db.Record(practice);
        }
    }
    // Without the writer arguments, the tests run through QTest::qExec.
    QCoreApplication app(argc, argv);
    TestHistory test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_history.moc"
