// The review's automatic fit of one pair, and the measures of one drawing: a 512-pixel drawing
// made of a photo-like reference's outlines (a gradient, shapes, mild noise), shifted and scaled,
// laid back on the reference; for the measures also turned and stretched.
#include "review/Fit.h"
#include "review/Measure.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {
// Builds a 512-pixel photo-like reference and a black outline drawing of the same shapes, then
// times FitDrawing and MeasureDrawing on that pair. The reference is a diagonal gradient with
// three shapes filled radially, plus fixed per-pixel noise. The drawing traces those shapes on
// white, shifted, shrunk to 0.85 and optionally turned and stretched. Both images are made once,
// before the timed loop, so each iteration repeats only the call under test, and the counters
// report the last iteration's result.
constexpr int kSide = 512;

// Reference and drawing are both made from this one path, so the drawing's lines match the
// reference's shape edges once its frame is undone.
QPainterPath Shapes()
{
    QPainterPath path;
    path.addEllipse(QPointF(200, 220), 110, 80);
    path.addRoundedRect(QRectF(300, 260, 150, 190), 30, 30);
    path.addEllipse(QPointF(150, 380), 50, 60);
    return path;
}

QImage PhotoLike()
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, kSide, kSide);
    sky.setColorAt(0, QColor(70, 110, 170));
    sky.setColorAt(1, QColor(210, 190, 150));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient body(QPointF(220, 260), 260);
    body.setColorAt(0, QColor(150, 70, 50));
    body.setColorAt(1, QColor(60, 30, 20));
    painter.fillPath(Shapes(), body);
    painter.end();
    QRandomGenerator noise(7);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            // bounded(13) gives 0 to 12, so n runs from -6 to 6; qBound keeps each channel within
            // 0 to 255, e.g. a red of 253 with n = 6 becomes 255. The fixed seed makes the same
            // image every run.
            const int n = int(noise.bounded(13)) - 6;
            const QRgb p = row[x];
            row[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255),
                          qBound(0, qBlue(p) + n, 255));
        }
    }
    return image;
}

QImage OutlineDrawing(double turnDeg = 0, double taller = 1)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QTransform frame;
    // QTransform applies these steps to a point in reverse order: the centre moves to the origin,
    // is scaled, is turned, then lands 45 px right of and 30 px above the image centre, so (256,
    // 256) maps to (301, 226).
    frame.translate(kSide / 2.0 + 45, kSide / 2.0 - 30);
    frame.rotate(turnDeg);
    frame.scale(0.85, 0.85 * taller);
    frame.translate(-kSide / 2.0, -kSide / 2.0);
    // A pen width of 0 draws cosmetic one-pixel lines at any scale.
    painter.setPen(QPen(Qt::black, 0));
    painter.drawPath(frame.map(Shapes()));
    return image;
}

void FitOnePair(benchmark::State& state)
{
    const QImage reference = PhotoLike();
    const QImage drawing = OutlineDrawing();
    TFitResult fit;
    for (auto _ : state) {
        fit = FitDrawing(drawing, reference);
        benchmark::DoNotOptimize(fit);
    }
    state.counters["found"] = fit.Found;
    state.counters["scale"] = fit.Frame.Scale; // 1 / 0.85 = 1.176 is the frame's inverse
    state.counters["mean_px"] = fit.MeanDistance;
}
BENCHMARK(FitOnePair)->Unit(benchmark::kMillisecond)->MinTime(2);

// As a finished drawing is measured on its worker: turned 7° and 12 % taller.
void MeasureOneDrawing(benchmark::State& state)
{
    const QImage reference = PhotoLike();
    const QImage drawing = OutlineDrawing(7, 1.12);
    // Stays empty when the drawing cannot be measured, so the counters below fall back to 0.
    std::optional<TMeasures> measures;
    for (auto _ : state) {
        measures = MeasureDrawing(drawing, reference);
        benchmark::DoNotOptimize(measures);
    }
    state.counters["measured"] = measures.has_value();
    state.counters["aspect_pct"] = measures ? measures->AspectPct : 0; // 12 expected
    state.counters["tilt_deg"] = measures ? measures->TiltDeg : 0;     // 7 expected
    state.counters["agreement_pct"] = measures ? measures->AgreementPct : 0;
}
BENCHMARK(MeasureOneDrawing)->Unit(benchmark::kMillisecond)->MinTime(2);
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
