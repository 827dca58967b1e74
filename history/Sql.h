#ifndef TENARAI_HISTORY_SQL_H
#define TENARAI_HISTORY_SQL_H

// What the record's files share of Qt SQL: errors as EError, statements that raise them, values
// that may be NULL, and transactions. Not for use outside history/.
#include "history/Record.h"
#include "raster/Error.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

namespace Sql {
// A failure of SQLite, with its cause read from SQLite's result code.
class EFault : public EError
{
public:
    EFault(QString message, TRecordCause cause, int code = 0)
        : EError(std::move(message)), FCause(cause), FCode(code)
    {}
    TRecordCause Cause() const { return FCause; }
    int Code() const { return FCode; } // SQLite's primary result code; 0 when unknown

private:
    TRecordCause FCause;
    int FCode;
};

// A damaged or foreign file, as SQLite reports it: SQLITE_CORRUPT or SQLITE_NOTADB.
class EDamaged final : public EFault
{
public:
    explicit EDamaged(QString message) : EFault(std::move(message), TRecordCause::Damaged) {}
};

// The cause an error carries; Other for one that is not SQLite's. An I/O error on a file system
// with no room left is the full disk it is: SQLite says "disk I/O error" when the write-ahead log
// cannot grow.
TRecordCause CauseOf(const EError& error, const QString& file);

[[noreturn]] void Fail(const QSqlError& error);
void Exec(QSqlQuery& query);
void Exec(QSqlDatabase& db, const QString& statement);

// Write-ahead logging. SQLite's busy handler does not wait for another program that opens the
// file at the same moment, when the mode changes: that is waited for here, up to `waitMs`.
void EnterWal(QSqlDatabase& db, int waitMs);

QString Utc(const QDateTime& time);
// An empty text is stored as one, never as NULL (as a null QString would be).
QString Text(const QString& text);
QVariant Nullable(const std::optional<qint64>& value);
QVariant Nullable(const std::optional<double>& value);
QVariant Nullable(const std::optional<QString>& value);
// A measure as the record may keep it: none where it is not a finite number.
std::optional<double> Finite(const std::optional<double>& value);
// The drawings (as `d`) whose measures the means and charts may take: a record edited by hand or
// damaged may hold infinities or numbers no measure can be, and those count as not measured.
inline const QString SoundMeasures = QStringLiteral(
    "d.agreement_pct BETWEEN 0 AND 100 AND (d.aspect_pct IS NULL OR abs(d.aspect_pct) <= 1000)"
    " AND (d.tilt_deg IS NULL OR abs(d.tilt_deg) <= 180)");
std::optional<qint64> OptionalInt(const QVariant& value);
std::optional<double> OptionalReal(const QVariant& value);
std::optional<QString> OptionalText(const QVariant& value);
// A path as the record keeps it: text when it is UTF-8, else the file system's own bytes, so
// that it always leads back to the files.
QVariant PathValue(const QString& path);
QString PathOf(const QVariant& value);

// A transaction that is rolled back unless committed; an immediate one takes the write lock
// at once, waiting for another program that holds it.
class TTransaction final
{
public:
    explicit TTransaction(QSqlDatabase& db, bool immediate = false);
    ~TTransaction();
    void Commit();

private:
    QSqlDatabase& FDb;
    bool FDone = false;
};
} // namespace Sql

#endif
