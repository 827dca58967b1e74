#ifndef TENARAI_HISTORY_PROGRESS_H
#define TENARAI_HISTORY_PROGRESS_H

#include <QDate>
#include <QList>
#include <array>
#include <optional>

class QSqlDatabase;

// How long a drawing's pose was: the bands the record charts agreement by.
enum class TPoseLength
{
    UpTo30s,
    UpTo1m,
    UpTo2m,
    UpTo5m,
    Longer,
    NoLimit,
};
inline constexpr int PoseLengthCount = 6;
TPoseLength PoseLengthOf(std::optional<qint64> limitMs);

// One week of the charts: the mean agreement for each pose length, and the mean errors.
struct TProgressWeek
{
    QDate Monday;
    std::array<std::optional<double>, PoseLengthCount> AgreementPct;
    std::optional<double> AspectErrorPct; // the mean of |縦横比|
    std::optional<double> TiltErrorDeg;   // the mean of |傾き|
    std::optional<double> StrokesPerDrawing; // the mean 線の数 of the drawings whose strokes were kept
    std::optional<double> OverdrawPct;       // their mean 重ね描き
};

// One day of the charts.
struct TProgressDay
{
    QDate Day;
    int Drawings = 0;
    qint64 TotalMs = 0;
};

/**
 * @brief What the record window charts: the last twelve weeks by day and by week (Monday to
 * Sunday, this week last), and the streaks of days practised, each practice on its own local day.
 */
struct TProgress
{
    static constexpr int WeekCount = 12;
    QList<TProgressDay> Days;  // every day from the first Monday to today, practised or not
    QList<TProgressWeek> Weeks; // twelve, oldest first
    int Streak = 0;            // days in a row up to today, or up to yesterday if not yet today
    int LongestStreak = 0;
};

// The streaks of these days practised (ascending, each once), as of `today`.
void CountStreaks(const QList<QDate>& days, QDate today, TProgress& progress);
// Reads the charts' figures from the record. Raises EError.
TProgress ReadProgress(QSqlDatabase& db, QDate today);

#endif
