#include "practice/DrawingSheet.h"

#include "raster/Canvas.h"

#include <cmath>
#include <limits>
#include <cstring>

bool IsAdmitted(TShiftState shift)
{
    return shift & (ssLeft | ssTouch);
}

float FitSide(QSizeF layout)
{
    const float w = float(layout.width());
    const float h = float(layout.height());
    return w > h ? h : w;
}

namespace {
QPointF Kept(QPointF pos)
{
    return {Ink::Quantise(float(pos.x())), Ink::Quantise(float(pos.y()))};
}

TInkSample SampleAt(QPointF pos, qint64 ms, float pressure)
{
    return {float(pos.x()), float(pos.y()), qint32(qBound<qint64>(0, ms, qint64(std::numeric_limits<qint32>::max()))),
            pressure < 0 ? -1.0f : qBound(0.0f, pressure, 1.0f)};
}
} // namespace

bool TDrawingSheet::MouseDown(TShiftState shift, QPointF pos, qint64 ms, float pressure)
{
    if (!IsAdmitted(shift))
        return false;
    if (FPress)
        MouseUp(); // a press without the release of the last one
    FDownPos = Kept(pos);
    FPress = true;
    FHistory.BeginStroke(FBitmap.Image());
    FStroke = {TInkTool::Pen, {SampleAt(FDownPos, ms, pressure)}};
    FStrokeDrew = false;
    return true;
}

void TDrawingSheet::MouseUp()
{
    if (FPress) {
        const bool step = FHistory.EndStroke(FBitmap.Image());
        // The history has every stroke since its last clearing; one it could not take (the
        // canvas was refitted under it) comes before all of those.
        if (step || FStrokeDrew) {
            FInk.Strokes.append(std::move(FStroke));
            if (step)
                FUndone.clear();
        }
    }
    FStroke = {};
    FStrokeDrew = false;
    FPress = false;
}

QRect TDrawingSheet::Undo()
{
    MouseUp();
    const QRect changed = FHistory.Undo(FBitmap.Image());
    if (!changed.isEmpty() && !FInk.Strokes.isEmpty())
        FUndone.append(FInk.Strokes.takeLast());
    return changed;
}

QRect TDrawingSheet::Redo()
{
    MouseUp();
    const QRect changed = FHistory.Redo(FBitmap.Image());
    if (!changed.isEmpty() && !FUndone.isEmpty())
        FInk.Strokes.append(FUndone.takeLast());
    return changed;
}

std::optional<TInk> TDrawingSheet::Ink() const
{
    if (!FInkKnown)
        return std::nullopt;
    TInk ink = FInk;
    ink.Side = FBitmap.Width();
    if (FPress && FStrokeDrew)
        ink.Strokes.append(FStroke);
    return ink;
}

QRect TDrawingSheet::MouseMove(TShiftState shift, QPointF pos, TTool tool, qint64 ms, float pressure)
{
    if (!IsAdmitted(shift))
        return {};
    pos = Kept(pos);
    if (!FPress) {
        // The pointer came in with the button already held: start the stroke here.
        MouseDown(shift, pos, ms, pressure);
        return {};
    }
    const TInkTool inkTool = tool == TTool::Pen ? TInkTool::Pen : TInkTool::Eraser;
    if (FStroke.Samples.size() == 1)
        FStroke.Tool = inkTool;
    else if (FStroke.Tool != inkTool) {
        // The tool changed under a held button: what follows is a stroke of its own.
        const QPointF from = FDownPos;
        const TInkSample last = FStroke.Samples.last();
        MouseUp();
        MouseDown(shift, from, last.Ms, last.Pressure);
        FStroke.Tool = inkTool;
    }
    TCanvas canvas(FBitmap);
    QRect touched;
    {
        TCanvasScope scene(canvas);
        if (!scene)
            return {};
        const bool pen = tool == TTool::Pen;
        canvas.Stroke.Thickness = pen ? Tools::PenThickness : Tools::EraserThickness;
        canvas.Stroke.Color = pen ? Tools::PenColor : Tools::EraserColor;
        canvas.Stroke.Kind = TBrushKind::Solid;
        touched = canvas.DrawLine(FDownPos, pos, 1.0f);
    }
    FDownPos = pos;
    FHistory.Touch(touched);
    if (FKeepsStrokes)
        FStroke.Samples.append(SampleAt(pos, ms, pressure));
    FStrokeDrew = FStrokeDrew || !touched.isEmpty();
    return touched;
}

void TDrawingSheet::Clear()
{
    FPress = false;
    FHistory.Clear();
    FInk = {};
    FInkKnown = true;
    FUndone.clear();
    FStroke = {};
    FStrokeDrew = false;
    FBitmap.Clear(TAlphaColors::White);
    FWorld = QImage();
    FWorldRect = QRect();
}

void TDrawingSheet::SetCanvas(const QImage& canvas, const std::optional<TInk>& ink)
{
    FInk = ink.value_or(TInk{});
    FInkKnown = ink.has_value() && ink->Side == canvas.width();
    if (!FInkKnown)
        FInk = {};
    FUndone.clear();
    FBitmap.SetSize(canvas.width(), canvas.height());
    FBitmap.Image() = canvas.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FWorld = QImage();
    FWorldRect = QRect();
    FOrigin = QPoint(-(canvas.width() / 2), -(canvas.height() / 2));
    FHistory.Clear();
}

namespace {
// Copies `source` into `target` with its top-left at `at`, clipped, unblended.
void Put(QImage& target, const QImage& source, QPoint at)
{
    const QRect area = QRect(at, source.size()) & target.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(reinterpret_cast<QRgb*>(target.scanLine(y)) + area.left(),
                    reinterpret_cast<const QRgb*>(source.constScanLine(y - at.y())) + (area.left() - at.x()),
                    size_t(area.width()) * sizeof(QRgb));
}
} // namespace

void TDrawingSheet::Refit(QSizeF control)
{
    FHistory.Clear();
    const int n = qMax(0, int(std::floor(float(control.width()))));

    // The canvas as it is goes back into the whole drawing.
    const QRect shown(FOrigin, FBitmap.Image().size());
    if (!FBitmap.IsEmpty()) {
        if (FWorld.isNull() || !FWorldRect.contains(shown)) {
            const QRect united = FWorldRect.isNull() ? shown : (FWorldRect | shown);
            QImage grown(united.size(), QImage::Format_ARGB32_Premultiplied);
            grown.fill(Qt::white);
            if (!FWorld.isNull())
                Put(grown, FWorld, FWorldRect.topLeft() - united.topLeft());
            FWorld = grown;
            FWorldRect = united;
        }
        Put(FWorld, FBitmap.Image(), shown.topLeft() - FWorldRect.topLeft());
    }

    // Every canvas is centred on the same point of the drawing, its top-left half its side
    // before it: any sequence of resizes that ends at a size shows exactly what that size
    // showed before, however many steps a drag makes.
    const QPoint origin(-(n / 2), -(n / 2));
    // The strokes stay where they were drawn on the drawing.
    const QPoint moved = FOrigin - origin;
    FInk.Shift(moved.x(), moved.y());
    FStroke.Shift(moved.x(), moved.y());
    FDownPos += QPointF(moved);
    FUndone.clear();
    FOrigin = origin;
    FBitmap.SetSize(n, n);
    FBitmap.Clear(TAlphaColors::White);
    if (!FWorld.isNull() && !FBitmap.IsEmpty())
        Put(FBitmap.Image(), FWorld, FWorldRect.topLeft() - FOrigin);
}
