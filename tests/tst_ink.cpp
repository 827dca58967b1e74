#include "TestSupport.h"
#include "export/ResultSheets.h"
#include "ink/InkMl.h"
#include "ink/LineMeasures.h"
#include "journal/Journal.h"
#include "practice/DrawingSheet.h"
#include "practice/Replay.h"
#include "practice/Thumbnail.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>
#include <numbers>

namespace {
using TPath = std::function<QPointF(double)>; // a point at a distance along the line

// A pen stroke along `path` over [0, length], a sample every `step` pixels, `msPerPx` apart.
TInkStroke Along(const TPath& path, double length, double step, double msPerPx, qint64 startMs = 0)
{
    TInkStroke stroke;
    for (double s = 0;; s += step) {
        const double at = qMin(s, length);
        const QPointF p = path(at);
        stroke.Samples.append({Ink::Quantise(float(p.x())), Ink::Quantise(float(p.y())),
                               qint32(startMs + std::lround(at * msPerPx)), -1});
        if (at >= length)
            break;
    }
    return stroke;
}

TPath Line(QPointF from, double angle, double amplitude = 0, double wavelength = 32)
{
    return [=](double s) {
        const double w = amplitude * std::sin(2 * std::numbers::pi * s / wavelength);
        return from + QPointF(s * std::cos(angle) - w * std::sin(angle), s * std::sin(angle) + w * std::cos(angle));
    };
}

TPath Arc(QPointF centre, double radius, double amplitude = 0, double wavelength = 32)
{
    return [=](double s) {
        const double theta = s / radius;
        const double r = radius + amplitude * std::sin(2 * std::numbers::pi * s / wavelength);
        return centre + QPointF(r * std::cos(theta), r * std::sin(theta));
    };
}

TInk InkOf(QList<TInkStroke> strokes, int side = 600)
{
    return {side, -1, std::move(strokes)};
}

// Twelve horizontal lines of 300 px, 40 px apart, drawn at `msPerPx`.
TInk TwelveLines(double step, double msPerPx)
{
    QList<TInkStroke> strokes;
    for (int i = 0; i < 12; ++i)
        strokes << Along(Line({150, 60.0 + 40 * i}, 0), 300, step, msPerPx, i * 2000);
    return InkOf(strokes);
}
} // namespace

class TInkTest : public QObject
{
    Q_OBJECT
private slots:
    void wobble_data();
    void wobble();
    void overdraw_data();
    void overdraw();
    void pauses_data();
    void pauses();
    void strokesAndTheirLength();
    void firstFifthOfTheInk();
    void inkMlRoundTrip();
    void damagedInkMl_data();
    void damagedInkMl();
    void replayEndsAtTheDrawing_data();
    void replayEndsAtTheDrawing();
    void strokesFileReadByPython();
    void journalKeepsTheStrokes();
};

// Straight lines and arcs with a known tremor come back with it, whatever the pointer's speed:
// the root mean square of a sine of amplitude A is A / √2, within 20 % (0.1 px for none).
void TInkTest::wobble_data()
{
    QTest::addColumn<bool>("arc");
    QTest::addColumn<double>("step");
    for (const bool arc : {false, true})
        for (const double step : {1.0, 4.0})
            QTest::addRow("%s, a sample every %g px", arc ? "arc" : "line", step) << arc << step;
}

void TInkTest::wobble()
{
    QFETCH(bool, arc);
    QFETCH(double, step);
    double last = -1;
    for (const double amplitude : {0.0, 0.5, 1.0, 2.0, 4.0}) {
        const TPath path = arc ? Arc({300, 300}, 200, amplitude) : Line({100, 300}, 0.3, amplitude);
        const TInkStroke stroke = Along(path, 400, step, 2);
        const std::optional<double> measured = LineMeasures::WobblePx(stroke);
        QVERIFY(measured);
        const double truth = amplitude / std::sqrt(2.0);
        QVERIFY2(std::abs(*measured - truth) <= qMax(0.1, 0.2 * truth),
                 qPrintable(QStringLiteral("amplitude %1: %2 px, truth %3").arg(amplitude).arg(*measured).arg(truth)));
        QVERIFY(*measured > last); // in order
        last = *measured;
        // The drawing's figure is the same against the line's length.
        const TLineMeasures lines = LineMeasures::Measure(InkOf({stroke}));
        QVERIFY(lines.WobblePct);
        QVERIFY(std::abs(*lines.WobblePct - 100 * *measured / stroke.Length()) < 1e-9);
    }
    // A tick says nothing of wobble.
    QVERIFY(!LineMeasures::WobblePx(Along(Line({10, 10}, 0), 12, 1, 2)));
}

