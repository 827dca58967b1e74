#ifndef TENARAI_REVIEW_MEASURE_H
#define TENARAI_REVIEW_MEASURE_H

#include "practice/FinishedDrawing.h"
#include "practice/Measures.h"

#include <QImage>
#include <QThreadPool>
#include <optional>

struct TEvidence;

namespace Measure {
// A drawing is measured only where the evidence says it was made from its picture: most of its
// ink on the picture's outlines, enough of the outlines drawn, and its ink on them above what
// the same fit finds over other pictures. Set on the tuning half of the validation set.
inline constexpr double AgreementFloorPct = 65;
inline constexpr double CoverageFloorPct = 15;
inline constexpr double AboveChanceFloorPct = 5;
// The proportion and the turn only where they are pinned down: no fit with another of them
// lays the ink as well, and a slightly other stretch leaves the ink worse.
inline constexpr double AboveRivalPct = 0;
inline constexpr double FirmnessFloorPct = 0;
bool Trusted(const TEvidence& evidence);
// Why a drawing was not measured, in plain words; empty where it was.
QString WhyNot(const TEvidence& evidence);
} // namespace Measure

/**
 * @brief Measures a drawing (a thumbnail) against its reference as it was shown, both square
 * and of one side: the turn and stretch of the fit that lays its ink best on the reference's
 * main outlines (review/FrameFit.h), where the evidence (review/Evidence.h) says the drawing
 * was made from that reference; nothing otherwise. Tens of milliseconds: call it off the
 * user-interface thread.
 */
std::optional<TMeasures> MeasureDrawing(const QImage& drawing, const QImage& reference);
// The measures the evidence stands behind; nothing where it does not.
std::optional<TMeasures> MeasuresOf(const TEvidence& evidence);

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
// "縦横比 +7% · 傾き −3° · 一致 62% · 輪郭 64%"; "測れませんでした" for nothing.
QString MeasuresText(const std::optional<TMeasures>& measures);

#endif
