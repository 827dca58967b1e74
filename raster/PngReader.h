#ifndef TENARAI_RASTER_PNGREADER_H
#define TENARAI_RASTER_PNGREADER_H

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

/**
 * @brief Decodes a PNG held in memory: grey files to 8-bit grey, others to 32-bit ARGB.
 *
 * Made for the program's own files, where it is several times faster than QImageReader: 8-bit
 * grey (every thumbnail) is inflated by ISA-L and unfiltered into its rows, anything else goes through
 * libpng's simplified reader. A null image for anything it cannot read whole.
 */
QImage DecodePng(const QByteArray& png);

/**
 * @brief Decodes a PNG held in memory with Qt's reader, which keeps its text chunks
 * (QImage::text), but only when `sizeAllowed` accepts the size in its header: a foreign or
 * hostile file is turned away before anything is decoded. A null image otherwise.
 */
QImage ReadCheckedPng(const QByteArray& png, const std::function<bool(QSize)>& sizeAllowed);

// The text a PNG keeps under `key` (tEXt or zTXt, before its pixels), read without decoding
// them; null when there is none.
QString PngText(const QByteArray& png, const QString& key);

#endif
