#ifndef TENARAI_TESTS_SILHOUETTE_H
#define TENARAI_TESTS_SILHOUETTE_H

#include "validation/Pictures.h"

#include <QPainterPath>

// A silhouette for the fit and the measures: a five-pointed star and a disc beside it, about
// 60 % of a 512-pixel cell.
inline QPainterPath Silhouette()
{
    QPainterPath path = Validation::StarPath(QPointF(230, 250), 140, 60);
    path.addEllipse(QPointF(370, 350), 45, 45);
    return path;
}

#endif
