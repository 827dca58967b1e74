#ifndef TENARAI_REVIEW_FRAMEFIT_H
#define TENARAI_REVIEW_FRAMEFIT_H

#include "practice/Measures.h"
#include "review/Chamfer.h"

#include <opencv2/core.hpp>
#include <vector>

// The measures' fit: the frame that lays a drawing's ink best on a picture's outlines, free to
// turn and stretch the drawing but only as far as a learner's drawing of that picture departs
// from it, so that a few lines cannot fold onto a detail.
namespace FrameFit {
inline constexpr double MinScale = 0.7;    // the drawing laid back at 0.7× to 1.4× of its size
inline constexpr double MaxScale = 1.4;
inline constexpr double MaxAspect = 1.45;  // its width and height scaled within 45 % of each other
inline constexpr double MaxTurnDeg = 20;
inline constexpr double MaxShiftShare = 0.12; // of the side, each way
// Ink farther than this from every outline costs no more: the fit counts the ink on the
// outlines rather than pulling far ink in, so it does not shrink a drawing onto a busy detail.
inline constexpr float FitCap = 0.03f; // of the side

// The edges and the ink at three sizes of the cell: a quarter, a half and the whole.
struct TPyramid
{
    Chamfer::TLevel Coarse, Middle, Fine;
};
// `fine`: the whole size too; without it the fit stops at half the size.
TPyramid MakePyramid(const cv::Mat& edges, const std::vector<cv::Point2f>& ink, bool fine);

struct TFitted
{
    TMeasureFrame Frame; // in pixels of the largest level fitted
    double Cost = 0;     // the mean capped distance of the ink to the outlines there
};

/**
 * @brief Searches a grid of turns, scales and stretches with every shift on the coarsest level,
 * keeps the best few starts that are not neighbours of one another and moves each downhill on
 * the middle level: the stretch has several local optima, so it is searched from several
 * starts. Best first; with `fine` the best goes on down to the whole size, the others stay in
 * pixels of the middle level.
 */
std::vector<TFitted> Fits(const TPyramid& pyramid, bool fine);

// Where the frame puts an ink point of a level.
cv::Point2f Mapped(const TMeasureFrame& frame, const cv::Point2f& p, double side);
// The same frame for a level of another size: only the shift scales.
TMeasureFrame Rescaled(TMeasureFrame frame, double factor);
} // namespace FrameFit

#endif
