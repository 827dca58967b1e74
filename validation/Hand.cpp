/*
 * Generates pen strokes that imitate a learner's hand on the canvas, and renders them into a
 * thumbnail. HandStrokes maps a picture's lines from cell to canvas coordinates through a
 * distortion transform, then cuts them into pieces separated by gaps, and resamples and wobbles
 * each piece. Scribble and Shape make strokes without any picture, from Wander and fixed figures,
 * and pass them through the same Resampled and Wobbled steps. Thumbnail replays any of these
 * stroke lists as mouse events on a drawing sheet. All randomness comes from the caller's
 * generator, in a fixed order of draws, so the same seed gives the same strokes.
 */
#include "validation/Hand.h"

#include "practice/DrawingSheet.h"
#include "practice/SheetGeometry.h"
#include "practice/Thumbnail.h"

#include <QLineF>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace Validation {
namespace {
// Canvas pixels per cell pixel: cell coordinates times this give canvas coordinates.
constexpr double kToCanvas = double(CanvasSide) / Sheet::Cell;

double Uniform(QRandomGenerator& random, double low, double high)
{
    // generateDouble lies in [0, 1), so the result lies in [low, high).
    return low + (high - low) * random.generateDouble();
}

// Points along a line, `step` canvas pixels apart, as a mouse reports a steady hand.
QPolygonF Resampled(const QPolygonF& line, double step)
{
    QPolygonF out;
    if (line.isEmpty())
        return out;
    out << line.first();
    // Distance already walked past the last emitted point, carried into the next segment. For
    // example, with step 4 and a 10-pixel segment, points fall at 4 and 8, carried is 2, and the
    // next segment's first point falls 2 pixels in.
    double carried = 0;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QLineF segment(line[i - 1], line[i]);
        double at = step - carried;
        // A zero-length segment skips this loop and leaves carried unchanged, so pointAt is never
        // called on it.
        while (at <= segment.length()) {
            out << segment.pointAt(at / segment.length());
            at += step;
        }
        carried = segment.length() - (at - step);
    }
    // Ends the output exactly on the line's last point unless a sample already landed there.
    if (out.last() != line.last())
        out << line.last();
    return out;
}

// A hand's wobble: two smooth waves across the line and a small offset, all of about `amount`.
QPolygonF Wobbled(const QPolygonF& stroke, double amount, QRandomGenerator& random)
{
    const double longWave = Uniform(random, 60, 160), shortWave = Uniform(random, 15, 35);
    const double p1 = Uniform(random, 0, 2 * M_PI), p2 = Uniform(random, 0, 2 * M_PI);
    const double p3 = Uniform(random, 0, 2 * M_PI), p4 = Uniform(random, 0, 2 * M_PI);
    const QPointF offset(Uniform(random, -0.5, 0.5) * amount, Uniform(random, -0.5, 0.5) * amount);
    QPolygonF out;
    double s = 0;
    for (qsizetype i = 0; i < stroke.size(); ++i) {
        if (i > 0)
            s += QLineF(stroke[i - 1], stroke[i]).length();
        // The two wave weights sum to 1, so each axis strays at most `amount`, plus the fixed
        // offset of at most amount/2. Phases are separate for x and y.
        const double dx = 0.7 * std::sin(2 * M_PI * s / longWave + p1) + 0.3 * std::sin(2 * M_PI * s / shortWave + p2);
        const double dy = 0.7 * std::sin(2 * M_PI * s / longWave + p3) + 0.3 * std::sin(2 * M_PI * s / shortWave + p4);
        out << stroke[i] + offset + amount * QPointF(dx, dy);
    }
    return out;
}

// A random walk in 4-pixel steps whose turning rate drifts, clamped to 0.12 radians per step. A
// step that would come within 5 pixels of an edge turns the heading by 90° and repeats the last
// point instead.
QPolygonF Wander(QRandomGenerator& random, QPointF start, double length)
{
    QPolygonF line{start};
    double heading = Uniform(random, 0, 2 * M_PI), turning = Uniform(random, -0.05, 0.05);
    for (double walked = 0; walked < length; walked += 4) {
        turning = std::clamp(turning + Uniform(random, -0.02, 0.02), -0.12, 0.12);
        heading += turning;
        QPointF next = line.last() + 4 * QPointF(std::cos(heading), std::sin(heading));
        if (next.x() < 5 || next.y() < 5 || next.x() > CanvasSide - 5 || next.y() > CanvasSide - 5) {
            heading += M_PI / 2;
            next = line.last();
        }
        line << next;
    }
    return line;
}
} // namespace

