/*
 * Finds practice sheets in a folder by file name and turns each stamp's sheets into a practice
 * record. SheetGroupsIn groups the names matching "<stamp>_<n>.png" by stamp from the raw
 * directory listing; ReadPractice parses the stamp as local time and counts drawings by scanning
 * cells for ink; PracticesInFolder runs the two in turn.
 */
#include "history/Import.h"

#include "practice/SheetFile.h"
#include "practice/SheetGeometry.h"
#include "raster/FileName.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTimeZone>
#include <dirent.h>

namespace {
using Sheet::Side, Sheet::Cell, Sheet::Columns, Sheet::CellsPerSheet;

// Whether a cell holds a drawing: anything darker than light grey inside its grid lines (a
// drawing always holds at least its stamp).
bool HoldsInk(const QImage& sheet, int cell)
{
    // Precondition: a Grayscale8 image, one byte a pixel; the scan leaves 2 pixels inside every
    // edge so the grid lines are not taken for ink.
    const int left = (cell % Columns) * Cell + 2, top = (cell / Columns) * Cell + 2;
    for (int y = top; y < top + Cell - 4; ++y) {
        const uchar* row = sheet.constScanLine(y);
        for (int x = left; x < left + Cell - 4; ++x)
            if (row[x] < 200)
                return true;
    }
    return false;
}
} // namespace

QList<TSheetGroup> SheetGroupsIn(const QString& folder)
{
    // Capture 1 is the stamp, capture 2 the sheet number: "yyyyMMdd_HHmmss_3.png" gives the stamp
    // part and sheet 3.
    static const QRegularExpression name(QStringLiteral("^(\\d{8}_\\d{6})_(\\d+)\\.png$"));
    // The folder and its names as the file system has them: a name that is not UTF-8 still
    // leads back to its files.
    const QString canonical = FileName::Canonical(folder);
    if (canonical.isEmpty())
        return {};
    QMap<QString, TSheetGroup> groups;
    DIR* dir = ::opendir(FileName::ToNative(canonical).constData());
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir)) {
        // Latin-1 maps every byte to one character, so matching never fails on a byte sequence
        // that is not UTF-8.
        const QRegularExpressionMatch match = name.match(QString::fromLatin1(entry->d_name));
        if (!match.hasMatch())
            continue;
        // A QMap keeps groups ordered by stamp and each group's sheets by number, so values()
        // returns practices oldest stamp first.
        TSheetGroup& group = groups[match.captured(1)];
        group.Folder = canonical;
        group.Stamp = match.captured(1);
        group.Sheets[match.captured(2).toInt()] = canonical + QLatin1Char('/') + match.captured(0);
    }
    ::closedir(dir);
    return groups.values();
}

std::optional<TPracticeRecord> ReadPractice(const TSheetGroup& group)
{
    const QDateTime local = QDateTime::fromString(group.Stamp, QStringLiteral("yyyyMMdd_HHmmss"));
    // A stamp naming no real moment, such as month 13, yields no practice.
    if (!local.isValid())
        return std::nullopt;
    TPracticeRecord practice;
    practice.SavedUtc = local.toUTC();
    practice.UtcOffsetMin = local.offsetFromUtc() / 60;
    practice.ResultFolder = group.Folder;
    practice.Stamp = group.Stamp;
    for (auto sheet = group.Sheets.cbegin(); sheet != group.Sheets.cend(); ++sheet) {
        // 64 MB at most: result sheets are grey, 16 MB each.
        const QImage image = Sheet::Read(sheet.value(), 64).convertToFormat(QImage::Format_Grayscale8);
        if (image.isNull())
            continue;
        // Cells are taken in order and counting stops at the first empty one: sheet 1 with three
        // inked cells and sheet 2 with two give numbers 1 to 5, sheet 2's at cells 0 and 1.
        for (int cell = 0; cell < CellsPerSheet && HoldsInk(image, cell); ++cell)
            practice.DrawingRows.append({int(practice.DrawingRows.size()) + 1, {}, {}, {}, sheet.key(), cell});
    }
    practice.Drawings = int(practice.DrawingRows.size());
    if (practice.Drawings == 0)
        return std::nullopt;
    return practice;
}

QList<TPracticeRecord> PracticesInFolder(const QString& folder)
{
    QList<TPracticeRecord> practices;
    for (const TSheetGroup& group : SheetGroupsIn(folder))
        if (std::optional<TPracticeRecord> practice = ReadPractice(group))
            practices.append(std::move(*practice));
    return practices;
}