// Lines drawn over again are hairy in proportion: of ten lines, k drawn twice (half a pixel off)
// make k / (10 + k) of the ink; a line scratched back over itself in one stroke counts too.
void TInkTest::overdraw_data()
{
    QTest::addColumn<int>("again");
    QTest::addColumn<bool>("oneStroke");
    for (const int k : {0, 2, 5, 10})
        QTest::addRow("%d of 10 drawn twice", k) << k << false;
    QTest::addRow("3 of 10 scratched back in the same stroke") << 3 << true;
}

void TInkTest::overdraw()
{
    QFETCH(int, again);
    QFETCH(bool, oneStroke);
    QList<TInkStroke> strokes;
    for (int i = 0; i < 10; ++i) {
        TInkStroke line = Along(Line({100, 50.0 + 40 * i}, 0), 300, 3, 2, i * 1000);
        if (oneStroke && i < again) {
            const TInkStroke back = Along(Line({400, 50.5 + 40 * i}, std::numbers::pi), 300, 3, 2, i * 1000 + 600);
            line.Samples += back.Samples;
        }
        strokes << line;
    }
    if (!oneStroke)
        for (int i = 0; i < again; ++i)
            strokes << Along(Line({100, 50.5 + 40 * i}, 0), 300, 3, 2, 20000 + i * 1000);
    const TLineMeasures lines = LineMeasures::Measure(InkOf(strokes));
    const double truth = 100.0 * again / (10 + again);
    QVERIFY2(std::abs(lines.OverdrawPct - truth) <= 3,
             qPrintable(QStringLiteral("%1 %, truth %2 %").arg(lines.OverdrawPct).arg(truth)));
    QCOMPARE(lines.Strokes, oneStroke ? 10 : 10 + again);
}

// A stop with the pen held down in the middle of a line is found with its time; one before the
// line begins is no hesitation within it.
void TInkTest::pauses_data()
{
    QTest::addColumn<QList<double>>("stopsAt"); // along the line, in px
    QTest::addColumn<int>("pauses");
    QTest::newRow("none") << QList<double>{} << 0;
    QTest::newRow("one in the middle") << QList<double>{150} << 1;
    QTest::newRow("two") << QList<double>{80, 220} << 2;
    QTest::newRow("at the start") << QList<double>{0} << 0;
}

void TInkTest::pauses()
{
    QFETCH(QList<double>, stopsAt);
    QFETCH(int, pauses);
    constexpr qint64 stopMs = 600;
    TInkStroke stroke;
    qint64 ms = 0;
    // The mouse sends nothing while it stands: the stop is a gap between two samples.
    for (double s = 0; s <= 300; s += 2) {
        stroke.Samples.append({float(100 + s), 200, qint32(ms), -1});
        ms += 8;
        if (stopsAt.contains(s))
            ms += stopMs;
    }
    const TLineMeasures lines = LineMeasures::Measure(InkOf({stroke}));
    QCOMPARE(lines.Pauses, pauses);
    QVERIFY(std::abs(lines.PausedMs - pauses * (stopMs + 8)) <= 8 * pauses);
}

// Twelve long lines are twelve strokes of half the side, slow or fast.
void TInkTest::strokesAndTheirLength()
{
    for (const auto& [step, msPerPx] : {std::pair{1.0, 10.0}, std::pair{12.0, 0.5}}) {
        const TLineMeasures lines = LineMeasures::Measure(TwelveLines(step, msPerPx));
        QCOMPARE(lines.Strokes, 12);
        QVERIFY(std::abs(lines.MeanLengthPct - 50) < 0.01);
        QCOMPARE(lines.OverdrawPct, 0.0);
    }
    // The eraser's strokes are lines taken back, not lines.
    TInk ink = TwelveLines(4, 1);
    ink.Strokes[3].Tool = TInkTool::Eraser;
    QCOMPARE(LineMeasures::Measure(ink).Strokes, 11);
    QCOMPARE(LineMeasures::Measure(TInk{}).Strokes, 0);
}

// The big shapes first: a long first line laid in its first half second of ten is the first
// fifth of the ink in 5 % of the time; the same lines the other way round take most of it.
void TInkTest::firstFifthOfTheInk()
{
    const TInkStroke big = Along(Line({100, 100}, 0), 400, 4, 1.25, 0); // 0–500 ms
    QList<TInkStroke> small;
    for (int i = 0; i < 8; ++i)
        small << Along(Line({100, 150.0 + 20 * i}, 0), 200, 4, 5, 1000 + i * 1100);
    QList<TInkStroke> bigFirst{big};
    bigFirst += small;
    const TLineMeasures first = LineMeasures::Measure(InkOf(bigFirst), 10000);
    QVERIFY(first.FirstFifthTimePct);
    QVERIFY2(std::abs(*first.FirstFifthTimePct - 5) < 1, qPrintable(QString::number(*first.FirstFifthTimePct)));

    QList<TInkStroke> smallFirst = small;
    TInkStroke late = Along(Line({100, 100}, 0), 400, 4, 1.25, 9500);
    smallFirst << late;
    const TLineMeasures second = LineMeasures::Measure(InkOf(smallFirst), 10000);
    QVERIFY(*second.FirstFifthTimePct > 20);
}

