#include "review/Measure.h"

#include "review/Evidence.h"

#include "practice/ReferenceCell.h"

#include <QCoreApplication>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>

bool Measure::Trusted(const TEvidence& e)
{
    return e.Usable && e.AgreementPct >= AgreementFloorPct && e.CoveragePct >= CoverageFloorPct &&
           e.HalfAgreementPct - e.ChancePct >= AboveChanceFloorPct &&
           e.HalfAgreementPct - e.RivalPct >= AboveRivalPct && e.FirmnessPct >= FirmnessFloorPct;
}

std::optional<TMeasures> MeasureDrawing(const QImage& drawing, const QImage& reference)
{
    const TEvidence evidence = EvidenceOf(drawing, reference);
    if (!Measure::Trusted(evidence))
        return std::nullopt;
    TMeasures measures;
    measures.AgreementPct = evidence.AgreementPct;
    measures.ChancePct = evidence.ChancePct;
    // The frame lays the drawing back: its stretch and turn are the drawing's error undone.
    const TMeasureFrame& f = evidence.Frame;
    measures.AspectPct = (f.ScaleX / f.ScaleY - 1) * 100;
    measures.TiltDeg = -f.Angle * 180 / M_PI;
    measures.Frame = f;
    return measures;
}

TMeasurer::TMeasurer()
{
    FPool.setMaxThreadCount(1);
    FPool.setThreadPriority(QThread::LowPriority);
}

TMeasurer::~TMeasurer()
{
    FPool.clear();
    FPool.waitForDone();
}

TMeasuresFuture TMeasurer::Measure(const TFinishedDrawing& drawing)
{
    return QtConcurrent::run(&FPool, [drawing] { return MeasureDrawing(drawing.Decoded(), ReferenceCell(drawing.Reference())); });
}

QString SignedNumber(double value)
{
    const long rounded = std::lround(value);
    return rounded > 0 ? QStringLiteral("+%1").arg(rounded)
           : rounded < 0 ? QStringLiteral("−%1").arg(-rounded)
                         : QStringLiteral("0");
}

QString MeasuresText(const std::optional<TMeasures>& measures)
{
    if (!measures)
        return QCoreApplication::translate("Measure", "測れませんでした");
    return QCoreApplication::translate("Measure", "縦横比 %1% · 傾き %2° · 一致 %3%")
        .arg(SignedNumber(measures->AspectPct), SignedNumber(measures->TiltDeg))
        .arg(std::lround(measures->AgreementPct));
}
