// A practice record of ten years of daily practice, five practices of thirty drawings a day
// (18,250 practices, 547,500 drawings), made once per run in a temporary folder: plans of four
// pose lengths, references (36,000 pictures, each known by its content), and measures on most
// drawings.
#ifndef TENARAI_BENCH_TENYEARS_H
#define TENARAI_BENCH_TENYEARS_H

#include "history/Database.h"

#include <QCryptographicHash>

#include <QTemporaryDir>

namespace TenYears {
inline constexpr int Days = 3650;
inline constexpr int PerDay = 5;
inline constexpr int Practices = Days * PerDay;
inline constexpr int Drawings = 30;
inline const QDate Today(2026, 12, 10);

// The practice `nth` of the day `day` days before Today; its pictures' files are named by the
// pattern, %1 their number of five digits.
inline TPracticeRecord Practice(int day, int nth = 0, const QString& pictures = QStringLiteral("/home/u/refs/%1.jpg"))
{
    TPracticeRecord p;
    p.SavedUtc = QDateTime(Today.addDays(-day), QTime(8 + 2 * nth, 0), Qt::UTC);
    p.StartedUtc = p.SavedUtc.addSecs(-1800);
    p.Drawings = Drawings;
    p.TotalMs = 450000;
    p.Plan = QStringLiteral("10x30s,5x1m,3x2m,2x5m");
    p.ReferenceFolder = QStringLiteral("/home/u/refs");
    p.ResultFolder = QStringLiteral("/home/u/result");
    p.Stamp = p.SavedUtc.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    static const qint64 limits[] = {30000, 60000, 120000, 300000};
    for (int i = 0; i < Drawings; ++i) {
        const qint64 picture = (qint64(day) * PerDay * Drawings + nth * Drawings + i) * 7919 % 36000;
        TDrawingRecord d{i + 1, 30000, limits[i % 4], pictures.arg(picture, 5, 10, QLatin1Char('0')), i / 64 + 1, i % 64};
        d.ReferenceSha256 = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray::number(picture), QCryptographicHash::Sha256).toHex());
        d.Method = MeasureMethod; // each measured by the method of the day
        if (i % 10 != 0)          // one in ten could not be
            d.AspectPct = (i % 21) - 10, d.TiltDeg = (i % 9) - 4, d.AgreementPct = 40 + (day + i) % 50;
        p.DrawingRows.append(d);
    }
    return p;
}

// Records the ten years in the file, oldest first.
inline void Write(const QString& file, const QString& pictures = QStringLiteral("/home/u/refs/%1.jpg"))
{
    THistoryDatabase db(file);
    for (int day = Days; day > 0; --day)
        for (int nth = 0; nth < PerDay; ++nth) {
            TPracticeRecord p = Practice(day, nth, pictures);
            db.Record(p);
        }
}

inline const QString& File()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        Write(path);
        return path;
    }();
    return file;
}
} // namespace TenYears

#endif
