#ifndef TENARAI_HISTORY_SCHEDULE_H
#define TENARAI_HISTORY_SCHEDULE_H

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class QSqlDatabase;

// One measured drawing of a picture, as the schedule reads it.
struct TPictureDrawing
{
    QDate Day; // the local day it was drawn on
    double AgreementPct = 0;
    double AspectPct = 0;
    double TiltDeg = 0;
};

// The learner's own measure of a drawing gone wrong, from every measured drawing in the record.
struct TLearnerNorms
{
    double MedianAgreementPct = 0;
    double WorstAspectPct = 0; // the upper quartile of |縦横比|: at or past it, among the worst quarter
    double WorstTiltDeg = 0;   // the upper quartile of |傾き|
};

// A picture due to be drawn again: which it is, and where its file was last.
struct TDuePicture
{
    QString Sha256;
    QString Path;
};

namespace Schedule {
// The gaps between re-drawings, in days: longer after each one that went well.
inline constexpr int Gaps[] = {1, 3, 7, 14, 30};

// The median and upper quartile of values (linear between the nearest ranks); 0 for none.
double Median(QList<double> values);
double UpperQuartile(QList<double> values);
// From every measured drawing; nothing when the record has none.
std::optional<TLearnerNorms> NormsOf(const QList<TPictureDrawing>& drawings);

// Whether a drawing went wrong: agreement below the learner's median, or its proportion or tilt
// error among their worst quarter.
bool WentWrong(const TPictureDrawing& drawing, const TLearnerNorms& norms);

/**
 * @brief When a picture is next to be drawn again, from its drawings oldest first: a picture
 * enters the schedule when a drawing of it goes wrong, and is due one day after it; each
 * re-drawing whose agreement is at or above the median lengthens the gap (1, 3, 7, 14, 30
 * days), one below it brings it back to a day. A re-drawing that goes well after the longest
 * gap takes it out of the schedule, until it goes wrong again. Nothing when it is not in the
 * schedule.
 */
std::optional<QDate> NextDue(const QList<TPictureDrawing>& drawings, const TLearnerNorms& norms);

// The pictures due on `today`, from every measured drawing with a known picture in the record,
// longest overdue first. Raises EError.
QList<TDuePicture> DuePictures(QSqlDatabase& db, QDate today);
} // namespace Schedule

#endif
