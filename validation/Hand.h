#ifndef TENARAI_VALIDATION_HAND_H
#define TENARAI_VALIDATION_HAND_H

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRandomGenerator>

namespace Validation {
// The canvas of the window at its first size, on which the learner draws.
inline constexpr int CanvasSide = 668;

// How a drawing departs from its picture, about the cell's centre: stretched along the
// picture's axes (its height for its width, −1), turned clockwise, scaled, then shifted.
struct TDistortion
{
    double Stretch = 0;
    double TurnDeg = 0;
    double Scale = 1;
    QPointF Shift; // in cell pixels
};

/**
 * @brief Lines of a picture (cell coordinates) as a hand draws them on the canvas: distorted,
 * broken into strokes of 80 to 260 canvas pixels with small gaps between them, each sampled a
 * few pixels apart as a mouse reports it and straying from the line by a smooth wobble of about
 * `wobble` canvas pixels.
 */
QList<QPolygonF> HandStrokes(const QList<QPolygonF>& lines, const TDistortion& distortion, double wobble,
                             QRandomGenerator& random);
// Random strokes: 1 to 8 wandering lines of any length, anywhere on the canvas.
QList<QPolygonF> Scribble(QRandomGenerator& random);
// A simple shape anywhere on the canvas: 0 an ellipse, 1 a box, 2 an X, 3 one straight line,
// 4 a zigzag, each sampled as a hand draws it.
QList<QPolygonF> Shape(int which, QRandomGenerator& random);
/**
 * @brief Strokes drawn with the pen on the canvas exactly as the window draws them, and made
 * into the drawing's thumbnail with its stamp, as "Next" makes it.
 */
QImage Thumbnail(const QList<QPolygonF>& strokes);
} // namespace Validation

#endif
