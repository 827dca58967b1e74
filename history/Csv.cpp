#include "history/Csv.h"

#include "history/Sql.h"
#include "raster/Error.h"
#include "raster/FileName.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
QString CsvField(const QString& text)
{
    static const QString special = QStringLiteral("\",\r\n");
    for (QChar c : text)
        if (special.contains(c)) {
            QString quoted = text;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    return text;
}

// A text that a spreadsheet would take for a formula is made plain text by a leading
// apostrophe, as OWASP advises against CSV injection; numbers are left as they are.
QString PlainText(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && formulaStarts.contains(text.front()) ? QLatin1Char('\'') + text : text;
}

// The columns that hold the user's own texts: plan, folders and reference.
bool IsTextColumn(int column)
{
    return column == 6 || column == 7 || column == 8 || column == 13;
}
} // namespace

namespace {
// The rows of `query`, or none without one.
void Write(QSqlQuery* query, const QString& file)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw EError(QCoreApplication::translate("THistoryDatabase", "書き出せません: %1（%2）")
                         .arg(QDir::toNativeSeparators(file), out.errorString()));
    out.write("practice_id,started_utc,saved_utc,utc_offset_min,drawings,total_ms,plan,reference_folder,"
              "result_folder,stamp,number,draw_ms,limit_ms,reference,sheet,cell,aspect_pct,tilt_deg,agreement_pct,"
              "coverage_pct,line_strokes,line_mean_length_pct,line_overdraw_pct,line_wobble_pct,line_pauses,"
              "line_paused_ms,line_lead_ms,line_first_fifth_pct\r\n");
    while (query && query->next()) {
        QStringList fields;
        for (int i = 0; i < 28; ++i) {
            const QVariant raw = query->value(i);
            const QString value = raw.isNull() ? QString() : i == 8 ? Sql::PathOf(raw) : raw.toString();
            fields << CsvField(IsTextColumn(i) ? PlainText(value) : value);
        }
        // UTF-8, but for a path's bytes that are not: those go as the file system has them.
        out.write(FileName::ToNative(fields.join(QLatin1Char(','))) + "\r\n");
    }
    if (!out.commit())
        throw EError(QCoreApplication::translate("THistoryDatabase", "書き出せません: %1（%2）")
                         .arg(QDir::toNativeSeparators(file), out.errorString()));
}
} // namespace

void WriteCsv(QSqlDatabase& db, const QString& file)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT p.id, p.started_utc, p.saved_utc, p.utc_offset_min, p.drawings, p.total_ms, p.plan,"
            " p.reference_folder, p.result_folder, p.stamp, d.number, d.draw_ms, d.limit_ms, d.reference,"
            " d.sheet, d.cell, d.aspect_pct, d.tilt_deg, d.agreement_pct, d.coverage_pct, d.line_strokes,"
            " d.line_mean_length_pct, d.line_overdraw_pct, d.line_wobble_pct, d.line_pauses, d.line_paused_ms,"
            " d.line_lead_ms, d.line_first_fifth_pct FROM practice p"
            " JOIN drawing d ON d.practice_id = p.id ORDER BY p.id, d.number")))
        throw EError(query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                                : query.lastError().databaseText());
    Write(&query, file);
}

void WriteEmptyCsv(const QString& file)
{
    Write(nullptr, file);
}
