#include "review/MeasureInput.h"

#include "review/Chamfer.h"

#include "practice/ReferenceCell.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace {
constexpr int kSide = 512;
// Wider than any pencil or pen line of a drawing scaled to the cell: what a grey closing this
// wide leaves is the paper, not the lines.
constexpr int kGroundReach = 15;
} // namespace

QImage DrawingInCell(const QImage& drawing)
{
    const QImage laid = InCell(drawing);
    const cv::Mat grey = Chamfer::GreyOf(laid);
    cv::Mat ground;
    const cv::Mat round = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(kGroundReach, kGroundReach));
    cv::morphologyEx(grey, ground, cv::MORPH_CLOSE, round);
    cv::GaussianBlur(ground, ground, cv::Size(0, 0), kGroundReach);
    QImage out(kSide, kSide, QImage::Format_Grayscale8);
    for (int y = 0; y < kSide; ++y) {
        const uchar* g = grey.ptr<uchar>(y);
        const uchar* paper = ground.ptr<uchar>(y);
        uchar* row = out.scanLine(y);
        for (int x = 0; x < kSide; ++x)
            row[x] = uchar(std::min(255, 255 * int(g[x]) / std::max(1, int(paper[x]))));
    }
    return out.convertToFormat(QImage::Format_RGB32);
}
