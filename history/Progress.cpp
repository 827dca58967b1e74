/*
 * Builds the progress view from the practice and drawing tables: daily totals over the last
 * WeekCount calendar weeks ending today, weekly means of the drawing measures, and practice
 * streaks. ReadProgress runs four queries on the connection it is given, each throwing EError on
 * failure, and places rows by their local day's offset from the window's first Monday.
 * PoseLengthOf sorts pose time limits into bands, and CountStreaks walks the distinct practised
 * days in ascending order.
 */
#include "history/Progress.h"
#include "history/Sql.h"

#include "raster/Error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

TPoseLength PoseLengthOf(std::optional<qint64> limitMs)
{
    // No limit, or zero or less, counts as unlimited.
    if (!limitMs || *limitMs <= 0)
        return TPoseLength::NoLimit;
    // Bounds are inclusive: 30000 ms is up to 30 s, 30001 ms up to a minute.
    if (*limitMs <= 30000)
        return TPoseLength::UpTo30s;
    if (*limitMs <= 60000)
        return TPoseLength::UpTo1m;
    if (*limitMs <= 120000)
        return TPoseLength::UpTo2m;
    if (*limitMs <= 300000)
        return TPoseLength::UpTo5m;
    return TPoseLength::Longer;
}

void CountStreaks(const QList<QDate>& days, QDate today, TProgress& progress)
{
    int run = 0;
    QDate last;
    progress.LongestStreak = 0;
    for (const QDate& day : days) {
        // Expects distinct days in ascending order: Monday, Tuesday, Thursday give runs 1, 2, 1
        // and a longest streak of 2.
        run = last.isValid() && last.daysTo(day) == 1 ? run + 1 : 1;
        last = day;
        progress.LongestStreak = qMax(progress.LongestStreak, run);
    }
    // A streak still stands on a day not yet practised, until that day is over.
    progress.Streak = last.isValid() && last.daysTo(today) <= 1 && last <= today ? run : 0;
}

namespace {
void Run(QSqlQuery& query)
{
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        // The database's own message when there is one, else Qt's text.
        throw EError(error.databaseText().isEmpty() ? error.text() : error.databaseText());
    }
}

struct TMean
{
    double Sum = 0;
    int Count = 0;
    void Add(double value) { Sum += value, ++Count; }
    // Nothing rather than 0 when no value was added, so a week without data shows no mean.
    std::optional<double> Value() const { return Count ? std::optional(Sum / Count) : std::nullopt; }
};
} // namespace

TProgress ReadProgress(QSqlDatabase& db, QDate today)
{
    TProgress progress;
    // dayOfWeek is 1 for Monday, so a Wednesday steps back 2 days to its Monday, then whole weeks
    // back to the window's first.
    const QDate first = today.addDays(1 - today.dayOfWeek()).addDays(-7 * (TProgress::WeekCount - 1));
    for (QDate day = first; day <= today; day = day.addDays(1))
        progress.Days.append({day, 0, 0});
    for (int w = 0; w < TProgress::WeekCount; ++w)
        progress.Weeks.append({first.addDays(7 * w), {}, {}, {}, {}, {}});

    QSqlQuery days(db);
    days.setForwardOnly(true);
    // local_day holds ISO text, which sorts like dates, so BETWEEN selects the window; a missing
    // total counts as 0.
    days.prepare(QStringLiteral("SELECT local_day, SUM(drawings), SUM(COALESCE(total_ms, 0)) FROM practice"
                                " WHERE local_day BETWEEN ? AND ? GROUP BY local_day"));
    days.addBindValue(first.toString(Qt::ISODate));
    days.addBindValue(today.toString(Qt::ISODate));
    Run(days);
    while (days.next()) {
        const qint64 at = first.daysTo(QDate::fromString(days.value(0).toString(), Qt::ISODate));
        // Days outside the window are ignored.
        if (at >= 0 && at < progress.Days.size())
            progress.Days[at] = {progress.Days[at].Day, days.value(1).toInt(), days.value(2).toLongLong()};
    }

    QSqlQuery measured(db);
    measured.setForwardOnly(true);
    measured.prepare(QStringLiteral(
        "SELECT p.local_day, d.limit_ms, d.agreement_pct, d.aspect_pct, d.tilt_deg FROM practice p"
        " JOIN drawing d ON d.practice_id = p.id WHERE p.local_day BETWEEN ? AND ? AND ") + Sql::SoundMeasures);
    measured.addBindValue(first.toString(Qt::ISODate));
    measured.addBindValue(today.toString(Qt::ISODate));
    Run(measured);
    std::array<std::array<TMean, PoseLengthCount>, TProgress::WeekCount> agreement;
    std::array<TMean, TProgress::WeekCount> aspect, tilt;
    while (measured.next()) {
        // Whole days since the first Monday, over 7, give the week's index.
        const qint64 week = first.daysTo(QDate::fromString(measured.value(0).toString(), Qt::ISODate)) / 7;
        if (week < 0 || week >= TProgress::WeekCount)
            continue;
        const QVariant limit = measured.value(1);
        const auto length = PoseLengthOf(limit.isNull() ? std::nullopt : std::optional(limit.toLongLong()));
        agreement[week][int(length)].Add(measured.value(2).toDouble());
        // Errors in either direction are averaged by size, so +5 and -5 give 5, not 0.
        aspect[week].Add(std::abs(measured.value(3).toDouble()));
        tilt[week].Add(std::abs(measured.value(4).toDouble()));
    }
    for (int w = 0; w < TProgress::WeekCount; ++w) {
        for (int l = 0; l < PoseLengthCount; ++l)
            progress.Weeks[w].AgreementPct[l] = agreement[w][l].Value();
        progress.Weeks[w].AspectErrorPct = aspect[w].Value();
        progress.Weeks[w].TiltErrorDeg = tilt[w].Value();
    }

    QSqlQuery lines(db);
    lines.setForwardOnly(true);
    lines.prepare(QStringLiteral("SELECT p.local_day, d.line_strokes, d.line_overdraw_pct FROM practice p"
                                 " JOIN drawing d ON d.practice_id = p.id WHERE p.local_day BETWEEN ? AND ?"
                                 " AND d.line_strokes IS NOT NULL"));
    lines.addBindValue(first.toString(Qt::ISODate));
    lines.addBindValue(today.toString(Qt::ISODate));
    Run(lines);
    std::array<TMean, TProgress::WeekCount> strokes, overdraw;
    while (lines.next()) {
        const qint64 week = first.daysTo(QDate::fromString(lines.value(0).toString(), Qt::ISODate)) / 7;
        if (week < 0 || week >= TProgress::WeekCount)
            continue;
        strokes[week].Add(lines.value(1).toDouble());
        if (const double o = lines.value(2).toDouble(); std::isfinite(o) && !lines.value(2).isNull())
            overdraw[week].Add(o);
    }
    for (int w = 0; w < TProgress::WeekCount; ++w) {
        progress.Weeks[w].StrokesPerDrawing = strokes[w].Value();
        progress.Weeks[w].OverdrawPct = overdraw[w].Value();
    }

    QSqlQuery practised(db);
    practised.setForwardOnly(true);
    // Every practised day, not only the window, so the longest streak spans the whole record.
    practised.prepare(QStringLiteral("SELECT DISTINCT local_day FROM practice ORDER BY local_day"));
    Run(practised);
    QList<QDate> all;
    while (practised.next())
        all.append(QDate::fromString(practised.value(0).toString(), Qt::ISODate));
    CountStreaks(all, today, progress);
    return progress;
}
