// The measures in the record: what the method found of a drawing after its practice was
// recorded, and the drawings it is still to measure.
#include "history/Database.h"
#include "history/Sql.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Sql;

// Finds every practice recorded from these sheets, by stamp and result folder, and writes the
// measures into drawing `number` of each within one transaction. It returns how many practices
// were found and how many drawings changed.
THistoryDatabase::TMeasuresWritten THistoryDatabase::SetMeasures(const QString& stamp, const QString& resultFolder, int number,
                                  const std::optional<TMeasures>& measures)
{
    QSqlDatabase db = Open();
    TTransaction transaction(db);
    QSqlQuery practice(db);
    practice.prepare(QStringLiteral("SELECT id FROM practice WHERE stamp = ? AND result_folder = ?"));
    practice.addBindValue(stamp);
    // Bound through PathValue, the same form the folder was stored in, so a folder that is not
    // UTF-8 still matches by its bytes.
    practice.addBindValue(PathValue(resultFolder));
    Exec(practice);
    QList<qint64> ids;
    while (practice.next())
        ids.append(practice.value(0).toLongLong());
    // Picks one measure by member pointer; with no measures, or a measure that is not finite, it
    // binds a NULL.
    const auto value = [&](double TMeasures::*member) {
        return Nullable(Finite(measures ? std::optional(*measures.*member) : std::nullopt));
    };
    TMeasuresWritten written{int(ids.size()), 0};
    for (const qint64 id : ids) {
        // Once per drawing: a measure that reaches the record twice (with the practice, and
        // again as a late one) changes nothing the second time.
        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE drawing SET aspect_pct = ?, tilt_deg = ?, agreement_pct = ?, coverage_pct = ?,"
                                      " measure_method = ? WHERE practice_id = ? AND number = ?"
                                      " AND measure_method IS NOT ?"));
        update.addBindValue(value(&TMeasures::AspectPct));
        update.addBindValue(value(&TMeasures::TiltDeg));
        update.addBindValue(value(&TMeasures::AgreementPct));
        update.addBindValue(value(&TMeasures::CoveragePct));
        update.addBindValue(MeasureMethod);
        update.addBindValue(id);
        update.addBindValue(number);
        update.addBindValue(MeasureMethod);
        Exec(update);
        // Only a drawing that really changed counts, and only then is UpdateMeanAgreement called
        // for its practice.
        if (update.numRowsAffected() > 0) {
            UpdateMeanAgreement(db, id);
            ++written.Changed;
        }
    }
    // If any statement above throws, the transaction's destructor rolls it all back, so no
    // practice is left half written.
    transaction.Commit();
    return written;
}

QList<TPracticeRecord> THistoryDatabase::ToMeasureAgain()
{
    QSqlDatabase db = Open();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Selects drawings of the first method (1), and drawings with a reference but neither a method
    // nor an agreement. Ordering by practice keeps each practice's rows together.
    query.prepare(QStringLiteral("SELECT p.id, p.result_folder, p.stamp, d.number, d.sheet, d.cell FROM drawing d"
                                 " JOIN practice p ON p.id = d.practice_id WHERE d.measure_method = 1"
                                 " OR (d.measure_method IS NULL AND d.reference IS NOT NULL AND d.agreement_pct IS NULL)"
                                 " ORDER BY p.id, d.sheet, d.number"));
    Exec(query);
    QList<TPracticeRecord> practices;
    while (query.next()) {
        // A new practice starts when the id changes, so ids 4, 4, 7 give two practices of two
        // drawings and one. Each practice carries only its id, folder and stamp.
        if (practices.isEmpty() || practices.last().Id != query.value(0).toLongLong()) {
            TPracticeRecord practice;
            practice.Id = query.value(0).toLongLong();
            practice.ResultFolder = PathOf(query.value(1));
            practice.Stamp = query.value(2).toString();
            practices.append(practice);
        }
        TDrawingRecord drawing;
        drawing.Number = query.value(3).toInt();
        drawing.Sheet = query.value(4).toInt();
        drawing.Cell = query.value(5).toInt();
        practices.last().DrawingRows.append(drawing);
    }
    return practices;
}
