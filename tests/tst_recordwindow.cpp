// The record window with a long record, an import, a record it cannot read, and the measures
// with their charts.
#include "RecordSupport.h"
#include "app/Application.h"
#include "app/record/Calendar.h"
#include "app/record/ProgressCharts.h"
#include "app/record/RecordWindow.h"
#include "history/Database.h"
#include "practice/Practice.h"

#include <QElapsedTimer>
#include <QPromise>
#include <QThread>
#include <chrono>
#include <thread>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTreeWidget>

namespace {
// How many pixels of this colour a widget shows within a rectangle.
int PixelsOf(QWidget* widget, QRect within, QColor colour)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}
} // namespace

class TestRecordWindow : public QObject
{
    Q_OBJECT

private slots:
    // A long record's list is made a page at a time, the next as it is scrolled to its end; a
    // day chosen in the calendar brings its practice into the list.
    void longListGrowsAsItScrolls()
    {
        TFormFixture f;
        {
            THistoryDatabase db(f.DataHome() + "/tenarai/history.sqlite");
            for (int day = 450; day >= 1; --day) {
                TPracticeRecord p;
                p.SavedUtc = QDateTime(kNow.date().addDays(-day), QTime(10, 0), Qt::UTC);
                p.Drawings = 1;
                p.ResultFolder = "/r";
                p.Stamp = p.SavedUtc.toString("yyyyMMdd_HHmmss");
                p.DrawingRows.append({1, 1000, {}, {}, 1, 0});
                db.Record(p);
            }
        }
        f.Command("HistoryCommand")->trigger();
        auto* window = f.Form->findChild<TRecordWindow*>("RecordWindow");
        QTRY_COMPARE(window->Summary().Practices.size(), 450);
        QTreeWidget* list = window->List();
        const int first = list->topLevelItemCount();
        QVERIFY2(first > 0 && first < 450, qPrintable(QString::number(first)));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QVERIFY(list->topLevelItemCount() > first);
        const QDate old = kNow.date().addDays(-440);
        emit window->Calendar()->DayClicked(old);
        QCOMPARE(list->currentItem()->text(0), old.toString("yyyy/MM/dd") + " 10:00");
    }

    // Closing the program while a thousand old sheets are read in stops the import after the
    // batch under way, what was read in kept: the program does not stay to read them all.
    void quittingStopsAnImport()
    {
        TFormFixture f;
        Draw(f, 1);
        f.Click("Finish");
        QTRY_COMPARE(Sql(f, "SELECT count(*) FROM practice"), "1");
        const QString sheet = QDir("result").entryInfoList({"*_1.png"}).value(0).absoluteFilePath();
        QVERIFY(!sheet.isEmpty());
        QTemporaryDir old;
        for (int i = 0; i < 1000; ++i)
            QVERIFY(QFile::copy(sheet, old.filePath(QString("2020%1_120000_1.png").arg(1000 + i))));
        f.Command("HistoryCommand")->trigger();
        auto* window = f.Form->findChild<TRecordWindow*>("RecordWindow");
        window->Import(old.path());
        QTRY_VERIFY(window->ImportStatus()->text().contains(QRegularExpression("^読み込み中 ([4-9]|\\d\\d+)/1000$")));
        f.Form.reset();
        const int imported = Sql(f, "SELECT count(*) FROM practice").toInt() - 1;
        QVERIFY2(imported >= 4 && imported < 1000, qPrintable(QString::number(imported)));
        QCOMPARE(Sql(f, "PRAGMA integrity_check"), "ok");
    }

    // A record the window cannot read says why; old sheets read in show their progress and
    // say what they added.
    void windowSaysWhatItCannotDo()
    {
        TFormFixture f;
        QDir(f.DataHome()).mkpath("tenarai");
        f.Form.reset();
        QFile::remove(f.DataHome() + "/tenarai/history.sqlite");
        QCOMPARE(RunTool("sqlite3", {f.DataHome() + "/tenarai/history.sqlite", "PRAGMA user_version=99"}), 0);
        f.Restart();
        f.Command("HistoryCommand")->trigger();
        auto* window = f.Form->findChild<TRecordWindow*>("RecordWindow");
        QTRY_VERIFY(window->Problem()->isVisible());
        QCOMPARE(window->Problem()->text(), "練習の記録を読めません。\n新しい版の Tenarai で作られた記録です（版 99）");
        QVERIFY(!window->ImportStatus()->isVisible());
        window->hide();
        f.Form.reset();
        QFile::remove(f.DataHome() + "/tenarai/history.sqlite");

        f.Restart();
        Draw(f, 2);
        f.Click("Finish");
        f.Now = kNow.addSecs(60);
        Draw(f, 1);
        f.Click("Finish");
        QTRY_COMPARE(Sql(f, "SELECT count(*) FROM practice"), "2");
        QVERIFY(QFile::remove(f.DataHome() + "/tenarai/history.sqlite"));
        QFile::remove(f.DataHome() + "/tenarai/history.sqlite-wal");
        QFile::remove(f.DataHome() + "/tenarai/history.sqlite-shm");
        f.Restart();
        f.Command("HistoryCommand")->trigger();
        window = f.Form->findChild<TRecordWindow*>("RecordWindow");
        QTRY_VERIFY(!window->Problem()->isVisible() && window->List()->topLevelItemCount() == 0);
        window->Import("result");
        QVERIFY(window->ImportStatus()->isVisible());
        QVERIFY(window->ImportStatus()->text().startsWith("読み込み中"));
        QTRY_COMPARE(f.Dialogs.Log.Messages.value(0), "2回の練習を記録に加えました。");
        QVERIFY(!window->ImportStatus()->isVisible());
        QTRY_COMPARE(window->List()->topLevelItemCount(), 2);
    }

