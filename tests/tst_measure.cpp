#include "review/Measure.h"
#include "Silhouette.h"

#include <QPainter>
#include <QPainterPath>
#include <QtTest>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kSide = 512;
const QString kPhotos = QStringLiteral(TENARAI_PHOTOS);

QImage SilhouetteReference()
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(QColor(90, 160, 220));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Silhouette(), QColor(140, 40, 30));
    return image;
}

// A photograph as a reference is shown: fitted into the cell, centred on white.
QImage Photograph(const QString& name)
{
    const QImage photo(kPhotos + QLatin1Char('/') + name);
    if (photo.isNull())
        return {};
    QImage cell(kSide, kSide, QImage::Format_RGB32);
    cell.fill(Qt::white);
    const QImage fitted = photo.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter(&cell).drawImage((kSide - fitted.width()) / 2, (kSide - fitted.height()) / 2, fitted);
    return cell;
}

// The outline of a photograph's main shape, traced pixel by pixel: the boundary of the largest
// connected region of dark pixels (the cameraman's coat) or of bright ones (the cup's rim).
QList<QPointF> TracedOutline(const QImage& reference, bool dark)
{
    const QImage grey = reference.convertToFormat(QImage::Format_Grayscale8);
    const auto inside = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kSide || y >= kSide)
            return false;
        const int v = grey.constScanLine(y)[x];
        return dark ? v < 50 : v > 190 && v < 255;
    };
    QList<int> label(kSide * kSide, 0), sizes{0};
    for (int start = 0; start < kSide * kSide; ++start) {
        if (label[start] || !inside(start % kSide, start / kSide))
            continue;
        const int id = int(sizes.size());
        sizes << 0;
        QList<int> stack{start};
        label[start] = id;
        while (!stack.isEmpty()) {
            const int at = stack.takeLast();
            ++sizes[id];
            const int x = at % kSide, y = at / kSide;
            for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                if (inside(x + d.x(), y + d.y()) && !label[(y + d.y()) * kSide + x + d.x()]) {
                    label[(y + d.y()) * kSide + x + d.x()] = id;
                    stack << (y + d.y()) * kSide + x + d.x();
                }
        }
    }
    const int largest = int(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    // Its outer boundary only: the region's holes are filled, by flooding what lies outside it
    // from the cell's border, and the cell's border itself is no outline.
    QList<bool> outside(kSide * kSide, false);
    QList<int> stack;
    for (int i = 0; i < kSide; ++i)
        for (const int at : {i, (kSide - 1) * kSide + i, i * kSide, i * kSide + kSide - 1})
            if (label[at] != largest && !outside[at]) {
                outside[at] = true;
                stack << at;
            }
    while (!stack.isEmpty()) {
        const int at = stack.takeLast();
        const int x = at % kSide, y = at / kSide;
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const int nx = x + d.x(), ny = y + d.y(), next = ny * kSide + nx;
            if (nx >= 0 && ny >= 0 && nx < kSide && ny < kSide && !outside[next] && label[next] != largest) {
                outside[next] = true;
                stack << next;
            }
        }
    }
    const auto out = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kSide && y < kSide && outside[y * kSide + x];
    };
    QList<QPointF> outline;
    for (int y = 1; y < kSide - 1; ++y)
        for (int x = 1; x < kSide - 1; ++x)
            if (!out(x, y) && (out(x - 1, y) || out(x + 1, y) || out(x, y - 1) || out(x, y + 1)))
                outline << QPointF(x, y);
    return outline;
}

// The drawing: the outline stretched along the reference's axes, turned clockwise, scaled and
// shifted by known amounts, as 1-pixel lines on a thumbnail with its stamp.
QImage Drawing(const QString& subject, double wide, double tall, double turnDeg, double scale, QPointF shift)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QTransform frame;
    frame.translate(kSide / 2.0 + shift.x(), kSide / 2.0 + shift.y());
    frame.rotate(turnDeg);
    frame.scale(scale * wide, scale * tall);
    frame.translate(-kSide / 2.0, -kSide / 2.0);
    painter.setPen(QPen(Qt::black, 0));
    if (subject == QLatin1String("silhouette"))
        painter.drawPath(frame.map(Silhouette()));
    else
        for (const QPointF& p : TracedOutline(Photograph(subject), subject == QLatin1String("camera.png")))
            painter.drawPoint(frame.map(p));
    painter.fillRect(QRect(2, 2, 140, 20), Qt::black); // the stamp, which must not count
    return image;
}

QImage ReferenceOf(const QString& subject)
{
    return subject == QLatin1String("silhouette") ? SilhouetteReference() : Photograph(subject);
}
} // namespace

