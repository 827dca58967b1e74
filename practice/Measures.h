#ifndef TENARAI_PRACTICE_MEASURES_H
#define TENARAI_PRACTICE_MEASURES_H

#include <QFuture>
#include <QPointF>
#include <QTransform>
#include <optional>

/**
 * @brief How a drawing lies over its reference when turned and stretched too: p' = centre +
 * S · R · (p − centre) + Shift, in cell pixels, with R the turn by Angle (radians, clockwise on
 * the screen for a positive one, as y grows downwards) and S the scales along the reference's
 * own axes.
 */
struct TMeasureFrame
{
    double ScaleX = 1, ScaleY = 1;
    double Angle = 0;
    QPointF Shift;

    QTransform Transform(double side) const
    {
        const double c = side / 2;
        QTransform t;
        t.translate(c + Shift.x(), c + Shift.y());
        t.scale(ScaleX, ScaleY);
        t.rotateRadians(Angle);
        t.translate(-c, -c);
        return t;
    }
    bool operator==(const TMeasureFrame&) const = default;
};

// What a drawing's fit says of it, where the fit can stand behind it.
struct TMeasures
{
    double AspectPct = 0;    // 縦横比: the drawing's height for its width against the reference's, −1, in %
    double TiltDeg = 0;      // 傾き: how far the drawing is turned clockwise on the screen
    double AgreementPct = 0; // 一致: the ink within 0.8 % of the side of a reference outline
    double ChancePct = 0;    // the same for the best fit over other pictures: what chance gives
    TMeasureFrame Frame;     // lays the drawing on the reference
    double CoveragePct = 0;  // 輪郭: the reference's outlines within 0.8 % of the side of the ink
    bool operator==(const TMeasures&) const = default;
};

// The method that takes the measures: 1 the first one, whose numbers could not tell a drawing
// from its picture; 2 the one proven on the validation set. The record keeps which one measured
// each drawing, and trusts only this one's.
inline constexpr int MeasureMethod = 2;

// A drawing's measures as they come: nothing in the result where none could be taken.
using TMeasuresFuture = QFuture<std::optional<TMeasures>>;

#endif
