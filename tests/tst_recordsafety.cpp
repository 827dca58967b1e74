// A record that cannot be written for a while, and two programs creating it at once: no
// practice is lost, none is counted twice.
#include "HistorySupport.h"
#include "history/Database.h"
#include "history/History.h"
#include "history/Unrecorded.h"
#include "raster/Error.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QtTest>
#include <cstdio>
#include <sys/mount.h>

class TestRecordSafety : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A practice the record cannot take (locked by another program, a full disk, a read-only
    // file system) waits beside the journal, and is recorded exactly once when the cause goes.
    void unrecordedWaitsForTheRecord_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<TRecordCause>("said");
        QTest::newRow("locked") << "locked" << TRecordCause::Busy;
        QTest::newRow("full") << "full" << TRecordCause::Full;
        QTest::newRow("read-only") << "read-only" << TRecordCause::ReadOnly;
    }
    void unrecordedWaitsForTheRecord()
    {
        QFETCH(QString, cause);
        QFETCH(TRecordCause, said);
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
        // The cause comes from SQLite's own code, not from the words of its message.
        QVERIFY2(failed.first().at(1).value<TRecordCause>() == said, qPrintable(failed.first().at(0).toString()));
        QCOMPARE(Unrecorded::List(waiting).size(), 1);
        // A drawing's measure that ends meanwhile waits with its practice.
        history.SetMeasures(second.Stamp, second.ResultFolder, 2, TMeasures{4, -2, 55, 0, {}, 35});
        history.WaitForWork();
        QCOMPARE(Unrecorded::List(waiting).value(0).Practice.DrawingRows.value(1).AgreementPct, 55.0);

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
        QCOMPARE(Sql(file, "SELECT d.agreement_pct, d.coverage_pct, d.measure_method FROM drawing d JOIN practice p"
                           " ON p.id = d.practice_id WHERE p.stamp = '20261210_111500' AND d.number = 2"),
                 "55.0|35.0|2");
        QCOMPARE(Sql(file, "PRAGMA integrity_check"), "ok");
    }

    // SQLite's result codes, primary or extended, and the cause each one is.
    void causeFromSqliteCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<TRecordCause>("cause");
        QTest::newRow("SQLITE_BUSY") << "5" << TRecordCause::Busy;
        QTest::newRow("SQLITE_LOCKED") << "6" << TRecordCause::Busy;
        QTest::newRow("SQLITE_BUSY_SNAPSHOT") << "517" << TRecordCause::Busy;
        QTest::newRow("SQLITE_FULL") << "13" << TRecordCause::Full;
        QTest::newRow("SQLITE_READONLY") << "8" << TRecordCause::ReadOnly;
        QTest::newRow("SQLITE_READONLY_DBMOVED") << "1032" << TRecordCause::ReadOnly;
        QTest::newRow("SQLITE_CANTOPEN") << "14" << TRecordCause::ReadOnly;
        QTest::newRow("SQLITE_PERM") << "3" << TRecordCause::ReadOnly;
        QTest::newRow("SQLITE_CORRUPT") << "11" << TRecordCause::Damaged;
        QTest::newRow("SQLITE_NOTADB") << "26" << TRecordCause::Damaged;
        QTest::newRow("SQLITE_IOERR_READ") << "266" << TRecordCause::Other;
        QTest::newRow("not SQLite's") << "" << TRecordCause::Other;
    }
    void causeFromSqliteCode()
    {
        QFETCH(QString, code);
        QFETCH(TRecordCause, cause);
        // Its message says otherwise: only the code counts.
        QCOMPARE(RecordCauseOf(QSqlError("database is locked", "disk is full", QSqlError::StatementError, code)), cause);
    }

    // The same practice recorded again by the same program after a crash between the record's
    // commit and the removal of the practice's waiting file: one row, by the schema's unique index.
    void samePracticeOnceAfterACrash()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("history.sqlite");
        const QString waiting = dir.filePath("state/unrecorded");
        TPracticeRecord practice = Practice("20261210_111500", 2);
        practice.ResultFolder = dir.filePath("result");
        QDir().mkpath(practice.ResultFolder);
        WriteText(practice.ResultFolder + "/20261210_111500_1.png", "a sheet");
        Unrecorded::Keep(waiting, practice);
        {
            THistoryDatabase db(file);
            TPracticeRecord committed = practice;
            QVERIFY(db.Record(committed)); // the commit, and then the crash: the file stays
            TPracticeRecord again = practice;
            QVERIFY(!db.Record(again));
        }
        THistory history(file);
        history.SetUnrecordedFolder(waiting);
        QSignalSpy recorded(&history, &THistory::Recorded), failed(&history, &THistory::Failed);
        history.RecordUnrecorded();
        history.WaitForWork();
        QCOMPARE(recorded.count(), 0);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(Unrecorded::List(waiting).size(), 0);
        QCOMPARE(Sql(file, "SELECT count(*) || ':' || (SELECT count(*) FROM drawing) FROM practice"), "1:2");
    }

    // Two programs creating the very first record at the same moment: both practices are in it;
    // the same practice from both is in it once, by the schema's unique index.
    void twoProgramsAtOnce_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("two practices") << "20261210_111500" << "20261210_101500,20261210_111500|6";
        QTest::newRow("the same practice") << "20261210_101500" << "20261210_101500|3";
    }
    void twoProgramsAtOnce()
    {
        QFETCH(QString, second);
        QFETCH(QString, recorded);
        for (int round = 0; round < 15; ++round) {
            QTemporaryDir dir;
            const QString file = dir.filePath("tenarai/history.sqlite");
            QProcess a, b;
            a.start(QCoreApplication::applicationFilePath(), {"--record-once", file, "20261210_101500"});
            b.start(QCoreApplication::applicationFilePath(), {"--record-once", file, second});
            QVERIFY(a.waitForFinished(20000) && b.waitForFinished(20000));
            QVERIFY2(a.exitCode() == 0 && b.exitCode() == 0, qPrintable(a.readAllStandardError() + b.readAllStandardError()));
            QCOMPARE(Sql(file, "SELECT group_concat(stamp) || '|' || (SELECT count(*) FROM drawing)"
                               " FROM (SELECT stamp FROM practice ORDER BY stamp)"),
                     recorded);
        }
    }
};

int main(int argc, char** argv)
{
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
    QCoreApplication app(argc, argv);
    TestRecordSafety test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_recordsafety.moc"
