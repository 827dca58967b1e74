#ifndef TENARAI_HISTORY_IMPORTMEASURES_H
#define TENARAI_HISTORY_IMPORTMEASURES_H

#include "history/Record.h"
#include "practice/Measures.h"

#include <QImage>
#include <atomic>
#include <functional>

// Measures a drawing against its reference, each a 512-pixel cell; nothing where it cannot.
using TCellMeasurer = std::function<std::optional<TMeasures>(const QImage& drawing, const QImage& reference)>;
// A recorded drawing measured: its practice's stamp and result folder, its number, its measures
// (none where the method could not take any, or its sheets are gone).
using TCellMeasured =
    std::function<void(const QString& stamp, const QString& folder, int number, const std::optional<TMeasures>&)>;

/**
 * @brief Measures the drawings of recorded practices against the cells of their reference
 * sheets ("<stamp>_<n>_ref.png"), one sheet pair read at a time; a drawing whose sheet or
 * reference sheet cannot be read is measured as nothing. Stops between two drawings once
 * `stop` is set. Reads files and takes long: call it on a worker.
 */
void MeasureImported(const QList<TPracticeRecord>& practices, const TCellMeasurer& measure,
                     const std::atomic_bool& stop, const TCellMeasured& measured);

#endif
