#ifndef TENARAI_REVIEW_MEASURE_H
#define TENARAI_REVIEW_MEASURE_H

#include <QImage>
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

    QTransform Transform(double side) const;
};

// What a drawing's fit says of it, where the fit can stand behind it.
struct TMeasures
{
    double AspectPct = 0;    // 縦横比: the drawing's height for its width against the reference's, −1, in %
    double TiltDeg = 0;      // 傾き: how far the drawing is turned clockwise on the screen
    double AgreementPct = 0; // 一致: the ink within 1.5 % of the side of a reference edge
    double ChancePct = 0;    // the same, with the drawing moved off its fit: what chance gives
    TMeasureFrame Frame;     // lays the drawing on the reference
    bool operator==(const TMeasures&) const = default;
};

namespace Measure {
inline constexpr double MaxTiltDeg = 20;
inline constexpr double NearShare = 0.015; // of the side: ink this close to an edge agrees
inline constexpr double AsideShare = 0.1;  // of the side: how far the chance frames move
// Below these a fit is no better than one over a picture the drawing was not made from: set
// from the drawings traced over photographs and laid over unrelated ones (tst_measure).
inline constexpr double AgreementFloorPct = 70;
inline constexpr double AboveChanceFloorPct = 40;
} // namespace Measure

/**
 * @brief Measures a drawing (a thumbnail) against its reference as it was shown, both square
 * and of one side: the review's fit on the reference's outlines, then the turn (−20° to +20°)
 * and the two scales (each within 35 % of the fit's, and within 45 % of each other) searched
 * from a grid of turns and stretches and refined on the same chamfer distances. Nothing when the reference has no edges, the drawing no ink, or
 * the agreement is below the floor. Tens of milliseconds: call it off the user-interface thread.
 */
std::optional<TMeasures> MeasureDrawing(const QImage& drawing, const QImage& reference);

// "縦横比 +7% · 傾き −3° · 一致 62%"; "測れませんでした" for nothing.
QString MeasuresText(const std::optional<TMeasures>& measures);

#endif
