#include "review/Evidence.h"

#include "review/Chamfer.h"
#include "review/FrameFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace {
using Chamfer::TLevel;
constexpr double kSelfLimit = 0.5; // a turned picture this much like itself is no other picture
constexpr size_t kOthers = 3;

double AgreementOf(const TLevel& level, const TMeasureFrame& frame)
{
    const float near = float(Evidence::NearShare * level.Side);
    qsizetype agreeing = 0;
    for (const cv::Point2f& q : level.Ink) {
        const cv::Point2f p = FrameFit::Mapped(frame, q, level.Side);
        agreeing += level.At(p.x, p.y) <= near;
    }
    return 100.0 * double(agreeing) / double(std::max<size_t>(1, level.Ink.size()));
}

// The share of the level's outlines (its zero distances) with laid ink near them: all the ink,
// of the whole size, not the level's samples, so that a line leaves no gaps.
double CoverageOf(const TLevel& level, const std::vector<cv::Point2f>& ink, const TMeasureFrame& frame)
{
    cv::Mat free(level.Side, level.Side, CV_8U, cv::Scalar(255));
    for (const cv::Point2f& q : ink) {
        const cv::Point2f p = FrameFit::Mapped(frame, q, level.Side);
        const int x = cvRound(p.x), y = cvRound(p.y);
        if (x >= 0 && y >= 0 && x < level.Side && y < level.Side)
            free.at<uchar>(y, x) = 0;
    }
    cv::Mat distance;
    cv::distanceTransform(free, distance, cv::DIST_L2, 3);
    const float near = float(Evidence::NearShare * level.Side);
    qsizetype outline = 0, covered = 0;
    for (int y = 0; y < level.Side; ++y) {
        const float* d = level.Distance.ptr<float>(y);
        const float* toInk = distance.ptr<float>(y);
        for (int x = 0; x < level.Side; ++x)
            if (d[x] == 0) {
                ++outline;
                covered += toInk[x] <= near;
            }
    }
    return 100.0 * double(covered) / double(std::max<qsizetype>(1, outline));
}

// How much of the ink leaves the outlines when the laid drawing is stretched a little more
// either way about its middle, the less of the two: a drawing whose stretch the picture does
// not pin down (a few lines all one way) loses little, and its proportion cannot be told.
double FirmnessOf(const TLevel& level, const TMeasureFrame& frame)
{
    std::vector<cv::Point2f> laid;
    cv::Point2f middle(0, 0);
    for (const cv::Point2f& q : level.Ink) {
        laid.push_back(FrameFit::Mapped(frame, q, level.Side));
        middle += laid.back();
    }
    middle *= 1.0f / float(std::max<size_t>(1, laid.size()));
    const float near = float(Evidence::NearShare * level.Side);
    const auto agreement = [&](float kx, float ky) {
        qsizetype agreeing = 0;
        for (const cv::Point2f& p : laid)
            agreeing += level.At(middle.x + kx * (p.x - middle.x), middle.y + ky * (p.y - middle.y)) <= near;
        return 100.0 * double(agreeing) / double(std::max<size_t>(1, laid.size()));
    };
    const float k = float(std::sqrt(Evidence::FirmStretch));
    const double at = agreement(1, 1);
    return std::min(at - agreement(k, 1 / k), at - agreement(1 / k, k));
}

// How much of one level's outlines lie near another's.
double Likeness(const TLevel& a, const TLevel& b)
{
    const float near = float(Evidence::NearShare * a.Side);
    qsizetype outline = 0, alike = 0;
    for (int y = 0; y < a.Side; ++y) {
        const float* da = a.Distance.ptr<float>(y);
        const float* db = b.Distance.ptr<float>(y);
        for (int x = 0; x < a.Side; ++x)
            if (da[x] == 0) {
                ++outline;
                alike += db[x] <= near;
            }
    }
    return double(alike) / double(std::max<qsizetype>(1, outline));
}

// The picture mirrored three ways and turned a quarter both ways: other pictures with the same
// kind of outlines, the same amount of them and the same letterbox.
std::vector<cv::Mat> Turned(const cv::Mat& edges)
{
    std::vector<cv::Mat> out(5);
    cv::flip(edges, out[0], 1);
    cv::flip(edges, out[1], 0);
    cv::flip(edges, out[2], -1);
    cv::rotate(edges, out[3], cv::ROTATE_90_CLOCKWISE);
    cv::rotate(edges, out[4], cv::ROTATE_90_COUNTERCLOCKWISE);
    return out;
}
} // namespace

TEvidence EvidenceOf(const QImage& drawing, const QImage& reference)
{
    TEvidence evidence;
    if (drawing.isNull() || reference.isNull() || drawing.size() != reference.size() ||
        drawing.width() != drawing.height())
        return evidence;
    const cv::Mat edges = Chamfer::OutlinesOf(reference);
    const std::vector<cv::Point2f> ink = Chamfer::InkOf(drawing);
    if (cv::countNonZero(edges) < Chamfer::MinEdges || int(ink.size()) < Chamfer::MinInk)
        return evidence;
    evidence.Usable = true;
    const FrameFit::TPyramid own = FrameFit::MakePyramid(edges, ink, true);
    const std::vector<FrameFit::TFitted> fits = FrameFit::Fits(own, true);
    const FrameFit::TFitted& fitted = fits.front();
    evidence.Frame = fitted.Frame;
    evidence.AgreementPct = AgreementOf(own.Fine, fitted.Frame);
    evidence.CoveragePct = CoverageOf(own.Fine, ink, fitted.Frame);
    const TMeasureFrame halfFrame = FrameFit::Rescaled(fitted.Frame, double(own.Middle.Side) / own.Fine.Side);
    evidence.HalfAgreementPct = AgreementOf(own.Middle, halfFrame);
    evidence.FirmnessPct = FirmnessOf(own.Fine, fitted.Frame);
    // Another fit nearly as good with another proportion or turn: the picture does not tell.
    for (size_t i = 1; i < fits.size(); ++i) {
        const TMeasureFrame& other = fits[i].Frame;
        const double aspects = std::abs(std::log((other.ScaleX / other.ScaleY) / (halfFrame.ScaleX / halfFrame.ScaleY)));
        const double turns = std::abs(other.Angle - halfFrame.Angle) * 180 / M_PI;
        if (aspects > std::log(1 + Evidence::RivalAspect) || turns > Evidence::RivalTurnDeg)
            evidence.RivalPct = std::max(evidence.RivalPct, AgreementOf(own.Middle, other));
    }

    // Chance: the same fit over the other pictures least like this one.
    std::vector<std::pair<double, FrameFit::TPyramid>> others;
    for (const cv::Mat& turned : Turned(edges)) {
        FrameFit::TPyramid other = FrameFit::MakePyramid(turned, ink, false);
        const double likeness = std::max(Likeness(own.Middle, other.Middle), Likeness(other.Middle, own.Middle));
        if (likeness < kSelfLimit)
            others.emplace_back(likeness, std::move(other));
    }
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    others.resize(std::min(others.size(), kOthers));
    evidence.Others = int(others.size());
    for (const auto& [likeness, other] : others) {
        const FrameFit::TFitted chance = FrameFit::Fits(other, false).front();
        evidence.ChancePct = std::max(evidence.ChancePct, AgreementOf(other.Middle, chance.Frame));
    }
    return evidence;
}
