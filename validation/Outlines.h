#ifndef TENARAI_VALIDATION_OUTLINES_H
#define TENARAI_VALIDATION_OUTLINES_H

#include "validation/Pictures.h"

#include <QList>
#include <QPolygonF>

namespace Validation {
/**
 * @brief The lines a learner would trace of a picture: the borders between its main regions of
 * colour, found by grouping the smoothed picture's colours (k-means in Lab) rather than by its
 * gradients, so that the set does not share the measure's own way of finding edges. Each line is
 * a run of points a pixel apart in cell coordinates, longest first; the picture's own border
 * against the white bands is no line.
 */
QList<QPolygonF> MainOutlines(const TPicture& picture);
} // namespace Validation

#endif
