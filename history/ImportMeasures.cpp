#include "history/ImportMeasures.h"

#include "practice/SheetGeometry.h"
#include "raster/FileName.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {
QImage ReadSheet(const QString& file)
{
    const std::unique_ptr<QIODevice> device = FileName::OpenRegular(file);
    if (!device)
        return {};
    QImageReader reader(device.get(), "png");
    if (reader.size() != QSize(Sheet::Side, Sheet::Side))
        return {};
    reader.setAllocationLimit(128); // MB: one colour sheet is 64
    return reader.read();
}

QImage CellOf(const QImage& sheet, int cell)
{
    return sheet.copy((cell % Sheet::Columns) * Sheet::Cell, (cell / Sheet::Columns) * Sheet::Cell, Sheet::Cell,
                      Sheet::Cell);
}
} // namespace

void MeasureImported(const QList<TPracticeRecord>& practices, const TCellMeasurer& measure,
                     const std::atomic_bool& stop, const TCellMeasured& measured)
{
    for (const TPracticeRecord& practice : practices) {
        const QString base = practice.ResultFolder + QLatin1Char('/') + practice.Stamp + QLatin1Char('_');
        int loaded = 0;
        QImage sheet, references;
        for (const TDrawingRecord& drawing : practice.DrawingRows) {
            if (stop)
                return;
            if (drawing.Sheet != loaded) {
                loaded = drawing.Sheet;
                references = ReadSheet(base + QStringLiteral("%1_ref.png").arg(loaded));
                sheet = references.isNull() ? QImage() : ReadSheet(base + QStringLiteral("%1.png").arg(loaded));
            }
            if (sheet.isNull() || references.isNull())
                continue;
            QImage cell = CellOf(sheet, drawing.Cell).convertToFormat(QImage::Format_Grayscale8);
            // The grid's lines run along the cell's edges: they are no part of the drawing.
            QPainter painter(&cell);
            painter.setPen(QPen(Qt::white, 6));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.rect());
            painter.end();
            if (const std::optional<TMeasures> measures = measure(cell, CellOf(references, drawing.Cell)))
                measured(practice.Stamp, practice.ResultFolder, drawing.Number, *measures);
        }
    }
}
