/*
 * Assembles the reference pictures for validation. It loads ten files from the photo folder and
 * paints two flat-colour figures in code, then fits each image into the cell with Placed. The star
 * and disc is inserted at index 5, after the five Tuning files, and the house is appended after
 * the five HeldOut files, so the list runs Tuning first, then HeldOut. If any file fails to load,
 * the result is an empty list rather than a partial one.
 */
#include "validation/Pictures.h"

#include "practice/ReferenceCell.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace Validation {
namespace {
// Two plain figures drawn here: shapes in flat colours, as a learner's still life of blocks.
QImage StarAndDisc()
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(QColor(90, 160, 220));
    QPainter painter(&image);
    // Both figures are painted without a pen, so their edges are borders between flat colours and
    // carry no drawn outline.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(StarPath(QPointF(170, 190), 120, 50), QColor(140, 40, 30));
    painter.setBrush(QColor(240, 200, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(300, 290), 55, 55);
    return image;
}

QImage HouseOfBlocks()
{
    QImage image(420, 360, QImage::Format_RGB32);
    image.fill(QColor(235, 230, 215));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 90, 140));
    painter.drawRect(60, 150, 200, 170);
    painter.setBrush(QColor(170, 50, 40));
    // The roof is painted after the wall and its base sits below the wall's top, so it covers the
    // wall's top edge. The door, painted last, lies over the wall.
    painter.drawPolygon(QPolygonF({QPointF(40, 160), QPointF(160, 50), QPointF(280, 160)}));
    painter.setBrush(QColor(50, 120, 60));
    painter.drawEllipse(QPointF(335, 240), 50, 80);
    painter.setBrush(QColor(240, 210, 90));
    painter.drawRect(120, 220, 60, 100);
    return image;
}
} // namespace

QPainterPath StarPath(QPointF centre, double outer, double inner)
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        // Vertices are 36° apart from straight up, alternating outer and inner radius. The y
        // coordinate is negated because image y grows downward.
        const double a = M_PI / 2 + i * M_PI / 5;
        const QPointF p = centre + QPointF(r * std::cos(a), -r * std::sin(a));
        i ? star.lineTo(p) : star.moveTo(p);
    }
    star.closeSubpath();
    return star;
}

QString PhotoFolder()
{
    return QStringLiteral(TENARAI_PHOTOS);
}

TPicture Placed(const QImage& image, const QString& name, const QString& kind, THalf half)
{
    // A null image gives a picture with an empty Cell and Area, for which MainOutlines returns no
    // lines.
    if (image.isNull())
        return {name, kind, half, {}, {}};
    return {name, kind, half, InCell(image), CellPlace(image.size())};
}

QList<TPicture> Pictures()
{
    struct TFile
    {
        const char* Name;
        const char* Kind;
        THalf Half;
    };
    static const TFile files[] = {
        {"astronaut.png", "person", THalf::Tuning},   {"chelsea.png", "animal", THalf::Tuning},
        {"coffee.png", "object", THalf::Tuning},      {"rocket.jpg", "scene", THalf::Tuning},
        {"logo.png", "line art", THalf::Tuning},      {"camera.png", "person", THalf::HeldOut},
        {"horse.png", "silhouette", THalf::HeldOut},  {"motorcycle_left.png", "object", THalf::HeldOut},
        {"coins.png", "scene", THalf::HeldOut},       {"phantom.png", "line art", THalf::HeldOut},
    };
    QList<TPicture> pictures;
    for (const TFile& file : files) {
        const QImage image(PhotoFolder() + QLatin1Char('/') + QLatin1String(file.Name));
        // Stops at the first missing file and returns an empty list.
        if (image.isNull())
            return {};
        pictures << Placed(image, QLatin1String(file.Name), QLatin1String(file.Kind), file.Half);
    }
    pictures.insert(5, Placed(StarAndDisc(), QStringLiteral("star and disc"), QStringLiteral("figure"), THalf::Tuning));
    pictures << Placed(HouseOfBlocks(), QStringLiteral("house of blocks"), QStringLiteral("figure"), THalf::HeldOut);
    return pictures;
}
} // namespace Validation
