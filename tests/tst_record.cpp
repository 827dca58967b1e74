#include "FormFixture.h"
#include "app/Application.h"
#include "app/record/Calendar.h"
#include "app/record/RecordWindow.h"
#include "app/study/ReferenceWindow.h"
#include "app/record/ProgressCharts.h"
#include "app/reviewer/ReviewWindow.h"
#include "history/Database.h"
#include "practice/ElapsedTime.h"
#include "practice/Practice.h"

#include <QListWidget>
#include <QPainter>
#include <QPromise>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTreeWidget>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What the sqlite3 shell, an independent reader, finds in the window's record.
QString Sql(const TFormFixture& f, const QString& statement)
{
    QString out;
    RunTool("sqlite3", {"-batch", f.DataHome() + "/tenarai/history.sqlite", statement}, &out);
    return out.trimmed();
}

void Draw(TFormFixture& f, int drawings, int ms = 1000)
{
    for (int i = 0; i < drawings; ++i) {
        f.Stroke(QPoint(100, 100 + 7 * i), QPoint(300, 100 + 7 * i));
        f.Clock.Advance(ms);
        QTRY_COMPARE(f.Text("DrawTimeText"), ElapsedTimeText(ms));
        f.Click("Next");
    }
}
// References of one red picture, shown, and the plan "2x5s,1m".
void PlanWithReference(TFormFixture& f, const QTemporaryDir& refs)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(refs.filePath("a.png")));
    f.Form->OpenReferences(refs.path(), false);
    f.Form->SetPlan(*TPlan::Parse("2x5s,1m"), false);
    QTRY_VERIFY(!f.Form->ReferenceWindow()->View().isNull());
}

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

class TestRecord : public QObject
{
    Q_OBJECT

private slots:
    // Each save records its practice once its sheets are written: its drawings with their
    // sheet and cell, time, limit and reference; a reset and an unsaved practice are not.
    void savesAreRecorded()
    {
        TFormFixture f;
        QTemporaryDir refs;
        PlanWithReference(f, refs);
        if (QTest::currentTestFailed())
            return;
        Draw(f, 3, 1500);
        f.Click("Finish");
        QTRY_COMPARE(Sql(f, "SELECT count(*) FROM practice"), "1");
        QCOMPARE(Sql(f, "SELECT drawings, total_ms, plan, reference_folder = '" + refs.path() +
                            "', result_folder = '" + QDir::current().absoluteFilePath("result") +
                            "', stamp, saved_utc FROM practice"),
                 "3|4500|2x5s,1m|1|1|20240307_143015|" + kNow.toUTC().toString(Qt::ISODateWithMs));
        QCOMPARE(
            Sql(f, "SELECT number, draw_ms, limit_ms, reference, sheet, cell FROM drawing ORDER BY number"),
            QString("1|1500|5000|%1|1|0\n2|1500|5000|%1|1|1\n3|1500|60000|%1|1|2")
                .arg(refs.filePath("a.png")));
        // Which picture it was, by its content, as sha256sum reads the file.
        QString sum;
        RunTool("sha256sum", {refs.filePath("a.png")}, &sum);
        QCOMPARE(Sql(f, "SELECT DISTINCT reference_sha256 FROM drawing"), sum.section(' ', 0, 0));
        QVERIFY(QFile::exists("result/20240307_143015_1.png"));

        // A reset is no practice; the next save is one, at its own time.
        Draw(f, 2);
        f.Dialogs.Log.Answers = {mrYes};
        f.Click("StartButton");
        f.Now = kNow.addSecs(3600);
        Draw(f, 1);
        f.Click("Finish");
        QTRY_COMPARE(Sql(f, "SELECT group_concat(stamp || ':' || drawings) FROM practice"),
                     "20240307_143015:3,20240307_153015:1");
        QVERIFY(f.Dialogs.Log.Messages.isEmpty());
    }

