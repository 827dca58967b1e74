/*
 * Small geometry over recorded ink: a stroke's length, the count of samples, the time of the last
 * sample, and moving every sample when the canvas origin moves.
 */
#include "ink/Ink.h"

#include <cmath>

double TInkStroke::Length() const
{
    double length = 0;
    // A stroke with fewer than two samples has length 0.
    for (qsizetype i = 1; i < Samples.size(); ++i)
        length += std::hypot(double(Samples[i].X - Samples[i - 1].X), double(Samples[i].Y - Samples[i - 1].Y));
    return length;
}

qsizetype TInk::SampleCount() const
{
    qsizetype count = 0;
    for (const TInkStroke& stroke : Strokes)
        count += stroke.Samples.size();
    return count;
}

qint64 TInk::EndMs() const
{
    // The result starts at 0, so an ink with no samples ends at 0.
    qint64 end = 0;
    for (const TInkStroke& stroke : Strokes)
        if (!stroke.Samples.isEmpty())
            end = qMax<qint64>(end, stroke.Samples.last().Ms);
    return end;
}

void TInkStroke::Shift(int dx, int dy)
{
    for (TInkSample& sample : Samples) {
        sample.X += float(dx);
        sample.Y += float(dy);
    }
}

void TInk::Shift(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (TInkStroke& stroke : Strokes)
        stroke.Shift(dx, dy);
}
