/*
 * Puts Qt SQL into the record's terms. A failed statement becomes a thrown EFault, or EDamaged,
 * with its cause read from SQLite's result code. Optional values pass to and from typed NULLs, and
 * stored paths are text or the file system's bytes. WAL is entered while waiting out another
 * program, and TTransaction rolls back whatever was not committed.
 */
#include "history/Sql.h"

#include "raster/FileName.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>
#include <cmath>

namespace {
// SQLite's primary result code of an error; 0 for one that is not SQLite's. An extended code
// carries its primary one in its low byte.
int PrimaryCode(const QSqlError& error)
{
    bool ok = false;
    // The native code arrives as text, and masking keeps the primary code: 261 becomes 5 and
    // counts as Busy. Text that is not a number gives 0, hence Other.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok ? code : 0;
}
} // namespace

TRecordCause RecordCauseOf(const QSqlError& error)
{
    switch (PrimaryCode(error)) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return TRecordCause::Busy;
    case 13: // SQLITE_FULL
        return TRecordCause::Full;
    case 3:  // SQLITE_PERM
    case 8:  // SQLITE_READONLY
    case 14: // SQLITE_CANTOPEN
        return TRecordCause::ReadOnly;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return TRecordCause::Damaged;
    default:
        return TRecordCause::Other;
    }
}

namespace Sql {
TRecordCause CauseOf(const EError& error, const QString& file)
{
    // Only EFault carries a cause; any other EError is Other.
    const auto* fault = dynamic_cast<const EFault*>(&error);
    if (!fault)
        return TRecordCause::Other;
    constexpr int ioError = 10; // SQLITE_IOERR
    // An I/O error counts as a full disk when the file's folder has under 1 MiB (1 << 20 bytes)
    // free. A volume that cannot be queried keeps the fault's own cause.
    constexpr qint64 noRoom = 1 << 20;
    if (fault->Code() == ioError) {
        const QStorageInfo disk(QFileInfo(file).absolutePath());
        if (disk.isValid() && disk.bytesAvailable() < noRoom)
            return TRecordCause::Full;
    }
    return fault->Cause();
}

void Fail(const QSqlError& error)
{
    const TRecordCause cause = RecordCauseOf(error);
    // EDamaged is thrown on its own so callers can catch a damaged file by type; its code stays 0.
    if (cause == TRecordCause::Damaged)
        throw EDamaged(error.databaseText());
    throw EFault(error.databaseText().isEmpty() ? error.text() : error.databaseText(), cause, PrimaryCode(error));
}

void Exec(QSqlQuery& query)
{
    if (!query.exec())
        Fail(query.lastError());
}

void Exec(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        Fail(query.lastError());
}

QString Utc(const QDateTime& time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QString Text(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant Nullable(const std::optional<qint64>& value)
{
    // A null QVariant of the matching type, which Qt binds as SQL NULL.
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::LongLong));
}

QVariant Nullable(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

std::optional<double> Finite(const std::optional<double>& value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}

QVariant Nullable(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::QString));
}

std::optional<qint64> OptionalInt(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

std::optional<double> OptionalReal(const QVariant& value)
{
    return value.isNull() ? std::nullopt : Finite(std::optional<double>(value.toDouble()));
}

std::optional<QString> OptionalText(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

QVariant PathValue(const QString& path)
{
    return FileName::IsUtf8(path) ? QVariant(Text(path)) : QVariant(FileName::ToNative(path));
}

QString PathOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QByteArray ? FileName::FromNative(value.toByteArray()) : value.toString();
}

void EnterWal(QSqlDatabase& db, int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            return;
        // Only SQLite's busy code 5 is retried, every 5 ms until `waitMs` has passed. Any other
        // error, or the time running out, raises it.
        if (query.lastError().nativeErrorCode() != QLatin1String("5") || waited.elapsed() > waitMs)
            Fail(query.lastError());
        QThread::msleep(5);
    }
}

TTransaction::TTransaction(QSqlDatabase& db, bool immediate) : FDb(db)
{
    if (immediate)
        Exec(FDb, QStringLiteral("BEGIN IMMEDIATE"));
    else if (!FDb.transaction())
        Fail(FDb.lastError());
}

TTransaction::~TTransaction()
{
    // FDone is set only after COMMIT succeeds, so a failed Commit still rolls back here. The
    // rollback's own error is ignored, since a destructor must not throw.
    if (!FDone)
        QSqlQuery(FDb).exec(QStringLiteral("ROLLBACK"));
}

void TTransaction::Commit()
{
    Exec(FDb, QStringLiteral("COMMIT"));
    FDone = true;
}
} // namespace Sql
