// "この画像の履歴": every drawing of one picture, from the record and the sheets.
#include "RecordSupport.h"
#include "app/Application.h"
#include "app/picture/PictureHistory.h"
#include "app/record/RecordWindow.h"
#include "app/reviewer/ReviewWindow.h"

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// Whether the image has the red of the drawing's lines near `at` (in a 512 × 512 cell).
bool RedNear(const QImage& image, QPoint at)
{
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const QColor c = image.pixelColor(at + QPoint(dx, dy));
            if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                return true;
        }
    return false;
}
} // namespace

class TestPictureHistory : public QObject
{
    Q_OBJECT

private slots:
    // Three practices drew the square, the second's sheet is gone since: from the record window
    // and from a pair of the review, the window lists all three oldest first with their times and
    // measures, says the missing one, and lays the first (the outline) and the latest (one line
    // across) in red over the same reference.
    void firstAndLatest()
    {
        TFormFixture f;
        QTemporaryDir refs;
        SquareReference(f, refs);
        const QList<QDateTime> days{kNow.addDays(-20), kNow.addDays(-10), kNow.addDays(-1)};
        for (int i = 0; i < days.size(); ++i) {
            f.Now = days[i];
            if (i < 2)
                TraceSquare(f);
            else
                Draw(f, 1); // a line across the top, from (100, 100) to (300, 100) on the canvas
            f.Click("Finish");
            QTRY_COMPARE(Sql(f, "SELECT count(*) FROM practice"), QString::number(i + 1));
        }
        QTRY_COMPARE(Sql(f, "SELECT count(*) FROM drawing WHERE agreement_pct IS NOT NULL"), "3");
        QCOMPARE(Sql(f, "SELECT count(DISTINCT reference_sha256) FROM drawing"), "1");
        QVERIFY(QFile::remove("result/" + days[1].toString("yyyyMMdd_HHmmss") + "_1.png"));

        f.Command("HistoryCommand")->trigger();
        auto* record = f.Form->findChild<TRecordWindow*>("RecordWindow");
        QTRY_COMPARE(record->List()->topLevelItemCount(), 3);
        record->List()->setCurrentItem(record->List()->topLevelItem(0));
        auto* pictures = f.Form->findChild<TPictureHistory*>("PictureHistory");
        QSignalSpy shown(pictures, &TPictureHistory::Shown);
        record->findChild<QPushButton*>("PictureHistory")->click();
        QVERIFY(shown.wait(10000));
        QVERIFY(pictures->isVisible());
        QListWidget* list = pictures->List();
        QCOMPARE(list->count(), 3);
        for (int i = 0; i < 3; ++i) {
            const QString text = list->item(i)->text();
            QVERIFY2(text.startsWith(days[i].toString("yyyy/MM/dd HH:mm") + " · 00:01.000\n"), qPrintable(text));
            QVERIFY2(text.contains(i == 1 ? "見つかりません" : "一致 "), qPrintable(text));
        }
        // The canvas is drawn into the 512-pixel cell at its own scale.
        const double scale = 512.0 / f.Form->CanvasBitmap().Image().width();
        const int side = f.Form->CanvasBitmap().Image().width();
        const QImage first = pictures->First(), latest = pictures->Latest();
        QVERIFY(RedNear(first, QPoint(side / 4, side / 2) * scale));        // the outline's left side
        QVERIFY(!RedNear(latest, QPoint(side / 4, side / 2) * scale));
        QVERIFY(RedNear(latest, QPoint(200, 100) * scale));                  // the line across
        QVERIFY(!RedNear(latest, QPoint(400, 4)) && !RedNear(first, QPoint(4, 400))); // not the sheet's grid
        QCOMPARE(pictures->FirstCaption(), "最初 · " + days[0].toString("yyyy/MM/dd HH:mm") + " · 00:01.000");
        QCOMPARE(pictures->LatestCaption(), "最新 · " + days[2].toString("yyyy/MM/dd HH:mm") + " · 00:01.000");
        for (const QImage& large : {first, latest})                          // the same reference under both
            QCOMPARE(qGray(large.pixel(256, 256)), 40);

        // From the review: a pair drawn from the same picture shows the same history.
        pictures->hide();
        Draw(f, 1);
        f.Command("ReviewCommand")->trigger();
        auto* review = f.Form->findChild<TReviewWindow*>("ReviewWindow");
        QTRY_COMPARE(review->Count(), 1);
        review->OpenPair(0);
        auto* button = review->findChild<QPushButton*>("PictureHistoryButton");
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), "この画像の履歴");
        list->clear();
        button->click();
        QVERIFY(shown.wait(10000));
        QCOMPARE(list->count(), 3);
        QVERIFY(pictures->isVisible());
    }

    // A drawing without a reference has no picture to follow.
    void noPictureNoHistory()
    {
        TFormFixture f;
        Draw(f, 1);
        f.Command("ReviewCommand")->trigger();
        auto* review = f.Form->findChild<TReviewWindow*>("ReviewWindow");
        QTRY_COMPARE(review->Count(), 1);
        review->OpenPair(0);
        QVERIFY(!review->findChild<QPushButton*>("PictureHistoryButton")->isEnabled());
    }
};

int main(int argc, char** argv)
{
    TApplication::PrepareStart();
    TApplication app(argc, argv);
    TestPictureHistory test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_picturehistory.moc"
