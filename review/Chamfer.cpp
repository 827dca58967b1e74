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
// the white bands is no edge of the picture, and is left out.
void DropLetterbox(const cv::Mat& grey, cv::Mat& edges)
{
    const auto blankRow = [&](int y) { return cv::countNonZero(grey.row(y) != 255) == 0; };
    const auto blankColumn = [&](int x) { return cv::countNonZero(grey.col(x) != 255) == 0; };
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
    if (top > 0)
        clear({0, top - band, edges.cols, 2 * band + 1});
    if (bottom < grey.rows - 1)
        clear({0, bottom - band, edges.cols, 2 * band + 1});
    if (left > 0)
        clear({left - band, 0, 2 * band + 1, edges.rows});
    if (right < grey.cols - 1)
        clear({right - band, 0, 2 * band + 1, edges.rows});
}
} // namespace

namespace Chamfer {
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
    cv::Mat smooth;
    cv::GaussianBlur(grey, smooth, cv::Size(0, 0), 4.5);
    cv::Mat dx, dy, magnitude;
    cv::Sobel(smooth, dx, CV_32F, 1, 0);
    cv::Sobel(smooth, dy, CV_32F, 0, 1);
    cv::magnitude(dx, dy, magnitude);
    // The strongest 3.5 % of the gradients of a strongly smoothed picture are its shapes'
    // outlines, not its textures (grass, wood grain); Canny follows them along. Both numbers
    // were set on photographs with their main shape traced and laid over unrelated ones.
    std::vector<float> values(magnitude.begin<float>(), magnitude.end<float>());
    const size_t at = values.size() * 965 / 1000;
    std::nth_element(values.begin(), values.begin() + at, values.end());
    const double high = std::max(40.0, double(values[at]));
    cv::Mat edges;
    cv::Canny(smooth, edges, 0.5 * high, high, 3, true);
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

TLevel MakeLevel(const cv::Mat& edges, const std::vector<cv::Point2f>& ink, int side, size_t points)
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
    level.Cap = DistanceCap * side;
    cv::min(level.Distance, level.Cap, level.Distance);
    const size_t stride = std::max<size_t>(1, ink.size() / std::max<size_t>(1, points));
    for (size_t i = 0; i < ink.size(); i += stride)
        level.Ink.emplace_back(float(ink[i].x * factor), float(ink[i].y * factor));
    return level;
}
} // namespace Chamfer
