/*
 * Shows one review pair, either side by side or with the drawing's ink laid over the reference.
 * Every setter stores its value and calls update, so all drawing happens in paintEvent. The
 * overlay places the ink through two frames: the measured frame from the pair, then the user's
 * frame held in FFrame. Dragging and the wheel change only FFrame, and only in overlay mode.
 * SetPair starts each pair from the default frame, while ShowDrawing and SetReference keep the
 * current one.
 */
#include "app/reviewer/PairView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace {
const QColor kInk(0xe0, 0x10, 0x40); // strong against photographs, greys and white alike
const QColor kGround(0x30, 0x30, 0x30);
} // namespace

TPairView::TPairView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PairView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 200);
}

void TPairView::SetPair(const TReviewPair& pair)
{
    FPair = pair;
    // The ink layer is built once per drawing, so painting only has to place it.
    FInk = InkLayer(pair.Drawing, kInk);
    // A new pair starts unmoved and unscaled.
    FFrame = {};
    update();
}

void TPairView::ShowDrawing(const QImage& drawing)
{
    FPair.Drawing = drawing;
    FInk = InkLayer(drawing, kInk);
    update();
}

void TPairView::SetReference(const QImage& reference)
{
    FPair.Reference = reference;
    update();
}

void TPairView::SetMeasuredFrame(std::optional<TMeasureFrame> frame)
{
    FPair.MeasuredFrame = frame;
    update();
}

void TPairView::SetOverlay(bool overlay)
{
    FOverlay = overlay;
    update();
}

void TPairView::SetOpacity(double opacity)
{
    FOpacity = opacity;
    update();
}

void TPairView::SetFrame(const TOverlayFrame& frame)
{
    FFrame = frame;
    update();
}

QRectF TPairView::OverlayRect() const
{
    // For a 400×300 view the side is 284 and the rect is (58, 8, 284, 284), leaving an 8-pixel
    // margin on the short side.
    const qreal side = qMin(width(), height()) - 16;
    return QRectF((width() - side) / 2, (height() - side) / 2, side, side);
}

void TPairView::PaintReference(QPainter& painter, const QRectF& target) const
{
    painter.fillRect(target, Qt::white);
    if (!FPair.Reference.isNull())
        painter.drawImage(target, FPair.Reference);
}

void TPairView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kGround);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (FPair.Drawing.isNull())
        return;
    if (!FOverlay || !FPair.HasReference) {
        // Side by side: two squares, as large as the view allows.
        const int count = FPair.HasReference ? 2 : 1;
        // There is an 8-pixel gap around and between the squares. For 600×400 with a reference:
        // min((600−24)/2, 384) = 288, and left = (600−576−8)/2 = 8.
        const qreal side = qMin((width() - 8.0 * (count + 1)) / count, height() - 16.0);
        const qreal top = (height() - side) / 2;
        qreal left = (width() - count * side - 8.0 * (count - 1)) / 2;
        painter.drawImage(QRectF(left, top, side, side), FPair.Drawing);
        if (FPair.HasReference)
            PaintReference(painter, QRectF(left + side + 8, top, side, side));
        return;
    }
    const QRectF cell = OverlayRect();
    painter.fillRect(cell, Qt::white);
    painter.setOpacity(FOpacity);
    PaintReference(painter, cell);
    painter.setOpacity(1);
    painter.setClipRect(cell);
    // The ink's frame is in cell pixels; the screen shows the cell at this scale.
    const qreal toScreen = cell.width() / FPair.Drawing.width();
    const qreal side = FPair.Drawing.width();
    const QPointF topLeft = FFrame.Map(QPointF(0, 0), side);
    // Cell pixels to screen, through the user's frame, after the measured one where there is one.
    QTransform toCell;
    toCell.translate(cell.left() + topLeft.x() * toScreen, cell.top() + topLeft.y() * toScreen);
    toCell.scale(FFrame.Scale * toScreen, FFrame.Scale * toScreen);
    if (FPair.MeasuredFrame)
        toCell = FPair.MeasuredFrame->Transform(side) * toCell;
    painter.setTransform(toCell);
    painter.drawImage(QPointF(0, 0), FInk);
}

void TPairView::mousePressEvent(QMouseEvent* event)
{
    // Moves are measured from here, so each move adds only its own step.
    FDragFrom = event->position();
}

void TPairView::mouseMoveEvent(QMouseEvent* event)
{
    if (!FOverlay || !(event->buttons() & Qt::LeftButton) || FPair.Drawing.isNull())
        return;
    // This is the inverse of paintEvent's toScreen, so Shift is kept in the drawing's pixels and
    // does not depend on the view's size.
    const qreal toCell = FPair.Drawing.width() / OverlayRect().width();
    FFrame.Shift += (event->position() - FDragFrom) * toCell;
    FDragFrom = event->position();
    update();
}

void TPairView::mouseDoubleClickEvent(QMouseEvent*)
{
    // An empty frame is the starting one: no shift and the default scale.
    SetFrame({});
}

void TPairView::wheelEvent(QWheelEvent* event)
{
    if (!FOverlay)
        return;
    // One wheel notch is 120, and each notch scales by 5%. Two notches give 1.05² ≈ 1.10, kept
    // within Fit's limits.
    const double steps = event->angleDelta().y() / 120.0;
    FFrame.Scale = qBound(Fit::MinScale, FFrame.Scale * std::pow(1.05, steps), Fit::MaxScale);
    update();
}
