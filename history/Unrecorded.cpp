/*
 * Keeps each unrecorded practice as one compact JSON file, and writes, lists and updates those
 * files. The file is named by the practice's stamp and a hash of its result folder. Keep writes
 * through ToJson and replaces the file in a single commit. List and SetMeasures read back through
 * FromJson, so the two converters must agree field by field and, within rows, position by
 * position. SetMeasures reads the file, changes it and calls Keep on the same file FileOf names,
 * so it finds what Keep wrote only when given the same folder, stamp and result folder.
 */
#include "history/Unrecorded.h"

#include "raster/Error.h"
#include "raster/FileName.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <algorithm>

namespace {
// Absent values become JSON null. The readers below turn anything that is not a number back into
// nullopt, so an empty optional survives the round trip.
QJsonValue Optional(const std::optional<qint64>& value)
{
    return value ? QJsonValue(double(*value)) : QJsonValue();
}
QJsonValue Optional(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}
// JSON numbers are doubles, so the stored value comes back through a double and is truncated
// toward zero by the cast.
std::optional<qint64> OptionalInt(const QJsonValue& value)
{
    return value.isDouble() ? std::optional<qint64>(qint64(value.toDouble())) : std::nullopt;
}
std::optional<double> OptionalReal(const QJsonValue& value)
{
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}
} // namespace

