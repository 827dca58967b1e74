#ifndef TENARAI_PRACTICE_SHEETFILE_H
#define TENARAI_PRACTICE_SHEETFILE_H

#include <QImage>
#include <QString>

// Result and reference sheets read back, as the record and the review do.
namespace Sheet {
// The sheet in a file: only a regular file, opened without waiting, of a sheet's size, whose
// decoded image takes no more than `limitMb` (one colour sheet is 64); null otherwise. Reads the
// whole file: off the user-interface thread.
QImage Read(const QString& file, int limitMb = 128);
// Cell `cell` (0 to 63, across then down) of a sheet.
QImage CellOf(const QImage& sheet, int cell);
} // namespace Sheet

#endif
