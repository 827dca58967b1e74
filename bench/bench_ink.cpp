// The strokes: what keeping them costs the canvas, the size of a practice's strokes file per
// minute of drawing, and measuring the lines of one drawing.
// - pointer moves per second through the sheet that draws them, keeping every sample against
//   not keeping them, side by side;
// - a minute of mouse drawing (125 samples a second while the button is held, two thirds of the
//   minute, in strokes of 1 to 3 seconds, whole-pixel positions) and of pen drawing (200 samples a
//   second, sub-pixel positions and pressure): the gzipped InkML's bytes, as the save writes them;
// - LineMeasures::Measure on that minute.
#include "export/ResultSheets.h"
#include "ink/InkMl.h"
#include "ink/LineMeasures.h"
#include "practice/DrawingSheet.h"
#include "practice/Thumbnail.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {
void SheetMoves(benchmark::State& state, bool keep)
{
    TDrawingSheet sheet;
    sheet.Refit(QSizeF(667, 667));
    sheet.SetKeepsStrokes(keep);
    int i = 0;
    sheet.MouseDown(ssLeft, {100, 100}, 0);
    for (auto _ : state) {
        // A zigzag of short segments, as a quick hand makes them; a new stroke every 500 moves.
        const QPointF at(100 + (i * 3) % 460, 100 + (i % 2) * 12 + (i / 150) % 400);
        sheet.MouseMove(ssLeft, at, TTool::Pen, i * 8);
        if (++i % 500 == 0) {
            sheet.MouseUp();
            sheet.MouseDown(ssLeft, at, i * 8);
        }
    }
    state.counters["moves_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_SheetMovesKeepingStrokes(benchmark::State& state)
{
    SheetMoves(state, true);
}
void BM_SheetMovesWithoutStrokes(benchmark::State& state)
{
    SheetMoves(state, false);
}

// A minute of drawing: strokes of 1 to 3 s along wandering curves, pauses of 0.3 to 1.5 s between.
TInk AMinute(bool pen)
{
    QRandomGenerator random(7);
    const int rate = pen ? 200 : 125;
    TInk ink{668, 1800, {}};
    qint64 ms = 0;
    while (ms < 60000) {
        TInkStroke stroke;
        double x = 100 + random.bounded(468), y = 100 + random.bounded(468);
        double heading = random.bounded(6.28), speed = 150 + random.bounded(500.0); // px per second
        const qint64 length = 1000 + random.bounded(2000);
        // The hand speeds up and slows down, turns, trembles; the events come a little unevenly.
        for (qint64 t = 0; t <= length && ms + t < 60000; t += 1000 / rate - 1 + random.bounded(3)) {
            heading += (random.generateDouble() - 0.5) * 0.3;
            speed = qBound(40.0, speed * (0.85 + 0.3 * random.generateDouble()), 1200.0);
            x = qBound(0.0, x + std::cos(heading) * speed / rate + (random.generateDouble() - 0.5), 667.0);
            y = qBound(0.0, y + std::sin(heading) * speed / rate + (random.generateDouble() - 0.5), 667.0);
            const float px = pen ? Ink::Quantise(float(x + random.generateDouble() * 0.3)) : float(std::round(x));
            const float py = pen ? Ink::Quantise(float(y + random.generateDouble() * 0.3)) : float(std::round(y));
            stroke.Samples.append({px, py, qint32(ms + t), pen ? float(0.3 + 0.4 * random.generateDouble()) : -1.0f});
        }
        ms += length + 300 + random.bounded(1200);
        ink.Strokes.append(stroke);
    }
    return ink;
}

void FilePerMinute(benchmark::State& state, bool pen)
{
    const TInk ink = AMinute(pen);
    QByteArray file;
    for (auto _ : state)
        file = InkMl::Gzip(InkMl::Document({InkMl::Group(ink, 1, QStringLiteral("01:00.000"))}));
    state.counters["KiB_per_minute"] = double(file.size()) / 1024;
    state.counters["samples"] = double(ink.SampleCount());
    state.counters["strokes"] = double(ink.Strokes.size());
    state.counters["bytes_per_sample"] = double(file.size()) / double(ink.SampleCount());
}
void BM_StrokesFileMouseMinute(benchmark::State& state)
{
    FilePerMinute(state, false);
}
void BM_StrokesFilePenMinute(benchmark::State& state)
{
    FilePerMinute(state, true);
}

void BM_MeasureLinesOfAMinute(benchmark::State& state)
{
    const TInk ink = AMinute(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(LineMeasures::Measure(ink, 60000));
}

// What the review and the record do per drawing: the strokes read from the drawing's stored form.
void BM_ReadStrokesOfAMinute(benchmark::State& state)
{
    TBitmap blank;
    blank.SetSize(Thumbnail::Side, Thumbnail::Side);
    blank.Clear(TAlphaColors::White);
    const TFinishedDrawing drawing = TFinishedDrawing::Pack(blank, QStringLiteral("01:00.000"), 60000, {}, {}, AMinute(false));
    for (auto _ : state)
        benchmark::DoNotOptimize(drawing.Ink());
    state.counters["stored_KiB"] = double(drawing.Stored().size()) / 1024;
}
} // namespace

BENCHMARK(BM_SheetMovesKeepingStrokes)->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(0.5);
BENCHMARK(BM_SheetMovesWithoutStrokes)->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(0.5);
BENCHMARK(BM_StrokesFileMouseMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokesFilePenMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureLinesOfAMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStrokesOfAMinute)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
