/*
 * Draws a side panel that slides in from the window's left edge, driven by one offset from 0
 * (closed) to PanelWidth (open). The offset changes in two ways: by the animation, whose
 * valueChanged calls SetOffset, or by a drag, where the mouse handlers call SetOffset directly.
 * Every change passes through UpdateGeometry, which sizes the widget and places the panel. A press
 * stops any slide and starts tracking, each move adds a timed sample, and the release picks a
 * target from the recent speed or from how much shows. The window's resizes arrive through an
 * event filter.
 */
#include "app/drawer/Drawer.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

TDrawer::TDrawer(QWidget* window)
    : QWidget(window), FPanel(new QWidget(this)), FAnimation(new QVariantAnimation(this))
{
    FPanel->setAutoFillBackground(true);
    FPanel->setBackgroundRole(QPalette::Window);
    FAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(FAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { SetOffset(v.toReal()); });
    // Once a slide ends, Moving() turns false, so a closed drawer shrinks back to the edge strip;
    // without this it would keep covering the whole window.
    connect(FAnimation, &QVariantAnimation::finished, this, &TDrawer::UpdateGeometry);
    FClock.start();
    // Without the filter the drawer would keep its old size when the window is resized.
    window->installEventFilter(this);
    UpdateGeometry();
}

void TDrawer::SetContent(QWidget* content, int width)
{
    auto* layout = new QHBoxLayout(FPanel);
    // The panel's right edge shows first, so the content is pushed against it: a width of 160
    // leaves a 25-unit margin at the left, the part that shows last.
    layout->setContentsMargins(PanelWidth - width, 0, 0, 0);
    layout->addWidget(content);
}

bool TDrawer::Moving() const
{
    return FTracking || FAnimation->state() == QAbstractAnimation::Running;
}

void TDrawer::Open()
{
    SlideTo(PanelWidth, SlideMs);
}

void TDrawer::Close()
{
    SlideTo(0, SlideMs);
}

bool TDrawer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        UpdateGeometry();
    return QWidget::eventFilter(watched, event);
}

void TDrawer::UpdateGeometry()
{
    const QWidget* window = parentWidget();
    const int height = window->height();
    // Closed and at rest, only the edge strip is ours; otherwise the whole window is.
    if (FOffset <= 0 && !Moving())
        setGeometry(0, 0, EdgeStrip, height);
    else
        setGeometry(0, 0, window->width(), height);
    // The panel sits at offset − PanelWidth, so exactly Offset units of it show: at an offset of
    // 100 it starts at −85.
    FPanel->setGeometry(int(std::lround(FOffset)) - PanelWidth, 0, PanelWidth, height);
    FPanel->setVisible(FOffset > 0);
    // Kept above sibling widgets, including ones added to the window after the drawer.
    raise();
    update();
}

void TDrawer::SetOffset(qreal offset)
{
    // A drag past either end stops there: pulling 250 units from closed gives 185.
    FOffset = qBound<qreal>(0, offset, PanelWidth);
    UpdateGeometry();
}

void TDrawer::SlideTo(qreal target, int milliseconds)
{
    FAnimation->stop();
    // Adding 1 lets qFuzzyCompare work at a target of 0; an offset already there is set directly,
    // without animating.
    if (qFuzzyCompare(FOffset + 1, target + 1)) {
        SetOffset(target);
        return;
    }
    // A slow release close to its target can compute 0 ms, which is raised to 1.
    FAnimation->setDuration(qMax(1, milliseconds));
    FAnimation->setStartValue(FOffset);
    FAnimation->setEndValue(target);
    FAnimation->start();
    // While the animation runs Moving() is true, so the widget covers the whole window for the
    // slide.
    UpdateGeometry();
}

void TDrawer::paintEvent(QPaintEvent*)
{
    if (FOffset <= 0)
        return;
    QPainter painter(this);
    QColor shade(Qt::black);
    // The shade deepens as the drawer opens: 0.3 when fully open, 0.15 at half.
    shade.setAlphaF(float(ShadeOpacity * FOffset / PanelWidth));
    painter.fillRect(QRect(int(std::lround(FOffset)), 0, width(), height()), shade);
}

void TDrawer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Stopped here so that the drag starts from wherever the slide had reached.
    FAnimation->stop();
    FTracking = true;
    FDragged = false;
    FPressPos = event->position();
    FPressOffset = FOffset;
    FSamples = {{FClock.elapsed(), FPressPos.x()}};
    // Tracking makes Moving() true, so the widget grows to the whole window and still receives
    // moves past the strip.
    UpdateGeometry();
}

void TDrawer::mouseMoveEvent(QMouseEvent* event)
{
    if (!FTracking)
        return;
    const QPointF p = event->position();
    const qint64 now = FClock.elapsed();
    FSamples.append({now, p.x()});
    // Older samples are dropped, but two are always kept so the speed has a span to divide by.
    while (FSamples.size() > 2 && now - FSamples.first().first > SpeedWindowMs)
        FSamples.removeFirst();
    if (!FDragged && (p - FPressPos).manhattanLength() >= ClickSlop)
        FDragged = true;
    if (FDragged)
        SetOffset(FPressOffset + (p.x() - FPressPos.x()));
}

void TDrawer::mouseReleaseEvent(QMouseEvent* event)
{
    if (!FTracking || event->button() != Qt::LeftButton)
        return;
    FTracking = false;
    const QPointF p = event->position();
    if (!FDragged) {
        // A click: on the shade it closes the drawer; in the closed strip it does nothing.
        const bool onShade = FPressOffset > 0 && p.x() >= FOffset;
        // Otherwise the offset has not changed; sliding to it lays the drawer out again now that
        // tracking is over.
        SlideTo(onShade ? 0 : FPressOffset, SlideMs);
        return;
    }
    const qint64 now = FClock.elapsed();
    FSamples.append({now, p.x()});
    while (FSamples.size() > 2 && now - FSamples.first().first > SpeedWindowMs)
        FSamples.removeFirst();
    const qint64 span = FSamples.last().first - FSamples.first().first;
    // In units per second: 90 units over 150 ms gives 600.
    const double speed = span > 0 ? (FSamples.last().second - FSamples.first().second) * 1000.0 / span : 0.0;

    qreal target;
    // A release at −400 closes the drawer wherever it is; a slow one at an offset of 130 opens it,
    // since 130 ≥ 0.7 × 185 = 129.5.
    if (std::abs(speed) >= FlingSpeed)
        target = speed > 0 ? PanelWidth : 0;
    else
        target = FOffset >= OpenShare * PanelWidth ? PanelWidth : 0;
    const double remaining = std::abs(target - FOffset);
    // A fast release finishes at its own speed; a slow one takes its share of the full slide.
    const int ms = std::abs(speed) >= FlingSpeed
                       ? int(qMin<double>(SlideMs, remaining * 1000.0 / std::abs(speed)))
                       : int(SlideMs * remaining / PanelWidth);
    SlideTo(target, ms);
}
