/*
 * Packs a finished thumbnail into PNG bytes whose text chunks carry its stamp, times, reference
 * and, when known, its strokes, and rebuilds a drawing from such bytes. Pack writes the chunks and
 * also keeps the same values in fields. FromStored trusts nothing until the image decodes as a
 * Thumbnail::Side square, then prefers the caller's stamp and total over the chunks. Decoded,
 * Image, InkGroup and Ink all read back from the stored bytes and give empty results for a null
 * drawing.
 */
#include "practice/FinishedDrawing.h"

#include "ink/InkMl.h"
#include "practice/ElapsedTime.h"
#include "practice/Thumbnail.h"
#include "raster/PngReader.h"
#include "raster/PngWriter.h"

namespace {
QImage DecodeThumbnail(const QByteArray& png)
{
    // Any other size makes the read fail, so FromStored returns a null drawing for it.
    return ReadCheckedPng(png, [](QSize size) { return size == QSize(Thumbnail::Side, Thumbnail::Side); });
}
} // namespace

TFinishedDrawing TFinishedDrawing::Pack(const TBitmap& thumbnail, const QString& stamp, qint64 totalMs,
                                        TReferenceLink reference, TDrawingTimes times,
                                        const std::optional<TInk>& ink)
{
    TFinishedDrawing drawing;
    // A negative time means none was given: it is parsed from the stamp text, or 0 when that
    // fails.
    if (times.DrawMs < 0)
        times.DrawMs = ElapsedTimeMs(stamp).value_or(0);
    TPngText text{{StampKey, stamp.toLatin1()},
                  {TotalKey, QByteArray::number(totalMs)},
                  {DrawKey, QByteArray::number(times.DrawMs)},
                  {LimitKey, QByteArray::number(times.LimitMs)}};
    if (!reference.IsEmpty())
        text.append({ReferenceKey, ReferenceLink::ToText(reference)});
    if (ink)
        text.append({StrokesKey, InkMl::Group(*ink, 0, stamp)});
    drawing.FStored = EncodePng(thumbnail.Image(), text);
    drawing.FStamp = stamp;
    drawing.FTotalMs = totalMs;
    drawing.FDrawMs = times.DrawMs;
    drawing.FLimitMs = times.LimitMs;
    drawing.FReference = std::move(reference);
    return drawing;
}

TFinishedDrawing TFinishedDrawing::FromStored(const QByteArray& png, QString stamp, qint64 totalMs)
{
    const QImage image = DecodeThumbnail(png);
    if (image.isNull())
        return {};
    TFinishedDrawing drawing;
    drawing.FStored = png;
    drawing.FStamp = stamp.isEmpty() ? image.text(QLatin1String(StampKey)) : std::move(stamp);
    // `ok` is reused: an empty or unparseable total chunk gives 0, and the draw chunk's result
    // then overwrites it.
    bool ok = totalMs >= 0;
    if (!ok)
        totalMs = image.text(QLatin1String(TotalKey)).toLongLong(&ok);
    drawing.FTotalMs = ok ? totalMs : 0;
    const qint64 drawMs = image.text(QLatin1String(DrawKey)).toLongLong(&ok);
    // A file without the draw chunk falls back to the stamp's time.
    drawing.FDrawMs = ok ? drawMs : ElapsedTimeMs(drawing.FStamp).value_or(0);
    // A missing, unparseable or negative limit reads as 0, meaning no limit.
    drawing.FLimitMs = qMax<qint64>(0, image.text(QLatin1String(LimitKey)).toLongLong());
    drawing.FReference = ReferenceLink::FromText(image.text(QLatin1String(ReferenceKey)).toLatin1());
    return drawing;
}

QImage TFinishedDrawing::Decoded() const
{
    // The bytes were checked when they became a drawing, so the fast reader serves here.
    return IsNull() ? QImage() : DecodePng(FStored);
}

QImage TFinishedDrawing::Image() const
{
    return Decoded().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QByteArray TFinishedDrawing::InkGroup() const
{
    return IsNull() ? QByteArray() : PngText(FStored, QLatin1String(StrokesKey)).toUtf8();
}

std::optional<TInk> TFinishedDrawing::Ink() const
{
    const QByteArray group = InkGroup();
    // No strokes chunk means no ink at all, not an ink of no strokes.
    if (group.isEmpty())
        return std::nullopt;
    return InkMl::ReadGroup(group);
}
