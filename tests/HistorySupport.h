#ifndef TENARAI_TESTS_HISTORYSUPPORT_H
#define TENARAI_TESTS_HISTORYSUPPORT_H

// What the tests of the practice record share: the sqlite3 shell as an independent reader, and
// practices to record.
#include "TestSupport.h"
#include "history/Record.h"

#include <QTimeZone>
#include <tuple>

// What the sqlite3 shell, an independent reader, finds in the record.
inline QString Sql(const QString& file, const QString& statement)
{
    QString out;
    RunTool(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, statement}, &out);
    return out.trimmed();
}

inline TPracticeRecord Practice(const QString& stamp, int drawings, const QString& plan = {})
{
    TPracticeRecord p;
    // Saved in Japan, nine hours ahead of UTC.
    const QDateTime named = QDateTime::fromString(stamp, QStringLiteral("yyyyMMdd_HHmmss"));
    p.SavedUtc = QDateTime(named.date(), named.time(), QTimeZone(540 * 60)).toUTC();
    p.StartedUtc = p.SavedUtc.addSecs(-600);
    p.UtcOffsetMin = 540;
    p.Drawings = drawings;
    p.TotalMs = 1000 * drawings;
    p.Plan = plan;
    p.ReferenceFolder = QStringLiteral("/refs, \"quoted\"");
    p.ResultFolder = QStringLiteral("/home/u/result");
    p.Stamp = stamp;
    for (int i = 0; i < drawings; ++i)
        p.DrawingRows.append(
            {i + 1, 1000 + i, plan.isEmpty() ? std::nullopt : std::optional<qint64>(30000),
             i % 2 ? std::optional<QString>(QStringLiteral("/refs/%1.jpg").arg(i)) : std::nullopt, i / 64 + 1,
             i % 64});
    for (int i = 0; i < drawings; i += 3) { // every third drawing measured
        std::tie(p.DrawingRows[i].AspectPct, p.DrawingRows[i].TiltDeg, p.DrawingRows[i].AgreementPct) =
            std::tuple(7.5, -3.0, 60.0 + i);
        p.DrawingRows[i].CoveragePct = 40.0 + i;
        p.DrawingRows[i].Method = MeasureMethod;
    }
    return p;
}

// RFC 4180 read back by the sqlite3 shell's CSV import, an independent reader: one line per row,
// the header first, the fields joined by "|".
inline QStringList CsvRows(const QString& file)
{
    QString out;
    RunTool(QStringLiteral("sqlite3"),
            {QStringLiteral(":memory:"), QStringLiteral(".import --csv %1 t").arg(file),
             QStringLiteral(".headers on"), QStringLiteral("SELECT * FROM t")},
            &out);
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

#endif
