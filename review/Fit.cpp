/*
 * Finds the scale and shift that lay a drawing's ink best on a reference's edges, searching from
 * coarse to fine over three levels built by Chamfer::MakeLevel. FitDrawing checks the two images
 * and derives the edges. FitDrawingOnEdges builds the levels and tries a whole grid of scales and
 * shifts on the coarsest. It refines the six cheapest frames downhill on the middle level, then
 * refines only the best of them again at full size. Every stage scores a frame with the same mean
 * of level.At over the mapped ink, so costs compare across stages.
 */
#include "review/Fit.h"

#include "review/Chamfer.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace {
using Chamfer::TLevel;
// The coarse level is at most 128 pixels a side, the middle at most 256; a smaller drawing keeps
// its own side at both.
constexpr int kCoarseSide = 128;     // the coarsest level of the search
constexpr int kCoarsePoints = 300;   // ink samples at the coarse level; all of them at the finest
// Scale s is MinScale·4^(s/30): s = 0 gives 0.5, s = 30 gives 2.0, and each step multiplies by
// 4^(1/30), about 1.047.
constexpr int kScaleSteps = 31;      // geometric, 0.5× to 2×: about 4.7 % apart
constexpr double kShiftRange = 0.45; // of the cell, each way

struct TCandidate
{
    double Scale;
    double ShiftX, ShiftY; // in pixels of the level
    double Cost;
};

// Maps each ink point about the level's centre, then takes the mean of level.At there. Example:
// Side 128 makes c 64; the point (74, 64) at scale 2 with dx 3 lands at x = 64 + 20 + 3 = 87.
double Cost(const TLevel& level, double scale, double dx, double dy)
{
    const double c = level.Side / 2.0;
    double sum = 0;
    for (const cv::Point2f& p : level.Ink)
        sum += level.At(c + scale * (p.x - c) + dx, c + scale * (p.y - c) + dy);
    return sum / double(level.Ink.size());
}

// The best frames of a grid of scales and shifts (each scale's ink placed once).
std::vector<TCandidate> CoarseSearch(const TLevel& level)
{
    // Shifts reach int(0.45·Side) each way, for example 57 pixels on a 128 level.
    const Chamfer::TShiftGrid grid(level, int(kShiftRange * level.Side), level.Side / 2);
    std::vector<TCandidate> found;
    std::vector<int> offsets(level.Ink.size());
    const double c = level.Side / 2.0;
    for (int s = 0; s < kScaleSteps; ++s) {
        const double scale =
            Fit::MinScale * std::pow(Fit::MaxScale / Fit::MinScale, s / double(kScaleSteps - 1));
        // Each scale's ink offsets are computed once; ForEachShift then gives the summed cost of
        // every shift without mapping the points again.
        for (size_t i = 0; i < level.Ink.size(); ++i)
            offsets[i] = grid.OffsetOf({float(c + scale * (level.Ink[i].x - c)), float(c + scale * (level.Ink[i].y - c))});
        grid.ForEachShift(offsets, [&](int dx, int dy, float sum) {
            found.push_back({scale, double(dx), double(dy), sum / double(offsets.size())});
        });
    }
    // Only the six cheapest frames go up a level; partial_sort orders just those six.
    constexpr size_t keep = 6;
    std::partial_sort(found.begin(), found.begin() + keep, found.end(),
                      [](const TCandidate& a, const TCandidate& b) { return a.Cost < b.Cost; });
    found.resize(keep);
    return found;
}

// Moves a frame downhill on one level, in steps that halve down to a pixel.
TCandidate Refine(const TLevel& level, TCandidate at, double shiftStep, double scaleStep)
{
    // The caller passes Cost 0, so the start's true cost on this level must be measured before any
    // move is compared with it.
    at.Cost = Cost(level, at.Scale, at.ShiftX, at.ShiftY);
    // With shiftStep 2 the rounds use steps 2, 1 and 0.5, and stop at 0.25; the scale step halves
    // alongside.
    while (shiftStep >= 0.5) {
        bool moved = true;
        while (moved) {
            moved = false;
            for (const auto& [ds, dx, dy] : std::array<std::array<double, 3>, 6>{{{scaleStep, 0, 0},
                                                                                  {-scaleStep, 0, 0},
                                                                                  {0, shiftStep, 0},
                                                                                  {0, -shiftStep, 0},
                                                                                  {0, 0, shiftStep},
                                                                                  {0, 0, -shiftStep}}}) {
                // A scale clamped at its limit scores the same as before, so it is not taken as a
                // move.
                const double scale = std::clamp(at.Scale * (1 + ds), Fit::MinScale, Fit::MaxScale);
                const double cost = Cost(level, scale, at.ShiftX + dx, at.ShiftY + dy);
                // The 1e-9 margin keeps equal costs from counting as a move, so the inner loop
                // ends.
                if (cost < at.Cost - 1e-9) {
                    // Each better neighbour is taken at once, and the directions after it are
                    // tried from the new frame.
                    at = {scale, at.ShiftX + dx, at.ShiftY + dy, cost};
                    moved = true;
                }
            }
        }
        shiftStep /= 2;
        scaleStep /= 2;
    }
    return at;
}
} // namespace

TFitResult FitDrawing(const QImage& drawing, const QImage& reference)
{
    TFitResult result;
    // Only square images of one size are fitted; otherwise Found stays false and the frame is the
    // identity.
    if (drawing.isNull() || reference.isNull() || drawing.size() != reference.size() ||
        drawing.width() != drawing.height())
        return result;
    return FitDrawingOnEdges(drawing, Chamfer::EdgesOf(reference));
}

TFitResult FitDrawingOnEdges(const QImage& drawing, const cv::Mat& edges)
{
    TFitResult result;
    if (drawing.isNull() || drawing.width() != edges.cols || drawing.height() != edges.rows)
        return result;
    const int side = drawing.width();
    const std::vector<cv::Point2f> inkPoints = Chamfer::InkOf(drawing);
    // Too few edges or too little ink give no fit rather than a meaningless one.
    if (cv::countNonZero(edges) < Chamfer::MinEdges || int(inkPoints.size()) < Chamfer::MinInk)
        return result;

    const TLevel coarse = Chamfer::MakeLevel(edges, inkPoints, std::min(side, kCoarseSide), kCoarsePoints);
    const TLevel middle = Chamfer::MakeLevel(edges, inkPoints, std::min(side, 2 * kCoarseSide), 4 * kCoarsePoints);
    const TLevel fine = Chamfer::MakeLevel(edges, inkPoints, side, inkPoints.size());
    // The huge starting cost makes the first refined candidate replace it.
    TCandidate best{1, 0, 0, 1e300};
    for (TCandidate candidate : CoarseSearch(coarse)) {
        // Up a level: shifts double, the scale stays.
        const double up = double(middle.Side) / coarse.Side;
        candidate =
            Refine(middle, {candidate.Scale, candidate.ShiftX * up, candidate.ShiftY * up, 0}, 2, 0.02);
        if (candidate.Cost < best.Cost)
            best = candidate;
    }
    const double up = double(fine.Side) / middle.Side;
    // The final refinement uses the finer scale step 0.01, and its shift is in pixels of the
    // drawing's own side.
    best = Refine(fine, {best.Scale, best.ShiftX * up, best.ShiftY * up, 0}, 2, 0.01);
    result.Found = true;
    result.Frame = {best.Scale, QPointF(best.ShiftX, best.ShiftY)};
    result.MeanDistance = best.Cost;
    return result;
}
