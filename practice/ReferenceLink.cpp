/*
 * Turns a reference link into JSON or compact JSON text and back, and packs the picture as shown
 * into a small compressed copy. JSON carries the path twice: as readable UTF-8, and as
 * percent-encoded native bytes that FromJson prefers. The encoded form keeps a name with non-UTF-8
 * bytes intact, and ToText keeps only that form. DecodeShown checks the copy's size before
 * decoding it.
 */
#include "practice/ReferenceLink.h"

#include "practice/Thumbnail.h"
#include "raster/FileName.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonDocument>

namespace {
constexpr int kJpegQuality = 90;
} // namespace

QJsonObject ReferenceLink::ToJson(const TReferenceLink& link)
{
    // These are native bytes with any escaped byte restored. fromUtf8 turns such bytes into
    // replacement characters, while "file" keeps them exactly.
    const QByteArray file = FileName::ToNative(link.Path);
    return {{QStringLiteral("path"), QString::fromUtf8(file)},
            {QStringLiteral("file"), QString::fromLatin1(file.toPercentEncoding("/"))},
            {QStringLiteral("grey"), link.Grey},
            {QStringLiteral("mirror"), link.Mirror},
            {QStringLiteral("flip"), link.Flip},
            {QStringLiteral("tones"), link.Tones},
            {QStringLiteral("blur"), link.Blur},
            {QStringLiteral("sha256"), QString::fromLatin1(link.Sha256)}};
}

TReferenceLink ReferenceLink::FromJson(const QJsonObject& json)
{
    TReferenceLink link;
    // "file" keeps every byte of the name; "path" alone is what older journals wrote.
    const QString file = json.value(QLatin1String("file")).toString();
    link.Path = file.isEmpty() ? json.value(QLatin1String("path")).toString()
                               : FileName::FromNative(QByteArray::fromPercentEncoding(file.toLatin1()));
    link.Grey = json.value(QLatin1String("grey")).toBool();
    link.Mirror = json.value(QLatin1String("mirror")).toBool();
    link.Flip = json.value(QLatin1String("flip")).toBool();
    const int tones = json.value(QLatin1String("tones")).toInt();
    // Any other tone count, a missing key included, reads as 0.
    link.Tones = tones == 2 || tones == 3 ? tones : 0;
    link.Blur = json.value(QLatin1String("blur")).toBool();
    const QByteArray sha = json.value(QLatin1String("sha256")).toString().toLatin1();
    // A hash of the wrong length stays empty. The hash that is kept is lowercased, so links
    // compare equal however it was written.
    if (sha.size() == 64 && QByteArray::fromHex(sha).size() == 32)
        link.Sha256 = sha.toLower();
    return link;
}

QByteArray ReferenceLink::ToText(const TReferenceLink& link)
{
    QJsonObject json = ToJson(link);
    json.remove(QStringLiteral("path")); // a text chunk holds Latin-1 only
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

TReferenceLink ReferenceLink::FromText(const QByteArray& text)
{
    // Malformed JSON gives an empty object, hence a link with an empty path, the same as no
    // reference.
    return text.isEmpty() ? TReferenceLink() : FromJson(QJsonDocument::fromJson(text).object());
}

QByteArray ReferenceLink::EncodeShown(const QImage& shown, bool fewTones)
{
    if (shown.isNull())
        return {};
    const QSize box(Thumbnail::Side, Thumbnail::Side);
    const QImage fitted = shown.width() <= box.width() && shown.height() <= box.height()
                              ? shown
                              : shown.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG keeps the flat levels of reduced tones exact; JPEG at quality 90 serves the rest.
    QImageWriter writer(&buffer, fewTones ? "png" : "jpg");
    if (!fewTones)
        writer.setQuality(kJpegQuality);
    const bool grey = fitted.isGrayscale();
    // Grey pictures are written with one channel; the others go as RGB32, without alpha.
    if (!writer.write(grey ? fitted.convertToFormat(QImage::Format_Grayscale8)
                           : fitted.convertToFormat(QImage::Format_RGB32)))
        return {};
    return bytes;
}

QImage ReferenceLink::DecodeShown(const QByteArray& shown)
{
    if (shown.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(shown);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the header, so an oversized copy is refused before its pixels are read.
    const QSize size = reader.size();
    // Only what a kept copy can be: nothing larger than a cell is decoded.
    if (size.isEmpty() || size.width() > Thumbnail::Side || size.height() > Thumbnail::Side)
        return {};
    return reader.read();
}

QString ReferenceLink::ShownSuffix(const QByteArray& shown)
{
    // Only the first two bytes decide; anything else, an empty array included, is named png.
    return shown.startsWith("\xFF\xD8") ? QStringLiteral("jpg") : QStringLiteral("png");
}
