/*
 * Converts file names between native bytes and QString, escaping each byte outside valid UTF-8 as
 * a lone surrogate. It also opens, resolves, stats and hashes files through those bytes.
 * SequenceLength judges each position, FromNative escapes the bytes it rejects, and ToNative turns
 * those escapes back into bytes.
 */
#include "raster/FileName.h"

#include <QCryptographicHash>
#include <QFile>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr char16_t kEscape = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
int SequenceLength(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return uchar(bytes[i]); };
    const uchar lead = byte(at);
    if (lead < 0x80)
        return 1;
    int length = 0;
    uint min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    // The lead keeps only its payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    uint code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms are refused (E0 80 80 gives 0, below 0x800), as are values past U+10FFFF and
    // encoded surrogates; their bytes are then escaped one by one.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}
} // namespace

QString FileName::FromNative(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    qsizetype run = 0; // the start of the valid UTF-8 not yet taken
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int length = SequenceLength(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        // Valid runs are converted in one piece. In "caf\xe9.jpg", 0xE9 fails as a three-byte lead
        // because '.' is no continuation byte, so "caf" is flushed and 0xE9 becomes U+DCE9.
        name += QString::fromUtf8(bytes.sliced(run, at - run));
        name += QChar(char16_t(kEscape + uchar(bytes[at])));
        run = ++at;
    }
    name += QString::fromUtf8(bytes.sliced(run));
    return name;
}

QByteArray FileName::ToNative(QStringView name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        // A lone low surrogate in the escaped range: one byte of the original name.
        const bool escaped =
            unit >= kEscape + 0x80 && unit <= kEscape + 0xFF && (i == 0 || !name[i - 1].isHighSurrogate());
        if (!escaped)
            continue;
        bytes += name.sliced(run, i - run).toUtf8();
        bytes += char(unit - kEscape);
        run = i + 1;
    }
    bytes += name.sliced(run).toUtf8();
    return bytes;
}

std::unique_ptr<QIODevice> FileName::OpenRegular(const QString& path)
{
    // O_NONBLOCK keeps the open call from waiting on a FIFO that has no writer.
    const int fd = ::open(ToNative(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info
    {};
    // The check uses the descriptor already open, so what is read is the file that was checked,
    // not whatever the path names later.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

QString FileName::Canonical(const QString& path)
{
    // realpath allocates the result itself. The result goes through FromNative, so bytes outside
    // UTF-8 survive, and is then freed.
    char* resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved)
        return {};
    const QString canonical = FromNative(resolved);
    ::free(resolved);
    return canonical;
}

bool FileName::IsUtf8(QStringView name)
{
    for (const QChar c : name)
        if (c.unicode() >= kEscape + 0x80 && c.unicode() <= kEscape + 0xff)
            return false;
    return true;
}

std::optional<qint64> FileName::Modified(const QString& path)
{
    struct stat info
    {};
    if (::stat(ToNative(path).constData(), &info) != 0)
        return std::nullopt;
    // Only whole seconds are returned; the nanoseconds are dropped. stat follows links.
    return qint64(info.st_mtim.tv_sec);
}

QByteArray FileName::ContentSha256(const QString& path)
{
    const std::unique_ptr<QIODevice> file = OpenRegular(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file || !hash.addData(file.get()))
        return {};
    // The result is lowercase hex, 64 characters, the form ReferenceLink::FromJson keeps.
    return hash.result().toHex();
}
