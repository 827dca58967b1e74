#ifndef TENARAI_REVIEW_MEASURE_H
#define TENARAI_REVIEW_MEASURE_H

#include "practice/FinishedDrawing.h"
#include "practice/Measures.h"

#include <QImage>
#include <QThreadPool>
#include <optional>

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

/**
 * @brief Measures finished drawings one at a time on a thread of its own at low priority, so
 * that the window and a save keep the other core; the drawings' own futures carry the results.
 */
class TMeasurer final
{
public:
    TMeasurer();
    // Waits for the drawing being measured; those still waiting are dropped.
    ~TMeasurer();
    TMeasuresFuture Measure(const TFinishedDrawing& drawing);

private:
    QThreadPool FPool;
};

// "+7", "−3" (a minus sign, as typeset figures have it), "0": a measure rounded.
QString SignedNumber(double value);
// "縦横比 +7% · 傾き −3° · 一致 62%"; "測れませんでした" for nothing.
QString MeasuresText(const std::optional<TMeasures>& measures);

#endif