void TInkTest::inkMlRoundTrip()
{
    TInk ink{668, 1234, {}};
    ink.Strokes << TInkStroke{TInkTool::Pen, {{10.125f, 20.5f, 0, -1}, {11, 19.875f, 8, -1}, {-3.25f, 700, 16, -1}}};
    ink.Strokes << TInkStroke{TInkTool::Eraser, {{300, 300, 900, 0.37f}, {301.75f, 299, 912, 0.5f}, {305, 290, 930, 1}}};
    ink.Strokes << TInkStroke{TInkTool::Pen, {{5, 5, 1000, -1}}};
    ink.Stamp = QStringLiteral("00:01.234");
    const QByteArray group = InkMl::Group(ink, 0, ink.Stamp);
    QCOMPARE(InkMl::ReadGroup(group), std::optional<TInk>(ink));

    const QByteArray document = InkMl::Document({InkMl::Renumbered(group, 3), InkMl::Group(TInk{512, -1, {}}, 7, {})});
    const auto read = InkMl::ReadDocument(document);
    QVERIFY(read);
    QCOMPARE(read->keys(), (QList<int>{3, 7}));
    QCOMPARE(read->value(3), ink);
    QVERIFY(read->value(7).IsEmpty());

    const QByteArray packed = InkMl::Gzip(document);
    QCOMPARE(InkMl::Gunzip(packed), std::optional<QByteArray>(document));
    QVERIFY(!InkMl::Gunzip(packed, 100)); // larger than allowed
    QVERIFY(!InkMl::Gunzip(packed.left(packed.size() / 2)));
}

void TInkTest::damagedInkMl_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not xml") << QByteArray("\x89PNG garbage");
    QTest::newRow("another root") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    QTest::newRow("a value that is no number")
        << QByteArray("<ink xmlns=\"http://www.w3.org/2003/InkML\"><traceGroup><annotation type=\"drawing\">1"
                      "</annotation><trace contextRef=\"#xyt\">1 2 x</trace></traceGroup></ink>");
    QTest::newRow("a point short of a channel")
        << QByteArray("<ink xmlns=\"http://www.w3.org/2003/InkML\"><traceGroup><annotation type=\"drawing\">1"
                      "</annotation><trace contextRef=\"#xytf\">1 2 3</trace></traceGroup></ink>");
    QTest::newRow("cut short") << QByteArray("<ink xmlns=\"http://www.w3.org/2003/InkML\"><traceGroup><trace>1 2");
}

void TInkTest::damagedInkMl()
{
    QFETCH(QByteArray, text);
    QVERIFY(!InkMl::ReadDocument(text));
}

// Drawn again from its strokes, a drawing is the canvas it was, pixel for pixel: pen, eraser,
// undo, redo, a stroke after an undo, the tool changed under a held button, the canvas refitted.
void TInkTest::replayEndsAtTheDrawing_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("pen") << "pen";
    QTest::newRow("pen and eraser") << "pen,eraser";
    QTest::newRow("undo and redo") << "pen,pen,undo,pen,undo,undo,redo";
    QTest::newRow("undo then a new stroke") << "pen,eraser,undo,pen";
    QTest::newRow("tool changed mid-stroke") << "switch";
    QTest::newRow("refitted between strokes") << "pen,grow,pen,eraser,shrink,pen";
}

