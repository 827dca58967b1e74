/*
 * Reads a whole result sheet from disk after checking its size, and cuts one 512-pixel cell out of
 * it.
 */
#include "practice/SheetFile.h"

#include "practice/SheetGeometry.h"
#include "raster/FileName.h"

#include <QIODevice>
#include <QImageReader>

QImage Sheet::Read(const QString& file, int limitMb)
{
    const std::unique_ptr<QIODevice> device = FileName::OpenRegular(file);
    if (!device)
        return {};
    QImageReader reader(device.get(), "png");
    if (reader.size() != QSize(Side, Side))
        return {};
    reader.setAllocationLimit(limitMb);
    return reader.read();
}

QImage Sheet::CellOf(const QImage& sheet, int cell)
{
    // Cell 9 on the 8-column grid is column 1, row 1: the square at (512, 512).
    return sheet.copy((cell % Columns) * Cell, (cell / Columns) * Cell, Cell, Cell);
}
