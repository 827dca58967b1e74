/*
 * A widget that paints a bitmap centred and scaled to fit, and turns mouse and pen input into
 * MouseDown, MouseMove and MouseUp signals. Emitted positions come from ToBitmap, which only
 * reflects x about the widget's width when mirrored. A pen's tablet events are handled in
 * tabletEvent. The application-wide filter tracks proximity. TakesMouse drops the mouse events a
 * pen or hand would also produce, using FTabletDown and PenNear. Painting copies only the bitmap
 * pixels under the dirty rectangle, then the flash tint and the grid.
 */
#include "app/canvas/CanvasView.h"

#include "references/GridPainter.h"
#include "practice/ToolCursor.h"
#include "raster/Bitmap.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTabletEvent>
#include <QTimer>
#include <cmath>

namespace {
// A null device is not a pen. Stylus, airbrush and puck count as pen devices.
bool FromPen(const QInputDevice* device)
{
    if (!device)
        return false;
    switch (device->type()) {
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
    case QInputDevice::DeviceType::Puck:
        return true;
    default:
        return false;
    }
}

bool FromTouch(const QInputDevice* device)
{
    return device && (device->type() == QInputDevice::DeviceType::TouchScreen ||
                      device->type() == QInputDevice::DeviceType::TouchPad);
}
} // namespace

TCanvasView::TCanvasView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StaticContents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Proximity reaches the application, not a widget.
    QCoreApplication::instance()->installEventFilter(this);
    // The cursor is built once at the start, for the default pen tool at the current scale.
    UpdateCursor();
}

TCanvasView::~TCanvasView() = default;

void TCanvasView::SetBitmap(const TBitmap* bitmap)
{
    FBitmap = bitmap;
    update();
}

void TCanvasView::SetTool(TTool tool)
{
    if (tool == FTool)
        return;
    FTool = tool;
    UpdateCursor();
}

void TCanvasView::SetMirrored(bool mirrored)
{
    FMirrored = mirrored;
    update();
}

void TCanvasView::SetGrid(int divisions)
{
    FGrid = divisions;
    update();
}

void TCanvasView::UpdateCursor()
{
    // One canvas pixel is one unit, shown devicePixelRatio device pixels wide.
    const qreal scale = devicePixelRatioF();
    // The scale is remembered so paintEvent can notice when it changes.
    FCursorScale = scale;
    const QImage image = ToolCursorImage(FTool, scale);
    // The hotspot is the image's centre, converted from device pixels to logical ones. An image 16
    // wide at scale 2 gives a hotspot at (4,4).
    const int hot = image.width() / 2;
    setCursor(QCursor(QPixmap::fromImage(image), int(hot / scale), int(hot / scale)));
}

bool TCanvasView::PenNear() const
{
    // Hovering, a pen sends moves all the time: where a driver never says it left, it has left
    // once they stop.
    constexpr int quietMs = 500;
    // A timer that was never started, or was invalidated on leaving, counts as far.
    return FInProximity || (FLastPenEvent.isValid() && FLastPenEvent.elapsed() < quietMs);
}

