#ifndef TENARAI_INK_INK_H
#define TENARAI_INK_INK_H

#include <QList>
#include <QString>
#include <QtGlobal>
#include <cmath>

enum class TInkTool : quint8
{
    Pen,
    Eraser
};

// One pointer sample: where (canvas pixels), when (milliseconds of the drawing's own clock, which
// starts at its first press and leaves pauses out) and how hard (0 to 1; negative: no pressure).
struct TInkSample
{
    float X = 0;
    float Y = 0;
    qint32 Ms = 0;
    float Pressure = -1;
    bool operator==(const TInkSample&) const = default;
};

// One stroke from press to release, with the tool that drew it.
struct TInkStroke
{
    TInkTool Tool = TInkTool::Pen;
    QList<TInkSample> Samples;

    // The length of the line through its samples, in pixels.
    double Length() const;
    // Moves every sample by whole pixels.
    void Shift(int dx, int dy);
    bool operator==(const TInkStroke&) const = default;
};

/**
 * @brief How a drawing was drawn: the strokes that are on its canvas, in the order they were
 * drawn (a stroke undone is not here, one redone is), on a canvas of `Side` pixels.
 */
struct TInk
{
    int Side = 0;
    // From the moment the canvas was ready for the drawing to its first press; negative: unknown.
    qint64 LeadMs = -1;
    QList<TInkStroke> Strokes;
    QString Stamp = {}; // the drawing's stamp, where the strokes were read with it

    bool IsEmpty() const { return Strokes.isEmpty(); }
    qsizetype SampleCount() const;
    // The time of the last sample.
    qint64 EndMs() const;
    // Moves every sample by whole pixels: the canvas was refitted and its origin moved.
    void Shift(int dx, int dy);
    bool operator==(const TInk&) const = default;
};

namespace Ink {
// Positions are kept to an eighth of a pixel, and a stroke is drawn from the kept positions:
// a replay draws exactly what the canvas drew, and the InkML text holds them exactly.
inline constexpr float Quantum = 8.0f;
inline float Quantise(float v)
{
    return std::round(v * Quantum) / Quantum;
}
} // namespace Ink

#endif
