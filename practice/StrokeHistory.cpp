/*
 * Records each stroke as the before and after pixels of the rectangle it touched. BeginStroke
 * starts the record, Touch grows the rectangle, and EndStroke stores it. Undo and Redo copy those
 * pixels back and move the FDone boundary.
 */
#include "practice/StrokeHistory.h"

#include <cstring>

void TStrokeHistory::BeginStroke(const QImage& canvas)
{
    FBefore = canvas;
    FTouched = QRect();
    FInStroke = true;
}

bool TStrokeHistory::EndStroke(const QImage& canvas)
{
    if (!FInStroke)
        return false;
    FInStroke = false;
    // Clipping to both images keeps the copies inside them if the canvas changed size during the
    // stroke.
    const QRect area = FTouched & canvas.rect() & FBefore.rect();
    TStep step{area, FBefore.copy(area), canvas.copy(area)};
    // The saved canvas is let go at once, so it is not held between strokes.
    FBefore = QImage();
    if (area.isEmpty())
        return false;
    while (FSteps.size() > FDone) {
        FBytes -= FSteps.last().Before.sizeInBytes() + FSteps.last().After.sizeInBytes();
        FSteps.removeLast();
    }
    FBytes += step.Before.sizeInBytes() + step.After.sizeInBytes();
    FSteps.append(std::move(step));
    FDone = FSteps.size();
    // Oldest steps go first. A single step larger than the budget drops itself too, leaving
    // nothing to undo.
    while (FBytes > FBudget && !FSteps.isEmpty()) {
        FBytes -= FSteps.first().Before.sizeInBytes() + FSteps.first().After.sizeInBytes();
        FSteps.removeFirst();
        --FDone;
    }
    return true;
}

void TStrokeHistory::Put(QImage& canvas, const QImage& pixels, QPoint at)
{
    // Rows are copied at four bytes a pixel, so both images must use 32-bit formats. The area must
    // also lie within the canvas, which Undo and Redo check first.
    const int bytes = pixels.width() * 4;
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(canvas.scanLine(at.y() + y) + at.x() * 4, pixels.constScanLine(y), size_t(bytes));
}

QRect TStrokeHistory::Undo(QImage& canvas)
{
    if (!CanUndo())
        return {};
    if (!canvas.rect().contains(FSteps[FDone - 1].Area)) {
        Clear(); // a canvas of another size: the steps no longer fit it
        return {};
    }
    const TStep& step = FSteps[--FDone];
    Put(canvas, step.Before, step.Area.topLeft());
    return step.Area;
}

QRect TStrokeHistory::Redo(QImage& canvas)
{
    if (!CanRedo())
        return {};
    if (!canvas.rect().contains(FSteps[FDone].Area)) {
        Clear();
        return {};
    }
    const TStep& step = FSteps[FDone++];
    Put(canvas, step.After, step.Area.topLeft());
    return step.Area;
}

void TStrokeHistory::Clear()
{
    FSteps.clear();
    FDone = 0;
    FBytes = 0;
    FBefore = QImage();
    FTouched = QRect();
    FInStroke = false;
}
