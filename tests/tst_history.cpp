#include "TestSupport.h"
#include "export/ResultSheets.h"
#include "history/Database.h"
#include "history/History.h"
#include "history/Schedule.h"
#include "history/Unrecorded.h"
#include "practice/Thumbnail.h"
#include "review/Measure.h"
#include "raster/Error.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTimeZone>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>
#include <tuple>
#include <sys/mount.h>

namespace {
// What the sqlite3 shell, an independent reader, finds in the record.
QString Sql(const QString& file, const QString& statement)
{
    QString out;
    RunTool(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, statement}, &out);
    return out.trimmed();
}

TPracticeRecord Practice(const QString& stamp, int drawings, const QString& plan = {})
{
    TPracticeRecord p;
    // Saved in Japan, nine hours ahead of UTC.
    const QDateTime named = QDateTime::fromString(stamp, QStringLiteral("yyyyMMdd_HHmmss"));
    p.SavedUtc = QDateTime(named.date(), named.time(), QTimeZone(540 * 60)).toUTC();
    p.StartedUtc = p.SavedUtc.addSecs(-600);
    p.UtcOffsetMin = 540;
    p.Drawings = drawings;
    p.TotalMs = 1000 * drawings;
    p.Plan = plan;
    p.ReferenceFolder = QStringLiteral("/refs, \"quoted\"");
    p.ResultFolder = QStringLiteral("/home/u/result");
    p.Stamp = stamp;
    for (int i = 0; i < drawings; ++i)
        p.DrawingRows.append(
            {i + 1, 1000 + i, plan.isEmpty() ? std::nullopt : std::optional<qint64>(30000),
             i % 2 ? std::optional<QString>(QStringLiteral("/refs/%1.jpg").arg(i)) : std::nullopt, i / 64 + 1,
             i % 64});
    for (int i = 0; i < drawings; i += 3) // every third drawing measured
        std::tie(p.DrawingRows[i].AspectPct, p.DrawingRows[i].TiltDeg, p.DrawingRows[i].AgreementPct) =
            std::tuple(7.5, -3.0, 60.0 + i);
    return p;
}

