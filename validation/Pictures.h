#ifndef TENARAI_VALIDATION_PICTURES_H
#define TENARAI_VALIDATION_PICTURES_H

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QString>

namespace Validation {
// The half a picture belongs to: the measures' numbers are set on one and judged on the other.
enum class THalf
{
    Tuning,
    HeldOut
};

struct TPicture
{
    QString Name; // the file's name, or the figure's
    QString Kind; // person, animal, object, scene, line art, silhouette, figure
    THalf Half = THalf::Tuning;
    QImage Cell;  // as a reference is shown: fitted into the cell, centred on white
    QRect Area;   // where the picture lies in the cell
};

// A five-pointed star, a point up: the points at `outer` from the centre, the notches at `inner`.
QPainterPath StarPath(QPointF centre, double outer, double inner);

// The folder that scripts/setup.sh fills with scikit-image's sample pictures.
QString PhotoFolder();
// The twelve pictures, six in each half, each half with a person, an animal or a silhouette,
// an object, a scene or a collection of things, line art and a plain figure. Empty where a
// file is missing.
QList<TPicture> Pictures();
// A picture fitted into the cell as the program shows a reference.
TPicture Placed(const QImage& image, const QString& name, const QString& kind, THalf half);
} // namespace Validation

#endif
