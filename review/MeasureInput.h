#ifndef TENARAI_REVIEW_MEASUREINPUT_H
#define TENARAI_REVIEW_MEASUREINPUT_H

#include <QImage>

// Images from outside the program laid into the measures' cell as the program lays its own
// (a picture as a reference is laid: InCell in practice/ReferenceCell.h).

/**
 * @brief Any image of dark lines on a light ground (a thumbnail, a sheet's cell, a scan or a
 * photograph of a drawing on paper, cropped to it) as a thumbnail: its ground evened out to
 * white (paper in a photograph is grey and unevenly lit), laid into the cell the same way.
 */
QImage DrawingInCell(const QImage& drawing);

#endif
