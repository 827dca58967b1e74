#ifndef TENARAI_APP_RECORD_PROGRESSCHARTS_H
#define TENARAI_APP_RECORD_PROGRESSCHARTS_H

#include "history/Progress.h"

#include <QColor>
#include <QWidget>

/**
 * @brief The record window's charts of the last twelve weeks, painted by hand: drawings and
 * minutes per day as bars; per week, the mean agreement with one line for each pose length, the
 * mean proportion and tilt errors, and of the lines themselves the strokes per drawing and the
 * share drawn over.
 */
class TProgressCharts final : public QWidget
{
    Q_OBJECT
public:
    // The colours of the bars and of the lines, in the order of the pose lengths, then the errors.
    static const QColor BarColour;
    static QColor LineColour(int series);

    explicit TProgressCharts(QWidget* parent = nullptr);
    void SetProgress(const TProgress& progress);
    const TProgress& Progress() const { return FProgress; }
    // Where chart `index` (0 to 5: drawings, minutes, agreement, errors, strokes, overdraw) is painted.
    QRect ChartRect(int index) const;
    QSize sizeHint() const override { return {640, 450}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TProgress FProgress;
};

#endif
