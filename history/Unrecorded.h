#ifndef TENARAI_HISTORY_UNRECORDED_H
#define TENARAI_HISTORY_UNRECORDED_H

#include "history/Record.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

/**
 * @brief Practices whose sheets are written, or about to take their names, and that the record
 * has not taken yet: one JSON file each in a folder beside the crash journal, written whole or
 * not at all before the sheets are named. A practice stays here until the record holds it, so
 * a record that cannot be written for a while, or a kill at any moment, loses none.
 */
namespace Unrecorded {
// The file the practice of these sheets is kept in: the same for the same sheets, whoever asks.
QString FileOf(const QString& folder, const QString& stamp, const QString& resultFolder);
// Keeps the practice, replacing what was kept of the same sheets. Raises EError.
void Keep(const QString& folder, const TPracticeRecord& practice);

struct TKept
{
    QString File;
    TPracticeRecord Practice;
    QDateTime Written;
};
// What is kept, oldest first; a file that cannot be read is left where it is, unlisted.
QList<TKept> List(const QString& folder);
// A drawing's measures given to the practice kept of these sheets, if one is kept and the drawing
// was not measured by the method yet; whether one is kept. Raises EError.
bool SetMeasures(const QString& folder, const QString& stamp, const QString& resultFolder, int number,
                 const std::optional<TMeasures>& measures);
// Whether the kept practice's first sheet is on disk.
bool SheetsWritten(const TPracticeRecord& practice);

QJsonObject ToJson(const TPracticeRecord& practice);
TPracticeRecord FromJson(const QJsonObject& json);
} // namespace Unrecorded

#endif
