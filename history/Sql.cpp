#include "history/Sql.h"

#include "raster/FileName.h"

#include <QElapsedTimer>
#include <QThread>
#include <cmath>

namespace Sql {
namespace {
bool Damaged(const QSqlError& error)
{
    return error.nativeErrorCode() == QLatin1String("11") || error.nativeErrorCode() == QLatin1String("26");
}
} // namespace

void Fail(const QSqlError& error)
{
    if (Damaged(error))
        throw EDamaged(error.databaseText());
    throw EError(error.databaseText().isEmpty() ? error.text() : error.databaseText());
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
    if (!FDone)
        QSqlQuery(FDb).exec(QStringLiteral("ROLLBACK"));
}

void TTransaction::Commit()
{
    Exec(FDb, QStringLiteral("COMMIT"));
    FDone = true;
}
} // namespace Sql
