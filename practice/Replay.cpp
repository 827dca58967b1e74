/*
 * Replays a drawing's ink through a drawing sheet. At keeps a cursor (stroke, sample) between
 * calls, so a later time draws only the new samples, and Restart resets the canvas and the cursor.
 * Drawn runs to the largest time, which releases every stroke.
 */
#include "practice/Replay.h"

#include <limits>

TReplay::TReplay(TInk ink) : FInk(std::move(ink)), FEndMs(FInk.EndMs())
{
    Restart();
}

void TReplay::Restart()
{
    FSheet.Bitmap().SetSize(FInk.Side, FInk.Side);
    FSheet.Clear();
    FStroke = 0;
    FSample = 0;
    FAt = -1;
}

const TBitmap& TReplay::At(qint64 ms)
{
    if (ms < FAt)
        Restart();
    FAt = ms;
    while (FStroke < FInk.Strokes.size()) {
        const TInkStroke& stroke = FInk.Strokes[FStroke];
        if (FSample < stroke.Samples.size()) {
            const TInkSample& s = stroke.Samples[FSample];
            // A sample later than `ms` stops the loop here, leaving its stroke pressed for the
            // next call to continue.
            if (s.Ms > ms)
                break;
            const QPointF at(s.X, s.Y);
            if (FSample == 0)
                FSheet.MouseDown(ssLeft, at);
            else
                FSheet.MouseMove(ssLeft, at, stroke.Tool == TInkTool::Pen ? TTool::Pen : TTool::Eraser);
            ++FSample;
            continue;
        }
        // Past a stroke's last sample, the stroke is released and the cursor moves to the next
        // stroke.
        FSheet.MouseUp();
        ++FStroke;
        FSample = 0;
    }
    return FSheet.Bitmap();
}

TBitmap TReplay::Drawn(const TInk& ink)
{
    TReplay replay(ink);
    replay.At(std::numeric_limits<qint64>::max());
    return replay.FSheet.Bitmap();
}
