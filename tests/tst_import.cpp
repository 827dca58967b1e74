// Old sheets read into the record: once, regular files only, taking turns with the saves, and
// measured against their reference sheets.
#include "HistorySupport.h"
#include "export/ResultSheets.h"
#include "history/History.h"
#include "practice/Thumbnail.h"
#include "review/Measure.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>
#include <sys/stat.h>

namespace {
// A drawing of a white canvas, its stamp all there is on it.
TFinishedDrawing BlankDrawing()
{
    TBitmap canvas;
    canvas.SetSize(200, 200);
    canvas.Clear(TAlphaColors::White);
    return TFinishedDrawing::Pack(MakeThumbnail(canvas, "00:01.000"), "00:01.000", 1000);
}
} // namespace

class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Sheets written before the record existed are read in once, however often asked.
    void importFolderOnce()
    {
        QTemporaryDir dir;
        const QString sheets = dir.filePath("result");
        const QList<TFinishedDrawing> drawings(70, BlankDrawing());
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
        SaveResultSheets({BlankDrawing()}, QDateTime(QDate(2025, 4, 1), QTime(9, 0, 0)), {}, sheets);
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
        const QStringList written =
            SaveResultSheets({BlankDrawing()}, QDateTime(QDate(2025, 4, 1), QTime(9, 0, 0)), {}, sheets);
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
        // Each drawing has the method's word: two measured, the one without a reference not.
        QTRY_COMPARE_WITH_TIMEOUT(measured.size(), 3, 20000);
        history.WaitForWork();
        const QStringList rows = Sql(file, "SELECT number, quote(aspect_pct), quote(tilt_deg), agreement_pct >= 80,"
                                           " measure_method FROM drawing ORDER BY number").split('\n');
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows[0].startsWith("1|") && rows[0].endsWith("|1|2") && !rows[0].contains("NULL"), qPrintable(rows[0]));
        QCOMPARE(rows[1], "2|NULL|NULL||2");
        QVERIFY2(rows[2].startsWith("3|") && rows[2].endsWith("|1|2"), qPrintable(rows[2]));

        // The same drawings as a record of the first method leaves them after its migration: their
        // measures aside, to be measured again. At the next start they are, from the sheets, with
        // their progress told; the first method's figures stay where they were kept.
        QCOMPARE(RunTool("sqlite3", {file, "UPDATE drawing SET measure_method = 1, first_agreement_pct = 50,"
                                           " aspect_pct = NULL, tilt_deg = NULL, agreement_pct = NULL"}),
                 0);
        THistory again(file);
        again.SetCellMeasurer(MeasureDrawing);
        QSignalSpy progress(&again, &THistory::MeasuringAgain);
        again.MeasureAgain();
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() == 3, 20000);
        QCOMPARE(progress.first().at(0).toInt(), 1);
        QCOMPARE(progress.last().at(1).toInt(), 3);
        again.WaitForWork();
        QCOMPARE(Sql(file, "SELECT number, agreement_pct >= 80, measure_method, first_agreement_pct FROM drawing"
                           " ORDER BY number"),
                 "1|1|2|50.0\n2||2|50.0\n3|1|2|50.0");
        QCOMPARE(Sql(file, "PRAGMA integrity_check"), "ok");
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the thumbnails' stamps need fonts
    TestImport test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_import.moc"
