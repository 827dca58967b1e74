#include "validation/Outlines.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace Validation {
namespace {
constexpr int kColours = 4;      // regions of colour a picture is reduced to
constexpr int kMinRun = 40;      // shorter lines are details, not outlines
constexpr int kMaxRuns = 24;     // a learner's tracing of the main shapes
constexpr double kShare = 0.85;  // of all the borders' length: the rest are details
constexpr int kBorderBand = 5;   // pixels along the picture's border that are no outline
constexpr int kTakenWidth = 11;  // a border found again within this band is the same border
constexpr int kSmoothing = 7;    // points each side: a hand follows a shape, not its pixels
constexpr double kContrast = 25; // Lab units (of 255) between the two sides of a drawn border
constexpr double kContrastReach = 4; // pixels each side where the two colours are read

cv::Mat SmoothLab(const TPicture& picture)
{
    const QImage rgb = picture.Cell.convertToFormat(QImage::Format_RGB888);
    cv::Mat cell(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()), size_t(rgb.bytesPerLine()));
    cv::Mat smooth, lab;
    cv::GaussianBlur(cell, smooth, cv::Size(0, 0), 2);
    cv::cvtColor(smooth, lab, cv::COLOR_RGB2Lab);
    return lab;
}

cv::Mat LabelsOf(const cv::Mat& cellLab)
{
    cv::Mat lab;
    cv::resize(cellLab, lab, cv::Size(cellLab.cols / 2, cellLab.rows / 2), 0, 0, cv::INTER_AREA);
    cv::Mat samples = lab.reshape(1, int(lab.total()));
    samples.convertTo(samples, CV_32F);
    cv::Mat labels, centres;
    cv::theRNG().state = 12345; // the same regions every run
    cv::kmeans(samples, kColours, labels, cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 30, 0.5),
               3, cv::KMEANS_PP_CENTERS, centres);
    cv::Mat map = labels.reshape(1, lab.rows);
    map.convertTo(map, CV_8U);
    cv::Mat full;
    cv::resize(map, full, cellLab.size(), 0, 0, cv::INTER_NEAREST);
    cv::medianBlur(full, full, 7);
    return full;
}
// How different the colours are either side of a contour's point, a few pixels off along its
// normal: a border a learner would draw is one between clearly different regions.
double Contrast(const cv::Mat& lab, const std::vector<cv::Point>& contour, size_t i)
{
    const size_t n = contour.size();
    const cv::Point2d along = cv::Point2d(contour[(i + 3) % n]) - cv::Point2d(contour[(i + n - 3) % n]);
    const double length = std::hypot(along.x, along.y);
    if (length == 0)
        return 0;
    const cv::Point2d normal(-along.y / length, along.x / length);
    const auto at = [&](double side) {
        const cv::Point2d p = cv::Point2d(contour[i]) + side * kContrastReach * normal;
        const int x = std::clamp(cvRound(p.x), 0, lab.cols - 1), y = std::clamp(cvRound(p.y), 0, lab.rows - 1);
        return cv::Vec3d(lab.at<cv::Vec3b>(y, x));
    };
    return cv::norm(at(1) - at(-1));
}

// A closed contour averaged over a few points each side, in whole pixels.
std::vector<cv::Point> Smoothed(const std::vector<cv::Point>& contour)
{
    const int n = int(contour.size());
    if (n < 2 * kSmoothing + 1)
        return contour;
    std::vector<cv::Point> out;
    for (int i = 0; i < n; ++i) {
        cv::Point2d sum;
        for (int k = -kSmoothing; k <= kSmoothing; ++k)
            sum += cv::Point2d(contour[size_t((i + k + n) % n)]);
        const cv::Point p(cvRound(sum.x / (2 * kSmoothing + 1)), cvRound(sum.y / (2 * kSmoothing + 1)));
        if (out.empty() || out.back() != p)
            out.push_back(p);
    }
    return out;
}
} // namespace

QList<QPolygonF> MainOutlines(const TPicture& picture)
{
    if (picture.Cell.isNull())
        return {};
    const cv::Mat lab = SmoothLab(picture);
    const cv::Mat labels = LabelsOf(lab);
    const cv::Rect area(picture.Area.x(), picture.Area.y(), picture.Area.width(), picture.Area.height());
    const cv::Rect inner(area.x + kBorderBand, area.y + kBorderBand, area.width - 2 * kBorderBand,
                         area.height - 2 * kBorderBand);
    std::vector<std::vector<cv::Point>> runs;
    for (int k = 0; k < kColours; ++k) {
        cv::Mat mask = labels == k;
        const cv::Mat round = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(9, 9));
        cv::morphologyEx(mask, mask, cv::MORPH_OPEN, round);
        cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, round);
        std::vector<std::vector<cv::Point>> contours;
        cv::findContours(mask, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        for (const auto& found : contours) {
            const std::vector<cv::Point> contour = Smoothed(found);
            std::vector<cv::Point> run;
            for (size_t i = 0; i < contour.size(); ++i) {
                const cv::Point& p = contour[i];
                if (inner.contains(p) && Contrast(lab, contour, i) >= kContrast) {
                    run.push_back(p);
                    continue;
                }
                if (int(run.size()) >= kMinRun)
                    runs.push_back(run);
                run.clear();
            }
            if (int(run.size()) >= kMinRun)
                runs.push_back(run);
        }
    }
    // A border between two regions is found once from each side: a run keeps only what no
    // longer run has taken.
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    cv::Mat taken = cv::Mat::zeros(labels.size(), CV_8U);
    std::vector<std::vector<cv::Point>> kept;
    for (const auto& run : runs) {
        const size_t before = kept.size();
        std::vector<cv::Point> piece;
        const auto close = [&] {
            if (int(piece.size()) >= kMinRun)
                kept.push_back(piece);
            piece.clear();
        };
        for (const cv::Point& p : run) {
            if (taken.at<uchar>(p))
                close();
            else
                piece.push_back(p);
        }
        close();
        for (size_t i = before; i < kept.size(); ++i)
            cv::polylines(taken, kept[i], false, cv::Scalar(255), kTakenWidth);
    }
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    double total = 0;
    for (const auto& run : kept)
        total += double(run.size());
    QList<QPolygonF> outlines;
    double length = 0;
    for (const auto& run : kept) {
        if (outlines.size() >= kMaxRuns || length >= kShare * total)
            break;
        QPolygonF line;
        for (const cv::Point& p : run)
            line << QPointF(p.x, p.y);
        outlines << line;
        length += double(run.size());
    }
    return outlines;
}
} // namespace Validation
