/*
 * Lays out the window's foot items in one row using a QHBoxLayout that has no parent widget. The
 * layout therefore never sets its own geometry: Relayout sets it to FRect by hand. Add rebuilds
 * the whole layout from FItems, kept sorted by slot. Place computes FRect from the window and
 * canvas sizes. The event filter on each item calls Relayout again when the item is shown, hidden
 * or asks for layout. FLaying stops a Relayout from starting another one through the events it
 * causes.
 */
#include "app/band/BottomBand.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QWidget>
#include <algorithm>

namespace {
constexpr int kTopBand = 49;   // the height of the buttons along the top
constexpr int kBesideMin = 80; // narrower than this beside the canvas, the band goes below it
} // namespace

// Margins and spacing are zero, so the items touch each other and the band's edges.
TBottomBand::TBottomBand(QWidget* window) : QObject(window), FLayout(std::make_unique<QHBoxLayout>())
{
    setObjectName(QStringLiteral("BottomBand"));
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
}

TBottomBand::~TBottomBand() = default;

void TBottomBand::Add(QWidget* item, TSlot slot)
{
    // Sorting is stable, so two items in the same slot keep the order in which they were added.
    FItems << qMakePair(slot, item);
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The whole layout is rebuilt. Deleting the taken layout items removes the old spacer and
    // wrappers, not the widgets.
    while (QLayoutItem* old = FLayout->takeAt(0))
        delete old;
    // A spacer before the marks keeps them at the right edge while the countdown is hidden.
    bool spaced = false;
    for (const auto& [at, widget] : std::as_const(FItems)) {
        if (at == TSlot::Mark && !spaced) {
            FLayout->addStretch(0);
            spaced = true;
        }
        // Only the countdown has stretch 1, so it takes the width left over whenever it is shown.
        FLayout->addWidget(widget, at == TSlot::Countdown ? 1 : 0);
    }
    // With no mark added, a trailing spacer takes the spare width and the items pack to the left.
    if (!spaced)
        FLayout->addStretch(0);
    item->setFixedHeight(Height);
    item->installEventFilter(this);
    Relayout();
}

void TBottomBand::Place(QSize window, QRect canvas)
{
    // The band sits at the window's bottom but never above y 49. For a window 60 tall, 60 − 18 =
    // 42 is raised to 49, and the band then runs past the bottom edge.
    const int y = qMax(kTopBand, window.height() - Height);
    // QRect's right() is inclusive, hence the +1. A canvas ending at x 719 in a window 800 wide
    // leaves 80.
    const int right = window.width() - (canvas.right() + 1);
    // Example: a window of 800×600 with the canvas at (0,49)–(719,599) leaves 0 below it and 80
    // beside it, so FRect becomes (720, 582, 80×18).
    if (window.height() - (canvas.bottom() + 1) >= Height || right < kBesideMin)
        FRect = QRect(0, y, window.width(), Height);
    else
        FRect = QRect(canvas.right() + 1, y, right, Height);
    Relayout();
}

void TBottomBand::Relayout()
{
    // Before the first Place, FRect is empty and nothing is laid out.
    if (FLaying || FRect.isEmpty())
        return;
    const QScopedValueRollback laying(FLaying, true);
    FLayout->invalidate();
    FLayout->setGeometry(FRect);
    // Visible items are raised above their sibling widgets, such as the canvas, so a band placed
    // over the canvas's foot stays on top.
    for (int i = 0; i < FLayout->count(); ++i)
        if (QWidget* item = FLayout->itemAt(i)->widget(); item && item->isVisible())
            item->raise();
}

bool TBottomBand::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
        Relayout();
        break;
    default:
        break;
    }
    // The base result is passed on, so the watched items still get every event.
    return QObject::eventFilter(watched, event);
}
