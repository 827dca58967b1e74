#ifndef TENARAI_VALIDATION_VALIDATIONSET_H
#define TENARAI_VALIDATION_VALIDATIONSET_H

#include "validation/Hand.h"
#include "validation/Pictures.h"

#include <QImage>
#include <QList>
#include <QString>
#include <optional>

namespace Validation {
enum class TClass
{
    Whole,        // made from the picture: all of its main outlines
    Half,         // made from the picture: about half of them
    OtherPicture, // a whole tracing of another picture laid over this one
    Scribble,     // 1 to 8 random strokes
    Shape,        // an ellipse, a box, an X, one straight line or a zigzag
};
inline constexpr int ClassCount = 5;
QString ClassName(TClass kind);
inline bool MadeFrom(TClass kind)
{
    return kind == TClass::Whole || kind == TClass::Half;
}

// The hand's wobble, three levels in canvas pixels: steady, ordinary, shaky.
inline constexpr double Wobbles[] = {0.7, 2.5, 5.0};

struct TCase
{
    QString Picture;
    THalf Half = THalf::Tuning;
    TClass Class = TClass::Whole;
    int Wobble = 0; // an index into Wobbles; drawings made from the picture only
    TDistortion Distortion;
    QImage Drawing;   // the thumbnail, as "Next" makes it
    QImage Reference; // the reference cell
    // The truth, for drawings made from the picture: what the measures should say.
    double AspectPct() const { return Distortion.Stretch * 100; }
    double TiltDeg() const { return Distortion.TurnDeg; }
};

/**
 * @brief Every case of the set over `pictures`, the same at every run: for each picture, 18
 * whole and 18 half tracings (three wobbles, each with a stretch of 0, ±10 or ±20 %, a turn of
 * 0, ±5 or ±10°, a scale of 0.8 to 1.2 and a shift of up to 30 pixels), 6 whole tracings of the
 * other pictures of its half laid over it, 8 scribbles and 10 simple shapes. `every` keeps one
 * case in so many, for a quicker run.
 */
QList<TCase> MakeSet(const QList<TPicture>& pictures, int every = 1);
} // namespace Validation

#endif
