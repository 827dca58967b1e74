#ifndef TENARAI_INK_INKML_H
#define TENARAI_INK_INKML_H

#include "ink/Ink.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

/**
 * @brief The strokes in W3C InkML (http://www.w3.org/2003/InkML).
 *
 * A practice's file holds one `<traceGroup>` per drawing whose strokes are known, numbered from
 * 1 as the drawings are on the sheets, each with annotations for the drawing's stamp, its canvas
 * side and its lead (from a ready canvas to the first press), then its strokes as `<trace>`s:
 * X and Y in pixels, T in milliseconds of the drawing's clock, and F (pressure, 0 to 1) where the
 * device gave one; the brush is the pen or the eraser. After its first point a trace gives each
 * value as its difference from the one before (InkML's `'` prefix), which deflates well.
 */
namespace InkMl {
// One drawing's strokes as a `<traceGroup>` element, the form a drawing file keeps too.
QByteArray Group(const TInk& ink, int number, const QString& stamp);
// A group of Group()'s with another number.
QByteArray Renumbered(const QByteArray& group, int number);
// A whole practice: the groups in order, inside an `<ink>` document with its definitions.
QByteArray Document(const QList<QByteArray>& groups);
// Reads one group back; nothing when the text is no group of ours.
std::optional<TInk> ReadGroup(const QByteArray& group);
// Reads a document back: each drawing's strokes by its number. Nothing when it is not InkML.
std::optional<QMap<int, TInk>> ReadDocument(const QByteArray& document);

// A gzip stream of the bytes, and back: nothing when the stream is damaged or would unpack to
// more than `limit` bytes.
QByteArray Gzip(const QByteArray& bytes);
std::optional<QByteArray> Gunzip(const QByteArray& bytes, qsizetype limit = qsizetype(256) << 20);

inline constexpr auto Namespace = "http://www.w3.org/2003/InkML";
// A practice's strokes beside its sheets: "<stamp>.inkml.gz" with the sheets' stamp.
inline constexpr auto FileSuffix = ".inkml.gz";
} // namespace InkMl

#endif