QList<QPolygonF> HandStrokes(const QList<QPolygonF>& lines, const TDistortion& d, double wobble, QRandomGenerator& random)
{
    const double c = CanvasSide / 2.0;
    // QTransform applies these steps to points in reverse order. A point is scaled to canvas,
    // moved so the centre is the origin, scaled (y by Scale × (1 + Stretch)), rotated, then moved
    // back and shifted. For example, Stretch 0.2 with Scale 1 makes heights 1.2 times as tall.
    QTransform frame;
    frame.translate(c + d.Shift.x() * kToCanvas, c + d.Shift.y() * kToCanvas);
    frame.rotate(d.TurnDeg);
    frame.scale(d.Scale, d.Scale * (1 + d.Stretch));
    frame.translate(-c, -c);
    frame.scale(kToCanvas, kToCanvas);
    QList<QPolygonF> strokes;
    for (const QPolygonF& line : lines) {
        // Samples one pixel apart, so the point counts below measure canvas pixels.
        const QPolygonF path = Resampled(frame.map(line), 1);
        qsizetype at = 0;
        while (at < path.size() - 1) {
            const qsizetype length = qsizetype(Uniform(random, 80, 260));
            const qsizetype end = std::min(path.size() - 1, at + length);
            // Skips a tail shorter than 6 pixels, left where the path ran out.
            if (end - at >= 6) {
                const QPolygonF piece(path.begin() + at, path.begin() + end + 1);
                strokes << Wobbled(Resampled(piece, Uniform(random, 3, 6)), wobble, random);
            }
            // The gap is 2 to 13 pixels after truncation, so `at` always advances and the loop
            // ends.
            at = end + qsizetype(Uniform(random, 2, 14)); // the pen lifted and set down again
        }
    }
    return strokes;
}

QList<QPolygonF> Scribble(QRandomGenerator& random)
{
    QList<QPolygonF> strokes;
    // bounded(8) gives 0 to 7, so there are 1 to 8 strokes.
    const int count = 1 + int(random.bounded(8));
    const double size = Uniform(random, 0.15, 0.9) * CanvasSide;
    // Keeps a square of side `size` around the centre inside the canvas.
    const QPointF centre(Uniform(random, size / 2, CanvasSide - size / 2), Uniform(random, size / 2, CanvasSide - size / 2));
    for (int i = 0; i < count; ++i) {
        const QPointF start = centre + QPointF(Uniform(random, -0.5, 0.5), Uniform(random, -0.5, 0.5)) * size;
        strokes << Wobbled(Wander(random, start, Uniform(random, 0.3, 1.5) * size), 1, random);
    }
    return strokes;
}

QList<QPolygonF> Shape(int which, QRandomGenerator& random)
{
    // Width and height are each 30–90 % of the canvas, and the box is placed wholly inside it.
    const double w = Uniform(random, 0.3, 0.9) * CanvasSide, h = Uniform(random, 0.3, 0.9) * CanvasSide;
    const QPointF centre(Uniform(random, w / 2, CanvasSide - w / 2), Uniform(random, h / 2, CanvasSide - h / 2));
    const QRectF box(centre - QPointF(w / 2, h / 2), QSizeF(w, h));
    QList<QPolygonF> lines;
    switch (which) {
    case 0: {
        QPolygonF ellipse;
        // Produces 121 points in π/60 steps. The point at k = 120 coincides with the one at k = 0,
        // so the ellipse closes.
        for (int k = 0; k <= 120; ++k)
            ellipse << centre + QPointF(w / 2 * std::cos(k * M_PI / 60), h / 2 * std::sin(k * M_PI / 60));
        lines << ellipse;
        break;
    }
    case 1:
        lines << QPolygonF({box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft(), box.topLeft()});
        break;
    case 2:
        lines << QPolygonF({box.topLeft(), box.bottomRight()}) << QPolygonF({box.topRight(), box.bottomLeft()});
        break;
    case 3:
        lines << QPolygonF({box.topLeft(), box.bottomRight()});
        break;
    // Any `which` other than 0–3, including negative values, gives a zigzag of 5 to 8 teeth that
    // alternates between the box's top and bottom edges.
    default: {
        QPolygonF zigzag;
        const int teeth = 5 + int(random.bounded(4));
        for (int k = 0; k <= teeth; ++k)
            zigzag << QPointF(box.left() + w * k / teeth, k % 2 ? box.bottom() : box.top());
        lines << zigzag;
        break;
    }
    }
    QList<QPolygonF> strokes;
    for (const QPolygonF& line : lines)
        strokes << Wobbled(Resampled(line, 4), 1, random);
    return strokes;
}

QImage Thumbnail(const QList<QPolygonF>& strokes)
{
    TDrawingSheet sheet;
    sheet.Refit(QSizeF(CanvasSide, CanvasSide));
    for (const QPolygonF& stroke : strokes) {
        // An empty stroke has no first point to press at.
        if (stroke.isEmpty())
            continue;
        sheet.MouseDown(ssLeft, stroke.first());
        for (const QPointF& p : stroke)
            sheet.MouseMove(ssLeft, p, TTool::Pen);
        sheet.MouseUp();
    }
    // Every thumbnail carries the same fixed stamp text.
    return MakeThumbnail(sheet.Bitmap(), QStringLiteral("00:42.000")).Image();
}
} // namespace Validation
