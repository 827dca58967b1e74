/*
 * Names, reads and writes the files inside a journal folder for both the journal and its recovery.
 * Names are numbered with six zero-padded digits and read back only in that form. Reads go through
 * ReadPlainFile, which takes only regular files up to 64 MiB, and ReadCanvas adds a size check and
 * the PNG text holding the clocks and strokes. Writes are atomic and raise EError, and ClearFolder
 * empties a folder, setting unread drawings aside when asked.
 */
#include "journal/JournalFiles.h"

#include "ink/InkMl.h"
#include "practice/FinishedDrawing.h"
#include "raster/AtomicFile.h"
#include "raster/Bitmap.h"
#include "raster/Error.h"
#include "raster/PngReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A drawing file is tens of kilobytes and a canvas a few hundred; anything far larger is not ours.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
} // namespace

QString JournalFiles::DrawingName(int number)
{
    // Numbers above 999999 give more digits, and DrawingNumber then reads 0 from the name.
    return QStringLiteral("drawing-%1.png").arg(number, 6, 10, QLatin1Char('0'));
}

QString JournalFiles::CanvasName(int number)
{
    return QStringLiteral("canvas-%1.png").arg(number, 6, 10, QLatin1Char('0'));
}

QString JournalFiles::ReferenceName(int number, const QString& suffix)
{
    return QStringLiteral("reference-%1.%2").arg(number, 6, 10, QLatin1Char('0')).arg(suffix);
}

int JournalFiles::DrawingNumber(const QString& name)
{
    // "drawing-000012.png" gives 12; any other name, including one with five or seven digits,
    // gives 0.
    static const QRegularExpression pattern(QStringLiteral("^drawing-(\\d{6})\\.png$"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

std::optional<QByteArray> JournalFiles::ReadPlainFile(const QString& path)
{
    // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps a FIFO from waiting for a writer
    // before fstat refuses it.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info
    {};
    std::optional<QByteArray> result;
    // The size is checked before anything is allocated.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileBytes) {
        QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
        qsizetype got = 0;
        // Interrupted reads are retried; an error or an early end, as from a file that shrank,
        // leaves got short and the result empty.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        if (got == bytes.size())
            result = std::move(bytes);
    }
    ::close(fd);
    return result;
}

QImage JournalFiles::ReadCanvas(const QString& path, qint64& drawMs, qint64& totalMs, std::optional<TInk>* ink)
{
    const std::optional<QByteArray> bytes = ReadPlainFile(path);
    if (!bytes)
        return {};
    const QImage image = ReadCheckedPng(*bytes, [](QSize size) {
        // Only a non-empty image no larger than TBitmap::MaxSide on either side is accepted.
        return !size.isEmpty() && size.width() <= TBitmap::MaxSide && size.height() <= TBitmap::MaxSide;
    });
    if (image.isNull())
        return {};
    bool ok = false;
    const qint64 draw = image.text(QLatin1String(DrawKey)).toLongLong(&ok);
    // A missing or unreadable draw clock reads 0, and a negative one is raised to 0.
    drawMs = ok ? qMax<qint64>(0, draw) : 0;
    const qint64 total = image.text(QLatin1String(TotalKey)).toLongLong(&ok);
    // The total only ever raises the caller's: a manifest's 60000 with a canvas's 75000 gives
    // 75000, while a canvas's 50000 keeps 60000.
    if (ok && total >= totalMs)
        totalMs = total;
    if (ink) {
        const QString strokes = image.text(QLatin1String(TFinishedDrawing::StrokesKey));
        *ink = strokes.isEmpty() ? std::nullopt : InkMl::ReadGroup(strokes.toUtf8());
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QString JournalFiles::CannotMake(const QString& path, int err)
{
    return QCoreApplication::translate("TJournal", "「%1」を作れませんでした: %2")
        .arg(QDir::toNativeSeparators(path), FileErrorText(err));
}

void JournalFiles::WriteBytes(const QString& path, const QByteArray& bytes)
{
    WriteFileAtomically(path, TOverwrite::Replace, [&](QIODevice& device) {
        errno = 0;
        // A short write throws with errno, or EIO when none was set.
        if (device.write(bytes) != bytes.size())
            throw EError(CannotWriteMessage(path, errno ? errno : EIO));
    });
}

void JournalFiles::ClearFolder(const QString& folder, const QStringList& keep, TUnread unread)
{
    const QDir dir(folder);
    // The aside folder sits beside the journal's folder under AsideFolder, named after the
    // journal: <root>/unreadable/<journal>.
    const QString aside =
        QFileInfo(folder).absolutePath() + QLatin1Char('/') + AsideFolder + QLatin1Char('/') + dir.dirName();
    // System includes FIFOs, sockets and broken links; folders inside are left alone.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (keep.contains(name))
            continue;
        const QString path = dir.filePath(name);
        const QFileInfo entry(path);
        // Only plain drawing files are worth keeping; a rename never follows a link.
        if (unread == TUnread::SetAside && DrawingNumber(name) > 0 && !entry.isSymLink() && entry.isFile() &&
            QDir().mkpath(aside) &&
            ::rename(QFile::encodeName(path).constData(),
                     QFile::encodeName(aside + QLatin1Char('/') + name).constData()) == 0)
            continue;
        // Also reached when making the aside folder or the rename failed; removing a link removes
        // the link itself.
        QFile::remove(path);
    }
}
