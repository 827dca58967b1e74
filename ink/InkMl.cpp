/*
 * Writes one drawing's strokes as a single-line InkML traceGroup, wraps groups into a full InkML
 * document, reads both back, and gzips or gunzips the bytes. In each trace, positions are kept in
 * eighths of a pixel, pressure in hundredths and times in whole milliseconds. The first point is
 * written absolute and the rest as first differences, so AppendTrace's text reads back through
 * ReadPoints to the same quantised samples. The brush and context refs in each trace must match
 * the xml:ids that Document declares, and ReadTrace chooses the tool and channel count from those
 * same refs.
 */
#include "ink/InkMl.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <zlib.h>

namespace {
// These refs point at the xml:ids pen, eraser, xyt and xytf that Document declares. ReadTrace
// compares against these exact strings.
const char* const kPenBrush = "#pen";
const char* const kEraserBrush = "#eraser";
const char* const kPlainContext = "#xyt";
const char* const kPressureContext = "#xytf";

// Pressure is kept to a hundredth.
int Hundredths(float pressure)
{
    // Rounded to nearest, so 0.456 gives 46.
    return int(std::lround(double(pressure) * 100));
}

// k / 8 exactly, as the shortest decimal: positions are kept to an eighth of a pixel.
void AppendEighths(QByteArray& out, qint64 k)
{
    // The sign is written first, then the whole part and a fraction picked by k % 8. For example,
    // -13 becomes -, then 13 / 8 = 1, then fractions[5], giving -1.625.
    static const char* const fractions[] = {"", ".125", ".25", ".375", ".5", ".625", ".75", ".875"};
    if (k < 0) {
        out += '-';
        k = -k;
    }
    out += QByteArray::number(k / 8);
    out += fractions[k % 8];
}

void AppendHundredths(QByteArray& out, int k)
{
    // Trailing zeros are dropped: 305 gives 3.05, 350 gives 3.5 and 300 gives 3.
    if (k < 0) {
        out += '-';
        k = -k;
    }
    out += QByteArray::number(k / 100);
    if (k % 100 != 0) {
        out += '.';
        out += char('0' + (k % 100) / 10);
        if (k % 10 != 0)
            out += char('0' + k % 10);
    }
}

qint64 Eighths(float v)
{
    // For example, 2.3 pixels gives 18 eighths. Working in whole eighths keeps the differences in
    // AppendTrace exact.
    return std::llround(double(v) * Ink::Quantum);
}

void AppendTrace(QByteArray& out, const TInkStroke& stroke)
{
    // If any sample has pressure, the whole trace uses the four-channel context, and samples
    // without pressure are then written as 0.
    const bool pressure = std::any_of(stroke.Samples.begin(), stroke.Samples.end(),
                                      [](const TInkSample& s) { return s.Pressure >= 0; });
    out += "<trace contextRef=\"";
    out += pressure ? kPressureContext : kPlainContext;
    out += "\" brushRef=\"";
    out += stroke.Tool == TInkTool::Eraser ? kEraserBrush : kPenBrush;
    out += "\">";
    // These hold the previous quantised point. The first point is written whole, so their zero
    // start is never used.
    qint64 x = 0, y = 0, t = 0;
    int f = 0;
    for (qsizetype i = 0; i < stroke.Samples.size(); ++i) {
        const TInkSample& s = stroke.Samples[i];
        const qint64 nx = Eighths(s.X), ny = Eighths(s.Y), nt = s.Ms;
        const int nf = Hundredths(qMax(0.0f, s.Pressure));
        const bool first = i == 0;
        if (!first)
            out += ',';
        // Later values take the ' prefix of a first difference. Samples (1, 2, 0 ms) and (1.5, 2,
        // 16 ms) become 8, 16, 0 and 12, 16, 16 in eighths and ms, written as 1 2 0,'0.5 '0 '16.
        const char* mark = first ? "" : "'";
        out += mark;
        AppendEighths(out, first ? nx : nx - x);
        out += ' ';
        out += mark;
        AppendEighths(out, first ? ny : ny - y);
        out += ' ';
        out += mark;
        out += QByteArray::number(first ? nt : nt - t);
        if (pressure) {
            out += ' ';
            out += mark;
            AppendHundredths(out, first ? nf : nf - f);
        }
        // Differences are taken between quantised values, not the floats, so adding them back
        // gives each point exactly.
        x = nx, y = ny, t = nt, f = nf;
    }
    out += "</trace>";
}

// Reads a trace's points: each value explicit ("!" or none at first), a first difference ("'")
// or a second difference ('"'); a value without a prefix keeps its channel's last one.
std::optional<QList<QList<double>>> ReadPoints(QStringView text, int channels)
{
    // Each channel keeps its mode until a new prefix changes it. The velocity holds the last first
    // difference, so second differences can build on it.
    enum TMode { Explicit, First, Second };
    QList<QList<double>> points;
    QList<double> value(channels, 0), velocity(channels, 0);
    QList<TMode> mode(channels, Explicit);
    // Points are separated by commas. An empty piece, such as one after a trailing comma, is
    // skipped.
    for (QStringView point : text.split(u',')) {
        point = point.trimmed();
        if (point.isEmpty())
            continue;
        QList<double> values;
        qsizetype at = 0;
        for (int c = 0; c < channels; ++c) {
            while (at < point.size() && point[at].isSpace())
                ++at;
            // A point with fewer values than there are channels makes the whole trace unreadable.
            if (at >= point.size())
                return std::nullopt;
            if (point[at] == u'!' || point[at] == u'\'' || point[at] == u'"') {
                mode[c] = point[at] == u'!' ? Explicit : point[at] == u'\'' ? First : Second;
                ++at;
            }
            const qsizetype start = at;
            if (at < point.size() && (point[at] == u'-' || point[at] == u'+'))
                ++at;
            while (at < point.size() && (point[at].isDigit() || point[at] == u'.'))
                ++at;
            bool ok = false;
            const double read = point.sliced(start, at - start).toDouble(&ok);
            if (!ok || !std::isfinite(read))
                return std::nullopt;
            // The first point is always taken as a value, whatever its prefix. For one channel, 0,
            // '2, "1 reads as 0, then 2 with velocity 2, then velocity 3 and value 5.
            if (points.isEmpty() || mode[c] == Explicit) {
                velocity[c] = points.isEmpty() ? 0 : read - value[c];
                value[c] = read;
            } else if (mode[c] == First) {
                velocity[c] = read;
                value[c] += read;
            } else {
                velocity[c] += read;
                value[c] += velocity[c];
            }
            values << value[c];
        }
        points << values;
    }
    return points;
}

std::optional<TInkStroke> ReadTrace(QXmlStreamReader& xml)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    // Only the exact pressure context gives four channels; any other ref, or none, gives three.
    // Likewise, only the exact eraser ref makes an eraser stroke.
    const bool pressure = attributes.value(QLatin1String("contextRef")) == QLatin1String(kPressureContext);
    TInkStroke stroke;
    stroke.Tool = attributes.value(QLatin1String("brushRef")) == QLatin1String(kEraserBrush) ? TInkTool::Eraser
                                                                                           : TInkTool::Pen;
    const QString text = xml.readElementText();
    const auto points = ReadPoints(text, pressure ? 4 : 3);
    if (!points)
        return std::nullopt;
    stroke.Samples.reserve(points->size());
    for (const QList<double>& p : *points)
        stroke.Samples.append({float(p[0]), float(p[1]), qint32(std::llround(p[2])),
                               pressure ? float(p[3]) : -1.0f});
    return stroke;
}

