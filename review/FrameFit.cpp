/*
 * Fits a frame of five parameters, the x and y scales, the turn and the two shifts, that lays ink
 * on a picture's outlines within the limits FrameFit.h sets. MakePyramid builds two or three
 * Chamfer levels with the distance capped at FitCap. Fits runs CoarseSearch over a grid of turns,
 * scales and stretches, keeps up to six distinct starts and refines each on the middle level; with
 * `fine` it refines the best again at full size. Mapped is the one definition of where a frame
 * puts a point, used by both the grid search and Cost.
 */
#include "review/FrameFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace FrameFit {
namespace {
using Chamfer::TLevel;
using Chamfer::TShiftGrid;

constexpr int kCoarseSide = 128, kCoarsePoints = 200, kMiddlePoints = 800;
// A scale and an aspect become ScaleX = scale·√aspect and ScaleY = scale/√aspect, so their
// geometric mean is the scale and their ratio the aspect. For example, 1.16 with 1.36 gives about
// 1.353 and 0.995.
constexpr std::array<double, 5> kScales{0.74, 0.86, 1.0, 1.16, 1.34};
constexpr std::array<double, 5> kAspects{0.74, 0.86, 1.0, 1.16, 1.36};
// Turns run from −20° to 20° in 5° steps: 9 turns, so 9·5·5 = 225 frames in the grid.
constexpr int kTurnStepDeg = 5;
constexpr size_t kKept = 6; // starts carried up from the coarse level

double Cost(const TLevel& level, const TMeasureFrame& frame)
{
    double sum = 0;
    for (const cv::Point2f& q : level.Ink) {
        const cv::Point2f p = Mapped(frame, q, level.Side);
        sum += level.At(p.x, p.y);
    }
    return sum / double(level.Ink.size());
}

// Limits the geometric mean of the scales, their ratio, the turn and each shift. On a 256 level
// the shift bound is 0.12·256 = 30.72 pixels. The 1e-9 lets a turn of exactly ±20° in radians pass
// despite rounding.
bool Allowed(const TMeasureFrame& f, double side)
{
    const double scale = std::sqrt(f.ScaleX * f.ScaleY), aspect = f.ScaleX / f.ScaleY;
    const double shift = MaxShiftShare * side;
    return scale >= MinScale && scale <= MaxScale && aspect <= MaxAspect && aspect >= 1 / MaxAspect &&
           std::abs(f.Angle) <= MaxTurnDeg * M_PI / 180 + 1e-9 && std::abs(f.Shift.x()) <= shift &&
           std::abs(f.Shift.y()) <= shift;
}

// Downhill in all five parameters, in steps that halve down to a quarter pixel.
TFitted Refine(const TLevel& level, TMeasureFrame at, double shiftStep, double scaleStep, double angleStep)
{
    double cost = Cost(level, at);
    // From shiftStep 2 the rounds use 2, 1, 0.5 and 0.25 pixels; from 1 they use 1, 0.5 and 0.25.
    while (shiftStep >= 0.25) {
        for (bool moved = true; moved;) {
            moved = false;
            // k / 2 picks the parameter and an odd k the minus direction, so all ten moves are
            // tried each pass.
            for (int k = 0; k < 10; ++k) {
                TMeasureFrame next = at;
                const double sign = k % 2 ? -1 : 1;
                switch (k / 2) {
                case 0: next.ScaleX *= 1 + sign * scaleStep; break;
                case 1: next.ScaleY *= 1 + sign * scaleStep; break;
                case 2: next.Angle += sign * angleStep; break;
                case 3: next.Shift.rx() += sign * shiftStep; break;
                default: next.Shift.ry() += sign * shiftStep; break;
                }
                // A move outside the limits is skipped, not clamped, so the frame stays where it
                // was in that parameter.
                if (!Allowed(next, level.Side))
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
    return {at, cost};
}

// For each turn, scale and stretch of the grid the best shift (the ink placed once).
std::vector<TFitted> CoarseSearch(const TLevel& level)
{
    // The grid reaches int(0.12·Side) each way, for example 15 pixels on a 128 level.
    const TShiftGrid grid(level, int(MaxShiftShare * level.Side), level.Side);
    std::vector<int> offsets(level.Ink.size());
    std::vector<TFitted> found;
    for (int deg = -int(MaxTurnDeg); deg <= int(MaxTurnDeg); deg += kTurnStepDeg)
        for (const double scale : kScales)
            for (const double aspect : kAspects) {
                TMeasureFrame frame{scale * std::sqrt(aspect), scale / std::sqrt(aspect), deg * M_PI / 180, {}};
                for (size_t i = 0; i < level.Ink.size(); ++i)
                    offsets[i] = grid.OffsetOf(Mapped(frame, level.Ink[i], level.Side));
                // Unlike the scale-only search, each frame of the grid keeps only its single best
                // shift.
                TFitted best{frame, 1e300};
                grid.ForEachShift(offsets, [&best](int dx, int dy, float sum) {
                    if (sum < best.Cost) {
                        best.Cost = sum;
                        best.Frame.Shift = QPointF(dx, dy);
                    }
                });
                // The sum is made a mean only once the best shift is chosen, since the comparison
                // needs only sums.
                best.Cost /= double(offsets.size());
                found.push_back(best);
            }
    // The best starts that are not neighbours of a better one: several distinct fits, so that a
    // second fit nearly as good, with another stretch or turn, is seen.
    std::sort(found.begin(), found.end(), [](const TFitted& a, const TFitted& b) { return a.Cost < b.Cost; });
    std::vector<TFitted> kept;
    // Greedy in order of cost: a start is dropped when a cheaper kept one is within a turn step,
    // within 0.2 in the log of each scale (about 22 %), and within 4 pixels in each shift.
    for (const TFitted& candidate : found) {
        const bool near = std::any_of(kept.begin(), kept.end(), [&](const TFitted& k) {
            const TMeasureFrame &a = candidate.Frame, &b = k.Frame;
            return std::abs(a.Angle - b.Angle) <= kTurnStepDeg * M_PI / 180 + 1e-6 &&
                   std::abs(std::log(a.ScaleX / b.ScaleX)) < 0.2 && std::abs(std::log(a.ScaleY / b.ScaleY)) < 0.2 &&
                   std::abs(a.Shift.x() - b.Shift.x()) <= 4 && std::abs(a.Shift.y() - b.Shift.y()) <= 4;
        });
        if (!near)
            kept.push_back(candidate);
        if (kept.size() == kKept)
            break;
    }
    return kept;
}
} // namespace

// Turns about the centre, scales x and y apart after the turn, then shifts. Example: side 100 puts
// the centre at 50; q = (60, 50) turned 90° at scale 1 goes to (50, 60).
cv::Point2f Mapped(const TMeasureFrame& f, const cv::Point2f& q, double side)
{
    const double c = side / 2, cs = std::cos(f.Angle), sn = std::sin(f.Angle);
    const double x = q.x - c, y = q.y - c;
    return {float(c + f.ScaleX * (cs * x - sn * y) + f.Shift.x()), float(c + f.ScaleY * (sn * x + cs * y) + f.Shift.y())};
}

// The scales and the turn act about the centre, so they hold at any size; only the pixel shift
// grows with the level.
TMeasureFrame Rescaled(TMeasureFrame frame, double factor)
{
    frame.Shift *= factor;
    return frame;
}

TPyramid MakePyramid(const cv::Mat& edges, const std::vector<cv::Point2f>& ink, bool fine)
{
    const int side = edges.cols;
    TPyramid pyramid;
    pyramid.Coarse = Chamfer::MakeLevel(edges, ink, std::min(side, kCoarseSide), kCoarsePoints, FitCap);
    pyramid.Middle = Chamfer::MakeLevel(edges, ink, std::min(side, 2 * kCoarseSide), kMiddlePoints, FitCap);
    // Without `fine` the Fine level stays default and must not be used.
    if (fine)
        pyramid.Fine = Chamfer::MakeLevel(edges, ink, side, ink.size(), FitCap);
    return pyramid;
}

std::vector<TFitted> Fits(const TPyramid& pyramid, bool fine)
{
    const double up = double(pyramid.Middle.Side) / pyramid.Coarse.Side;
    std::vector<TFitted> fits;
    for (const TFitted& start : CoarseSearch(pyramid.Coarse))
        fits.push_back(Refine(pyramid.Middle, Rescaled(start.Frame, up), 2, 0.02, 1 * M_PI / 180));
    std::sort(fits.begin(), fits.end(), [](const TFitted& a, const TFitted& b) { return a.Cost < b.Cost; });
    // Only the best start goes down to the whole size; the others keep frames in middle-level
    // pixels.
    if (fine && !fits.empty()) {
        const double toFine = double(pyramid.Fine.Side) / pyramid.Middle.Side;
        fits.front() = Refine(pyramid.Fine, Rescaled(fits.front().Frame, toFine), 1, 0.01, 0.25 * M_PI / 180);
    }
    return fits;
}
} // namespace FrameFit