    // The record takes each drawing's exact time, not its stamp, which is the clock's text as
    // the last tick left it: the times add up to the total. A "Next" with nothing under way is
    // a drawing of no time that keeps the last stamp. Limits, places, plan and folder as saved.
    void recordTakesExactTimes()
    {
        TFormFixture f;
        QTemporaryDir refs;
        PlanWithReference(f, refs);
        if (QTest::currentTestFailed())
            return;
        // Finished 7 ms after the last tick.
        f.Stroke(QPoint(100, 100), QPoint(300, 100));
        f.Clock.Advance(1000);
        QTRY_COMPARE(f.Text("DrawTimeText"), "00:01.000");
        f.Clock.Advance(7);
        f.Click("Next");
        // Ended by its limit.
        f.Stroke(QPoint(100, 200), QPoint(300, 200));
        f.Clock.Advance(6000);
        QTRY_COMPARE(f.Form->Thumbnails().size(), 2);
        // 2.25 s, then "Next" twice.
        f.Stroke(QPoint(100, 300), QPoint(300, 300));
        f.Clock.Advance(2250);
        QTRY_COMPARE(f.Text("DrawTimeText"), "00:02.250");
        f.Click("Next");
        f.Click("Next");
        QCOMPARE(f.Form->Thumbnails()[3].Stamp(), "00:02.250");
        f.Click("Finish");
        QTRY_COMPARE(Sql(f, "SELECT count(*) FROM practice"), "1");
        QCOMPARE(Sql(f, "SELECT group_concat(draw_ms || ':' || ifnull(limit_ms, '-') || ':' || sheet || ':' || cell, "
                        "' ') FROM (SELECT * FROM drawing ORDER BY number)"),
                 "1007:5000:1:0 5000:5000:1:1 2250:60000:1:2 0:-:1:3");
        QCOMPARE(Sql(f, "SELECT total_ms, (SELECT sum(draw_ms) FROM drawing), plan, reference_folder = '" +
                            refs.path() + "' FROM practice"),
                 "8257|8257|2x5s,1m|1");
        // Both stamps of the last two drawings read the same on the sheet.
        const QImage sheet("result/20240307_143015_1.png");
        QCOMPARE(sheet.copy(2 * 512 + 2, 2, 200, 36), sheet.copy(3 * 512 + 2, 2, 200, 36));
        QVERIFY(!DarkBox(sheet, QRect(3 * 512 + 2, 2, 200, 36)).isEmpty());
    }

    // The save at close is recorded, and so is a recovered practice when it is saved.
    void closeAndRecovery()
    {
        TFormFixture f;
        Draw(f, 2);
        f.Form->FlushJournal();
        f.Dialogs.Log.Answers = {mrYes};
        f.Restart(); // a crash: the practice is offered back
        QCOMPARE(f.Form->Thumbnails().size(), 2);
        Draw(f, 1);
        f.Dialogs.Log.Answers = {mrYes};
        QVERIFY(f.Close());
        f.Form.reset(); // the record is written before the program ends
        QCOMPARE(Sql(f, "SELECT drawings FROM practice"), "3");
        QCOMPARE(Sql(f, "SELECT group_concat(quote(limit_ms)) FROM drawing"), "NULL,NULL,NULL");
    }

    // A record file that is garbage: the save still writes its sheets, the user is told once,
    // the file is kept aside and a new record begun.
    void damagedRecord()
    {
        TFormFixture f;
        f.Form.reset(); // the program reads its record as it starts: garbage before it starts
        QDir(f.DataHome() + "/tenarai").removeRecursively();
        QDir(f.DataHome()).mkpath("tenarai");
        WriteText(f.DataHome() + "/tenarai/history.sqlite", QByteArray(3000, '#'));
        f.Restart();
        Draw(f, 1);
        f.Click("Finish");
        QVERIFY(QFile::exists("result/20240307_143015_1.png"));
        QTRY_COMPARE(f.Dialogs.Log.Messages.size(), 1);
        QVERIFY(f.Dialogs.Log.Messages[0].startsWith("練習の記録が壊れていたため"));
        QCOMPARE(QDir(f.DataHome() + "/tenarai").entryList({"history.sqlite.damaged-*"}).size(), 1);
        QTRY_COMPARE(Sql(f, "SELECT count(*) FROM practice"), "1");
        f.Now = kNow.addSecs(60);
        Draw(f, 1);
        f.Click("Finish");
        QTRY_COMPARE(Sql(f, "SELECT count(*) FROM practice"), "2");
        QCOMPARE(f.Dialogs.Log.Messages.size(), 1);
    }

