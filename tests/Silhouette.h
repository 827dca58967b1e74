#ifndef TENARAI_TESTS_SILHOUETTE_H
#define TENARAI_TESTS_SILHOUETTE_H

#include <QPainterPath>
#include <cmath>

// A silhouette for the fit and the measures: a five-pointed star and a disc beside it, about
// 60 % of a 512-pixel cell.
inline QPainterPath Silhouette()
{
    QPainterPath path;
    const QPointF centre(230, 250);
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 60 : 140;
        const double a = M_PI / 2 + i * M_PI / 5;
        const QPointF p = centre + QPointF(r * std::cos(a), -r * std::sin(a));
        i ? path.lineTo(p) : path.moveTo(p);
    }
    path.closeSubpath();
    path.addEllipse(QPointF(370, 350), 45, 45);
    return path;
}

#endif
