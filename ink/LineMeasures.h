#ifndef TENARAI_INK_LINEMEASURES_H
#define TENARAI_INK_LINEMEASURES_H

#include "ink/Ink.h"

#include <optional>

/**
 * @brief What the strokes say of the lines themselves, with or without a reference. Only the
 * pen's strokes count; the eraser's are the lines taken back.
 */
struct TLineMeasures
{
    int Strokes = 0;             // 線の数
    double MeanLengthPct = 0;    // 平均の長さ: the mean stroke's length, in % of the canvas side
    double OverdrawPct = 0;      // 重ね描き: the ink laid within 2 px of ink already there, in %
    std::optional<double> WobblePct; // ぶれ: the stray from a smooth line, in % of the length
    int Pauses = 0;              // 迷い: stops of the pen held down in the middle of a stroke
    qint64 PausedMs = 0;         // their time
    qint64 LeadMs = -1;          // from a ready canvas to the first line; negative: unknown
    std::optional<double> FirstFifthTimePct; // the drawing's time spent on its first fifth of ink
    bool operator==(const TLineMeasures&) const = default;
};

namespace LineMeasures {
// A stroke's samples within this many pixels of ink already there are laid over it.
inline constexpr double OverdrawRadius = 2.0;
// A stroke shorter than this says nothing of wobble: a tick, a dot.
inline constexpr double ShortestForWobble = 20.0;
// The pen held still within this many pixels for this long, with line on both sides, is a pause.
inline constexpr double PauseRadius = 2.0;
inline constexpr qint64 PauseMs = 300;

/**
 * @brief Measures the lines of a drawing whose clock read `drawMs` when it was finished (the
 * last sample's time when negative).
 *
 * The strokes are read along their length, resampled every pixel, so that how fast a line was
 * drawn, and hence how many samples the pointer gave, changes nothing but the pauses: a fast
 * line and a slow one of the same shape measure the same.
 */
TLineMeasures Measure(const TInk& ink, qint64 drawMs = -1);

// A stroke's wobble: the root mean square distance of its points, every pixel along it, from a
// smooth line through them (a local quadratic fit over a window that grows with the stroke,
// 4 to 20 px), in pixels; nothing for a stroke too short to tell.
std::optional<double> WobblePx(const TInkStroke& stroke);
} // namespace LineMeasures

#endif
