/*
 * Measures imported drawings by cutting each drawing's cell from its result sheet and the same
 * cell from its reference sheet and passing both to the measurer. Each outcome, measures or
 * nothing, goes to the callback with the practice's stamp, folder and drawing number, in
 * DrawingRows order.
 */
#include "history/ImportMeasures.h"

#include "practice/SheetFile.h"

#include <QDir>
#include <QPainter>

void MeasureImported(const QList<TPracticeRecord>& practices, const TCellMeasurer& measure,
                     const std::atomic_bool& stop, const TCellMeasured& measured)
{
    for (const TPracticeRecord& practice : practices) {
        const QString base = practice.ResultFolder + QLatin1Char('/') + practice.Stamp + QLatin1Char('_');
        // Sheets are read again only when the drawing's sheet differs from the last one, so the
        // drawings of one sheet share one read.
        int loaded = 0;
        QImage sheet, references;
        for (const TDrawingRecord& drawing : practice.DrawingRows) {
            if (stop)
                return;
            if (drawing.Sheet != loaded) {
                loaded = drawing.Sheet;
                references = Sheet::Read(base + QStringLiteral("%1_ref.png").arg(loaded));
                // The result sheet is read only when its reference exists; without both, nothing
                // can be measured.
                sheet = references.isNull() ? QImage() : Sheet::Read(base + QStringLiteral("%1.png").arg(loaded));
            }
            if (sheet.isNull() || references.isNull()) {
                // Reported as nothing, so the record learns the drawing cannot be measured.
                measured(practice.Stamp, practice.ResultFolder, drawing.Number, std::nullopt);
                continue;
            }
            QImage cell = Sheet::CellOf(sheet, drawing.Cell).convertToFormat(QImage::Format_Grayscale8);
            // The grid's lines run along the cell's edges: they are no part of the drawing.
            QPainter painter(&cell);
            // A 6-pixel stroke along the rectangle straddles its edge, painting about 3 pixels
            // inside each edge white.
            painter.setPen(QPen(Qt::white, 6));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.rect());
            painter.end();
            measured(practice.Stamp, practice.ResultFolder, drawing.Number, measure(cell, Sheet::CellOf(references, drawing.Cell)));
        }
    }
}
