#include "history/Schedule.h"

#include "history/Sql.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// The value at rank `q` (0 to 1) of sorted values, linear between the nearest ranks.
double Quantile(QList<double> values, double q)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const auto below = qsizetype(std::floor(at));
    const auto above = qMin(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}
} // namespace

namespace Schedule {
double Median(QList<double> values)
{
    return Quantile(std::move(values), 0.5);
}

double UpperQuartile(QList<double> values)
{
    return Quantile(std::move(values), 0.75);
}

std::optional<TLearnerNorms> NormsOf(const QList<TPictureDrawing>& drawings)
{
    if (drawings.isEmpty())
        return std::nullopt;
    QList<double> agreement, aspect, tilt;
    for (const TPictureDrawing& d : drawings) {
        agreement << d.AgreementPct;
        aspect << std::abs(d.AspectPct);
        tilt << std::abs(d.TiltDeg);
    }
    return TLearnerNorms{Median(agreement), UpperQuartile(aspect), UpperQuartile(tilt)};
}

bool WentWrong(const TPictureDrawing& d, const TLearnerNorms& norms)
{
    // (A quartile of no error at all puts nothing among the worst.)
    return d.AgreementPct < norms.MedianAgreementPct ||
           (norms.WorstAspectPct > 0 && std::abs(d.AspectPct) >= norms.WorstAspectPct) ||
           (norms.WorstTiltDeg > 0 && std::abs(d.TiltDeg) >= norms.WorstTiltDeg);
}

std::optional<QDate> NextDue(const QList<TPictureDrawing>& drawings, const TLearnerNorms& norms)
{
    constexpr int longest = int(std::size(Gaps)) - 1;
    std::optional<int> level; // the gap in force; none while out of the schedule
    for (const TPictureDrawing& d : drawings) {
        if (!level) {
            if (WentWrong(d, norms))
                level = 0;
        } else if (d.AgreementPct < norms.MedianAgreementPct) {
            level = 0;
        } else if (*level < longest) {
            ++*level;
        } else {
            // Drawn well after the longest gap: learned, unless it went wrong otherwise.
            level = WentWrong(d, norms) ? std::optional(0) : std::nullopt;
        }
    }
    if (!level)
        return std::nullopt;
    return drawings.last().Day.addDays(Gaps[*level]);
}

QList<TDuePicture> DuePictures(QSqlDatabase& db, QDate today)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT d.reference_sha256, d.reference, p.local_day, d.agreement_pct, d.aspect_pct, d.tilt_deg"
        " FROM drawing d JOIN practice p ON p.id = d.practice_id"
        " WHERE d.reference_sha256 IS NOT NULL AND d.agreement_pct IS NOT NULL ORDER BY p.saved_utc, p.id, d.number"));
    Sql::Exec(query);
    struct TPicture
    {
        QString Path;
        QList<TPictureDrawing> Drawings;
    };
    QHash<QString, TPicture> pictures;
    QList<TPictureDrawing> all;
    while (query.next()) {
        const TPictureDrawing drawing{QDate::fromString(query.value(2).toString(), Qt::ISODate), query.value(3).toDouble(),
                                      query.value(4).toDouble(), query.value(5).toDouble()};
        TPicture& picture = pictures[query.value(0).toString()];
        picture.Path = query.value(1).toString();
        picture.Drawings << drawing;
        all << drawing;
    }
    const std::optional<TLearnerNorms> norms = NormsOf(all);
    if (!norms)
        return {};
    QList<std::pair<QDate, TDuePicture>> due;
    for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture)
        if (const std::optional<QDate> next = NextDue(picture->Drawings, *norms); next && *next <= today)
            due.append({*next, {picture.key(), picture->Path}});
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.Sha256 < b.second.Sha256;
    });
    QList<TDuePicture> result;
    for (const auto& [when, picture] : due)
        result << picture;
    return result;
}
} // namespace Schedule
