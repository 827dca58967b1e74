#ifndef TENARAI_HISTORY_CSV_H
#define TENARAI_HISTORY_CSV_H

#include <QSqlDatabase>
#include <QString>

/**
 * @brief Writes the record as CSV (UTF-8, RFC 4180), one row per drawing with its practice's
 * columns, through a temporary file renamed into place. Raises EError with the reason.
 */
void WriteCsv(QSqlDatabase& db, const QString& file);
// The same of a record that is not there yet: the header alone.
void WriteEmptyCsv(const QString& file);

#endif