namespace Unrecorded {
QString FileOf(const QString& folder, const QString& stamp, const QString& resultFolder)
{
    // The hash is taken over the result folder's native bytes, and only the first 12 hex digits
    // are kept. For a stamp S the file is S, a dash, those 12 digits and .json, inside folder.
    const QByteArray where = QCryptographicHash::hash(FileName::ToNative(resultFolder), QCryptographicHash::Sha1);
    return QDir(folder).filePath(stamp + QLatin1Char('-') + QString::fromLatin1(where.toHex().left(12)) +
                                 QStringLiteral(".json"));
}

void Keep(const QString& folder, const TPracticeRecord& practice)
{
    const QString file = FileOf(folder, practice.Stamp, practice.ResultFolder);
    QSaveFile out(file);
    // The folder is made first, because this may be the first practice kept. QSaveFile writes to a
    // temporary file and only commit() replaces the old one, so a failure at any step leaves the
    // previous copy whole. The EError names the file and gives the save file's error text.
    if (!QDir().mkpath(folder) || !out.open(QIODevice::WriteOnly) ||
        out.write(QJsonDocument(ToJson(practice)).toJson(QJsonDocument::Compact)) < 0 || !out.commit())
        throw EError(QCoreApplication::translate("Unrecorded", "記録待ちの練習を書き込めません: %1（%2）")
                         .arg(QDir::toNativeSeparators(file), out.errorString()));
}

QList<TKept> List(const QString& folder)
{
    QList<TKept> kept;
    const QDir dir(folder);
    // Only regular .json files directly in the folder are looked at. A missing folder gives an
    // empty list.
    for (const QFileInfo& entry : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        // Links and files over 64 MiB are passed over without being read, as are files below that
        // cannot be opened or parsed. None of them is removed.
        if (entry.isSymLink() || !entry.isFile() || entry.size() > 64 * 1024 * 1024)
            continue;
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
        if (!json.isObject())
            continue;
        TPracticeRecord practice = FromJson(json.object());
        // FileOf needs both the stamp and the result folder to name a practice's file, so a record
        // lacking either is left out.
        if (practice.Stamp.isEmpty() || practice.ResultFolder.isEmpty())
            continue;
        kept.append({entry.filePath(), std::move(practice), entry.lastModified()});
    }
    // Sorted by the file's modification time, oldest first. Every Keep rewrites the file, so a
    // practice updated through SetMeasures moves later in the list.
    std::sort(kept.begin(), kept.end(), [](const TKept& a, const TKept& b) { return a.Written < b.Written; });
    return kept;
}

bool SheetsWritten(const TPracticeRecord& practice)
{
    // Only the first sheet, <stamp>_1.png in the result folder, is looked for. The result is true
    // when FileName::OpenRegular gives a non-null result for it.
    return FileName::OpenRegular(practice.ResultFolder + QLatin1Char('/') + practice.Stamp + QStringLiteral("_1.png")) !=
           nullptr;
}

bool SetMeasures(const QString& folder, const QString& stamp, const QString& resultFolder, int number,
                 const std::optional<TMeasures>& measures)
{
    // This is the same name Keep uses, so it reads back what Keep last committed.
    QFile file(FileOf(folder, stamp, resultFolder));
    // When no file is kept, or the file is not a JSON object, the result is false and nothing is
    // thrown.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
    // The read handle is released before Keep replaces the file.
    file.close();
    if (!json.isObject())
        return false;
    TPracticeRecord practice = FromJson(json.object());
    // Each row with this number that MeasureMethod has not measured yet takes the measures, and
    // the whole practice is written again. The result is true even when no row matched.
    for (TDrawingRecord& drawing : practice.DrawingRows)
        if (drawing.Number == number && drawing.Method != MeasureMethod) {
            drawing.SetMeasures(measures);
            Keep(folder, practice);
        }
    return true;
}

QJsonValue LinesToJson(const std::optional<TLineMeasures>& l)
{
    // Absent measures become null, which LinesFromJson turns back into nullopt.
    if (!l)
        return {};
    // Eight positional entries, in the order LinesFromJson reads them. The qint64 times are stored
    // as doubles.
    return QJsonArray{l->Strokes, l->MeanLengthPct, l->OverdrawPct, Optional(l->WobblePct), l->Pauses,
                      double(l->PausedMs), double(l->LeadMs), Optional(l->FirstFifthTimePct)};
}

std::optional<TLineMeasures> LinesFromJson(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray a = value.toArray();
    // Missing entries read as zero, except the lead at index 6, which defaults to -1, the value
    // for an unknown lead.
    return TLineMeasures{a.at(0).toInt(),         a.at(1).toDouble(), a.at(2).toDouble(),
                         OptionalReal(a.at(3)),   a.at(4).toInt(),    qint64(a.at(5).toDouble()),
                         qint64(a.at(6).toDouble(-1)), OptionalReal(a.at(7))};
}

QJsonObject ToJson(const TPracticeRecord& p)
{
    QJsonArray rows;
    // Each row is a 13-entry array read back by index in FromJson, so the two must keep the same
    // order.
    for (const TDrawingRecord& d : p.DrawingRows)
        rows.append(QJsonArray{d.Number, Optional(d.DrawMs), Optional(d.LimitMs),
                               d.Reference ? QJsonValue(*d.Reference) : QJsonValue(), d.Sheet, d.Cell,
                               Optional(d.AspectPct), Optional(d.TiltDeg), Optional(d.AgreementPct),
                               d.ReferenceSha256 ? QJsonValue(*d.ReferenceSha256) : QJsonValue(),
                               Optional(d.CoveragePct), d.Method, LinesToJson(d.Lines)});
    // Times are written in UTC with milliseconds, and the local offset is kept apart in
    // utc_offset_min.
    return {{QStringLiteral("started_utc"), p.StartedUtc.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("saved_utc"), p.SavedUtc.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("utc_offset_min"), p.UtcOffsetMin},
            {QStringLiteral("drawings"), p.Drawings},
            {QStringLiteral("total_ms"), Optional(p.TotalMs)},
            {QStringLiteral("plan"), p.Plan},
            {QStringLiteral("reference_folder"), p.ReferenceFolder},
            {QStringLiteral("result_folder"), p.ResultFolder},
            // A folder whose name is not UTF-8, as its bytes, percent-encoded.
            {QStringLiteral("result_folder_bytes"),
             FileName::IsUtf8(p.ResultFolder) ? QJsonValue()
                                              : QJsonValue(QString::fromLatin1(FileName::ToNative(p.ResultFolder).toPercentEncoding()))},
            {QStringLiteral("stamp"), p.Stamp},
            {QStringLiteral("rows"), rows}};
}

TPracticeRecord FromJson(const QJsonObject& json)
{
    TPracticeRecord p;
    p.StartedUtc = QDateTime::fromString(json.value(QStringLiteral("started_utc")).toString(), Qt::ISODateWithMs);
    p.SavedUtc = QDateTime::fromString(json.value(QStringLiteral("saved_utc")).toString(), Qt::ISODateWithMs);
    p.UtcOffsetMin = json.value(QStringLiteral("utc_offset_min")).toInt();
    p.Drawings = json.value(QStringLiteral("drawings")).toInt();
    p.TotalMs = OptionalInt(json.value(QStringLiteral("total_ms")));
    p.Plan = json.value(QStringLiteral("plan")).toString();
    p.ReferenceFolder = json.value(QStringLiteral("reference_folder")).toString();
    p.ResultFolder = json.value(QStringLiteral("result_folder")).toString();
    // When the raw bytes were stored, they replace result_folder, whose UTF-8 text cannot hold
    // that name.
    if (const QJsonValue bytes = json.value(QStringLiteral("result_folder_bytes")); bytes.isString())
        p.ResultFolder = FileName::FromNative(QByteArray::fromPercentEncoding(bytes.toString().toLatin1()));
    p.Stamp = json.value(QStringLiteral("stamp")).toString();
    // A missing rows key reads as an empty array, which gives a practice with no rows.
    for (const QJsonValue& value : json.value(QStringLiteral("rows")).toArray()) {
        const QJsonArray r = value.toArray();
        // The indices match ToJson's rows. A missing sheet number defaults to 1 and other missing
        // integers to 0.
        p.DrawingRows.append({r.at(0).toInt(), OptionalInt(r.at(1)), OptionalInt(r.at(2)),
                              r.at(3).isString() ? std::optional(r.at(3).toString()) : std::nullopt, r.at(4).toInt(1),
                              r.at(5).toInt(), OptionalReal(r.at(6)), OptionalReal(r.at(7)), OptionalReal(r.at(8)),
                              r.at(9).isString() ? std::optional(r.at(9).toString()) : std::nullopt,
                              OptionalReal(r.at(10)), r.at(11).toInt(), LinesFromJson(r.at(12))});
    }
    return p;
}
} // namespace Unrecorded
