#include "ink/LineMeasures.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <algorithm>
#include <cmath>

namespace {
struct TPoint
{
    double X, Y;
    double Ms;
};

// The stroke's line every pixel along it, from its first sample to its last.
QList<TPoint> Resampled(const TInkStroke& stroke)
{
    QList<TPoint> points;
    const QList<TInkSample>& s = stroke.Samples;
    if (s.isEmpty())
        return points;
    points.append({s[0].X, s[0].Y, double(s[0].Ms)});
    double carried = 0; // the length since the last point laid
    for (qsizetype i = 1; i < s.size(); ++i) {
        const double dx = s[i].X - s[i - 1].X, dy = s[i].Y - s[i - 1].Y;
        const double segment = std::hypot(dx, dy);
        if (segment <= 0)
            continue;
        double at = 1.0 - carried; // the next point's distance along this segment
        while (at <= segment) {
            const double f = at / segment;
            points.append({s[i - 1].X + f * dx, s[i - 1].Y + f * dy,
                           s[i - 1].Ms + f * double(s[i].Ms - s[i - 1].Ms)});
            at += 1.0;
        }
        carried = segment - (at - 1.0);
    }
    return points;
}

// The point at `i` of a local quadratic fit of the line, with Gaussian weights `w` (w[k] for an
// offset of k points either way).
QPointF LocalQuadratic(const QList<double>& xs, const QList<double>& ys, qsizetype i, const QList<double>& w)
{
    const qsizetype reach = w.size() - 1;
    const qsizetype from = qMax<qsizetype>(0, i - reach), to = qMin(xs.size() - 1, i + reach);
    // Weighted moments of t = j − i up to the fourth, and of x·t^k and y·t^k up to the second.
    double m[5] = {}, rx[3] = {}, ry[3] = {};
    for (qsizetype j = from; j <= to; ++j) {
        const double t = double(j - i);
        double p = w[qAbs(j - i)];
        for (int k = 0; k < 5; ++k) {
            m[k] += p;
            if (k < 3) {
                rx[k] += p * xs[j];
                ry[k] += p * ys[j];
            }
            p *= t;
        }
    }
    // Solve [m0 m1 m2; m1 m2 m3; m2 m3 m4] · (a, b, c) = r for a, by Cramer's rule.
    const auto det3 = [](double a, double b, double c, double d, double e, double f, double g, double h, double k) {
        return a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    };
    const double det = det3(m[0], m[1], m[2], m[1], m[2], m[3], m[2], m[3], m[4]);
    if (std::abs(det) < 1e-12)
        return {rx[0] / m[0], ry[0] / m[0]};
    return {det3(rx[0], m[1], m[2], rx[1], m[2], m[3], rx[2], m[3], m[4]) / det,
            det3(ry[0], m[1], m[2], ry[1], m[2], m[3], ry[2], m[3], m[4]) / det};
}

struct TCell
{
    int Stroke;
    double At; // the distance along its stroke of the first point laid here
};
} // namespace

std::optional<double> LineMeasures::WobblePx(const TInkStroke& stroke)
{
    const QList<TPoint> points = Resampled(stroke);
    const double length = double(points.size() - 1);
    if (length < ShortestForWobble)
        return std::nullopt;
    // Wide enough to see through a hand's tremor, narrow enough to follow a curve's bend.
    const double sigma = std::clamp(length / 10, 4.0, 20.0);
    QList<double> xs, ys, weights;
    for (const TPoint& p : points)
        xs << p.X, ys << p.Y;
    for (int k = 0; k <= int(std::ceil(3 * sigma)); ++k)
        weights << std::exp(-double(k) * k / (2 * sigma * sigma));
    double sum = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF smooth = LocalQuadratic(xs, ys, i, weights);
        const double dx = xs[i] - smooth.x(), dy = ys[i] - smooth.y();
        sum += dx * dx + dy * dy;
    }
    return std::sqrt(sum / double(points.size()));
}

