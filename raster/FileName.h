#ifndef TENARAI_RASTER_FILENAME_H
#define TENARAI_RASTER_FILENAME_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

class QIODevice;

/**
 * File names as the file system spells them, bytes and all.
 *
 * A Linux file name is any bytes, not always UTF-8 (`caf\xe9.jpg` from an old Latin-1 disk).
 * Qt's own conversion turns such bytes into U+FFFD and cannot get back to the file, and its
 * directory listings leave those names out. Here each byte that is not part of valid UTF-8
 * becomes the lone surrogate U+DC80–U+DCFF (as Python's "surrogateescape" does), and goes back
 * to the same byte, so every name round-trips.
 */
namespace FileName {
QString FromNative(QByteArrayView bytes);
QByteArray ToNative(QStringView name);
/**
 * @brief Opens a file for reading only if it is a regular file once links are followed, without
 * ever waiting: a FIFO or a device under a file's name is refused at once. Null when it cannot
 * be read.
 */
std::unique_ptr<QIODevice> OpenRegular(const QString& path);
// The absolute path with every link resolved, bytes and all; empty when it does not exist.
// `path` is as Qt names files (a relative one from the working folder).
QString Canonical(const QString& path);
// Whether the name is plain UTF-8, with no byte kept as an escape.
bool IsUtf8(QStringView name);
// When the file was last modified, in seconds since 1970; nothing when it cannot be told.
std::optional<qint64> Modified(const QString& path);
// The SHA-256 of the bytes of a regular file, in hex; empty when it cannot be read. Reads the
// whole file: off the user-interface thread.
QByteArray ContentSha256(const QString& path);
} // namespace FileName

#endif
