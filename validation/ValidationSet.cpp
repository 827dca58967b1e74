/*
 * Builds the validation cases. The main outlines of each picture are computed once, then for each
 * picture five classes of drawing are made from a generator seeded by the picture's name, and each
 * kept case is rendered as a thumbnail. Within a picture, every case depends on the random draws
 * before it, so reordering or adding calls changes all later cases for that picture. `every` thins
 * the set without disturbing those draws.
 */
#include "validation/ValidationSet.h"

#include "validation/Outlines.h"

#include <QHash>
#include <QRandomGenerator>
#include <array>

namespace Validation {
namespace {
// Per picture this gives 18 × 2 + 6 + 8 + 10 = 60 cases.
constexpr int kTracings = 18; // of each of the two kinds, per picture
constexpr int kOthers = 6;
constexpr int kScribbles = 8;
constexpr int kShapes = 10;

TDistortion RandomDistortion(QRandomGenerator& random)
{
    static constexpr std::array<double, 5> stretches{0, 0.1, -0.1, 0.2, -0.2};
    static constexpr std::array<double, 5> turns{0, 5, -5, 10, -10};
    TDistortion d;
    d.Stretch = stretches[random.bounded(int(stretches.size()))];
    d.TurnDeg = turns[random.bounded(int(turns.size()))];
    // Scale lies in [0.8, 1.2), and each axis of the shift lies in [−30, 30) cell pixels.
    d.Scale = 0.8 + 0.4 * random.generateDouble();
    d.Shift = QPointF(60 * random.generateDouble() - 30, 60 * random.generateDouble() - 30);
    return d;
}

// About half of the outlines, by length: a learner who drew some of the shapes and not others.
QList<QPolygonF> HalfOf(QList<QPolygonF> lines, QRandomGenerator& random)
{
    // Length is counted in points, which lie a pixel apart.
    double total = 0;
    for (const QPolygonF& line : lines)
        total += double(line.size());
    // Fisher–Yates shuffle.
    for (qsizetype i = lines.size() - 1; i > 0; --i)
        lines.swapItemsAt(i, random.bounded(int(i + 1)));
    QList<QPolygonF> half;
    double length = 0;
    for (const QPolygonF& line : lines) {
        if (length >= total / 2)
            break;
        if (length + double(line.size()) > 0.7 * total && !half.isEmpty())
            continue;
        half << line;
        length += double(line.size());
    }
    return half;
}
} // namespace

QString ClassName(TClass kind)
{
    switch (kind) {
    case TClass::Whole: return QStringLiteral("whole tracing");
    case TClass::Half: return QStringLiteral("half tracing");
    case TClass::OtherPicture: return QStringLiteral("over another picture");
    case TClass::Scribble: return QStringLiteral("scribble");
    case TClass::Shape: return QStringLiteral("simple shape");
    }
    // Reached only for a value outside the enum.
    return {};
}

QList<TCase> MakeSet(const QList<TPicture>& pictures, int every)
{
    QList<QList<QPolygonF>> outlines;
    for (const TPicture& picture : pictures)
        outlines << MainOutlines(picture);
    QList<TCase> cases;
    int counter = 0;
    // The strokes are built as an argument before `add` runs, so skipped cases still consume their
    // random draws. The counter runs across all pictures, and `every` must be positive.
    const auto add = [&](TCase c, const QList<QPolygonF>& strokes) {
        if (counter++ % every == 0) {
            c.Drawing = Thumbnail(strokes);
            cases << c;
        }
    };
    for (qsizetype p = 0; p < pictures.size(); ++p) {
        const TPicture& picture = pictures[p];
        // Seeded by the picture, so that its cases are the same in whichever list it comes.
        QRandomGenerator random(quint32(qHash(picture.Name, 0)));
        const TCase base{picture.Name, picture.Half, TClass::Whole, 0, {}, {}, picture.Cell};
        for (const TClass kind : {TClass::Whole, TClass::Half})
            for (int i = 0; i < kTracings; ++i) {
                TCase c = base;
                c.Class = kind;
                // Cycles 0, 1, 2, so each wobble level gets 6 of the 18 tracings.
                c.Wobble = i % 3;
                c.Distortion = RandomDistortion(random);
                const QList<QPolygonF> lines = kind == TClass::Whole ? outlines[p] : HalfOf(outlines[p], random);
                add(c, HandStrokes(lines, c.Distortion, Wobbles[c.Wobble], random));
            }
        // The other pictures of the same half, so that the halves stay apart.
        QList<qsizetype> others;
        for (qsizetype q = 0; q < pictures.size(); ++q)
            if (q != p && pictures[q].Half == picture.Half)
                others << q;
        for (int i = 0; i < kOthers && !others.isEmpty(); ++i) {
            TCase c = base;
            c.Class = TClass::OtherPicture;
            c.Wobble = i % 3;
            c.Distortion = RandomDistortion(random);
            // With five other pictures, the first is used twice. A picture alone in its half gets
            // no such cases.
            add(c, HandStrokes(outlines[others[i % others.size()]], c.Distortion, Wobbles[c.Wobble], random));
        }
        // Scribbles and shapes keep Wobble 0 and a default distortion. Shapes cycle through all
        // five kinds twice.
        for (int i = 0; i < kScribbles; ++i) {
            TCase c = base;
            c.Class = TClass::Scribble;
            add(c, Scribble(random));
        }
        for (int i = 0; i < kShapes; ++i) {
            TCase c = base;
            c.Class = TClass::Shape;
            add(c, Shape(i % 5, random));
        }
    }
    return cases;
}
} // namespace Validation