TLineMeasures LineMeasures::Measure(const TInk& ink, qint64 drawMs)
{
    TLineMeasures measures;
    measures.LeadMs = ink.LeadMs;
    QList<QList<TPoint>> lines;
    double totalLength = 0, wobbleWeighted = 0, wobbleLength = 0;
    for (const TInkStroke& stroke : ink.Strokes) {
        if (stroke.Tool != TInkTool::Pen || stroke.Samples.isEmpty())
            continue;
        lines << Resampled(stroke);
        const double length = stroke.Length();
        totalLength += length;
        ++measures.Strokes;
        if (const std::optional<double> wobble = WobblePx(stroke)) {
            // Each stroke's stray against its length, weighted by that length.
            wobbleWeighted += *wobble;
            wobbleLength += length;
        }

        // Pauses: the pen stays within a small circle for a while, then moves off, with line
        // drawn before. The mouse sends nothing while it stands still: the stop is the time to
        // the sample that leaves the circle.
        const QList<TInkSample>& s = stroke.Samples;
        double along = 0, anchorAlong = 0;
        qsizetype anchor = 0;
        for (qsizetype i = 1; i < s.size(); ++i) {
            along += std::hypot(double(s[i].X - s[i - 1].X), double(s[i].Y - s[i - 1].Y));
            if (std::hypot(double(s[i].X - s[anchor].X), double(s[i].Y - s[anchor].Y)) <= PauseRadius)
                continue;
            const qint64 held = qint64(s[i].Ms) - s[anchor].Ms;
            if (anchorAlong > 2 * PauseRadius && held >= PauseMs) {
                ++measures.Pauses;
                measures.PausedMs += held;
            }
            anchor = i;
            anchorAlong = along;
        }
    }
    if (measures.Strokes == 0)
        return measures;
    measures.MeanLengthPct = ink.Side > 0 ? 100.0 * totalLength / measures.Strokes / ink.Side : 0;
    if (wobbleLength > 0)
        measures.WobblePct = 100.0 * wobbleWeighted / wobbleLength;

    // Overdraw: each point against the first ink laid within the radius, by an earlier stroke or
    // by this one well before (a line scratched back and forth).
    QHash<quint64, TCell> cells;
    const auto key = [](int x, int y) { return (quint64(quint32(x)) << 32) | quint32(y); };
    const int reach = int(std::ceil(OverdrawRadius));
    const double ownGap = 3 * OverdrawRadius; // along the same stroke, nearer than this is the line itself
    qsizetype laid = 0, over = 0;
    for (int k = 0; k < lines.size(); ++k) {
        for (qsizetype i = 0; i < lines[k].size(); ++i) {
            const TPoint& p = lines[k][i];
            const int cx = int(std::lround(p.X)), cy = int(std::lround(p.Y));
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    if (dx * dx + dy * dy > OverdrawRadius * OverdrawRadius)
                        continue;
                    const auto cell = cells.constFind(key(cx + dx, cy + dy));
                    found = cell != cells.cend() && (cell->Stroke < k || cell->At < double(i) - ownGap);
                }
            ++laid;
            over += found ? 1 : 0;
            if (!cells.contains(key(cx, cy)))
                cells.insert(key(cx, cy), TCell{k, double(i)});
        }
    }
    measures.OverdrawPct = laid > 0 ? 100.0 * double(over) / double(laid) : 0;

    // The first fifth of the ink, in the order it was laid, and the time it took.
    const double end = drawMs > 0 ? double(drawMs) : double(ink.EndMs());
    if (end > 0 && totalLength > 0) {
        double sum = 0;
        for (const QList<TPoint>& line : std::as_const(lines)) {
            for (qsizetype i = 1; i < line.size(); ++i) {
                sum += 1;
                if (sum >= totalLength / 5) {
                    measures.FirstFifthTimePct = std::clamp(100.0 * line[i].Ms / end, 0.0, 100.0);
                    return measures;
                }
            }
        }
    }
    return measures;
}
