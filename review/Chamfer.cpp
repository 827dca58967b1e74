#include "review/Chamfer.h"

#include "review/Fit.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace {
// Canny on the lightly smoothed grey image, its thresholds from the image's own median so that
// dim and bright photographs both give their outlines.
cv::Mat CannyOf(const cv::Mat& grey)
{
    cv::Mat smooth;
    cv::GaussianBlur(grey, smooth, cv::Size(5, 5), 1.2);
    std::vector<uchar> values(smooth.begin<uchar>(), smooth.end<uchar>());
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    const double median = values[values.size() / 2];
    const double low = std::max(10.0, 0.66 * median), high = std::max(30.0, std::min(255.0, 1.33 * median));
    cv::Mat edges;
    cv::Canny(smooth, edges, std::min(low, high / 2), high);
    return edges;
}

// A reference fitted into the square is centred on white: the border between the picture and
// the white bands is no edge of the picture, and is left out. A band's border is a row (or
// column) dark across the whole cell; a picture whose own ground is white (a figure on white)
// has no such border, and its figure's edges are kept.
void DropLetterbox(const cv::Mat& grey, cv::Mat& edges)
{
    const auto blankRow = [&](int y) { return cv::countNonZero(grey.row(y) != 255) == 0; };
    const auto blankColumn = [&](int x) { return cv::countNonZero(grey.col(x) != 255) == 0; };
    const auto fullRow = [&](int y) { return cv::countNonZero(grey.row(y) != 255) >= 0.9 * grey.cols; };
    const auto fullColumn = [&](int x) { return cv::countNonZero(grey.col(x) != 255) >= 0.9 * grey.rows; };
    int top = 0, bottom = grey.rows - 1, left = 0, right = grey.cols - 1;
    while (top < bottom && blankRow(top))
        ++top;
    while (bottom > top && blankRow(bottom))
        --bottom;
    while (left < right && blankColumn(left))
        ++left;
    while (right > left && blankColumn(right))
        --right;
    constexpr int band = 3;
    const auto clear = [&](cv::Rect area) { edges(area & cv::Rect(0, 0, edges.cols, edges.rows)).setTo(0); };
    if (top > 0 && fullRow(top))
        clear({0, top - band, edges.cols, 2 * band + 1});
    if (bottom < grey.rows - 1 && fullRow(bottom))
        clear({0, bottom - band, edges.cols, 2 * band + 1});
    if (left > 0 && fullColumn(left))
        clear({left - band, 0, 2 * band + 1, edges.rows});
    if (right < grey.cols - 1 && fullColumn(right))
        clear({right - band, 0, 2 * band + 1, edges.rows});
}
} // namespace

namespace Chamfer {
TShiftGrid::TShiftGrid(const TLevel& level, int range, int reach) : FRange(range)
{
    const int pad = reach + range + 2;
    cv::copyMakeBorder(level.Distance, FPadded, pad, pad, pad, pad, cv::BORDER_CONSTANT, cv::Scalar(level.Cap));
    FStride = FPadded.cols;
    FOrigin = FPadded.ptr<float>(pad) + pad;
}

cv::Mat GreyOf(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                 size_t(grey.bytesPerLine()));
    return view.clone();
}

cv::Mat EdgesOf(const QImage& reference)
{
    const cv::Mat grey = GreyOf(reference);
    cv::Mat edges = CannyOf(grey);
    DropLetterbox(grey, edges);
    return edges;
}

cv::Mat OutlinesOf(const QImage& reference)
{
    const cv::Mat grey = GreyOf(reference);
    const QImage rgb = reference.convertToFormat(QImage::Format_RGB888);
    const cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()), size_t(rgb.bytesPerLine()));
    cv::Mat smooth, lab;
    cv::GaussianBlur(view, smooth, cv::Size(0, 0), OutlineSmoothing);
    cv::cvtColor(smooth, lab, cv::COLOR_RGB2Lab);
    // A colour's border as much as a tone's: at each place the channel of Lab that changes most.
    std::vector<cv::Mat> channels;
    cv::split(lab, channels);
    cv::Mat dx(lab.size(), CV_16S, cv::Scalar(0)), dy(lab.size(), CV_16S, cv::Scalar(0));
    cv::Mat strength(lab.size(), CV_32F, cv::Scalar(0));
    for (const cv::Mat& channel : channels) {
        cv::Mat cx, cy;
        cv::Sobel(channel, cx, CV_16S, 1, 0);
        cv::Sobel(channel, cy, CV_16S, 0, 1);
        for (int y = 0; y < lab.rows; ++y) {
            const short* ax = cx.ptr<short>(y);
            const short* ay = cy.ptr<short>(y);
            short* bx = dx.ptr<short>(y);
            short* by = dy.ptr<short>(y);
            float* m = strength.ptr<float>(y);
            for (int x = 0; x < lab.cols; ++x) {
                const float v = float(ax[x]) * ax[x] + float(ay[x]) * ay[x];
                if (v > m[x]) {
                    m[x] = v;
                    bx[x] = ax[x];
                    by[x] = ay[x];
                }
            }
        }
    }
    // The strongest of the gradients are the shapes' outlines, not their textures (grass, wood
    // grain); Canny follows them along. Both numbers were set on the tuning half of the
    // validation set.
    std::vector<float> values(strength.begin<float>(), strength.end<float>());
    const size_t at = size_t(double(values.size()) * OutlineShare);
    std::nth_element(values.begin(), values.begin() + at, values.end());
    const double high = std::max(40.0, std::sqrt(double(values[at])));
    cv::Mat edges;
    cv::Canny(dx, dy, edges, 0.5 * high, high, true);
    DropLetterbox(grey, edges);
    return edges;
}

std::vector<cv::Point2f> InkOf(const QImage& drawing)
{
    const cv::Mat ink = GreyOf(drawing);
    std::vector<cv::Point2f> points;
    const QRect stamp = Fit::StampArea;
    for (int y = 0; y < ink.rows; ++y)
        for (int x = 0; x < ink.cols; ++x)
            if (ink.at<uchar>(y, x) < Fit::InkLevel && !stamp.contains(x, y))
                points.emplace_back(float(x), float(y));
    return points;
}

TLevel MakeLevel(const cv::Mat& edges, const std::vector<cv::Point2f>& ink, int side, size_t points, float cap)
{
    TLevel level;
    level.Side = side;
    const double factor = double(side) / edges.cols;
    cv::Mat small;
    if (side == edges.cols) {
        small = edges;
    } else {
        cv::resize(edges, small, cv::Size(side, side), 0, 0, cv::INTER_AREA);
        cv::threshold(small, small, 0, 255, cv::THRESH_BINARY);
    }
    cv::Mat free = small == 0; // the distance is to the nearest zero: the edges become zeros
    cv::distanceTransform(free, level.Distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    level.Cap = cap * side;
    cv::min(level.Distance, level.Cap, level.Distance);
    const size_t stride = std::max<size_t>(1, ink.size() / std::max<size_t>(1, points));
    for (size_t i = 0; i < ink.size(); i += stride)
        level.Ink.emplace_back(float(ink[i].x * factor), float(ink[i].y * factor));
    return level;
}
} // namespace Chamfer