void TInkTest::replayEndsAtTheDrawing()
{
    QFETCH(QString, script);
    TDrawingSheet sheet;
    sheet.Refit(QSizeF(400, 400));
    int n = 0;
    qint64 ms = 0;
    const auto stroke = [&](TTool first, TTool then) {
        const double y = 40 + 37 * (n % 9), x = 30 + 11 * n;
        ++n;
        sheet.MouseDown(ssLeft, {x, y}, ms, 0.4f);
        for (int i = 1; i <= 40; ++i) {
            ms += 7;
            sheet.MouseMove(ssLeft, {x + i * 7.3, y + 25 * std::sin(i / 4.0) + 0.37 * i}, i < 20 ? first : then, ms,
                            0.4f + i / 100.0f);
        }
        sheet.MouseUp();
    };
    for (const QString& step : script.split(u',')) {
        if (step == u"pen")
            stroke(TTool::Pen, TTool::Pen);
        else if (step == u"eraser")
            stroke(TTool::Eraser, TTool::Eraser);
        else if (step == u"switch")
            stroke(TTool::Pen, TTool::Eraser);
        else if (step == u"undo")
            sheet.Undo();
        else if (step == u"redo")
            sheet.Redo();
        else if (step == u"grow")
            sheet.Refit(QSizeF(520, 520));
        else if (step == u"shrink")
            sheet.Refit(QSizeF(460, 460));
    }
    const std::optional<TInk> ink = sheet.Ink();
    QVERIFY(ink);
    QCOMPARE(ink->Side, sheet.Bitmap().Width());
    // Through the text every drawing file keeps, as the review reads it.
    const std::optional<TInk> read = InkMl::ReadGroup(InkMl::Group(*ink, 1, {}));
    QVERIFY(read);
    const TBitmap replayed = TReplay::Drawn(*read);
    QCOMPARE(replayed.Image(), sheet.Bitmap().Image());
    QCOMPARE(MakeThumbnail(replayed, QStringLiteral("00:02.000")).Image(),
             MakeThumbnail(sheet.Bitmap(), QStringLiteral("00:02.000")).Image());
    // Before the first sample the canvas is white; moving back and forth ends at the drawing.
    TReplay replay(*read);
    QVERIFY(AllWhite(replay.At(-1).Image()));
    replay.At(replay.EndMs() / 2);
    QVERIFY(AllWhite(replay.At(-1).Image()));
    QCOMPARE(replay.At(replay.EndMs()).Image(), sheet.Bitmap().Image());
}

// The strokes file of a saved practice, read back by Python's own gzip and XML readers.
void TInkTest::strokesFileReadByPython()
{
    QTemporaryDir dir;
    TDrawingSheet sheet;
    sheet.Refit(QSizeF(600, 600));
    QList<TFinishedDrawing> drawings;
    for (int d = 0; d < 2; ++d) {
        for (int s = 0; s < 3 + d; ++s) {
            sheet.MouseDown(ssLeft, {100.0 + s, 100.0 + 50 * s}, 1000 * s);
            for (int i = 1; i <= 10; ++i)
                sheet.MouseMove(ssLeft, {100.0 + s + 20 * i, 100.0 + 50 * s + 0.5 * i}, TTool::Pen, 1000 * s + 16 * i);
            sheet.MouseUp();
        }
        const QString stamp = QStringLiteral("00:0%1.000").arg(3 + d);
        drawings << TFinishedDrawing::Pack(MakeThumbnail(sheet.Bitmap(), stamp), stamp, 4000 * (d + 1), {}, {}, sheet.Ink());
        sheet.Clear();
    }
    drawings << TFinishedDrawing::Pack(MakeThumbnail(sheet.Bitmap(), {}), {}, 9000); // kept no strokes
    const TSavedSheets saved = SaveSheets(drawings, QDateTime(QDate(2026, 12, 13), QTime(9, 30, 5)), {}, dir.path());
    QCOMPARE(saved.Strokes, dir.filePath(QStringLiteral("20261213_093005.inkml.gz")));


    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(TENARAI_READ_INKML), saved.Strokes});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u'\n');
    QCOMPARE(lines, (QStringList{QStringLiteral("1 3 33 [101.0, 150.0, 1000.0] [301.0, 155.0, 1160.0]"),
                                 QStringLiteral("2 4 44 [101.0, 150.0, 1000.0] [301.0, 155.0, 1160.0]")}));
}

// A practice recovered from its journal has its strokes: the finished drawings' and the one
// in progress.
void TInkTest::journalKeepsTheStrokes()
{
    QTemporaryDir root;
    TInk finished = TwelveLines(3, 2);
    finished.Stamp = QStringLiteral("00:30.000");
    TInk inProgress = InkOf({Along(Arc({300, 300}, 100), 200, 2, 3)}, 500);
    inProgress.LeadMs = 2500;
    QImage canvas(500, 500, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        TJournal journal(root.path());
        TBitmap thumbnail;
        thumbnail.SetSize(Thumbnail::Side, Thumbnail::Side);
        thumbnail.Clear(TAlphaColors::White);
        journal.Append(TFinishedDrawing::Pack(thumbnail, QStringLiteral("00:30.000"), 30000, {}, {}, finished));
        journal.Snapshot(canvas, 7000, 37000, inProgress);
        journal.WaitForWrites();
    }
    std::vector<TStaleJournal> stale = FindStaleJournals(root.path());
    QCOMPARE(stale.size(), size_t(1));
    const TRecoveredPractice practice = stale.front().Read();
    QCOMPARE(practice.Drawings.size(), 1);
    QCOMPARE(practice.Drawings[0].Ink(), std::optional<TInk>(finished));
    QCOMPARE(practice.CanvasInk, std::optional<TInk>(inProgress));
}

QTEST_MAIN(TInkTest)
#include "tst_ink.moc"
