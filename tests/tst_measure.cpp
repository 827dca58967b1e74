// The measures on drawings of known truth. The validation set's held-out pictures (the method's
// numbers were set on the other half) hold the floors: how often a drawing made from its
// picture is measured, how rarely one that was not, and how near the truth the proportion and
// tilt come. A plain rectangle, a star and a few cases a learner meets are rows of their own.
#include "review/Evidence.h"
#include "review/Measure.h"
#include "Silhouette.h"
#include "validation/Hand.h"
#include "validation/ValidationSet.h"

#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent>
#include <QtTest>
#include <algorithm>
#include <cmath>

using namespace Validation;

namespace {
constexpr int kSide = 512;
// Under the sanitizers a sixth of the set is measured, for memory faults only: the floors need
// the whole of it.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kEvery = 6;
#else
constexpr int kEvery = 1;
#endif

double Quantile(QList<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? NAN : values[std::min(values.size() - 1, qsizetype(q * double(values.size())))];
}

// A black rectangle on white, as a 640 × 400 picture shown in the cell.
TPicture Rectangle()
{
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(QRect(170, 90, 300, 220), Qt::black);
    return Placed(image, "rectangle", "figure", THalf::HeldOut);
}

TPicture Star()
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(QColor(90, 160, 220));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Silhouette(), QColor(140, 40, 30));
    painter.end();
    return Placed(image, "star", "figure", THalf::HeldOut);
}

// The rectangle's outline in cell coordinates: 640 × 400 fitted into 512 is scaled by 0.8.
QList<QPolygonF> RectangleOutline()
{
    const QRectF r(170 * 0.8, 56 + 90 * 0.8, 300 * 0.8, 220 * 0.8);
    return {QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()})};
}

QList<QPolygonF> StarOutline()
{
    QList<QPolygonF> lines;
    for (const QPolygonF& polygon : Silhouette().toSubpathPolygons())
        lines << polygon;
    return lines;
}
QString Explained(const TEvidence& e)
{
    return QString("agreement %1, coverage %2, at half size %3 against chance %4 (of %5 others) and a rival %6, "
                   "firmness %7")
        .arg(e.AgreementPct)
        .arg(e.CoveragePct)
        .arg(e.HalfAgreementPct)
        .arg(e.ChancePct)
        .arg(e.Others)
        .arg(e.RivalPct)
        .arg(e.FirmnessPct);
}
} // namespace

class TestMeasure : public QObject
{
    Q_OBJECT

    QList<TCase> FCases;
    QList<std::optional<TMeasures>> FResults;

private slots:
    void initTestCase()
    {
        QList<TPicture> pictures = Pictures();
        QVERIFY2(!pictures.isEmpty(), qPrintable("the sample pictures are missing from " + PhotoFolder() + ": run scripts/setup.sh"));
        pictures.removeIf([](const TPicture& p) { return p.Half != THalf::HeldOut; });
        FCases = MakeSet(pictures, kEvery);
        FResults = QtConcurrent::blockingMapped(FCases, [](const TCase& c) { return MeasureDrawing(c.Drawing, c.Reference); });
    }

