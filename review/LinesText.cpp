/*
 * Formats a drawing's line measures as translated one-line texts, and averages a list of them into
 * the short form.
 */
#include "review/LinesText.h"

#include <QCoreApplication>
#include <cmath>

namespace {
QString OneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}
} // namespace

QString LinesText(const TLineMeasures& lines)
{
    // Overdraw is rounded to a whole percent; a drawing with no wobble value shows a dash instead.
    return QCoreApplication::translate("Lines", "線 %1本 · 重ね描き %2% · ぶれ %3")
        .arg(lines.Strokes)
        .arg(std::lround(lines.OverdrawPct))
        .arg(lines.WobblePct ? OneDecimal(*lines.WobblePct) + QLatin1Char('%') : QStringLiteral("—"));
}

QString LinesDetail(const TLineMeasures& lines)
{
    QStringList parts;
    parts << QCoreApplication::translate("Lines", "平均の長さ %1%").arg(std::lround(lines.MeanLengthPct));
    parts << QCoreApplication::translate("Lines", "迷い %1回").arg(lines.Pauses);
    // A negative LeadMs means no lead time is known, and its part is left out; 3420 ms shows as
    // 3.4.
    if (lines.LeadMs >= 0)
        parts << QCoreApplication::translate("Lines", "最初の線まで %1秒").arg(OneDecimal(lines.LeadMs / 1000.0));
    if (lines.FirstFifthTimePct)
        parts << QCoreApplication::translate("Lines", "初めの2割の線に時間の %1%").arg(std::lround(*lines.FirstFifthTimePct));
    return parts.join(QStringLiteral(" · "));
}

QString LinesSummary(const QList<TLineMeasures>& drawings)
{
    if (drawings.isEmpty())
        return {};
    // The wobble mean counts only the drawings that have one; the stroke mean is rounded, so 13
    // and 14 give 13.5 and then 14.
    double strokes = 0, overdraw = 0, wobble = 0;
    int wobbled = 0;
    for (const TLineMeasures& lines : drawings) {
        strokes += lines.Strokes;
        overdraw += lines.OverdrawPct;
        if (lines.WobblePct)
            wobble += *lines.WobblePct, ++wobbled;
    }
    // LinesText reads only Strokes, OverdrawPct and WobblePct, so the other fields of the mean can
    // stay at their defaults.
    TLineMeasures mean;
    mean.Strokes = int(std::lround(strokes / drawings.size()));
    mean.OverdrawPct = overdraw / drawings.size();
    if (wobbled > 0)
        mean.WobblePct = wobble / wobbled;
    return LinesText(mean);
}
