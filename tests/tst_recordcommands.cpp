// The commands that read the record, run as a user runs them: `--export-history` never turns a
// special file into a regular one, and neither it nor `--redraw` hides a record it cannot read
// or changes it; they say so and end with a failing status.
#include "HistorySupport.h"
#include "history/Database.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <QScopeGuard>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>


class TestRecordCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QString Record() const { return Path("data/tenarai/history.sqlite"); }

    // The XDG homes point into FDir, so the program reads the record MakeRecord wrote at Record()
    // and none of the user's own; the offscreen platform lets it run without a display.
    TRun Run(const QStringList& arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", Path("data"));
        environment.insert("XDG_STATE_HOME", Path("state"));
        environment.insert("XDG_CONFIG_HOME", Path("config"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        return RunProgram(QStringLiteral(TENARAI_BINARY), arguments, environment);
    }

    // A record of the program's own version with a few practices in it, all in its main file.
    void MakeRecord()
    {
        // Each case starts from the same record, whatever the case before did to it.
        QDir(Path("data")).removeRecursively();
        {
            // The scope closes the database before sqlite3 touches the file.
            THistoryDatabase db(Record());
            for (int i = 0; i < 20; ++i) {
                // i runs 0..19, so the stamps run from 20261210_101500 to 20261229_101500.
                TPracticeRecord practice = Practice(QString("202612%1_101500").arg(10 + i), 30);
                db.Record(practice);
            }
        }
        // TRUNCATE copies the write-ahead log into the main file and empties the log, so
        // truncating or comparing the main file covers the whole record.
        QCOMPARE(RunTool("sqlite3", {Record(), "PRAGMA wal_checkpoint(TRUNCATE);"}), 0);
    }

    static QByteArray Bytes(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase() { QVERIFY(FDir.isValid()); }

    void exportOntoWhatIsThere_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("written");
        QTest::newRow("a FIFO") << "fifo" << false;
        QTest::newRow("a character device") << "device" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("a read-only place") << "readonly" << false;
        QTest::newRow("a link to a regular file") << "link" << true;
    }
    void exportOntoWhatIsThere()
    {
        QFETCH(QString, target);
        QFETCH(bool, written);
        MakeRecord();
        QTemporaryDir place;
        QString file = place.filePath(target);
        if (target == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (target == "device") {
            if (::geteuid() != 0)
                QSKIP("making a device node needs root");
            // A character device, not a regular file; mknod for it needs root, hence the skip
            // above.
            QCOMPARE(::mknod(QFile::encodeName(file).constData(), S_IFCHR | 0600, makedev(1, 3)), 0); // like /dev/null
        } else if (target == "folder") {
            QVERIFY(QDir().mkpath(file));
        } else if (target == "readonly") {
            // A read-only file system (root writes into any read-only folder).
            QVERIFY(QDir().mkpath(place.filePath("locked")));
            const QByteArray locked = QFile::encodeName(place.filePath("locked"));
            if (::geteuid() == 0) {
                if (::mount("tmpfs", locked.constData(), "tmpfs", MS_RDONLY, "size=64k") != 0)
                    QSKIP("no tmpfs can be mounted here");
            } else {
                QVERIFY(QFile::setPermissions(place.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
            }
            // The target does not exist yet; the program would have to create it inside the locked
            // folder.
            file = place.filePath("locked/all.csv");
        } else {
            QFile real(place.filePath("real.csv"));
            QVERIFY(real.open(QIODevice::WriteOnly) && real.write("old\n") > 0);
            real.close();
            QVERIFY(QFile::link(place.filePath("real.csv"), file));
        }
        // Unmounting before the case ends lets QTemporaryDir remove the folder.
        const auto unmount = qScopeGuard([&] {
            if (target == "readonly" && ::geteuid() == 0)
                ::umount(QFile::encodeName(place.filePath("locked")).constData());
        });
        // lstat reports the link or special file itself, not what it leads to; the zeroed struct
        // leaves mode 0 when nothing is there.
        struct stat before {};
        ::lstat(QFile::encodeName(file).constData(), &before);
        const TRun run = Run({"--export-history", file});
        struct stat after {};
        ::lstat(QFile::encodeName(file).constData(), &after);
        if (written) {
            QCOMPARE(run.Exit, 0);
            // The link is kept and written through: the real file now holds the CSV header instead
            // of "old".
            QVERIFY(QFileInfo(file).isSymLink());
            QVERIFY(Bytes(place.filePath("real.csv")).startsWith("practice_id,"));
            return;
        }
        QVERIFY2(run.Exit != 0, qPrintable(run.Err));
        QVERIFY2(run.Err.contains(QFileInfo(file).fileName()), qPrintable(run.Err));
        // A FIFO, device or folder keeps its type; in the read-only place nothing was there, and
        // nothing may appear.
        QCOMPARE(after.st_mode & S_IFMT, target == "readonly" ? 0u : before.st_mode & S_IFMT);
    }

    // A record the commands cannot read: truncated, a table dropped, from a newer version.
    void unreadableRecord_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("command");
        // Three damages times two commands make six rows.
        for (const char* damage : {"truncated", "dropped table", "newer version"})
            for (const char* command : {"--export-history", "--redraw"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(damage, command))) << damage << command;
    }
    void unreadableRecord()
    {
        QFETCH(QString, damage);
        QFETCH(QString, command);
        MakeRecord();
        if (damage == "truncated") {
            QFile file(Record());
            // Half the file is cut away, tearing pages out of the database.
            QVERIFY(file.resize(file.size() / 2));
        } else if (damage == "dropped table") {
            QCOMPARE(RunTool("sqlite3", {Record(), "DROP TABLE drawing; PRAGMA wal_checkpoint(TRUNCATE);"}), 0);
        } else {
            // A user_version above the program's marks a record from a newer version.
            QCOMPARE(RunTool("sqlite3", {Record(), "PRAGMA user_version = 99; PRAGMA wal_checkpoint(TRUNCATE);"}), 0);
        }
        const QByteArray before = Bytes(Record());
        const QStringList arguments =
            command == "--redraw" ? QStringList{command} : QStringList{command, Path("all.csv")};
        const TRun run = Run(arguments);
        // Exactly 1: an unreadable record is told apart from the status 2 that the measure command
        // gives bad files.
        QVERIFY2(run.Exit == 1, qPrintable(QString("exit %1: %2").arg(run.Exit).arg(run.Err)));
        QVERIFY2(run.Err.contains("練習の記録"), qPrintable(run.Err));
        QCOMPARE(Bytes(Record()), before);
        // Unlike the program at start, which sets a garbage record aside as
        // history.sqlite.damaged-* and begins anew, these commands leave the record where it is.
        QVERIFY(QDir(Path("data/tenarai")).entryList({"*damaged*"}).isEmpty());
        // No partial export is left behind.
        QVERIFY(!QFile::exists(Path("all.csv")));
    }
};

// Only child processes show anything, so no GUI application is needed here.
QTEST_GUILESS_MAIN(TestRecordCommands)
#include "tst_recordcommands.moc"