class TestMeasure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!Photograph("coffee.png").isNull() && !Photograph("camera.png").isNull(),
                 qPrintable("the sample photographs are missing from " + kPhotos + ": run scripts/setup.sh"));
    }

    // A drawing traced from the reference's own outline and distorted by known amounts comes back
    // with those amounts: within 3 % in proportion and 1.5° in tilt, its agreement above 80 %.
    void measuresFindTheDistortion_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<double>("wide");
        QTest::addColumn<double>("tall");
        QTest::addColumn<double>("turn");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("shift");
        const QPointF none;
        QTest::newRow("as it is") << "silhouette" << 1.0 << 1.0 << 0.0 << 1.0 << none;
        QTest::newRow("10 % taller") << "silhouette" << 1.0 << 1.1 << 0.0 << 1.0 << none;
        QTest::newRow("20 % taller") << "silhouette" << 1.0 << 1.2 << 0.0 << 1.0 << none;
        QTest::newRow("10 % wider") << "silhouette" << 1.1 << 1.0 << 0.0 << 1.0 << none;
        QTest::newRow("turned 5° clockwise") << "silhouette" << 1.0 << 1.0 << 5.0 << 1.0 << none;
        QTest::newRow("turned 5° anticlockwise") << "silhouette" << 1.0 << 1.0 << -5.0 << 1.0 << none;
        QTest::newRow("turned 12° clockwise") << "silhouette" << 1.0 << 1.0 << 12.0 << 1.0 << none;
        QTest::newRow("turned 12° anticlockwise") << "silhouette" << 1.0 << 1.0 << -12.0 << 1.0 << none;
        QTest::newRow("smaller and shifted") << "silhouette" << 1.0 << 1.0 << 0.0 << 0.8 << QPointF(60, -40);
        QTest::newRow("larger, shifted, taller, turned") << "silhouette" << 1.0 << 1.1 << -5.0 << 1.2
                                                         << QPointF(-30, 20);
        QTest::newRow("photograph as it is") << "coffee.png" << 1.0 << 1.0 << 0.0 << 1.0 << none;
        QTest::newRow("photograph 10 % taller") << "coffee.png" << 1.0 << 1.1 << 0.0 << 1.0 << none;
        QTest::newRow("photograph turned 12°") << "coffee.png" << 1.0 << 1.0 << 12.0 << 1.0 << none;
        QTest::newRow("photograph smaller, shifted") << "coffee.png" << 1.0 << 1.0 << 0.0 << 0.85 << QPointF(40, 30);
        QTest::newRow("cameraman as he is") << "camera.png" << 1.0 << 1.0 << 0.0 << 1.0 << none;
        QTest::newRow("cameraman 20 % taller") << "camera.png" << 1.0 << 1.2 << 0.0 << 1.0 << none;
        QTest::newRow("cameraman 10 % wider, turned 5°") << "camera.png" << 1.1 << 1.0 << -5.0 << 1.0 << none;
    }
    void measuresFindTheDistortion()
    {
        QFETCH(QString, subject);
        QFETCH(double, wide);
        QFETCH(double, tall);
        QFETCH(double, turn);
        QFETCH(double, scale);
        QFETCH(QPointF, shift);
        const std::optional<TMeasures> m =
            MeasureDrawing(Drawing(subject, wide, tall, turn, scale, shift), ReferenceOf(subject));
        QVERIFY(m);
        const double aspect = (tall / wide - 1) * 100;
        const QString seen = QString("aspect %1 (wanted %2), tilt %3 (wanted %4), agreement %5, chance %6")
                                 .arg(m->AspectPct)
                                 .arg(aspect)
                                 .arg(m->TiltDeg)
                                 .arg(turn)
                                 .arg(m->AgreementPct)
                                 .arg(m->ChancePct);
        QVERIFY2(qAbs(m->AspectPct - aspect) <= 3, qPrintable(seen));
        QVERIFY2(qAbs(m->TiltDeg - turn) <= 1.5, qPrintable(seen));
        QVERIFY2(m->AgreementPct > 80, qPrintable(seen));
        QCOMPARE(MeasuresText(m).count(QStringLiteral(" · ")), 2);
    }

    // A drawing over a picture it was not made from, a flat picture, or no drawing at all: the
    // fit cannot stand behind a number, and none is given. (The cup's rim is no case here: an
    // ellipse lies well on anything round, and that is a drawing of a round thing measured.)
    void nothingTheFitCannotSupport_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("reference");
        QTest::newRow("the star over the coffee") << "silhouette" << "coffee.png";
        QTest::newRow("the star over the camera") << "silhouette" << "camera.png";
        QTest::newRow("the cameraman over the coffee") << "camera.png" << "coffee.png";
        QTest::newRow("a flat reference") << "silhouette" << "flat";
        QTest::newRow("no drawing") << "blank" << "silhouette";
    }
    void nothingTheFitCannotSupport()
    {
        QFETCH(QString, subject);
        QFETCH(QString, reference);
        QImage flat(kSide, kSide, QImage::Format_RGB32);
        flat.fill(QColor(200, 120, 60));
        QImage blank(kSide, kSide, QImage::Format_RGB32);
        blank.fill(Qt::white);
        const QImage drawing = subject == "blank" ? blank : Drawing(subject, 1, 1, 0, 1, {});
        const std::optional<TMeasures> m = MeasureDrawing(drawing, reference == "flat" ? flat : ReferenceOf(reference));
        QVERIFY2(!m, qPrintable(m ? QString("agreement %1, chance %2").arg(m->AgreementPct).arg(m->ChancePct) : QString()));
        QCOMPARE(MeasuresText(m), "測れませんでした");
    }

    void measuresRead()
    {
        TMeasures m;
        m.AspectPct = 7.4;
        m.TiltDeg = -2.6;
        m.AgreementPct = 61.5;
        QCOMPARE(MeasuresText(m), "縦横比 +7% · 傾き −3° · 一致 62%");
        m.AspectPct = 0.2;
        m.TiltDeg = 1.5;
        QCOMPARE(MeasuresText(m), "縦横比 0% · 傾き +2° · 一致 62%");
    }
};

QTEST_MAIN(TestMeasure)
#include "tst_measure.moc"
