#include "review/Measure.h"

#include "review/Chamfer.h"
#include "review/Fit.h"

#include "practice/ReferenceCell.h"

#include <QCoreApplication>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace {
using Chamfer::TLevel;

struct TParams
{
    double Sx, Sy, Angle, Tx, Ty; // the shift in pixels of the level
};

double Cost(const TLevel& level, const TParams& p)
{
    const double c = level.Side / 2.0, cs = std::cos(p.Angle), sn = std::sin(p.Angle);
    double sum = 0;
    for (const cv::Point2f& q : level.Ink) {
        const double x = q.x - c, y = q.y - c;
        sum += level.At(c + p.Sx * (cs * x - sn * y) + p.Tx, c + p.Sy * (sn * x + cs * y) + p.Ty);
    }
    return sum / double(level.Ink.size());
}

// The share of the ink lying within `near` of an edge.
double Agreement(const TLevel& level, const TParams& p, float near)
{
    const double c = level.Side / 2.0, cs = std::cos(p.Angle), sn = std::sin(p.Angle);
    qsizetype agreeing = 0;
    for (const cv::Point2f& q : level.Ink) {
        const double x = q.x - c, y = q.y - c;
        if (level.At(c + p.Sx * (cs * x - sn * y) + p.Tx, c + p.Sy * (sn * x + cs * y) + p.Ty) <= near)
            ++agreeing;
    }
    return double(agreeing) / double(level.Ink.size());
}

TParams Scaled(TParams p, double factor)
{
    p.Tx *= factor;
    p.Ty *= factor;
    return p;
}

// The scales may move this far from the similarity fit's, and from each other: a drawing off
// by more than this is another drawing, and freer scales fold a drawing onto a single edge.
constexpr double kScaleFreedom = 1.35;
constexpr double kAspectFreedom = 1.45;

// Downhill in all five parameters, in steps that halve down to a quarter pixel.
TParams Refine(const TLevel& level, TParams at, double base, double shiftStep, double scaleStep, double angleStep)
{
    const double limit = Measure::MaxTiltDeg * M_PI / 180;
    const auto allowed = [base, limit](const TParams& p) {
        return p.Sx >= base / kScaleFreedom && p.Sx <= base * kScaleFreedom && p.Sy >= base / kScaleFreedom &&
               p.Sy <= base * kScaleFreedom && p.Sx / p.Sy <= kAspectFreedom && p.Sy / p.Sx <= kAspectFreedom &&
               std::abs(p.Angle) <= limit + 1e-9;
    };
    double cost = Cost(level, at);
    while (shiftStep >= 0.25) {
        for (bool moved = true; moved;) {
            moved = false;
            for (int k = 0; k < 10; ++k) {
                TParams next = at;
                const double sign = k % 2 ? -1 : 1;
                switch (k / 2) {
                case 0: next.Sx *= 1 + sign * scaleStep; break;
                case 1: next.Sy *= 1 + sign * scaleStep; break;
                case 2: next.Angle += sign * angleStep; break;
                case 3: next.Tx += sign * shiftStep; break;
                default: next.Ty += sign * shiftStep; break;
                }
                if (!allowed(next))
                    continue;
                if (const double c = Cost(level, next); c < cost - 1e-9) {
                    at = next;
                    cost = c;
                    moved = true;
                }
            }
        }
        shiftStep /= 2;
        scaleStep /= 2;
        angleStep /= 2;
    }
    return at;
}
} // namespace

