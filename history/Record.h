#ifndef TENARAI_HISTORY_RECORD_H
#define TENARAI_HISTORY_RECORD_H

#include "history/Progress.h"
#include "ink/LineMeasures.h"
#include "practice/Measures.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class QSqlError;

// One drawing of a recorded practice.
struct TDrawingRecord
{
    int Number = 0;                // from 1
    std::optional<qint64> DrawMs;  // the stamp's time; unknown for imported sheets
    std::optional<qint64> LimitMs; // the plan's limit, when one applied
    std::optional<QString> Reference;
    int Sheet = 1; // 1 for "_1.png"
    int Cell = 0;  // 0 to 63, across then down
    // Measured against the reference: 縦横比, 傾き and 一致; none where it could not be.
    std::optional<double> AspectPct = {};
    std::optional<double> TiltDeg = {};
    std::optional<double> AgreementPct = {};
    // Which picture the reference was, by the SHA-256 of its file (hex); none where not known.
    std::optional<QString> ReferenceSha256 = {};
    std::optional<double> CoveragePct = {}; // 輪郭, with the measures above
    // The method that measured it (MeasureMethod), whether or not it could: 0 not yet.
    int Method = 0;
    // What its strokes say of its lines; none for a drawing whose strokes were not kept.
    std::optional<TLineMeasures> Lines = {};

    // Its measures, where it was measured.
    std::optional<TMeasures> Measures() const
    {
        if (!AgreementPct)
            return std::nullopt;
        return TMeasures{AspectPct.value_or(0), TiltDeg.value_or(0), *AgreementPct, 0, {}, CoveragePct.value_or(0)};
    }
    // Takes what the method found: its measures, or that it could not take any.
    void SetMeasures(const std::optional<TMeasures>& measures)
    {
        Method = MeasureMethod;
        AspectPct = measures ? std::optional(measures->AspectPct) : std::nullopt;
        TiltDeg = measures ? std::optional(measures->TiltDeg) : std::nullopt;
        AgreementPct = measures ? std::optional(measures->AgreementPct) : std::nullopt;
        CoveragePct = measures ? std::optional(measures->CoveragePct) : std::nullopt;
    }
};

// Why the record could not be used, from SQLite's own result code.
enum class TRecordCause
{
    Other,
    Busy,     // SQLITE_BUSY, SQLITE_LOCKED: another program holds it
    Full,     // SQLITE_FULL: no room on its disk
    ReadOnly, // SQLITE_READONLY, SQLITE_CANTOPEN, SQLITE_PERM: it cannot be written
    Damaged   // SQLITE_CORRUPT, SQLITE_NOTADB
};
// The cause of an error of Qt SQL: SQLite's primary result code, where it is one of SQLite's.
TRecordCause RecordCauseOf(const QSqlError& error);

// One saved practice, as the record keeps it.
struct TPracticeRecord
{
    qint64 Id = 0;        // given by the record
    QDateTime StartedUtc; // invalid when unknown
    QDateTime SavedUtc;
    int UtcOffsetMin = 0; // of the local time the practice was saved in
    int Drawings = 0;
    std::optional<qint64> TotalMs; // unknown for imported sheets
    QString Plan;                  // the text form of --plan; empty for none
    QString ReferenceFolder;
    QString ResultFolder;              // absolute
    QString Stamp;                     // the sheets' yyyyMMdd_HHmmss
    std::optional<double> AgreementPct; // the mean of its drawings' measured; in lists
    QList<TDrawingRecord> DrawingRows; // may be left empty in lists

    // The local day the practice was saved on.
    QDate LocalDay() const { return SavedUtc.addSecs(qint64(UtcOffsetMin) * 60).date(); }
};

// One drawing of a picture, with the practice it was drawn in (its rows left empty).
struct TDrawingOfPicture
{
    TPracticeRecord Practice;
    TDrawingRecord Drawing;
};

// Drawings and time over a span of days.
struct TTotals
{
    qint64 Drawings = 0;
    qint64 TotalMs = 0;
};

// What the record window shows: the totals, the drawings of each day of the last year, and
// the practices newest first (without their drawings).
struct THistorySummary
{
    TTotals Today, Week, Month, All;
    QList<QPair<QDate, int>> Days; // days with practice in the last twelve months, and their drawings
    QList<TPracticeRecord> Practices;
    TProgress Progress; // the charts of the last twelve weeks, and the streaks
    QString Problem;    // why the record could not be read; empty when it could
};

// The means of the measures over a span of days, of the drawings measured.
struct TMeasureMeans
{
    int Measured = 0;
    double AspectPct = 0, TiltDeg = 0, AgreementPct = 0;
};

// "12枚 · 8分30秒"
QString TotalsText(const TTotals& totals);

#endif
