/*
 * Decides from a drawing's evidence whether its measures are stated, and turns accepted evidence
 * into aspect and tilt figures. Doubt holds the one ordered list of tests, so Trusted and WhyNot
 * always agree. MeasureDrawing chains EvidenceOf and MeasuresOf, and TMeasurer runs it on a single
 * low-priority pool thread.
 */
#include "review/Measure.h"

#include "review/Evidence.h"

#include "practice/ReferenceCell.h"

#include <QCoreApplication>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>

namespace {
// The first test the evidence fails, in plain words (untranslated); none where it passes all.
const char* Doubt(const TEvidence& e)
{
    using namespace Measure;
    // The tests go in order, and the first one failed is the reason given, so an unusable fit is
    // reported before any threshold.
    if (!e.Usable)
        return QT_TRANSLATE_NOOP("Measure", "絵に線がないか、参考画像に輪郭がありません");
    if (e.AgreementPct < AgreementFloorPct)
        return QT_TRANSLATE_NOOP("Measure", "線の多くが参考画像の輪郭に沿っていません");
    if (e.CoveragePct < CoverageFloorPct)
        return QT_TRANSLATE_NOOP("Measure", "参考画像の輪郭のうち描かれた部分が少なすぎます");
    // The agreement must beat what the same fit finds over other pictures by at least
    // AboveChanceFloorPct points.
    if (e.HalfAgreementPct - e.ChancePct < AboveChanceFloorPct)
        return QT_TRANSLATE_NOOP("Measure", "線がほかの絵にも同じくらい合います");
    if (e.HalfAgreementPct - e.RivalPct < AboveRivalPct || e.FirmnessPct < FirmnessFloorPct)
        return QT_TRANSLATE_NOOP("Measure", "縦横比と傾きが一通りに決まりません");
    return nullptr;
}
} // namespace

bool Measure::Trusted(const TEvidence& e)
{
    return !Doubt(e);
}

QString Measure::WhyNot(const TEvidence& e)
{
    const char* doubt = Doubt(e);
    // QT_TRANSLATE_NOOP only marks the text, so it is translated here at call time.
    return doubt ? QCoreApplication::translate("Measure", doubt) : QString();
}

std::optional<TMeasures> MeasureDrawing(const QImage& drawing, const QImage& reference)
{
    return MeasuresOf(EvidenceOf(drawing, reference));
}

std::optional<TMeasures> MeasuresOf(const TEvidence& evidence)
{
    if (!Measure::Trusted(evidence))
        return std::nullopt;
    TMeasures measures;
    measures.AgreementPct = evidence.AgreementPct;
    measures.CoveragePct = evidence.CoveragePct;
    measures.ChancePct = evidence.ChancePct;
    // The frame lays the drawing back: its stretch and turn are the drawing's error undone.
    const TMeasureFrame& f = evidence.Frame;
    // ScaleX 1.07 over ScaleY 1.0 gives +7 %. The angle is negated because the frame turns the
    // drawing back.
    measures.AspectPct = (f.ScaleX / f.ScaleY - 1) * 100;
    measures.TiltDeg = -f.Angle * 180 / M_PI;
    measures.Frame = f;
    return measures;
}

TMeasurer::TMeasurer()
{
    // One thread: drawings are measured one at a time, in the order asked.
    FPool.setMaxThreadCount(1);
    FPool.setThreadPriority(QThread::LowPriority);
}

TMeasurer::~TMeasurer()
{
    // clear drops the queued measurements, then waitForDone waits for the one running.
    FPool.clear();
    FPool.waitForDone();
}

TMeasuresFuture TMeasurer::Measure(const TFinishedDrawing& drawing)
{
    return QtConcurrent::run(&FPool, [drawing] { return MeasureDrawing(drawing.Decoded(), ReferenceCell(drawing.Reference())); });
}

QString SignedNumber(double value)
{
    // Rounding comes first, so −0.4 shows as "0" rather than "−0".
    const long rounded = std::lround(value);
    return rounded > 0 ? QStringLiteral("+%1").arg(rounded)
           : rounded < 0 ? QStringLiteral("−%1").arg(-rounded)
                         : QStringLiteral("0");
}

QString MeasuresText(const std::optional<TMeasures>& measures)
{
    if (!measures)
        return QCoreApplication::translate("Measure", "測れませんでした");
    return QCoreApplication::translate("Measure", "縦横比 %1% · 傾き %2° · 一致 %3% · 輪郭 %4%")
        .arg(SignedNumber(measures->AspectPct), SignedNumber(measures->TiltDeg))
        .arg(std::lround(measures->AgreementPct))
        .arg(std::lround(measures->CoveragePct));
}