// Reads the group the reader stands on; `number` is its drawing's number.
std::optional<TInk> ReadGroupHere(QXmlStreamReader& xml, int& number)
{
    TInk ink;
    // A group with no drawing annotation, or one that is not an integer, gets number 0.
    number = 0;
    // Walks the group's child elements up to its end tag. readElementText and skipCurrentElement
    // each consume one whole child.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("annotation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText();
            if (type == QLatin1String("drawing"))
                number = text.toInt();
            else if (type == QLatin1String("canvasSide"))
                ink.Side = text.toInt();
            else if (type == QLatin1String("stamp"))
                ink.Stamp = text;
            else if (type == QLatin1String("leadMs"))
                ink.LeadMs = text.toLongLong();
        } else if (xml.name() == QLatin1String("trace")) {
            std::optional<TInkStroke> stroke = ReadTrace(xml);
            if (!stroke)
                return std::nullopt;
            ink.Strokes.append(std::move(*stroke));
        } else {
            // Unknown children, like unknown annotation types, are passed over and do not fail the
            // read.
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return ink;
}
} // namespace

QByteArray InkMl::Group(const TInk& ink, int number, const QString& stamp)
{
    QByteArray out;
    // Reserves about 12 bytes per sample as a starting capacity.
    out.reserve(64 + ink.SampleCount() * 12);
    // One line: a PNG's text keeps no line breaks.
    out += "<traceGroup xml:id=\"drawing-" + QByteArray::number(number) + "\">";
    out += "<annotation type=\"drawing\">" + QByteArray::number(number) + "</annotation>";
    // A non-empty stamp argument is used in place of the ink's own stamp. It is HTML-escaped so it
    // stays valid XML text.
    out += "<annotation type=\"stamp\">" + (stamp.isEmpty() ? ink.Stamp : stamp).toHtmlEscaped().toUtf8() +
           "</annotation>";
    out += "<annotation type=\"canvasSide\">" + QByteArray::number(ink.Side) + "</annotation>";
    // A negative lead means unknown and is left out, so reading keeps TInk's default of -1.
    if (ink.LeadMs >= 0)
        out += "<annotation type=\"leadMs\">" + QByteArray::number(ink.LeadMs) + "</annotation>";
    // Strokes without samples are dropped, so a group read back can hold fewer strokes than the
    // ink had.
    for (const TInkStroke& stroke : ink.Strokes)
        if (!stroke.Samples.isEmpty())
            AppendTrace(out, stroke);
    out += "</traceGroup>";
    return out;
}