    // A record edited by hand or damaged may hold numbers no measure can be (a NaN is kept as
    // nothing, ±infinity, far out of range): the window shows them as missing, and the means and
    // charts leave them out.
    void impossibleMeasuresShowAsMissing()
    {
        TFormFixture f;
        Draw(f, 1);
        f.Click("Finish");
        QTRY_COMPARE(Sql(f, "SELECT count(*) FROM practice"), "1");
        QString sql;
        const QStringList values{"0.0/0", "9e999", "-9e999", "5000", "-40", "61"};
        for (int i = 0; i < values.size(); ++i)
            sql += QString("INSERT INTO practice(id, saved_utc, utc_offset_min, drawings, plan, reference_folder,"
                           " result_folder, stamp, local_day, agreement_pct) VALUES(%1, '2024-03-0%2T10:00:00.000Z', 0, 1,"
                           " '', '', '/r', 's%1', '2024-03-0%2', %3);"
                           "INSERT INTO drawing(practice_id, number, sheet, cell, aspect_pct, tilt_deg, agreement_pct,"
                           " measure_method) VALUES(%1, 1, 1, 0, %3, %3, %3, 2);")
                       .arg(10 + i)
                       .arg(1 + i % 6)
                       .arg(values[i]);
        QCOMPARE(RunTool("sqlite3", {f.DataHome() + "/tenarai/history.sqlite", sql}), 0);
        f.Command("HistoryCommand")->trigger();
        auto* window = f.Form->findChild<TRecordWindow*>("RecordWindow");
        QTRY_COMPARE(window->List()->topLevelItemCount(), 7);
        QStringList shown;
        for (int row = 0; row < window->List()->topLevelItemCount(); ++row)
            shown << window->List()->topLevelItem(row)->text(5);
        QCOMPARE(shown.count("61%"), 1);
        QCOMPARE(shown.count("—"), 6);
        // The charts take the one sound measure only.
        const THistorySummary& summary = window->Summary();
        for (const TProgressWeek& week : summary.Progress.Weeks) {
            for (const std::optional<double>& v : week.AgreementPct)
                QVERIFY(!v || (*v >= 0 && *v <= 100));
            for (const std::optional<double>& v : {week.AspectErrorPct, week.TiltErrorDeg})
                QVERIFY(!v || (std::isfinite(*v) && *v <= 1000));
        }
    }

    // A drawing's measure reaches the record whenever it ends: before the save takes the measures
    // that are ready, while the save commits (the practice kept without it, the window not yet
    // told), or after the practice is recorded. The record holds it once, with its method.
    void measureReachesTheRecordOnce_data()
    {
        QTest::addColumn<int>("moment");
        QTest::newRow("before the save takes the measures") << 0;
        QTest::newRow("while the save commits") << 1;
        QTest::newRow("after the practice is recorded") << 2;
    }
    void measureReachesTheRecordOnce()
    {
        QFETCH(int, moment);
        TFormFixture f;
        QTemporaryDir refs;
        SquareReference(f, refs);
        if (QTest::currentTestFailed())
            return;
        QPromise<std::optional<TMeasures>> measure;
        const_cast<TPractice&>(f.Form->Practice()).SetMeasurer([&measure](const TFinishedDrawing&) {
            measure.start();
            return measure.future();
        });
        TraceSquare(f);
        const auto finish = [&measure] {
            measure.addResult(TMeasures{10, -4, 50, 5, {}, 30});
            measure.finish();
        };
        if (moment == 0)
            finish();
        std::thread committing;
        if (moment == 1) {
            // The measure ends the moment the save has kept the practice beside the journal, with
            // the measures that were ready, and before it has told the window.
            committing = std::thread([&finish, waiting = QDir(f.StateHome() + "/tenarai/unrecorded")] {
                QElapsedTimer waited;
                waited.start();
                while (waiting.entryList({"*.json"}, QDir::Files).isEmpty() && waited.elapsed() < 20000)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                finish();
            });
        }
        f.Click("Finish");
        if (committing.joinable()) {
            QTRY_VERIFY_WITH_TIMEOUT(measure.future().isFinished(), 30000); // the helper gives up at 20 s
            committing.join();
        }
        QTRY_COMPARE(Sql(f, "SELECT count(*) FROM practice"), "1");
        if (moment == 2) {
            QCOMPARE(Sql(f, "SELECT quote(agreement_pct), quote(measure_method) FROM drawing"), "NULL|NULL");
            finish();
        }
        QTRY_COMPARE(Sql(f, "SELECT aspect_pct, tilt_deg, agreement_pct, coverage_pct, measure_method FROM drawing"),
                     "10.0|-4.0|50.0|30.0|2");
        QCOMPARE(Sql(f, "SELECT count(*) FROM drawing"), "1");
        QCOMPARE(Sql(f, "SELECT agreement_pct FROM practice"), "50.0");
    }