QRectF TCanvasView::TargetRect() const
{
    if (!FBitmap || FBitmap->IsEmpty())
        return {};
    // The smaller ratio wins. For a widget of 800×600 and a bitmap of 400×400, the scale is 1.5,
    // the size is 600×600 and the top-left corner is (100,0).
    const qreal scale = qMin(width() / qreal(FBitmap->Width()), height() / qreal(FBitmap->Height()));
    const QSizeF size(FBitmap->Width() * scale, FBitmap->Height() * scale);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QPointF TCanvasView::ToBitmap(QPointF p) const
{
    // Only x is reflected, and without scaling: x 10 in a widget 800 wide becomes 790.
    return FMirrored ? QPointF(width() - p.x(), p.y()) : p;
}

void TCanvasView::UpdatePixels(const QRect& pixels)
{
    if (pixels.isEmpty() || !FBitmap || FBitmap->IsEmpty())
        return;
    const QRectF target = TargetRect();
    const qreal scale = target.width() / FBitmap->Width();
    // With scale 1.5 and target left 100, pixel column 10 maps to widget x 115.
    QRectF area(target.left() + pixels.left() * scale, target.top() + pixels.top() * scale,
                pixels.width() * scale, pixels.height() * scale);
    if (FMirrored)
        area.moveLeft(width() - area.right());
    // The rectangle is aligned outward and grown by one pixel, so rounding never leaves a stale
    // edge.
    update(area.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void TCanvasView::paintEvent(QPaintEvent* event)
{
    if (devicePixelRatioF() != FCursorScale)
        UpdateCursor(); // moved to a screen of another scale
    QPainter painter(this);
    QRect dirty = event->rect();
    // Every dirty pixel is painted here, including the margins outside the target.
    // WA_OpaquePaintEvent relies on this.
    painter.fillRect(dirty, palette().window());
    if (!FBitmap || FBitmap->IsEmpty())
        return;
    if (FMirrored) {
        // Everything below is painted in the bitmap's own orientation.
        painter.translate(width(), 0);
        painter.scale(-1, 1);
        // QRect's right() is inclusive. In a widget 800 wide, dirty x 0–99 becomes 700–799 in the
        // flipped painter.
        dirty.moveLeft(width() - 1 - dirty.right());
    }
    const QRectF target = TargetRect();
    // Nearest-neighbour keeps the 1-pixel pen crisp at any screen scale.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const qreal scale = target.width() / FBitmap->Width();
    const QRectF wanted = QRectF(dirty) & target;
    if (wanted.isEmpty())
        return;
    // The source is the whole bitmap pixels under the dirty part, rounded outward and clipped to
    // the bitmap. Drawn is their exact screen rectangle, so a partial repaint lands on the same
    // pixel grid as a full one.
    const QRect source =
        QRectF((wanted.left() - target.left()) / scale, (wanted.top() - target.top()) / scale,
               wanted.width() / scale, wanted.height() / scale)
            .toAlignedRect() &
        QRect(0, 0, FBitmap->Width(), FBitmap->Height());
    const QRectF drawn(target.left() + source.left() * scale, target.top() + source.top() * scale,
                       source.width() * scale, source.height() * scale);
    painter.drawImage(drawn, FBitmap->Image(), source);
    // The tint covers only the painted part of the target, never the margins.
    if (FFlashing)
        painter.fillRect(wanted, QColor(255, 196, 0, 120));
    // The grid goes over the target after the image, so it never reaches the bitmap.
    PaintStudyGrid(painter, target, FGrid);
}

void TCanvasView::Flash()
{
    // Long enough to be seen from the corner of the eye, short enough not to hide the next stroke.
    constexpr int flashMs = 180;
    FFlashing = true;
    update();
    // With this as the context object, the timer does not fire after the view is gone.
    QTimer::singleShot(flashMs, this, [this] {
        FFlashing = false;
        update();
    });
}

bool TCanvasView::TakesMouse(const QMouseEvent& event) const
{
    // During a pen stroke every mouse event is the pen's, or a hand's: the pen draws it once.
    if (FTabletDown)
        return false;
    // A real mouse device is still taken while the pen is near. Only pen and touch devices are
    // dropped then.
    if (PenNear() && (FromPen(event.device()) || FromTouch(event.device())))
        return false;
    return true;
}

void TCanvasView::mousePressEvent(QMouseEvent* event)
{
    if (!TakesMouse(*event))
        return;
    // Pressure() reads negative for a mouse sample, as for a device that reports none.
    FPressure = -1;
    const QPointF p = ToBitmap(event->position());
    emit MouseDown(event->button(), ShiftStateOf(*event), float(p.x()), float(p.y()));
}

void TCanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second press is a press like any other.
    mousePressEvent(event);
}

void TCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    if (!TakesMouse(*event))
        return;
    FPressure = -1;
    const QPointF p = ToBitmap(event->position());
    emit MouseMove(ShiftStateOf(*event), float(p.x()), float(p.y()));
}

void TCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!TakesMouse(*event))
        return;
    const QPointF p = ToBitmap(event->position());
    emit MouseUp(event->button(), ShiftStateOf(*event), float(p.x()), float(p.y()));
}

void TCanvasView::PenEnd(const QTabletEvent& event)
{
    const bool eraser = event.pointerType() == QPointingDevice::PointerType::Eraser;
    // Only a change is signalled. The tip at the first press emits nothing, because FEraserEnd
    // starts false.
    if (eraser == FEraserEnd)
        return;
    FEraserEnd = eraser;
    emit EraserEndChanged(eraser);
}

void TCanvasView::tabletEvent(QTabletEvent* event)
{
    // Pressure is kept with the strokes and tilt left alone: the pen stays one pixel wide.
    event->accept();
    const QPointingDevice* device = event->pointingDevice();
    // Devices without the pressure capability report −1, not 0.
    FPressure = device && device->capabilities().testFlag(QInputDevice::Capability::Pressure)
                    ? float(event->pressure())
                    : -1.0f;
    // Every tablet event restarts the quiet timer, including hover moves.
    FLastPenEvent.start();
    const QPointF p = ToBitmap(event->position());
    const TShiftState shift = ShiftStateOf(*event) | ssPen;
    switch (event->type()) {
    case QEvent::TabletPress:
        PenEnd(*event);
        FTabletDown = true;
        emit MouseDown(event->button(), shift, float(p.x()), float(p.y()));
        break;
    case QEvent::TabletMove:
        // Hover moves without a press here are not reported.
        if (FTabletDown)
            emit MouseMove(shift, float(p.x()), float(p.y()));
        break;
    case QEvent::TabletRelease:
        // A release is reported only after a press seen here, and only once.
        if (FTabletDown) {
            FTabletDown = false;
            emit MouseUp(event->button(), shift, float(p.x()), float(p.y()));
        }
        break;
    default:
        break;
    }
}

bool TCanvasView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::TabletEnterProximity) {
        FInProximity = true;
        PenEnd(*static_cast<QTabletEvent*>(event));
    } else if (event->type() == QEvent::TabletLeaveProximity) {
        // Leaving ends everything at once: PenNear turns false and an unfinished stroke is dropped
        // without MouseUp.
        FInProximity = false;
        FLastPenEvent.invalidate();
        FTabletDown = false;
    }
    return QWidget::eventFilter(watched, event);
}

void TCanvasView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit Resized();
}