    // Each class of the held-out pictures: made from the picture, measured at least this often;
    // not made from it, at most this often.
    void validationRates_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("least");
        QTest::addColumn<double>("most");
        QTest::newRow("whole tracings") << int(TClass::Whole) << 90.0 << 100.0;
        QTest::newRow("half tracings") << int(TClass::Half) << 70.0 << 100.0;
        QTest::newRow("tracings of another picture") << int(TClass::OtherPicture) << 0.0 << 5.0;
        QTest::newRow("scribbles") << int(TClass::Scribble) << 0.0 << 5.0;
        QTest::newRow("simple shapes") << int(TClass::Shape) << 0.0 << 5.0;
    }
    void validationRates()
    {
        QFETCH(int, kind);
        QFETCH(double, least);
        QFETCH(double, most);
        if (kEvery > 1)
            QSKIP("a part of the set only: the rates are checked in the ordinary build");
        int count = 0, measured = 0;
        for (qsizetype i = 0; i < FCases.size(); ++i)
            if (FCases[i].Class == TClass(kind)) {
                ++count;
                measured += FResults[i].has_value();
            }
        QVERIFY(count >= 36);
        const double rate = 100.0 * measured / count;
        QVERIFY2(rate >= least && rate <= most, qPrintable(QString("%1 % of %2 measured").arg(rate).arg(count)));
    }

    // Where a drawing made from the picture is measured, its proportion and tilt are the
    // truth's (medians and 90th percentiles), and its agreement falls as the hand shakes more.
    void validationErrors()
    {
        if (kEvery > 1)
            QSKIP("a part of the set only: the errors are checked in the ordinary build");
        QList<double> aspect, tilt, agreement[3];
        for (qsizetype i = 0; i < FCases.size(); ++i)
            if (MadeFrom(FCases[i].Class) && FResults[i]) {
                aspect << std::abs(FResults[i]->AspectPct - FCases[i].AspectPct());
                tilt << std::abs(FResults[i]->TiltDeg - FCases[i].TiltDeg());
                agreement[FCases[i].Wobble] << FResults[i]->AgreementPct;
            }
        const QString seen = QString("proportion %1 / %2, tilt %3 / %4")
                                 .arg(Quantile(aspect, 0.5))
                                 .arg(Quantile(aspect, 0.9))
                                 .arg(Quantile(tilt, 0.5))
                                 .arg(Quantile(tilt, 0.9));
        QVERIFY2(Quantile(aspect, 0.5) <= 3 && Quantile(aspect, 0.9) <= 6, qPrintable(seen));
        QVERIFY2(Quantile(tilt, 0.5) <= 1 && Quantile(tilt, 0.9) <= 3, qPrintable(seen));
        const auto mean = [](const QList<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); };
        QVERIFY2(mean(agreement[0]) > mean(agreement[1]) && mean(agreement[1]) > mean(agreement[2]) + 2,
                 qPrintable(QString("%1 %2 %3").arg(mean(agreement[0])).arg(mean(agreement[1])).arg(mean(agreement[2]))));
    }

    // A plain figure traced true, stretched or turned by known amounts, with a steady hand.
    void knownFigures_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::addColumn<double>("stretch");
        QTest::addColumn<double>("turn");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("shift");
        QTest::addColumn<double>("leastAgreement");
        const QPointF none;
        QTest::newRow("rectangle drawn true") << "rectangle" << 0.0 << 0.0 << 1.0 << none << 90.0;
        QTest::newRow("rectangle 20 % taller") << "rectangle" << 0.2 << 0.0 << 1.0 << none << 80.0;
        QTest::newRow("rectangle turned 10° clockwise") << "rectangle" << 0.0 << 10.0 << 1.0 << none << 80.0;
        QTest::newRow("rectangle smaller, shifted") << "rectangle" << 0.0 << 0.0 << 0.85 << QPointF(30, -20) << 80.0;
        QTest::newRow("star drawn true") << "star" << 0.0 << 0.0 << 1.0 << none << 90.0;
        QTest::newRow("star 10 % wider, turned 5° anticlockwise") << "star" << -0.1 << -5.0 << 1.0 << none << 80.0;
        QTest::newRow("star larger, shifted, taller, turned") << "star" << 0.1 << -5.0 << 1.15 << QPointF(-30, 20) << 80.0;
    }
    void knownFigures()
    {
        QFETCH(QString, figure);
        QFETCH(double, stretch);
        QFETCH(double, turn);
        QFETCH(double, scale);
        QFETCH(QPointF, shift);
        QFETCH(double, leastAgreement);
        const bool rectangle = figure == "rectangle";
        const TPicture picture = rectangle ? Rectangle() : Star();
        QRandomGenerator random(7);
        const TDistortion distortion{stretch, turn, scale, shift};
        const QImage drawing = Thumbnail(HandStrokes(rectangle ? RectangleOutline() : StarOutline(), distortion, 0.7, random));
        const std::optional<TMeasures> m = MeasureDrawing(drawing, picture.Cell);
        QVERIFY2(m, qPrintable(Explained(EvidenceOf(drawing, picture.Cell))));
        const QString seen = QString("proportion %1, tilt %2, agreement %3").arg(m->AspectPct).arg(m->TiltDeg).arg(m->AgreementPct);
        QVERIFY2(std::abs(m->AspectPct - 100 * stretch) <= 3, qPrintable(seen));
        QVERIFY2(std::abs(m->TiltDeg - turn) <= (rectangle && turn != 0 ? 2 : 1.5), qPrintable(seen));
        QVERIFY2(m->AgreementPct >= leastAgreement, qPrintable(seen));
        QCOMPARE(MeasuresText(m).count(QStringLiteral(" · ")), 3);
    }

    // What the fit cannot stand behind gets no number: two strokes beside a picture, a drawing
    // over a flat picture, no drawing at all.
    void nothingTheFitCannotSupport_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QString>("reference");
        QTest::newRow("two strokes beside the cameraman") << "two strokes" << "camera.png";
        QTest::newRow("two strokes beside the star") << "two strokes" << "star";
        QTest::newRow("the star over a flat picture") << "star" << "flat";
        QTest::newRow("no drawing") << "blank" << "star";
    }
    void nothingTheFitCannotSupport()
    {
        QFETCH(QString, drawing);
        QFETCH(QString, reference);
        QImage flat(kSide, kSide, QImage::Format_RGB32);
        flat.fill(QColor(200, 120, 60));
        const QImage picture = reference == "flat" ? flat
                               : reference == "star" ? Star().Cell
                                                     : Placed(QImage(PhotoFolder() + "/" + reference), reference, {}, THalf::HeldOut).Cell;
        QRandomGenerator random(3);
        QList<QPolygonF> strokes;
        if (drawing == "two strokes") // a "<" off to one side
            strokes << QPolygonF({QPointF(520, 200), QPointF(420, 260)}) << QPolygonF({QPointF(420, 260), QPointF(520, 320)});
        else if (drawing == "star")
            strokes = HandStrokes(StarOutline(), {}, 0.7, random);
        const std::optional<TMeasures> m = MeasureDrawing(Thumbnail(strokes), picture);
        QVERIFY2(!m, qPrintable(Explained(EvidenceOf(Thumbnail(strokes), picture))));
        QCOMPARE(MeasuresText(m), "測れませんでした");
    }

    void measuresRead()
    {
        TMeasures m;
        m.AspectPct = 7.4;
        m.TiltDeg = -2.6;
        m.AgreementPct = 61.5;
        m.CoveragePct = 63.6;
        QCOMPARE(MeasuresText(m), "縦横比 +7% · 傾き −3° · 一致 62% · 輪郭 64%");
        m.AspectPct = 0.2;
        m.TiltDeg = 1.5;
        QCOMPARE(MeasuresText(m), "縦横比 0% · 傾き +2° · 一致 62% · 輪郭 64%");
    }
};

QTEST_MAIN(TestMeasure)
#include "tst_measure.moc"
