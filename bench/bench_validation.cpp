// The measures on the validation set: for each half of the pictures and each class of drawing,
// how often a drawing is measured, how far its proportion and tilt are from the truth, and how
// its agreement falls with the hand's wobble; then the time to measure one drawing on one core.
// `bench_validation --dump DIR` also writes each case's drawing over its reference, to look at;
// `--outlines DIR` only the main outlines of each picture, over it.
#include "review/Chamfer.h"
#include "review/Evidence.h"
#include "review/Measure.h"
#include "validation/Outlines.h"
#include "validation/ValidationSet.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QGuiApplication>
#include <QPainter>
#include <QtConcurrent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

using namespace Validation;

namespace {
// Takes the list by value, so sorting leaves the caller's copy alone. It picks the element at
// index floor(q·n), capped at the last, with no interpolation: for n = 10, q = 0.5 picks index 5
// and q = 0.9 picks index 9. An empty list gives NaN.
double Quantile(QList<double> values, double q)
{
    if (values.isEmpty())
        return NAN;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, qsizetype(q * double(values.size())))];
}

// `results` is read index for index with `cases`, as main builds it by mapping the cases in order.
void Dump(const QList<TCase>& cases, const QList<std::optional<TMeasures>>& results, const QString& folder)
{
    QDir().mkpath(folder);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        QImage both = cases[i].Reference.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&both);
        // The reference is faded with white at alpha 150. The drawing's dark pixels, grey below
        // 200, are then set pure red one by one, so the drawing shows unblended over the
        // washed-out reference.
        painter.fillRect(both.rect(), QColor(255, 255, 255, 150));
        const QImage& drawing = cases[i].Drawing;
        for (int y = 0; y < drawing.height(); ++y)
            for (int x = 0; x < drawing.width(); ++x)
                if (qGray(drawing.pixel(x, y)) < 200)
                    both.setPixel(x, y, qRgb(220, 0, 0));
        painter.setPen(Qt::blue);
        painter.drawText(10, 500, MeasuresText(results[i]));
        painter.end();
        // The case index ends the name, so two cases of the same picture and class never share a
        // file.
        both.save(QString("%1/%2_%3_%4.png").arg(folder).arg(cases[i].Picture).arg(ClassName(cases[i].Class)).arg(i));
    }
}

// Writes one PNG per picture, named after it. The set's outlines are drawn in red by the painter,
// and the measure's edge pixels are then set in blue, so blue shows wherever both fall.
void DumpOutlines(const QList<TPicture>& pictures, const QString& folder)
{
    QDir().mkpath(folder);
    for (const TPicture& picture : pictures) {
        QImage both = picture.Cell.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&both);
        painter.fillRect(both.rect(), QColor(255, 255, 255, 150));
        painter.setPen(QPen(Qt::red, 1));
        for (const QPolygonF& line : MainOutlines(picture))
            painter.drawPolyline(line);
        // Painting ends before the pixel loop, so the blue pixels are written after the red lines
        // and over them.
        painter.end();
        // The measure's own outlines in blue, beside the set's in red.
        const cv::Mat edges = Chamfer::OutlinesOf(picture.Cell);
        for (int y = 0; y < edges.rows; ++y)
            for (int x = 0; x < edges.cols; ++x)
                if (edges.at<uchar>(y, x))
                    both.setPixel(x, y, qRgb(0, 0, 255));
        both.save(QString("%1/%2.png").arg(folder, picture.Name));
    }
}

// Each case's evidence as CSV, for setting the floors on the tuning half.
void WriteFeatures(const QList<TCase>& cases, const QString& path)
{
    // blockingMapped keeps the input order, so found[i] belongs to cases[i]. If the file cannot be
    // opened, the evidence is computed and then nothing is written.
    const QList<TEvidence> found =
        QtConcurrent::blockingMapped(cases, [](const TCase& c) { return EvidenceOf(c.Drawing, c.Reference); });
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QTextStream out(&file);
    out << "picture,half,class,wobble,aspect,tilt,usable,fit_aspect,fit_tilt,agreement,coverage,half_agreement,"
           "chance,others,firmness,rival\n";
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        const TEvidence& e = found[i];
        // fit_aspect is (ScaleX / ScaleY − 1)·100, so scales 1.05 and 1.0 give 5. fit_tilt is
        // Angle in degrees with its sign flipped, so 0.1 rad gives about −5.73. Only the picture
        // name is quoted.
        out << '"' << c.Picture << "\"," << int(c.Half) << ',' << int(c.Class) << ',' << c.Wobble << ','
            << c.AspectPct() << ',' << c.TiltDeg() << ',' << int(e.Usable) << ','
            << (e.Frame.ScaleX / e.Frame.ScaleY - 1) * 100 << ',' << -e.Frame.Angle * 180 / M_PI << ','
            << e.AgreementPct << ',' << e.CoveragePct << ',' << e.HalfAgreementPct << ','
            << e.ChancePct << ',' << e.Others << ',' << e.FirmnessPct << ',' << e.RivalPct << '\n';
    }
}

