/*
 * Builds the 512-pixel square for one reference-sheet cell. ReferenceCell picks the picture: the
 * link's kept copy, otherwise the file read again with the study aids applied, otherwise a
 * not-found notice. InCell then lays that picture through CellPlace, centred on white at its own
 * aspect.
 */
#include "practice/ReferenceCell.h"

#include "practice/SheetGeometry.h"
#include "references/ReferenceImage.h"

#include <QCoreApplication>
#include <QPainter>

QRect CellPlace(QSize size)
{
    const QSize fitted = size.scaled(Sheet::Cell, Sheet::Cell, Qt::KeepAspectRatio);
    // Leftover space is split evenly. A 1024 × 512 picture fits as 512 × 256 at (0, 128). With an
    // odd remainder, integer division leaves the extra pixel below or to the right.
    return {QPoint((Sheet::Cell - fitted.width()) / 2, (Sheet::Cell - fitted.height()) / 2), fitted};
}

QImage InCell(const QImage& picture)
{
    QImage image(Sheet::Cell, Sheet::Cell, QImage::Format_ARGB32_Premultiplied);
    // White goes down first, so a null picture gives a blank cell and transparent pixels land on
    // white.
    image.fill(Qt::white);
    if (picture.isNull())
        return image;
    const QRect place = CellPlace(picture.size());
    // A picture already at its fitted size is drawn as it is, with no smooth rescale.
    QPainter(&image).drawImage(place.topLeft(), place.size() == picture.size()
                                                    ? picture
                                                    : picture.scaled(place.size(), Qt::IgnoreAspectRatio,
                                                                     Qt::SmoothTransformation));
    return image;
}

QImage ReferenceCell(const TReferenceLink& reference)
{
    if (reference.IsEmpty())
        return {};
    // The copy kept when the drawing was made shows what was seen, study aids and all; only a
    // drawing without one (from an older journal) goes back to the file.
    QImage view = ReferenceLink::DecodeShown(reference.Shown);
    if (view.isNull()) {
        // Reached when there is no kept copy or DecodeShown refused it.
        const QImage read = ReadReference(reference.Path, QSize(Sheet::Cell, Sheet::Cell));
        if (read.isNull()) {
            QImage image = InCell({});
            QPainter painter(&image);
            QFont font = painter.font();
            font.setPixelSize(Sheet::MissingTextSize);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(image.rect(), Qt::AlignCenter, QCoreApplication::translate("ReferenceCell", "見つかりません"));
            return image;
        }
        // Study aids are applied only to a re-read file, because a kept copy already shows them.
        view = ViewOfReference(
            read, {reference.Grey, reference.Mirror, reference.Flip, reference.Tones, reference.Blur});
    }
    return InCell(view);
}
