/*
 * Shows the mirror mark in the bottom band and flips the canvas whenever the MirrorView action is
 * toggled. SetMirrored changes both together, so the mark is visible exactly while the canvas is
 * mirrored.
 */
#include "app/canvas/MirrorView.h"

#include "app/band/BottomBand.h"
#include "app/Commands.h"
#include "app/canvas/CanvasView.h"

#include <QAction>
#include <QLabel>

TMirrorView::TMirrorView(TCanvasView& canvas, const TCommands& commands, TBottomBand& band, QWidget* window)
    : QObject(window), FCanvas(canvas),
      FMark(new QLabel(tr("反転表示中"), window))
{
    setObjectName(QStringLiteral("MirrorView"));
    FMark->setObjectName(QStringLiteral("MirrorMark"));
    FMark->setAlignment(Qt::AlignCenter);
    FMark->setAutoFillBackground(true);
    // Clicks pass through the mark to whatever lies under it.
    FMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = FMark->palette();
    palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::WindowText, Qt::white);
    FMark->setPalette(palette);
    QFont font = FMark->font();
    // The font is 13 pixels high, five less than the band's 18.
    font.setPixelSize(TBottomBand::Height - 5);
    FMark->setFont(font);
    // The minimum width is the text's width plus 12 pixels of padding.
    FMark->setMinimumWidth(FMark->sizeHint().width() + 12);
    // The mark stays hidden until the first toggle on.
    FMark->hide();
    band.Add(FMark, TBottomBand::TSlot::Mark);
    connect(commands.MirrorView, &QAction::toggled, this, &TMirrorView::SetMirrored);
}

void TMirrorView::SetMirrored(bool mirrored)
{
    FCanvas.SetMirrored(mirrored);
    FMark->setVisible(mirrored);
}
