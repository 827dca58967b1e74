#ifndef TENARAI_REVIEW_CHAMFER_H
#define TENARAI_REVIEW_CHAMFER_H

#include <QImage>
#include <opencv2/core.hpp>
#include <vector>

// What the fit and the measures share: the reference's edges, the drawing's ink, and the
// distance from any place to the nearest edge, at one size of the cell.
namespace Chamfer {
inline constexpr int MinEdges = 30;         // fewer edge pixels than this is a flat reference
inline constexpr int MinInk = 10;           // fewer ink pixels than this is no drawing to fit
inline constexpr float DistanceCap = 0.08f; // of the side: an ink pixel far from every edge costs no more
inline constexpr double OutlineSmoothing = 3;  // pixels: the blur before the outlines are found
inline constexpr double OutlineShare = 0.93;   // the gradients below this share are no outline

struct TLevel
{
    int Side = 0;
    cv::Mat Distance; // CV_32F, capped
    std::vector<cv::Point2f> Ink;
    float Cap = 0;

    // The distance at a place of this level, the cap outside it.
    float At(double x, double y) const
    {
        const int ix = cvRound(x), iy = cvRound(y);
        return ix >= 0 && iy >= 0 && ix < Side && iy < Side ? Distance.at<float>(iy, ix) : Cap;
    }
};

/**
 * @brief A level's distances padded with its cap, for trying every shift of a grid quickly: the
 * ink is placed once, in whole pixels, as offsets into the padded distances, and each shift then
 * only adds to them, with no lookup needing a bounds check. Places up to `reach` pixels outside
 * the level, shifted by up to `range` either way, stay inside.
 */
class TShiftGrid
{
public:
    TShiftGrid(const TLevel& level, int range, int reach);
    int OffsetOf(const cv::Point2f& p) const { return cvRound(p.y) * FStride + cvRound(p.x); }
    // Calls `f(dx, dy, sum)` for each shift two pixels apart, with the sum of the distances at the
    // offsets so shifted.
    template <class F> void ForEachShift(const std::vector<int>& offsets, F&& f) const
    {
        for (int dy = -FRange; dy <= FRange; dy += 2)
            for (int dx = -FRange; dx <= FRange; dx += 2) {
                const float* at = FOrigin + dy * FStride + dx;
                float sum = 0;
                for (const int offset : offsets)
                    sum += at[offset];
                f(dx, dy, sum);
            }
    }

private:
    cv::Mat FPadded;
    int FRange, FStride;
    const float* FOrigin;
};

cv::Mat GreyOf(const QImage& image);
// The reference's edges, without the border of its white letterbox.
cv::Mat EdgesOf(const QImage& reference);
// Only the reference's strongest borders of tone or colour, at a coarser scale: the outlines of
// its shapes rather than its textures (wood grain, fabric), for measuring against.
cv::Mat OutlinesOf(const QImage& reference);
// The drawing's ink: pixels darker than Fit::InkLevel, its stamp left out.
std::vector<cv::Point2f> InkOf(const QImage& drawing);
// The level of `side` pixels: the edges reduced to it, their distance map capped at `cap` of the
// side, `points` ink samples.
TLevel MakeLevel(const cv::Mat& edges, const std::vector<cv::Point2f>& ink, int side, size_t points,
                 float cap = DistanceCap);
} // namespace Chamfer

#endif
