#ifndef TENARAI_HISTORY_IMPORT_H
#define TENARAI_HISTORY_IMPORT_H

#include "history/Record.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// One practice's sheets in a folder: "yyyyMMdd_HHmmss_N.png" by N.
struct TSheetGroup
{
    QString Folder; // canonical: the same folder reached by another path is the same
    QString Stamp;
    QMap<int, QString> Sheets;
};

/**
 * @brief The practices that a folder of sheets written before the record existed holds: one per
 * stamp, saved at the name's local date and time, its drawings counted from the cells that hold
 * ink, their times unknown. Only names are read here, quickly; ReadPractice reads the sheets,
 * regular files only, opened without waiting: a FIFO or a device named like a sheet is passed
 * over at once.
 */
QList<TSheetGroup> SheetGroupsIn(const QString& folder);
// The practice of one group; nothing when none of its sheets holds a drawing. Reads every sheet
// of it: call it off the user-interface thread.
std::optional<TPracticeRecord> ReadPractice(const TSheetGroup& group);
// Both, for a whole folder.
QList<TPracticeRecord> PracticesInFolder(const QString& folder);

#endif