QByteArray InkMl::Renumbered(const QByteArray& group, int number)
{
    // Only a group that Group wrote with number 0 starts with exactly this prefix. Any other group
    // is returned unchanged.
    const QByteArray from = "<traceGroup xml:id=\"drawing-0\"><annotation type=\"drawing\">0</annotation>";
    if (!group.startsWith(from))
        return group;
    return "<traceGroup xml:id=\"drawing-" + QByteArray::number(number) + "\"><annotation type=\"drawing\">" +
           QByteArray::number(number) + "</annotation>" + group.mid(from.size());
}

QByteArray InkMl::Document(const QList<QByteArray>& groups)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<ink xmlns=\"http://www.w3.org/2003/InkML\">\n"
                     "<definitions>\n"
                     "<brush xml:id=\"pen\"><brushProperty name=\"width\" value=\"1\" units=\"px\"/>"
                     "<brushProperty name=\"color\" value=\"#000000\"/></brush>\n"
                     "<brush xml:id=\"eraser\"><brushProperty name=\"width\" value=\"10\" units=\"px\"/>"
                     "<brushProperty name=\"color\" value=\"#FFFFFF\"/></brush>\n"
                     "<traceFormat xml:id=\"plain\"><channel name=\"X\" type=\"decimal\" units=\"px\"/>"
                     "<channel name=\"Y\" type=\"decimal\" units=\"px\"/>"
                     "<channel name=\"T\" type=\"integer\" units=\"ms\"/></traceFormat>\n"
                     "<traceFormat xml:id=\"pressure\"><channel name=\"X\" type=\"decimal\" units=\"px\"/>"
                     "<channel name=\"Y\" type=\"decimal\" units=\"px\"/>"
                     "<channel name=\"T\" type=\"integer\" units=\"ms\"/>"
                     "<channel name=\"F\" type=\"decimal\" min=\"0\" max=\"1\"/></traceFormat>\n"
                     "<context xml:id=\"xyt\" traceFormatRef=\"#plain\"/>\n"
                     "<context xml:id=\"xytf\" traceFormatRef=\"#pressure\"/>\n"
                     "</definitions>\n";
    // Each group is trimmed and placed on its own line between the definitions and the closing
    // tag.
    for (const QByteArray& group : groups)
        out += group.trimmed() + '\n';
    out += "</ink>\n";
    return out;
}

std::optional<TInk> InkMl::ReadGroup(const QByteArray& group)
{
    QXmlStreamReader xml(group);
    // The outer element must be a traceGroup. Its drawing number is read and then discarded.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("traceGroup"))
        return std::nullopt;
    int number = 0;
    return ReadGroupHere(xml, number);
}

std::optional<QMap<int, TInk>> InkMl::ReadDocument(const QByteArray& document)
{
    QXmlStreamReader xml(document);
    // The root must be an ink element in the InkML namespace.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("ink") ||
        xml.namespaceUri() != QLatin1String(Namespace))
        return std::nullopt;
    QMap<int, TInk> drawings;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("traceGroup")) {
            xml.skipCurrentElement();
            continue;
        }
        int number = 0;
        std::optional<TInk> ink = ReadGroupHere(xml, number);
        // A single unreadable group fails the whole document.
        if (!ink)
            return std::nullopt;
        // Groups numbered 0 or less are left out. When a number repeats, QMap::insert replaces the
        // entry, so the later group is kept.
        if (number > 0)
            drawings.insert(number, std::move(*ink));
    }
    if (xml.hasError())
        return std::nullopt;
    return drawings;
}

QByteArray InkMl::Gzip(const QByteArray& bytes)
{
    z_stream stream{};
    // 15 window bits, +16 for a gzip header and trailer.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound is the largest the output can be, so one Z_FINISH call into this buffer can
    // finish the stream.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

std::optional<QByteArray> InkMl::Gunzip(const QByteArray& bytes, qsizetype limit)
{
    z_stream stream{};
    // The value 15 + 32 lets inflate accept either a zlib or a gzip header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return std::nullopt;
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    int result = Z_OK;
    char chunk[64 * 1024];
    // Inflates in 64 KiB chunks for as long as inflate returns Z_OK. Any other code except
    // Z_STREAM_END ends the loop with that code.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        // Going past the limit leaves a code other than Z_STREAM_END, so nothing is returned.
        if (out.size() > limit) {
            result = Z_MEM_ERROR;
            break;
        }
        // If the input is used up while the chunk still has room, inflate is waiting for bytes
        // that do not exist.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            result = Z_DATA_ERROR; // the stream ended before its end
    }
    inflateEnd(&stream);
    // Only a stream that reached its end is returned, and any bytes after that end are not looked
    // at.
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}