    // Each drawing's measures reach the record: at once when ready before the save, later when
    // not (held back here); the list shows the practice's mean agreement, the charts and the streak
    // their figures.
    void measuresReachTheRecord()
    {
        TFormFixture f;
        QTemporaryDir refs;
        SquareReference(f, refs);
        if (QTest::currentTestFailed())
            return;
        TraceSquare(f);
        QTRY_VERIFY(!f.Form->Thumbnails()[0].MeasuresPending());
        QVERIFY(f.Form->Thumbnails()[0].ReadyMeasures());
        QPromise<std::optional<TMeasures>> late;
        const_cast<TPractice&>(f.Form->Practice()).SetMeasurer([&late](const TFinishedDrawing&) {
            late.start();
            return late.future();
        });
        TraceSquare(f);
        f.Click("Finish");
        QTRY_COMPARE(Sql(f, "SELECT count(*) FROM practice"), "1");
        const QStringList first = Sql(f, "SELECT aspect_pct, tilt_deg, agreement_pct FROM drawing WHERE number = 1").split('|');
        QCOMPARE(first.size(), 3);
        QVERIFY2(qAbs(first[0].toDouble()) < 3 && qAbs(first[1].toDouble()) < 1.5 && first[2].toDouble() > 80,
                 qPrintable(first.join(' ')));
        QCOMPARE(Sql(f, "SELECT quote(agreement_pct) FROM drawing WHERE number = 2"), "NULL");

        late.addResult(TMeasures{10, -4, 50, 5, {}});
        late.finish();
        QTRY_COMPARE(Sql(f, "SELECT aspect_pct, tilt_deg, agreement_pct FROM drawing WHERE number = 2"), "10.0|-4.0|50.0");
        const double mean = (first[2].toDouble() + 50) / 2;
        QCOMPARE(Sql(f, "SELECT printf('%.3f', agreement_pct) FROM practice"), QString::number(mean, 'f', 3));

        f.Command("HistoryCommand")->trigger();
        auto* window = f.Form->findChild<TRecordWindow*>("RecordWindow");
        QTRY_COMPARE(window->List()->topLevelItemCount(), 1);
        QCOMPARE(window->List()->topLevelItem(0)->text(5), QString::number(std::lround(mean)) + "%");
        QCOMPARE(window->Streak()->text(), "連続 1日 · 最長 1日");
        TProgressCharts* charts = window->Charts();
        QVERIFY(charts->isVisible());
        QCOMPARE(charts->Progress().Days.last().Drawings, 2);
        QVERIFY(PixelsOf(charts, charts->ChartRect(0), TProgressCharts::BarColour) > 0);
        // Both drawings ran without a limit: the line of "制限なし", and the two errors.
        // (Each series has the same swatch in the legend; only the measured one has a point too.)
        QVERIFY(PixelsOf(charts, charts->ChartRect(2), TProgressCharts::LineColour(5)) >
                PixelsOf(charts, charts->ChartRect(2), TProgressCharts::LineColour(0)) + 10);
        QVERIFY(PixelsOf(charts, charts->ChartRect(3), TProgressCharts::LineColour(6)) > 0);
        QVERIFY(PixelsOf(charts, charts->ChartRect(3), TProgressCharts::LineColour(7)) > 0);
        // Each square is four strokes, met at the corners: the lines' own measures, and their charts.
        QCOMPARE(Sql(f, "SELECT line_strokes, line_mean_length_pct > 30, line_overdraw_pct < 5 FROM drawing"
                        " ORDER BY number"),
                 "4|1|1\n4|1|1");
        QCOMPARE(charts->Progress().Weeks.last().StrokesPerDrawing, 4.0);
        QVERIFY(charts->Progress().Weeks.last().OverdrawPct < 5.0);
        QVERIFY(PixelsOf(charts, charts->ChartRect(4), TProgressCharts::LineColour(6)) > 0);
        QVERIFY(PixelsOf(charts, charts->ChartRect(5), TProgressCharts::LineColour(3)) > 0);
    }
};

int main(int argc, char** argv)
{
    TApplication::PrepareStart();
    TApplication app(argc, argv);
    TestRecordWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_recordwindow.moc"