void Report(const QList<TCase>& cases, const QList<std::optional<TMeasures>>& results)
{
    for (const THalf half : {THalf::Tuning, THalf::HeldOut}) {
        std::printf("\n%s pictures\n", half == THalf::Tuning ? "Tuning" : "Held-out");
        std::printf("%-22s %6s %9s %18s %18s %24s\n", "class", "cases", "measured", "|aspect err| p50/p90",
                    "|tilt err| p50/p90", "agreement by wobble");
        for (int k = 0; k < ClassCount; ++k) {
            const TClass kind = TClass(k);
            int count = 0, measured = 0;
            // Agreement is split into three lists by the case's Wobble, which indexes them
            // directly, so Wobble is expected to be 0, 1 or 2.
            QList<double> aspect, tilt, agreement[3];
            for (qsizetype i = 0; i < cases.size(); ++i) {
                // A case counts toward its half and class even when it was not measured. Only
                // measured cases add to the error and agreement lists.
                if (cases[i].Half != half || cases[i].Class != kind)
                    continue;
                ++count;
                if (!results[i])
                    continue;
                ++measured;
                aspect << std::abs(results[i]->AspectPct - cases[i].AspectPct());
                tilt << std::abs(results[i]->TiltDeg - cases[i].TiltDeg());
                agreement[cases[i].Wobble] << results[i]->AgreementPct;
            }
            const auto mean = [](const QList<double>& v) {
                return v.isEmpty() ? NAN : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
            };
            // The measured share divides by count floored at 1, so a class with no cases prints 0%
            // rather than dividing by zero. Classes for which MadeFrom is false print only the
            // count and the share.
            if (MadeFrom(kind))
                std::printf("%-22s %6d %8.0f%% %8.1f / %-8.1f %8.1f / %-8.1f %7.0f %7.0f %7.0f\n",
                            qPrintable(ClassName(kind)), count, 100.0 * measured / std::max(1, count),
                            Quantile(aspect, 0.5), Quantile(aspect, 0.9), Quantile(tilt, 0.5), Quantile(tilt, 0.9),
                            mean(agreement[0]), mean(agreement[1]), mean(agreement[2]));
            else
                std::printf("%-22s %6d %8.0f%%\n", qPrintable(ClassName(kind)), count,
                            100.0 * measured / std::max(1, count));
        }
    }
    // Flushing puts the whole table out before the benchmark's own output starts.
    std::fflush(stdout);
}

// Set in main before the benchmarks run. If no held-out Whole case with Wobble 1 was made, as with
// "--half tuning", they stay null images and the timing runs on those.
QImage gDrawing, gReference;

void MeasureOne(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MeasureDrawing(gDrawing, gReference));
}
// Runs for at least two seconds and reports milliseconds per measure.
BENCHMARK(MeasureOne)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    // The pictures are loaded once and shared by every option below.
    QGuiApplication app(argc, argv);
    const QList<TPicture> pictures = Pictures();
    if (pictures.isEmpty()) {
        std::fprintf(stderr, "The sample pictures are missing from %s: run scripts/setup.sh\n", qPrintable(PhotoFolder()));
        return 1;
    }
    // Options are read as name–value pairs, and i + 1 < argc makes sure a value follows.
    // "--outlines" returns before any measuring or benchmarking.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--outlines") == 0) {
            DumpOutlines(pictures, QString::fromLocal8Bit(argv[i + 1]));
            return 0;
        }
    QList<TPicture> chosen = pictures;
    // Any value other than "tuning" keeps only the held-out pictures: "--half held-out" and
    // "--half x" both drop the tuning half.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--half") == 0) // "tuning" or "held-out": the figures of one half only
            chosen.removeIf([&](const TPicture& p) { return (p.Half == THalf::Tuning) != (std::strcmp(argv[i + 1], "tuning") == 0); });
    const QList<TCase> cases = MakeSet(chosen);
    // Measured on all cores in input order, so results[i] is cases[i]'s, empty when the drawing
    // was not measured.
    const QList<std::optional<TMeasures>> results = QtConcurrent::blockingMapped(
        cases, [](const TCase& c) { return MeasureDrawing(c.Drawing, c.Reference); });
    Report(cases, results);
    // The CSV and the dumps follow the report, and each may be given more than once.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--features") == 0)
            WriteFeatures(cases, QString::fromLocal8Bit(argv[i + 1]));
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--dump") == 0)
            Dump(cases, results, QString::fromLocal8Bit(argv[i + 1]));
    // One whole tracing of a held-out photograph, with an ordinary hand.
    for (const TCase& c : cases)
        if (c.Half == THalf::HeldOut && c.Class == TClass::Whole && c.Wobble == 1) {
            gDrawing = c.Drawing;
            gReference = c.Reference;
            break;
        }
    // The benchmark library is handed the full argv after the program has already read its own
    // options.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