// RFC 4180 read back by the sqlite3 shell's CSV import, an independent reader: one line per row,
// the header first, the fields joined by "|".
QStringList CsvRows(const QString& file)
{
    QString out;
    RunTool(QStringLiteral("sqlite3"),
            {QStringLiteral(":memory:"), QStringLiteral(".import --csv %1 t").arg(file),
             QStringLiteral(".headers on"), QStringLiteral("SELECT * FROM t")},
            &out);
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Two practices recorded; the sqlite3 shell reads back the schema, the rows and WAL mode;
    // the CSV read back by a CSV parser holds one row per drawing.
    void recordsPractices()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("tenarai/history.sqlite");
        {
            THistoryDatabase db(file);
            TPracticeRecord first = Practice("20261210_101500", 4, "10x30s,休憩1m,1m");
            TPracticeRecord second = Practice("20261210_203000", 66);
            db.Record(first);
            db.Record(second);
            QCOMPARE(second.Id, first.Id + 1);
            db.ExportCsv(dir.filePath("all.csv"));
        }
        QCOMPARE(Sql(file, "PRAGMA user_version"), "3");
        QCOMPARE(Sql(file, "PRAGMA journal_mode"), "wal");
        QCOMPARE(
            Sql(file, "SELECT started_utc, saved_utc, utc_offset_min, drawings, total_ms, plan, stamp FROM "
                      "practice ORDER BY id"),
            "2026-12-10T01:05:00.000Z|2026-12-10T01:15:00.000Z|540|4|4000|10x30s,休憩1m,1m|20261210_101500\n"
            "2026-12-10T11:20:00.000Z|2026-12-10T11:30:00.000Z|540|66|66000||20261210_203000");
        QCOMPARE(Sql(file, "SELECT number, draw_ms, quote(limit_ms), quote(reference), sheet, cell FROM "
                           "drawing WHERE practice_id = 1"),
                 "1|1000|30000|NULL|1|0\n2|1001|30000|'/refs/1.jpg'|1|1\n3|1002|30000|NULL|1|2\n"
                 "4|1003|30000|'/refs/3.jpg'|1|3");
        QCOMPARE(Sql(file, "SELECT number, quote(aspect_pct), quote(tilt_deg), quote(agreement_pct) FROM drawing"
                           " WHERE practice_id = 1"),
                 "1|7.5|-3.0|60.0\n2|NULL|NULL|NULL\n3|NULL|NULL|NULL\n4|7.5|-3.0|63.0");
        QCOMPARE(Sql(file, "SELECT agreement_pct FROM practice ORDER BY id"), "61.5\n91.5");
        QCOMPARE(Sql(file, "SELECT number, sheet, cell FROM drawing WHERE practice_id = 2 AND number > 63"),
                 "64|1|63\n65|2|0\n66|2|1");
        const QStringList rows = CsvRows(dir.filePath("all.csv"));
        QCOMPARE(rows.size(), 1 + 4 + 66);
        QCOMPARE(rows[0],
                 "practice_id|started_utc|saved_utc|utc_offset_min|drawings|total_ms|plan|reference_folder|"
                 "result_folder|stamp|number|draw_ms|limit_ms|reference|sheet|cell|aspect_pct|tilt_deg|agreement_pct");
        QCOMPARE(rows[2], "1|2026-12-10T01:05:00.000Z|2026-12-10T01:15:00.000Z|540|4|4000|10x30s,休憩1m,1m|"
                          "/refs, \"quoted\"|/home/u/result|20261210_101500|2|1001|30000|/refs/1.jpg|1|1|||");
        QCOMPARE(rows[4].section('|', 10), "4|1003|30000|/refs/3.jpg|1|3|7.5|-3|63");
        QCOMPARE(rows.last().section('|', 10), "66|1065||/refs/65.jpg|2|1|||");
    }

    // Texts that a spreadsheet would run as formulas are written as plain text, and only texts:
    // a negative measure stays a number.
    void csvFormulaCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("equals") << "=HYPERLINK(\"http://x/\",\"click\")" << "'=HYPERLINK(\"http://x/\",\"click\")";
        QTest::newRow("plus") << "+1+1" << "'+1+1";
        QTest::newRow("minus") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        QTest::newRow("carriage return") << "\r=1" << "'\r=1";
        QTest::newRow("inside") << "a=1+1" << "a=1+1";
    }
    void csvFormulaCells()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString file = dir.filePath("history.sqlite");
        THistoryDatabase db(file);
        TPracticeRecord practice = Practice("20261210_101500", 1, text);
        practice.ReferenceFolder = text;
        practice.DrawingRows[0].Reference = text;
        practice.DrawingRows[0].TiltDeg = -4;
        db.Record(practice);
        db.ExportCsv(dir.filePath("all.csv"));
        QString out;
        RunTool(QStringLiteral("sqlite3"),
                {QStringLiteral(":memory:"), QStringLiteral(".import --csv %1 t").arg(dir.filePath("all.csv")),
                 QStringLiteral("SELECT plan = reference_folder AND plan = reference, plan, tilt_deg FROM t")},
                &out);
        QCOMPARE(out.trimmed(), QStringLiteral("1|%1|-4").arg(written.trimmed()));
    }

    // A record of an earlier version, with its practices, takes the new columns in place: every
    // row kept, the new columns empty, the file sound to the sqlite3 shell.
    void migrates_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("first") << 1;
        QTest::newRow("second, with the measures") << 2;
    }
    void migrates()
    {
        QFETCH(int, version);
        QTemporaryDir dir;
        const QString file = dir.filePath("history.sqlite");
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
                                     "PRAGMA user_version = 1;"}),
                 0);
        if (version == 2)
            QCOMPARE(RunTool("sqlite3", {file,
                                         "ALTER TABLE drawing ADD COLUMN aspect_pct REAL;"
                                         "ALTER TABLE drawing ADD COLUMN tilt_deg REAL;"
                                         "ALTER TABLE drawing ADD COLUMN agreement_pct REAL;"
                                         "ALTER TABLE practice ADD COLUMN agreement_pct REAL;"
                                         "UPDATE drawing SET agreement_pct = 75 WHERE practice_id = 2;"
                                         "UPDATE practice SET agreement_pct = 75 WHERE id = 2;"
                                         "PRAGMA user_version = 2;"}),
                     0);
        const QString rows = "SELECT id, started_utc, saved_utc, utc_offset_min, drawings, total_ms, plan,"
                             " reference_folder, result_folder, stamp, local_day FROM practice WHERE id < 3;"
                             " SELECT practice_id, number, draw_ms, limit_ms, reference, sheet, cell FROM drawing"
                             " WHERE practice_id < 3";
        const QString before = Sql(file, rows);
        {
            THistoryDatabase db(file);
            QCOMPARE(db.DrawingsOf(1).size(), 2);
            TPracticeRecord third = Practice("20261210_101500", 1);
            third.DrawingRows[0].ReferenceSha256 = QString(64, 'a');
            db.Record(third);
            QCOMPARE(third.Id, 3);
        }
        QCOMPARE(Sql(file, "PRAGMA user_version"), "3");
        QCOMPARE(Sql(file, "PRAGMA integrity_check"), "ok");
        QCOMPARE(Sql(file, rows), before);
        if (version == 2)
            QCOMPARE(Sql(file, "SELECT d.agreement_pct, p.agreement_pct FROM drawing d JOIN practice p"
                               " ON p.id = d.practice_id WHERE p.id = 2"),
                     "75.0|75.0");
        QCOMPARE(Sql(file, "SELECT count(*) FROM drawing WHERE practice_id < 3 AND agreement_pct IS NULL"
                           " AND aspect_pct IS NULL AND tilt_deg IS NULL"),
                 version == 1 ? "3" : "2");
        QCOMPARE(Sql(file, "SELECT count(*) FROM drawing WHERE practice_id < 3 AND reference_sha256 IS NULL"), "3");
        QCOMPARE(Sql(file, "SELECT quote(agreement_pct), reference_sha256 FROM drawing WHERE practice_id = 3"),
                 "60.0|" + QString(64, 'a'));
    }

    // The record's faults never stop the work: each is a clear reason, a damaged file is kept
    // aside and a new record begun, a file of a later version is refused.
    void faults_data()
    {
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
        if (fault == "unwritable") {
            WriteText(dir.filePath("blocked"), "a file");
            file = dir.filePath("blocked/tenarai/history.sqlite");
        }
        if (fault == "garbage")
            WriteText(file, QByteArray(5000, 'x'));
        if (fault == "later")
            QCOMPARE(RunTool("sqlite3", {file, "PRAGMA user_version=7"}), 0);
        if (fault == "full") {
            QDir(dir.path()).mkpath("small");
            if (::mount("tmpfs", qPrintable(dir.filePath("small")), "tmpfs", 0, "size=64k") != 0)
                QSKIP("no tmpfs can be mounted here");
            file = dir.filePath("small/history.sqlite");
        }
        QString reason;
        {
            THistoryDatabase db(file);
            TPracticeRecord practice = Practice("20261210_101500", fault == "full" ? 3000 : 2);
            try {
                db.Record(practice);
            } catch (const EError& error) {
                reason = error.Message();
            }
            if (fault == "garbage") {
                QVERIFY(reason.isEmpty());
                QVERIFY(db.MovedAside().startsWith(file + ".damaged-"));
                QCOMPARE(QFile(db.MovedAside()).size(), 5000); // kept as it was
            }
        }
        if (fault == "full")
            ::umount(qPrintable(dir.filePath("small")));
        if (fault == "garbage") {
            QCOMPARE(Sql(file, "SELECT count(*) FROM drawing"), "2");
            return;
        }
        QVERIFY2(!reason.isEmpty(), qPrintable(fault));
        if (fault == "later")
            QCOMPARE(reason, "新しい版の Tenarai で作られた記録です（版 7）");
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
        QProcess holder;
        holder.start("sqlite3", {file});
        QVERIFY(holder.waitForStarted());
        holder.write(
            "BEGIN IMMEDIATE; INSERT INTO practice(saved_utc, utc_offset_min, drawings, plan,"
            " reference_folder, result_folder, stamp, local_day) VALUES('x', 0, 0, '', '', '', '', '');\n"
            "SELECT 'held';\n");
        QVERIFY(holder.waitForReadyRead(5000));
        THistory history(file);
        QSignalSpy failed(&history, &THistory::Failed);
        QElapsedTimer asked;
        asked.start();
        history.Record(Practice("20261210_111500", 2));
        QVERIFY(asked.elapsed() < 100);
        QVERIFY(failed.wait(THistoryDatabase::BusyTimeoutMs + 5000));
        QVERIFY2(failed[0][0].toString().contains("locked"), qPrintable(failed[0][0].toString()));
        holder.write("ROLLBACK;\n.quit\n");
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(5000));
        history.WaitForWork();
        QCOMPARE(Sql(file, "SELECT count(*) FROM practice"), "1");
    }

    // A kill in the middle of recording: the file passes integrity_check and holds each
    // practice whole or not at all.
    void killWhileRecording()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("history.sqlite");
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {"--write-forever", file});
        QVERIFY(writer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(Sql(file, "SELECT count(*) FROM practice").toInt() >= 3, 20000);
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished(5000));
        QCOMPARE(Sql(file, "PRAGMA integrity_check"), "ok");
        QCOMPARE(Sql(file, "SELECT count(*) FROM practice p WHERE p.drawings <> "
                           "(SELECT count(*) FROM drawing d WHERE d.practice_id = p.id)"),
                 "0");
    }

    // A practice the record cannot take (locked by another program, a full disk, a read-only
    // file system) waits beside the journal, and is recorded exactly once when the cause goes.
    void unrecordedWaitsForTheRecord_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("locked") << "locked";
        QTest::newRow("full") << "full";
        QTest::newRow("read-only") << "read-only";
    }
    void unrecordedWaitsForTheRecord()
    {
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString disk = dir.filePath("disk");
        QDir().mkpath(disk);
        if (cause != "locked" && ::mount("tmpfs", qPrintable(disk), "tmpfs", 0, "size=512k") != 0)
            QSKIP("no tmpfs can be mounted here");
        const auto unmount = qScopeGuard([&] {
            if (cause != "locked")
                ::umount(qPrintable(disk));
        });
        const QString file = disk + "/history.sqlite";
        const QString waiting = dir.filePath("state/unrecorded");
        TPracticeRecord first = Practice("20261210_101500", 2), second = Practice("20261210_111500", 3);
        second.ResultFolder = dir.filePath("result");
        QDir().mkpath(second.ResultFolder);
        WriteText(second.ResultFolder + "/20261210_111500_1.png", "a sheet");
        {
            THistoryDatabase db(file);
            db.Record(first);
        }
        Unrecorded::Keep(waiting, second);

        QProcess holder;
        QString filler = disk + "/filler";
        if (cause == "locked") {
            holder.start("sqlite3", {file});
            QVERIFY(holder.waitForStarted());
            holder.write("BEGIN EXCLUSIVE;\nSELECT 'held';\n");
            QVERIFY(holder.waitForReadyRead(5000));
        } else if (cause == "full") {
            QFile fill(filler);
            QVERIFY(fill.open(QIODevice::WriteOnly));
            while (fill.write(QByteArray(4096, 'x')) == 4096 && fill.flush()) {
            }
        } else {
            QCOMPARE(::mount(nullptr, qPrintable(disk), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        }
        THistory history(file);
        history.SetUnrecordedFolder(waiting);
        QSignalSpy failed(&history, &THistory::Failed), recorded(&history, &THistory::Recorded);
        history.RecordUnrecorded();
        QVERIFY(failed.wait(THistoryDatabase::BusyTimeoutMs + 5000));
        QCOMPARE(Unrecorded::List(waiting).size(), 1);

        if (cause == "locked") {
            holder.write("ROLLBACK;\n.quit\n");
            QVERIFY(holder.waitForFinished(5000));
        } else if (cause == "full") {
            QVERIFY(QFile::remove(filler));
        } else {
            QCOMPARE(::mount(nullptr, qPrintable(disk), nullptr, MS_REMOUNT, nullptr), 0);
        }
        history.RecordUnrecorded();
        QVERIFY(recorded.wait(5000));
        history.RecordUnrecorded(); // nothing waits: nothing twice
        history.WaitForWork();
        QCOMPARE(Unrecorded::List(waiting).size(), 0);
        QCOMPARE(Sql(file, "SELECT group_concat(stamp || ':' || drawings) FROM practice"),
                 "20261210_101500:2,20261210_111500:3");
        QCOMPARE(Sql(file, "SELECT count(*) FROM drawing"), "5");
        QCOMPARE(Sql(file, "PRAGMA integrity_check"), "ok");
    }

    // The learner's own norms: the median agreement, the upper quartiles of the errors.
    void norms()
    {
        QCOMPARE(Schedule::Median({4, 1, 3, 2}), 2.5);
        QCOMPARE(Schedule::UpperQuartile({4, 1, 3, 2}), 3.25);
        QVERIFY(!Schedule::NormsOf({}));
        const TLearnerNorms norms =
            *Schedule::NormsOf({{{}, 50, -12, 1}, {{}, 70, 4, -8}, {{}, 60, 2, 2}, {{}, 80, 0, 4}});
        QCOMPARE(norms.MedianAgreementPct, 65.0);
        QCOMPARE(norms.WorstAspectPct, 6.0); // |−12|, 4, 2, 0
        QCOMPARE(norms.WorstTiltDeg, 5.0);   // 1, |−8|, 2, 4
    }

    // When a picture is next due, from its drawings (day, agreement, proportion, tilt), against
    // norms of a median agreement of 60 %, and worst quarters from 10 % and 5°.
    void schedule_data()
    {
        using D = TPictureDrawing;
        const QDate d(2026, 11, 1);
        QTest::addColumn<QList<TPictureDrawing>>("drawings");
        QTest::addColumn<QDate>("due"); // invalid: not in the schedule
        QTest::newRow("never drawn") << QList<D>{} << QDate();
        QTest::newRow("drawn well") << QList<D>{{d, 70, 2, 1}} << QDate();
        QTest::newRow("agreement below the median") << QList<D>{{d, 50, 0, 0}} << d.addDays(1);
        QTest::newRow("tilt among the worst") << QList<D>{{d, 70, 0, -6}} << d.addDays(1);
        QTest::newRow("proportion among the worst") << QList<D>{{d, 70, 10, 0}} << d.addDays(1);
        QTest::newRow("one good re-drawing") << QList<D>{{d, 50, 0, 0}, {d.addDays(1), 65, 0, 0}} << d.addDays(4);
        QTest::newRow("four good re-drawings")
            << QList<D>{{d, 50, 0, 0}, {d.addDays(1), 65, 0, 0}, {d.addDays(4), 70, 0, 0},
                        {d.addDays(11), 70, 0, 0}, {d.addDays(25), 70, 0, 0}}
            << d.addDays(55);
        QTest::newRow("good after the longest gap: learned")
            << QList<D>{{d, 50, 0, 0},           {d.addDays(1), 65, 0, 0},  {d.addDays(4), 70, 0, 0},
                        {d.addDays(11), 70, 0, 0}, {d.addDays(25), 70, 0, 0}, {d.addDays(55), 70, 0, 0}}
            << QDate();
        QTest::newRow("a bad re-drawing starts again")
            << QList<D>{{d, 50, 0, 0}, {d.addDays(1), 65, 0, 0}, {d.addDays(4), 40, 0, 0}} << d.addDays(5);
        QTest::newRow("re-drawn early, the gap still grows")
            << QList<D>{{d, 50, 0, 0}, {d, 61, 0, 0}, {d.addDays(1), 61, 0, 0}} << d.addDays(8);
    }
    void schedule()
    {
        QFETCH(QList<TPictureDrawing>, drawings);
        QFETCH(QDate, due);
        const std::optional<QDate> next = Schedule::NextDue(drawings, {60, 10, 5});
        QCOMPARE(next.value_or(QDate()), due);
    }

    // Two programs creating the very first record at the same moment: both practices are in it.
    void twoCreateTheFirstRecord()
    {
        for (int round = 0; round < 20; ++round) {
            QTemporaryDir dir;
            const QString file = dir.filePath("tenarai/history.sqlite");
            QProcess first, second;
            first.start(QCoreApplication::applicationFilePath(), {"--record-once", file, "20261210_101500"});
            second.start(QCoreApplication::applicationFilePath(), {"--record-once", file, "20261210_111500"});
            QVERIFY(first.waitForFinished(20000) && second.waitForFinished(20000));
            QVERIFY2(first.exitCode() == 0 && second.exitCode() == 0,
                     qPrintable(first.readAllStandardError() + second.readAllStandardError()));
            QCOMPARE(Sql(file, "SELECT group_concat(stamp) FROM (SELECT stamp FROM practice ORDER BY stamp)"),
                     "20261210_101500,20261210_111500");
        }
    }

    // Sheets written before the record existed are read in once, however often asked.
    void importFolderOnce()
    {
        QTemporaryDir dir;
        const QString sheets = dir.filePath("result");
        QList<TFinishedDrawing> drawings;
        TBitmap canvas;
        canvas.SetSize(200, 200);
        canvas.Clear(TAlphaColors::White);
        for (int i = 0; i < 70; ++i)
            drawings.append(TFinishedDrawing::Pack(MakeThumbnail(canvas, "00:01.000"), "00:01.000", 1000));
        SaveResultSheets(drawings, QDateTime(QDate(2025, 4, 1), QTime(9, 0, 0)), {}, sheets);
        SaveResultSheets(drawings.mid(0, 5), QDateTime(QDate(2025, 4, 2), QTime(9, 0, 0)), {}, sheets);
        THistory history(dir.filePath("history.sqlite"));
        QCOMPARE(history.Import(sheets).result(), 2);
        QCOMPARE(history.Import(sheets).result(), 0);
        history.WaitForWork();
        const QString file = dir.filePath("history.sqlite");
        QCOMPARE(Sql(file, "SELECT stamp, drawings, quote(total_ms) FROM practice ORDER BY stamp"),
                 "20250401_090000|70|NULL\n20250402_090000|5|NULL");
        QCOMPARE(Sql(file, "SELECT sheet, cell, quote(draw_ms) FROM drawing WHERE number = 70"), "2|5|NULL");
    }

    // What lies in a folder of sheets under a sheet's name and is no file (a FIFO, a link to
    // one) is passed over at once; the same folder reached through a link is read in once.
    void importReadsOnlyFilesOnce()
    {
        QTemporaryDir dir;
        const QString sheets = dir.filePath("result");
        TBitmap canvas;
        canvas.SetSize(200, 200);
        canvas.Clear(TAlphaColors::White);
        SaveResultSheets({TFinishedDrawing::Pack(MakeThumbnail(canvas, "00:01.000"), "00:01.000", 1000)},
                         QDateTime(QDate(2025, 4, 1), QTime(9, 0, 0)), {}, sheets);
        QCOMPARE(::mkfifo(qPrintable(sheets + "/20250102_120000_1.png"), 0600), 0);
        QVERIFY(QFile::link(sheets + "/20250102_120000_1.png", sheets + "/20250106_120000_1.png"));
        QVERIFY(QFile::link(sheets, dir.filePath("link")));
        THistory history(dir.filePath("history.sqlite"));
        QFuture<int> first = history.Import(dir.filePath("link"));
        QTRY_VERIFY_WITH_TIMEOUT(first.isFinished(), 10000);
        QCOMPARE(first.result(), 1);
        QCOMPARE(history.Import(sheets).result(), 0);
        history.WaitForWork();
        QCOMPARE(Sql(dir.filePath("history.sqlite"), "SELECT result_folder, stamp FROM practice"),
                 QFileInfo(sheets).canonicalFilePath() + "|20250401_090000");
    }

    // An import takes turns with the saves: a practice saved meanwhile is recorded before the
    // import ends; its progress counts the practices; cancelled, it stops, what it read in kept.
    void importTakesTurns()
    {
        QTemporaryDir dir;
        const QString sheets = dir.filePath("result");
        TBitmap canvas;
        canvas.SetSize(200, 200);
        canvas.Clear(TAlphaColors::White);
        const QStringList written =
            SaveResultSheets({TFinishedDrawing::Pack(MakeThumbnail(canvas, "00:01.000"), "00:01.000", 1000)},
                             QDateTime(QDate(2025, 4, 1), QTime(9, 0, 0)), {}, sheets);
        constexpr int kPractices = 80;
        for (int i = 1; i < kPractices; ++i)
            QVERIFY(QFile::copy(written[0], sheets + QString("/2025%1_090000_1.png").arg(1000 + i)));
        const QString file = dir.filePath("history.sqlite");
        THistory history(file);
        QSignalSpy recorded(&history, &THistory::Recorded);
        QFuture<int> import = history.Import(sheets);
        QTRY_VERIFY(import.progressValue() >= 4);
        QCOMPARE(import.progressMaximum(), kPractices);
        history.Record(Practice("20261210_101500", 1));
        QTRY_COMPARE(recorded.size(), 1);
        QVERIFY(!import.isFinished());
        import.cancel();
        QTRY_VERIFY(import.isFinished());
        history.WaitForWork();
        const int imported = Sql(file, "SELECT count(*) FROM practice WHERE stamp <> '20261210_101500'").toInt();
        QVERIFY2(imported >= 4 && imported < kPractices, qPrintable(QString::number(imported)));
        QCOMPARE(Sql(file, "PRAGMA integrity_check"), "ok");
    }

    // Sheets read in with their reference sheets are measured after they are recorded, on a
    // worker: the drawings that traced their picture's outline agree with it, a drawing made
    // without a reference is left unmeasured.
    void importedSheetsAreMeasured()
    {
        QTemporaryDir dir;
        QImage square(400, 400, QImage::Format_RGB32);
        square.fill(Qt::white);
        QPainter(&square).fillRect(100, 100, 200, 200, QColor(40, 40, 40));
        QVERIFY(square.save(dir.filePath("square.png")));
        TBitmap canvas;
        canvas.SetSize(512, 512);
        canvas.Clear(TAlphaColors::White);
        {
            QPainter painter(&canvas.Image());
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(128, 128, 256, 256);
        }
        const TBitmap thumbnail = MakeThumbnail(canvas, "00:01.000");
        const TReferenceLink link{dir.filePath("square.png"), false, false, false, 0, false,
                                  ReferenceLink::EncodeShown(ReferenceCell({dir.filePath("square.png")}), false)};
        QList<TFinishedDrawing> drawings{TFinishedDrawing::Pack(thumbnail, "00:01.000", 1000, link),
                                         TFinishedDrawing::Pack(thumbnail, "00:01.000", 2000),
                                         TFinishedDrawing::Pack(thumbnail, "00:01.000", 3000, link)};
        SaveResultSheets(drawings, QDateTime(QDate(2025, 4, 1), QTime(9, 0, 0)), {}, dir.filePath("result"));
        QVERIFY(QFile::exists(dir.filePath("result/20250401_090000_1_ref.png")));
        const QString file = dir.filePath("history.sqlite");
        THistory history(file);
        history.SetCellMeasurer(MeasureDrawing);
        QSignalSpy measured(&history, &THistory::Measured);
        QCOMPARE(history.Import(dir.filePath("result")).result(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(measured.size(), 2, 20000);
        history.WaitForWork();
        const QStringList rows = Sql(file, "SELECT number, quote(aspect_pct), quote(tilt_deg), agreement_pct >= 80"
                                           " FROM drawing ORDER BY number").split('\n');
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows[0].startsWith("1|") && rows[0].endsWith("|1") && !rows[0].contains("NULL"), qPrintable(rows[0]));
        QCOMPARE(rows[1], "2|NULL|NULL|");
        QVERIFY2(rows[2].startsWith("3|") && rows[2].endsWith("|1"), qPrintable(rows[2]));
    }
};

int main(int argc, char** argv)
{
    // The writer the kill test stops: practices of 500 drawings, one after another.
    if (argc == 3 && QByteArray(argv[1]) == "--write-forever") {
        QCoreApplication app(argc, argv);
        THistoryDatabase db(QString::fromLocal8Bit(argv[2]));
        for (int n = 0;; ++n) {
            TPracticeRecord practice =
                Practice(QStringLiteral("20261210_1%1").arg(n % 100000, 5, 10, QLatin1Char('0')), 500);
            db.Record(practice);
        }
    }
    // One practice recorded, as one more instance of the program does.
    if (argc == 4 && QByteArray(argv[1]) == "--record-once") {
        QCoreApplication app(argc, argv);
        try {
            THistoryDatabase db(QString::fromLocal8Bit(argv[2]));
            TPracticeRecord practice = Practice(QString::fromLocal8Bit(argv[3]), 3);
            db.Record(practice);
        } catch (const EError& error) {
            fprintf(stderr, "%s\n", qPrintable(error.Message()));
            return 1;
        }
        return 0;
    }
    QGuiApplication app(argc, argv); // the thumbnails' stamps need fonts
    TestHistory test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_history.moc"