std::optional<TMeasures> MeasureDrawing(const QImage& drawing, const QImage& reference)
{
    if (drawing.isNull() || reference.isNull() || drawing.size() != reference.size() ||
        drawing.width() != drawing.height())
        return std::nullopt;
    const cv::Mat edges = Chamfer::OutlinesOf(reference);
    const TFitResult fit = FitDrawingOnEdges(drawing, edges);
    if (!fit.Found)
        return std::nullopt;
    const int side = drawing.width();
    const std::vector<cv::Point2f> ink = Chamfer::InkOf(drawing);
    const TLevel coarse = Chamfer::MakeLevel(edges, ink, side / 4, 300);
    const TLevel middle = Chamfer::MakeLevel(edges, ink, side / 2, 1200);
    const TLevel fine = Chamfer::MakeLevel(edges, ink, side, ink.size());

    // The similarity fit knows no turn nor stretch: a grid of turns and stretches starts from
    // it on the coarse level, and the best few go on up.
    const double base = fit.Frame.Scale;
    const TParams similar{base, base, 0, fit.Frame.Shift.x(), fit.Frame.Shift.y()};
    std::vector<std::pair<double, TParams>> starts;
    for (int deg = -int(Measure::MaxTiltDeg); deg <= int(Measure::MaxTiltDeg); deg += 4)
        for (const double stretch : {0.8, 0.9, 1.0, 1.1, 1.25}) {
            TParams start = Scaled(similar, 0.25);
            start.Angle = deg * M_PI / 180;
            start.Sx = base * std::sqrt(stretch);
            start.Sy = base / std::sqrt(stretch);
            const TParams refined = Refine(coarse, start, base, 2, 0.04, 2 * M_PI / 180);
            starts.emplace_back(Cost(coarse, refined), refined);
        }
    constexpr size_t kept = 4;
    std::partial_sort(starts.begin(), starts.begin() + kept, starts.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    TParams best = similar;
    double bestCost = 1e300;
    for (size_t i = 0; i < kept; ++i) {
        const TParams refined = Refine(middle, Scaled(starts[i].second, 2), base, 2, 0.02, 1 * M_PI / 180);
        if (const double c = Cost(middle, refined); c < bestCost) {
            bestCost = c;
            best = refined;
        }
    }
    best = Refine(fine, Scaled(best, 2), base, 1, 0.01, 0.25 * M_PI / 180);

    TMeasures measures;
    const float near = float(Measure::NearShare * side);
    measures.AgreementPct = 100 * Agreement(fine, best, near);
    // Against chance: the same drawing moved a tenth of the cell off its fit, every way. Over a
    // picture it was made from it leaves the edges; over a busy picture it was not, it keeps
    // finding some.
    double aside = 0;
    for (int k = 0; k < 8; ++k) {
        TParams moved = best;
        moved.Tx += Measure::AsideShare * side * std::cos(k * M_PI / 4);
        moved.Ty += Measure::AsideShare * side * std::sin(k * M_PI / 4);
        aside += 100 * Agreement(fine, moved, near) / 8;
    }
    measures.ChancePct = aside;
    if (measures.AgreementPct < Measure::AgreementFloorPct ||
        measures.AgreementPct - aside < Measure::AboveChanceFloorPct)
        return std::nullopt;
    // The frame lays the drawing back: its stretch and turn are the drawing's error undone.
    measures.AspectPct = (best.Sx / best.Sy - 1) * 100;
    measures.TiltDeg = -best.Angle * 180 / M_PI;
    measures.Frame = {best.Sx, best.Sy, best.Angle, QPointF(best.Tx, best.Ty)};
    return measures;
}

TMeasurer::TMeasurer()
{
    FPool.setMaxThreadCount(1);
    FPool.setThreadPriority(QThread::LowPriority);
}

TMeasurer::~TMeasurer()
{
    FPool.clear();
    FPool.waitForDone();
}

TMeasuresFuture TMeasurer::Measure(const TFinishedDrawing& drawing)
{
    return QtConcurrent::run(&FPool, [drawing] { return MeasureDrawing(drawing.Decoded(), ReferenceCell(drawing.Reference())); });
}

QString SignedNumber(double value)
{
    const long rounded = std::lround(value);
    return rounded > 0 ? QStringLiteral("+%1").arg(rounded)
           : rounded < 0 ? QStringLiteral("−%1").arg(-rounded)
                         : QStringLiteral("0");
}

QString MeasuresText(const std::optional<TMeasures>& measures)
{
    if (!measures)
        return QCoreApplication::translate("Measure", "測れませんでした");
    return QCoreApplication::translate("Measure", "縦横比 %1% · 傾き %2° · 一致 %3%")
        .arg(SignedNumber(measures->AspectPct), SignedNumber(measures->TiltDeg))
        .arg(std::lround(measures->AgreementPct));
}
