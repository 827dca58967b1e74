#include "FormFixture.h"
#include "app/Application.h"
#include "app/reviewer/PairView.h"
#include "app/study/ReferenceWindow.h"
#include "app/reviewer/ReviewWindow.h"
#include "app/reviewer/ReplayBar.h"
#include "practice/ElapsedTime.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QRegularExpression>
#include <QSlider>

namespace {
const QList<QColor> kColours{QColor(230, 40, 40), QColor(40, 200, 60), QColor(40, 80, 230)};

// The colour of the reference file a drawing was made from: the folder's images are plain.
QColor ColourOf(const TFinishedDrawing& drawing)
{
    return kColours[QFileInfo(drawing.Reference().Path).baseName().toInt()];
}

bool Near(QRgb a, QColor b, int tolerance = 12)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance &&
           qAbs(qBlue(a) - b.blue()) <= tolerance;
}

// The reference half of a grid entry, at its middle.
QRgb EntryReferencePixel(QListWidget* grid, int row)
{
    const QImage icon = grid->item(row)->icon().pixmap(grid->iconSize()).toImage();
    return icon.pixel(icon.width() * 3 / 4, icon.height() / 2);
}
} // namespace

class TestReviewWindow : public QObject
{
    Q_OBJECT

private slots:
    // R opens the review beside the main window: the practice's drawings in order, each with
    // its reference as it was shown; large, the drawing side by side or laid over it in a
    // strong colour; Escape goes back, then closes.
    void reviewOfThePractice()
    {
        TFormFixture f;
        QTemporaryDir refs;
        for (int i = 0; i < kColours.size(); ++i) {
            QImage image(80, 60, QImage::Format_RGB32);
            image.fill(kColours[i]);
            QVERIFY(image.save(refs.filePath(QString("%1.png").arg(i))));
        }
        f.Form->OpenReferences(refs.path(), false);
        QTRY_VERIFY(!f.Form->ReferenceWindow()->View().isNull());
        for (int i = 0; i < 3; ++i) {
            f.Stroke(QPoint(200, 300 + 20 * i), QPoint(460, 300 + 20 * i));
            f.Clock.Advance(1000 * (i + 1));
            QTRY_COMPARE(f.Text("DrawTimeText"), ElapsedTimeText(1000 * (i + 1)));
            const QImage shown = f.Form->ReferenceWindow()->View();
            f.Click("Next");
            QTRY_VERIFY(f.Form->ReferenceWindow()->View() != shown || i == 2);
        }

        f.Command("ReviewCommand")->trigger();
        auto* window = f.Form->findChild<TReviewWindow*>("ReviewWindow");
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), "振り返り");
        QVERIFY(!window->frameGeometry().intersects(f.Form->frameGeometry()));
        QListWidget* grid = window->Grid();
        QCOMPARE(grid->count(), 3);
        for (int i = 0; i < 3; ++i) {
            // Plain colours have no edges to measure against.
            // One straight stroke each: one line, not drawn over, no wobble.
            QTRY_COMPARE(grid->item(i)->text(), QString("%1 · %2\n測れませんでした\n線 1本 · 重ね描き 0% · ぶれ 0.0%")
                                                     .arg(i + 1)
                                                     .arg(ElapsedTimeText(1000 * (i + 1))));
            const QColor colour = ColourOf(f.Form->Thumbnails()[i]);
            QTRY_VERIFY2(Near(EntryReferencePixel(grid, i), colour), qPrintable(QString::number(i)));
        }

        // The second pair, large: side by side, then laid over.
        window->resize(700, 700);
        grid->setCurrentRow(1);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(window->PairOpen());
        TPairView* large = window->LargeView();
        QTRY_VERIFY(!large->Pair().Reference.isNull());
        window->findChild<QPushButton*>("OverlayButton")->click();
        QVERIFY(large->Overlay());
        window->findChild<QSlider*>("ReferenceOpacity")->setValue(100);
        const QImage overlay = large->grab().toImage();
        const QRectF cell = large->OverlayRect();
        const qreal toScreen = cell.width() / 512;
        // The stroke of drawing 2 ran across the canvas at y = 320; in the cell at 320 · 512 / 667.
        const QPointF ink = cell.topLeft() + QPointF(330, 320) * 512 / 667 * toScreen;
        int inked = 0;
        for (int dy = -3; dy <= 3; ++dy)
            inked += Near(overlay.pixel(ink.toPoint() + QPoint(0, dy)), QColor(0xe0, 0x10, 0x40), 40);
        QVERIFY(inked > 0);
        const QColor colour = ColourOf(f.Form->Thumbnails()[1]);
        QVERIFY(Near(overlay.pixel((cell.topLeft() + QPointF(20, cell.height() / 2)).toPoint()), colour));

        // Double-click brings the starting frame back after a drag.
        QTest::mousePress(large, Qt::LeftButton, {}, cell.center().toPoint());
        QTest::mouseMove(large, cell.center().toPoint() + QPoint(30, 10));
        QTest::mouseRelease(large, Qt::LeftButton, {}, cell.center().toPoint() + QPoint(30, 10));
        QVERIFY(large->Frame().Shift != QPointF());
        QTest::mouseDClick(large, Qt::LeftButton, {}, cell.center().toPoint());
        QCOMPARE(large->Frame().Shift, QPointF());

        // A plain colour has no edges: the fit says so and leaves the drawing.
        window->findChild<QPushButton*>("FitButton")->click();
        QTRY_COMPARE(window->FitMessage(), "合わせられませんでした");
        QCOMPARE(large->Frame().Scale, 1.0);

        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!window->PairOpen());
        QVERIFY(window->isVisible());
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!window->isVisible());

        // Open, it follows the practice; a save empties it.
        f.Command("ReviewCommand")->trigger();
        QTRY_VERIFY(window->isVisible());
        f.Stroke(QPoint(100, 500), QPoint(200, 500));
        f.Click("Next");
        QCOMPARE(grid->count(), 4);
        f.Click("Finish");
        QCOMPARE(grid->count(), 0);
        QVERIFY(QFile::exists("result/20240307_143015_1.png"));
    }

    // When a plan ends the review opens by itself, unless the user said not to; a reset
    // empties it.
    void planEndOpensTheReview()
    {
        TFormFixture f;
        QAction* afterPlan = f.Command("ReviewAfterPlanCommand");
        QVERIFY(afterPlan->isChecked());
        f.Form->SetPlan(*TPlan::Parse("2x1s"), false);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(!f.Form->findChild<TReviewWindow*>("ReviewWindow"));
            f.Stroke(QPoint(100, 100 + 50 * i), QPoint(300, 100 + 50 * i));
            f.Clock.Advance(1000);
            QTRY_COMPARE(f.Form->Thumbnails().size(), i + 1);
        }
        auto* window = f.Form->findChild<TReviewWindow*>("ReviewWindow");
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->Count(), 2);
        f.Dialogs.Log.Answers = {mrYes};
        f.Click("StartButton");
        QCOMPARE(window->Count(), 0);

        window->hide();
        afterPlan->trigger();
        f.Restart();
        QVERIFY(!f.Command("ReviewAfterPlanCommand")->isChecked());
        f.Form->SetPlan(*TPlan::Parse("1x1s"), false);
        f.Stroke(QPoint(100, 100), QPoint(300, 100));
        f.Clock.Advance(1000);
        QTRY_COMPARE(f.Form->Thumbnails().size(), 1);
        QVERIFY(!f.Form->findChild<TReviewWindow*>("ReviewWindow"));
    }

    // The measures show under each pair, summed up above them with the week before, once the
    // drawing is done and never while one is under way; the grid keeps 1-pixel lines dark.
    void measuresAfterTheDrawing()
    {
        TFormFixture f;
        QTemporaryDir refs;
        SquareReference(f, refs);
        if (QTest::currentTestFailed())
            return;
        // Three days before: a practice of its own.
        f.Now = kNow.addDays(-3);
        TraceSquare(f);
        QTRY_VERIFY(!f.Form->Thumbnails()[0].MeasuresPending());
        f.Click("Finish");
        f.Now = kNow;
        TraceSquare(f);
        TraceSquare(f);
        f.Command("ReviewCommand")->trigger();
        auto* window = f.Form->findChild<TReviewWindow*>("ReviewWindow");
        QListWidget* grid = window->Grid();
        const QRegularExpression measured("^2 · 00:01.000\n縦横比 −?[0-2]% · 傾き −?[01]° · 一致 (9\\d|100)% · 輪郭 ([5-9]\\d|100)%"
                                          "\n線 4本 · 重ね描き [0-3]% · ぶれ 0.0%$");
        QTRY_VERIFY2(measured.match(grid->item(1)->text()).hasMatch(), qPrintable(grid->item(1)->text()));
        QLabel* summary = window->Summary();
        QTRY_VERIFY2(summary->text().contains(QRegularExpression("^この練習: 一致 (9\\d|100)%（この7日 (9\\d|100)%）")),
                     qPrintable(summary->text()));
        QVERIFY(summary->isVisible());
        // The block's lines: four strokes a square, barely drawn over where they meet.
        QTRY_VERIFY2(summary->text().contains(QRegularExpression("\n線 4本 · 重ね描き [0-3]% · ぶれ 0.0%$")),
                     qPrintable(summary->text()));
        QVERIFY(grid->item(1)->toolTip().startsWith("平均の長さ "));

        // The top of the square, 1 pixel wide at 512, is as dark at 150 as in the thumbnail.
        const QImage entry = grid->item(1)->icon().pixmap(grid->iconSize()).toImage();
        const QImage thumbnail = f.Form->Thumbnails()[1].Image();
        int darkest = 255, darkestThumbnail = 255;
        for (int y = 30; y < 45; ++y)
            darkest = qMin(darkest, qGray(entry.pixel(75, y)));
        for (int y = 120; y < 136; ++y)
            darkestThumbnail = qMin(darkestThumbnail, qGray(thumbnail.pixel(256, y)));
        QVERIFY2(darkest <= darkestThumbnail + 20, qPrintable(QString("%1 %2").arg(darkest).arg(darkestThumbnail)));

        // A stroke begins a drawing: nothing of the measures shows until it is finished.
        f.Form->activateWindow();
        QTRY_VERIFY(f.Form->isActiveWindow());
        f.Stroke(QPoint(60, 600), QPoint(90, 600));
        QTRY_COMPARE(grid->item(1)->text(), "2 · 00:01.000");
        QVERIFY(!summary->isVisible());
        f.Click("Next");
        QTRY_VERIFY(measured.match(grid->item(1)->text()).hasMatch());
        QVERIFY(summary->isVisible());
    }

    // A fit that comes back after another pair was opened is not laid on that one.
    void fitStaysWithItsPair()
    {
        TFormFixture f;
        QTemporaryDir refs;
        SquareReference(f, refs);
        if (QTest::currentTestFailed())
            return;
        const int side = f.Form->CanvasBitmap().Image().width();
        const int a = side / 4 + 40, b = side * 3 / 4 + 40; // the square, off to the lower right
        f.Stroke(QPoint(a, a), QPoint(b, a));
        f.Stroke(QPoint(b, a), QPoint(b, b));
        f.Stroke(QPoint(b, b), QPoint(a, b));
        f.Stroke(QPoint(a, b), QPoint(a, a));
        f.Clock.Advance(1000);
        f.Click("Next");
        TraceSquare(f);
        f.Command("ReviewCommand")->trigger();
        auto* window = f.Form->findChild<TReviewWindow*>("ReviewWindow");
        window->OpenPair(0);
        QTRY_VERIFY(!window->LargeView()->Pair().Reference.isNull());
        QSignalSpy fitted(window, &TReviewWindow::FitEnded);
        window->findChild<QPushButton*>("FitButton")->click();
        window->OpenPair(1); // before the fit is back
        QVERIFY(fitted.wait(10000));
        QCOMPARE(window->LargeView()->Pair().Caption, "2 · 00:01.000");
        QCOMPARE(window->LargeView()->Frame().Shift, QPointF());
        // Asked for the pair that is open, the fit is laid on it.
        window->OpenPair(0);
        QTRY_VERIFY(!window->LargeView()->Pair().Reference.isNull());
        window->findChild<QPushButton*>("FitButton")->click();
        QTRY_VERIFY(window->LargeView()->Frame().Shift.x() < -20);
    }

    // "再生" draws the drawing again stroke by stroke and ends on the drawing itself, pixel for
    // pixel: pen, eraser, undo and redo; the slider goes back; a drawing whose strokes were not
    // kept says so; a saved practice's strokes come back from its file.
    void replayEndsAtTheDrawing()
    {
        TFormFixture f;
        f.Clock.Advance(1500); // the canvas waits before the first line
        f.Stroke(QPoint(150, 200), QPoint(450, 260));
        f.Clock.Advance(700);
        f.Stroke(QPoint(150, 300), QPoint(450, 330));
        f.Clock.Advance(700);
        f.Click("UseEraserButton");
        f.Stroke(QPoint(300, 150), QPoint(300, 400));
        f.Clock.Advance(700);
        f.Command("UndoCommand")->trigger();
        f.Command("RedoCommand")->trigger();
        f.Command("UndoCommand")->trigger();
        f.Click("UsePenButton");
        f.Stroke(QPoint(200, 420), QPoint(420, 380));
        f.Clock.Advance(900);
        QTRY_COMPARE(f.Text("DrawTimeText"), ElapsedTimeText(3000));
        f.Click("Next");
        const TFinishedDrawing drawing = f.Form->Thumbnails()[0];
        QCOMPARE(drawing.Ink()->Strokes.size(), 3); // the erasing was undone
        QCOMPARE(drawing.Ink()->LeadMs, 1500);

        f.Command("ReviewCommand")->trigger();
        auto* window = f.Form->findChild<TReviewWindow*>("ReviewWindow");
        QVERIFY(window);
        window->OpenPair(0);
        TReplayBar* replay = window->Replay();
        QVERIFY(replay->PlayButton()->isEnabled());
        window->findChild<QComboBox*>("ReplaySpeed")->setCurrentIndex(2); // 16×
        QSignalSpy frames(replay, &TReplayBar::FrameChanged);
        window->findChild<QAction*>("ReplayCommand")->trigger(); // K; x_review presses it
        QVERIFY(replay->Playing());
        QTRY_VERIFY(frames.count() > 2);
        QTRY_VERIFY(!replay->Playing());
        QCOMPARE(window->findChild<QLabel*>("ReplayClock")->text(), "00:03.000 / 00:03.000");
        QCOMPARE(window->LargeView()->Pair().Drawing, drawing.Image());
        // Back to the middle: part of it; to the end again: all of it.
        auto* slider = window->findChild<QSlider*>("ReplaySlider");
        slider->setValue(1000);
        QVERIFY(window->LargeView()->Pair().Drawing != drawing.Image());
        slider->setValue(slider->maximum());
        QCOMPARE(window->LargeView()->Pair().Drawing, drawing.Image());

        // Saved, its strokes come back with its sheets, as a past practice opens them.
        f.Click("Finish");
        const QMap<int, TInk> saved = ReadPracticeInk(QDir::current().absoluteFilePath("result"), "20240307_143015");
        QCOMPARE(saved.keys(), QList<int>{1});
        QCOMPARE(saved[1], *drawing.Ink());

        // A drawing put back from an older journal kept no strokes.
        window->Clear();
        window->AddPair(PairOf(TFinishedDrawing::FromStored(drawing.Stored()), 1));
        TBitmap blank;
        blank.SetSize(512, 512);
        blank.Clear(TAlphaColors::White);
        window->Clear();
        window->AddPair(PairOf(TFinishedDrawing::Pack(blank, "00:01.000", 1000), 1));
        window->OpenPair(0);
        QVERIFY(!replay->PlayButton()->isEnabled());
        QCOMPARE(window->findChild<QLabel*>("ReplayClock")->text(), "筆跡がありません");
    }

    // The large view lays the drawing on its reference as its measures found it: a line at the
    // top of the cell, turned a quarter clockwise, lies at the right.
    void largeViewTakesTheMeasuredFrame()
    {
        QImage drawing(512, 512, QImage::Format_Grayscale8);
        drawing.fill(255);
        for (int x = 156; x < 356; ++x)
            drawing.setPixel(x, 100, qRgb(0, 0, 0));
        QImage reference(512, 512, QImage::Format_RGB32);
        reference.fill(Qt::white);
        TPairView view(nullptr);
        view.resize(528, 528); // the cell at 8, 8, 512 pixels: one screen pixel a cell pixel
        view.SetPair({drawing, "1", true, reference, {}, TMeasureFrame{1, 1, M_PI / 2, {}}});
        view.SetOverlay(true);
        view.SetOpacity(1);
        const QImage shown = view.grab().toImage();
        const QPointF at = view.OverlayRect().topLeft();
        // The line's two pixels, rows 100 and 101, turn into columns 411 and 410.
        QVERIFY(Near(shown.pixel((at + QPointF(410.5, 256)).toPoint()), QColor(0xe0, 0x10, 0x40), 40));
        QVERIFY(qGray(shown.pixel((at + QPointF(256, 100)).toPoint())) > 240);
    }
};

int main(int argc, char** argv)
{
    TApplication::PrepareStart();
    TApplication app(argc, argv);
    TestReviewWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reviewwindow.moc"