    // H opens the record: today's square shaded, today's totals, the practices newest first;
    // a practice opens in the review with its drawings from its sheets.
    void recordWindow()
    {
        TFormFixture f;
        Draw(f, 2, 2000);
        f.Click("Finish");
        f.Now = kNow.addSecs(600);
        Draw(f, 3, 1000);
        f.Click("Finish");
        QTRY_COMPARE(Sql(f, "SELECT count(*) FROM practice"), "2");
        f.Command("HistoryCommand")->trigger();
        auto* window = f.Form->findChild<TRecordWindow*>("RecordWindow");
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), "練習の記録");
        QVERIFY(!window->frameGeometry().intersects(f.Form->frameGeometry()));
        QTRY_COMPARE(window->List()->topLevelItemCount(), 2);
        QCOMPARE(window->findChild<QLabel*>("TodayTotals")->text(), "今日 5枚 · 0分7秒");
        QCOMPARE(window->findChild<QLabel*>("AllTotals")->text(), "すべて 5枚 · 0分7秒");
        QCOMPARE(window->List()->topLevelItem(0)->text(1), "3");
        QCOMPARE(window->List()->topLevelItem(0)->text(0), "2024/03/07 14:40");
        QVERIFY(window->Calendar()->ShadeOf(kNow.date()) !=
                window->Calendar()->ShadeOf(kNow.date().addDays(-1)));

        window->OpenPractice(1);
        const auto review = [&] { return f.Form->findChild<TReviewWindow*>("ReviewWindow"); };
        QTRY_VERIFY(review() && review()->isVisible() && review()->Count() == 2);
        QListWidget* grid = review()->Grid();
        QCOMPARE(grid->item(0)->text(), "1 · 00:02.000");
        QTRY_VERIFY(review()->HasPicture(0)); // made on a worker
        // The drawing, taken from its sheet's cell: its stroke, and not only white.
        // The first stroke ran at y 100 of the canvas, x 100 to 300: y 23, x 22 to 67 in the entry.
        const QImage entry = grid->item(0)->icon().pixmap(grid->iconSize()).toImage();
        int inked = 0;
        for (int y = 18; y < 30; ++y)
            for (int x = 30; x < 60; ++x)
                inked += qGray(entry.pixel(x, y)) < 235;
        QVERIFY(inked >= 20);
    }

    // A result folder whose name is not UTF-8 (Shift_JIS bytes) is recorded as the file system
    // spells it: the sqlite3 shell reads its bytes back, and the practice opens from the record
    // with its drawings.
    void folderNamedInShiftJis()
    {
        TFormFixture f;
        const QByteArray sjis("\x8c\x8b\x89\xca"); // 結果
        QCOMPARE(::mkdir(sjis.constData(), 0700), 0);
        QCOMPARE(::chdir(sjis.constData()), 0);
        const auto back = qScopeGuard([] { QCOMPARE(::chdir(".."), 0); });
        Draw(f, 2, 2000);
        f.Click("Finish");
        QTRY_COMPARE(Sql(f, "SELECT count(*) FROM practice"), "1");
        QVERIFY(Sql(f, "SELECT hex(result_folder) FROM practice").endsWith((sjis + "/result").toHex().toUpper()));
        f.Command("HistoryCommand")->trigger();
        auto* window = f.Form->findChild<TRecordWindow*>("RecordWindow");
        QTRY_COMPARE(window->List()->topLevelItemCount(), 1);
        window->OpenPractice(0);
        const auto review = [&] { return f.Form->findChild<TReviewWindow*>("ReviewWindow"); };
        QTRY_VERIFY(review() && review()->isVisible() && review()->Count() == 2);
        QTRY_VERIFY(review()->HasPicture(0));
        const QImage entry = review()->Grid()->item(0)->icon().pixmap(review()->Grid()->iconSize()).toImage();
        int inked = 0;
        for (int y = 18; y < 30; ++y)
            for (int x = 30; x < 60; ++x)
                inked += qGray(entry.pixel(x, y)) < 235;
        QVERIFY(inked >= 20); // the drawing, not "見つかりません"
    }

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
        QCOMPARE(RunTool("sqlite3", {f.DataHome() + "/tenarai/history.sqlite", "PRAGMA user_version=7"}), 0);
        f.Restart();
        f.Command("HistoryCommand")->trigger();
        auto* window = f.Form->findChild<TRecordWindow*>("RecordWindow");
        QTRY_VERIFY(window->Problem()->isVisible());
        QCOMPARE(window->Problem()->text(), "練習の記録を読めません。\n新しい版の Tenarai で作られた記録です（版 7）");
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
    }
};

int main(int argc, char** argv)
{
    TApplication::PrepareStart();
    TApplication app(argc, argv);
    TestRecord test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_record.moc"
