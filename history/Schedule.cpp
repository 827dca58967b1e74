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
    // Every measured drawing of a known picture as the record holds them; each picture's are put
    // in the order they were drawn here, which costs far less than sorting them all in SQL.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT d.reference_sha256, CAST(julianday(p.local_day) + 0.5 AS INTEGER),"
        " CAST(strftime('%s', p.saved_utc) AS INTEGER), d.agreement_pct, d.aspect_pct, d.tilt_deg"
        " FROM drawing d JOIN practice p ON p.id = d.practice_id"
        " WHERE d.reference_sha256 IS NOT NULL AND ") + Sql::SoundMeasures);
    Sql::Exec(query);
    using TTimed = std::pair<qint64, TPictureDrawing>; // when its practice was saved
    QHash<QString, QList<TTimed>> pictures;
    QList<TPictureDrawing> all;
    while (query.next()) {
        const TPictureDrawing drawing{QDate::fromJulianDay(query.value(1).toLongLong()), query.value(3).toDouble(),
                                      query.value(4).toDouble(), query.value(5).toDouble()};
        pictures[query.value(0).toString()].append({query.value(2).toLongLong(), drawing});
        all << drawing;
    }
    const std::optional<TLearnerNorms> norms = NormsOf(all);
    if (!norms)
        return {};
    QList<std::pair<QDate, QString>> due;
    for (auto picture = pictures.begin(); picture != pictures.end(); ++picture) {
        std::stable_sort(picture->begin(), picture->end(),
                         [](const TTimed& a, const TTimed& b) { return a.first < b.first; });
        QList<TPictureDrawing> drawings;
        drawings.reserve(picture->size());
        for (const TTimed& timed : std::as_const(*picture))
            drawings << timed.second;
        if (const std::optional<QDate> next = NextDue(drawings, *norms); next && *next <= today)
            due.append({*next, picture.key()});
    }
    std::sort(due.begin(), due.end());
    // Where each picture's file was last, from the index of pictures alone.
    QSqlQuery paths(db);
    paths.setForwardOnly(true);
    paths.prepare(QStringLiteral("SELECT reference_sha256, reference, max(practice_id) FROM drawing"
                                 " WHERE reference_sha256 IS NOT NULL GROUP BY reference_sha256"));
    Sql::Exec(paths);
    QHash<QString, QString> lastPath;
    while (paths.next())
        lastPath.insert(paths.value(0).toString(), Sql::PathOf(paths.value(1)));
    QList<TDuePicture> result;
    for (const auto& [when, sha256] : due)
        result << TDuePicture{sha256, lastPath.value(sha256)};
    return result;
}
} // namespace Schedule
