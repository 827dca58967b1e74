/*
 * Builds the review's pairs of drawing and reference in two ways. PairOf makes them cheaply from
 * this practice's drawings, and WholePair fills in their pictures off the interface thread.
 * PairsFromSheets builds them all at once from a saved practice's sheet images and strokes file.
 * The file also makes the overlay images shown with the pairs.
 */
#include "review/Pairs.h"

#include "ink/InkMl.h"
#include "practice/ReferenceCell.h"
#include "practice/SheetFile.h"
#include "practice/SheetGeometry.h"
#include "review/Fit.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <opencv2/imgproc.hpp>

TReviewPair PairOf(const TFinishedDrawing& drawing, int number)
{
    TReviewPair pair;
    pair.Caption = QStringLiteral("%1 · %2").arg(number).arg(drawing.Stamp());
    pair.HasReference = !drawing.Reference().IsEmpty();
    pair.Source = drawing;
    pair.Sha256 = QString::fromLatin1(drawing.Reference().Sha256);
    return pair;
}

std::optional<TInk> InkOf(const TReviewPair& pair)
{
    // Strokes read from a file come first, then the stored drawing's; with neither there is
    // nothing.
    return pair.Ink ? pair.Ink : pair.Source.IsNull() ? std::nullopt : pair.Source.Ink();
}

QMap<int, TInk> ReadPracticeInk(const QString& folder, const QString& stamp)
{
    // Only a regular file of a sane size: a strokes file is tens of kilobytes a practice.
    constexpr qint64 largest = qint64(64) << 20;
    const QFileInfo info(folder + QLatin1Char('/') + stamp + QLatin1String(InkMl::FileSuffix));
    if (!info.isFile() || info.size() > largest)
        return {};
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Any failure, whether an unopened file, bad compression or an unreadable document, gives an
    // empty map.
    const std::optional<QByteArray> document = InkMl::Gunzip(file.readAll());
    if (!document)
        return {};
    return InkMl::ReadDocument(*document).value_or(QMap<int, TInk>{});
}

TReviewPair WholePair(TReviewPair pair)
{
    // Only missing images are made, so a pair already whole is returned unchanged.
    if (pair.Drawing.isNull() && !pair.Source.IsNull())
        pair.Drawing = pair.Source.Decoded();
    if (pair.HasReference && pair.Reference.isNull() && !pair.Source.IsNull())
        pair.Reference = ReferenceCell(pair.Source.Reference());
    return pair;
}

namespace {
QImage MissingCell()
{
    return ReferenceCell({QStringLiteral("/nonexistent"), false, false});
}
} // namespace

QList<TReviewPair> PairsFromSheets(const QString& folder, const QString& stamp,
                                   const QList<TSheetDrawing>& drawings)
{
    QHash<QString, QImage> sheets; // read once each; a null image for one that is gone
    // Each sheet file is read once and cached; a null image is cached too, so a gone sheet is not
    // tried again.
    const auto cellOf = [&](const QString& file, int cell) {
        if (!sheets.contains(file))
            sheets.insert(file, Sheet::Read(file)); // only a regular file, whatever bytes its folder's name holds
        const QImage& sheet = sheets[file];
        return sheet.isNull() ? QImage() : Sheet::CellOf(sheet, cell);
    };
    const QMap<int, TInk> inks = ReadPracticeInk(folder, stamp);
    QList<TReviewPair> pairs;
    for (const TSheetDrawing& drawing : drawings) {
        const QString base = folder + QLatin1Char('/') + stamp + QStringLiteral("_%1").arg(drawing.Sheet);
        TReviewPair pair{
            cellOf(base + QStringLiteral(".png"), drawing.Cell), drawing.Caption, drawing.HasReference, {},
            drawing.Measures};
        pair.Sha256 = drawing.Sha256;
        // With 64 cells a sheet, sheet 2 cell 5 gives number 70, counted from 1.
        const int number = (drawing.Sheet - 1) * Sheet::CellsPerSheet + drawing.Cell + 1;
        if (inks.contains(number))
            pair.Ink = inks.value(number);
        // Gone is decided before the placeholder replaces the null drawing.
        pair.Gone = pair.Drawing.isNull();
        if (pair.Gone)
            pair.Drawing = MissingCell();
        // The reference sheet's cell is preferred; the reference file is read only when that cell
        // is missing.
        if (drawing.HasReference) {
            pair.Reference = cellOf(base + QStringLiteral("_ref.png"), drawing.Cell);
            if (pair.Reference.isNull())
                pair.Reference = ReferenceCell({drawing.Reference, false, false});
        }
        pairs.append(pair);
    }
    return pairs;
}

QImage InkLayer(const QImage& drawing, QColor colour)
{
    const QImage grey = drawing.convertToFormat(QImage::Format_Grayscale8);
    QImage ink(grey.size(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    const QRgb strong = colour.rgba();
    // Two pixels wide, so that a line still shows where the cell is drawn smaller than it is.
    // The outermost pixels are left out: a cell cut from a sheet has the sheet's grid there.
    for (int y = 1; y + 1 < grey.height(); ++y) {
        const uchar* from = grey.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(ink.scanLine(y));
        auto* below = y + 1 < grey.height() ? reinterpret_cast<QRgb*>(ink.scanLine(y + 1)) : to;
        for (int x = 1; x + 1 < grey.width(); ++x)
            if (from[x] < Fit::InkLevel && !Fit::StampArea.contains(x, y)) {
                const int right = qMin(x + 1, grey.width() - 1);
                to[x] = to[right] = below[x] = below[right] = strong;
            }
    }
    return ink;
}

QImage ThickenedForReduction(const QImage& drawing, int factor)
{
    // A factor below 2 needs no thickening, and the image is returned as it is.
    if (factor < 2)
        return drawing;
    QImage grey = drawing.convertToFormat(QImage::Format_Grayscale8);
    QImage thick(grey.size(), QImage::Format_Grayscale8);
    // Both cv::Mat views wrap the QImage buffers without copying, with bytesPerLine as the step
    // because QImage rows can be padded. The erosion therefore writes straight into `thick`.
    const cv::Mat from(grey.height(), grey.width(), CV_8UC1, grey.bits(), size_t(grey.bytesPerLine()));
    cv::Mat to(thick.height(), thick.width(), CV_8UC1, thick.bits(), size_t(thick.bytesPerLine()));
    // Erosion takes each pixel's darkest neighbour: the ink spreads over the white.
    cv::erode(from, to, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(factor, factor)));
    return thick;
}
