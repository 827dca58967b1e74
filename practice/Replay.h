#ifndef TENARAI_PRACTICE_REPLAY_H
#define TENARAI_PRACTICE_REPLAY_H

#include "ink/Ink.h"
#include "practice/DrawingSheet.h"

/**
 * @brief Draws a drawing again from its strokes, as far as a time of its clock, on a white
 * canvas of its side, through the same sheet that drew it: at the last sample's time the canvas
 * is the drawing's, pixel for pixel.
 *
 * Moving forward draws only the samples not yet drawn; moving back starts again from white.
 */
class TReplay final
{
public:
    explicit TReplay(TInk ink);

    const TInk& Ink() const { return FInk; }
    qint64 EndMs() const { return FEndMs; }
    // The canvas with every sample up to `ms` drawn.
    const TBitmap& At(qint64 ms);
    // The canvas with every stroke drawn.
    static TBitmap Drawn(const TInk& ink);

private:
    void Restart();

    TInk FInk;
    qint64 FEndMs = 0;
    TDrawingSheet FSheet;
    qsizetype FStroke = 0; // the next sample to draw: FInk.Strokes[FStroke].Samples[FSample]
    qsizetype FSample = 0;
    qint64 FAt = -1;
};

#endif
