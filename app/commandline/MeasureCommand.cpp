/*
 * Measures a drawing against a reference for --measure and prints one line. Each file is read
 * through Read at the reference cell's size. Read prints its own message and returns a null image
 * on failure, and the command then ends with 2. Once both images are read, it prints either the
 * four measures or the reason none were taken, and returns 0 either way.
 */
#include "app/commandline/MeasureCommand.h"

#include "app/Language.h"
#include "practice/ReferenceCell.h"
#include "references/ReferenceImage.h"
#include "review/Evidence.h"
#include "review/Measure.h"
#include "review/MeasureInput.h"

#include <QFileInfo>
#include <cmath>
#include <cstdio>

namespace {
// The image of a file, or a message on standard error and nothing.
QImage Read(const QString& path)
{
    const QFileInfo file(path);
    const char* problem = nullptr;
    QImage image;
    // Checks run in order: existence, a regular file, then a decodable image. Only the first
    // failure is reported.
    if (!file.exists())
        problem = QT_TRANSLATE_NOOP("Terminal", "tenarai: ファイルが見つかりません: %1\n");
    else if (!file.isFile())
        problem = QT_TRANSLATE_NOOP("Terminal", "tenarai: ふつうのファイルではありません: %1\n");
    else if ((image = ReadReference(path, QSize(Reference::CellSide, Reference::CellSide))).isNull())
        problem = QT_TRANSLATE_NOOP("Terminal", "tenarai: 画像として読めません: %1\n");
    if (problem)
        std::fputs(TerminalText(problem).arg(path).toLocal8Bit().constData(), stderr);
    return image;
}
} // namespace

int RunMeasureCommand(const QString& drawingPath, const QString& referencePath)
{
    const QImage drawing = Read(drawingPath);
    // The reference is not read when the drawing fails, so at most one message is printed.
    const QImage reference = drawing.isNull() ? QImage() : Read(referencePath);
    if (drawing.isNull() || reference.isNull())
        return 2;
    // The drawing is placed through DrawingInCell and the reference through InCell.
    const TEvidence evidence = EvidenceOf(DrawingInCell(drawing), InCell(reference));
    QString line;
    if (const std::optional<TMeasures> m = MeasuresOf(evidence)) {
        // The angle and aspect always carry a sign. Agreement and coverage are rounded to whole
        // numbers, so 80.6 prints as 81.
        line = QString::asprintf("aspect_pct=%+.1f tilt_deg=%+.1f agreement_pct=%ld coverage_pct=%ld\n", m->AspectPct,
                                 m->TiltDeg, std::lround(m->AgreementPct), std::lround(m->CoveragePct));
    } else {
        line = QStringLiteral("not measured: %1\n").arg(Measure::WhyNot(evidence));
    }
    std::fputs(line.toLocal8Bit().constData(), stdout);
    // The status is 0 even when nothing was measured, because the line itself says why.
    return 0;
}
