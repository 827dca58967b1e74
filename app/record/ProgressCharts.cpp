/*
 * Paints six charts in a grid of two columns and three rows from a TProgress: two bar charts of
 * per-day values and four line charts of per-week series. SetProgress stores the data and asks for
 * a repaint, and paintEvent does all the drawing. Each chart gets its cell from ChartRect. The
 * shared frame lambda draws the title, scale labels, first and last dates and axes, and returns
 * the plot rectangle that the bars or lines lambda then fills. Every scale starts at 0; its top
 * comes from RoundTop unless the chart fixes one, as agreement does at 100.
 */
#include "app/record/ProgressCharts.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

// Fill of every bar in the two daily charts.
const QColor TProgressCharts::BarColour(70, 120, 200);

QColor TProgressCharts::LineColour(int series)
{
    // Distinct for the common kinds of colour blindness (Okabe and Ito's palette), then the errors.
    static const QColor colours[] = {QColor(230, 159, 0), QColor(86, 180, 233),  QColor(0, 158, 115),
                                     QColor(213, 94, 0),  QColor(204, 121, 167), QColor(90, 90, 90),
                                     QColor(0, 114, 178), QColor(200, 40, 40)};
    // qBound clamps the index to 0..7, so 12 gets the last colour and -1 the first; the array is
    // never read out of range.
    return colours[qBound(0, series, int(std::size(colours)) - 1)];
}

namespace {
// The top of a scale that starts at 0: a round number at or above the largest value, and not
// below `least`, so that a few small values do not fill the chart.
double RoundTop(double largest, double least)
{
    // A small or empty largest value gives `least` as the top, e.g. 1 for bars when no day has a
    // drawing; it also keeps log10 away from zero and negative values.
    if (largest <= least)
        return least;
    // Power of ten at or below largest: 37 gives log10 1.57, floor 1, step 10.
    const double step = std::pow(10, std::floor(std::log10(largest)));
    // Takes the first of 1, 2, 5 and 10 times step that reaches largest: 37 gives 50, and 200
    // gives exactly 200.
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * step >= largest)
            return m * step;
    return 10 * step;
}

// One line of a line chart: its legend name, its colour, and a function from week index to value,
// where an empty value breaks the line at that week.
struct TSeries
{
    QString Name;
    QColor Colour;
    std::function<std::optional<double>(int)> Value; // by week
};
} // namespace

TProgressCharts::TProgressCharts(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgressCharts"));
    // Each of the three rows gets at least 110 px before ChartRect's 4 px margins.
    setMinimumHeight(330);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TProgressCharts::SetProgress(const TProgress& progress)
{
    FProgress = progress;
    update();
}

QRect TProgressCharts::ChartRect(int index) const
{
    // Index runs left to right, then top to bottom: at 640×450, index 3 is QRect(320, 150, 320,
    // 150), shrunk to (324, 154, 312, 142).
    const int w = width() / 2, h = height() / 3;
    return QRect((index % 2) * w, (index / 2) * h, w, h).adjusted(4, 4, -4, -4);
}

void TProgressCharts::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // All chart text uses this font at 85% of the widget's size, and `line` is its height, which
    // the layout steps below are measured in.
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    const QFontMetrics metrics(small);
    const int line = metrics.height();
    const QColor text = palette().color(QPalette::WindowText);
    const QColor axis = palette().color(QPalette::Mid);

    // A chart's frame: its title, the top of its scale, its first and last dates; the plot area.
    const auto frame = [&](int index, const QString& title, double top, const QString& unit, int legendRows) {
        const QRect r = ChartRect(index);
        painter.setFont(small);
        painter.setPen(text);
        painter.drawText(r.left(), r.top() + metrics.ascent(), title);
        const QString topText = QString::number(top) + unit;
        // The plot begins just right of the scale's top label, so the label never overlaps the
        // axis.
        const int left = metrics.horizontalAdvance(topText) + 4;
        // Above the plot sits the title line; below it sit the date line and legendRows legend
        // rows. With a height of 142, a line of 14 and no legend, the plot height is 142 - 28 - 4
        // = 110.
        const QRect plot(r.left() + left, r.top() + line + 2, r.width() - left,
                         r.height() - (2 + legendRows) * line - 4);
        // Shifting by half the ascent roughly centres the top and 0 labels on the top and bottom
        // of the axis.
        painter.drawText(r.left(), plot.top() + metrics.ascent() / 2, topText);
        painter.drawText(r.left(), plot.bottom() + metrics.ascent() / 2, QStringLiteral("0"));
        // Dates appear only when there are days; the last one is right-aligned to the plot's edge.
        if (!FProgress.Days.isEmpty()) {
            const QString first = FProgress.Days.first().Day.toString(QStringLiteral("M/d"));
            const QString last = FProgress.Days.last().Day.toString(QStringLiteral("M/d"));
            painter.drawText(plot.left(), plot.bottom() + 2 + metrics.ascent(), first);
            painter.drawText(plot.right() - metrics.horizontalAdvance(last), plot.bottom() + 2 + metrics.ascent(), last);
        }
        painter.setPen(axis);
        painter.drawLine(plot.bottomLeft(), plot.bottomRight());
        painter.drawLine(plot.bottomLeft(), plot.topLeft());
        return plot;
    };

    // Bars by day.
    const auto bars = [&](int index, const QString& title, const QString& unit,
                          const std::function<double(const TProgressDay&)>& value) {
        // Starting at 0 means negative values never lower the scale.
        double largest = 0;
        for (const TProgressDay& day : FProgress.Days)
            largest = qMax(largest, value(day));
        const double top = RoundTop(largest, 1);
        const QRect plot = frame(index, title, top, unit, 0);
        // The plot is split into WeekCount×7 slots, however many days are present, so day i always
        // sits in slot i. A plot 280 px wide with 12 weeks has 84 slots of 3.33 px.
        const int count = TProgress::WeekCount * 7;
        const double slot = double(plot.width()) / count;
        for (int i = 0; i < FProgress.Days.size(); ++i) {
            const double height = value(FProgress.Days[i]) / top * plot.height();
            // Zero days draw nothing. Each bar covers the middle 70% of its slot and is at least 1
            // px wide.
            if (height > 0)
                painter.fillRect(QRectF(plot.left() + i * slot + slot * 0.15, plot.bottom() - height,
                                        qMax(1.0, slot * 0.7), height),
                                 BarColour);
        }
    };

    // Lines by week, with a dot at each week measured and a legend below.
    const auto lines = [&](int index, const QString& title, const QString& unit, const QList<TSeries>& series,
                           std::optional<double> fixedTop) {
        // Missing weeks count as 0 when the scale is sized.
        double largest = 0;
        for (const TSeries& s : series)
            for (int w = 0; w < FProgress.Weeks.size(); ++w)
                largest = qMax(largest, s.Value(w).value_or(0));
        const double top = fixedTop ? *fixedTop : RoundTop(largest, 5);
        const QRect chart = ChartRect(index);
        // This pass only counts legend rows, so that frame can reserve room for them. Items wrap
        // when one would pass the chart's right edge, and it must match the drawing pass below.
        int legendRows = 1, x = chart.left();
        for (const TSeries& s : series) {
            const int w = line + metrics.horizontalAdvance(s.Name) + 8;
            if (x + w > chart.right())
                ++legendRows, x = chart.left();
            x += w;
        }
        const QRect plot = frame(index, title, top, unit, legendRows);
        const double slot = double(plot.width()) / TProgress::WeekCount;
        for (const TSeries& s : series) {
            QPainterPath path;
            bool joined = false;
            painter.setPen(QPen(s.Colour, 2));
            painter.setBrush(s.Colour);
            for (int w = 0; w < FProgress.Weeks.size(); ++w) {
                const std::optional<double> v = s.Value(w);
                if (!v) {
                    joined = false;
                    continue;
                }
                // Points sit at the centre of their week's slot. Values above top are drawn at
                // top, e.g. 120% on the agreement chart. With v = 75, top = 100 and a height of
                // 110, the point is 82.5 px above the bottom.
                const QPointF at(plot.left() + (w + 0.5) * slot, plot.bottom() - qMin(*v, top) / top * plot.height());
                // A missing week cleared `joined`, so the next value starts a new subpath, leaving
                // a gap instead of a line across the missing week.
                joined ? path.lineTo(at) : path.moveTo(at);
                joined = true;
                painter.drawEllipse(at, 2.5, 2.5);
            }
            // The brush that filled the dots is cleared, so the path is stroked but not filled.
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
        x = chart.left();
        // The legend starts one line below the plot, under the date row.
        int y = plot.bottom() + 2 + line;
        for (const TSeries& s : series) {
            const int w = line + metrics.horizontalAdvance(s.Name) + 8;
            if (x + w > chart.right())
                y += line, x = chart.left();
            // The swatch is a 4 px bar, line - 4 wide, centred on the text line; the name follows
            // one line-height to its right.
            painter.fillRect(QRect(x, y + line / 2 - 2, line - 4, 4), s.Colour);
            painter.setPen(text);
            painter.drawText(x + line, y + metrics.ascent(), s.Name);
            x += w;
        }
    };

    bars(0, tr("1日の枚数"), QString(), [](const TProgressDay& day) { return double(day.Drawings); });
    // TotalMs is turned into minutes: 90000 ms is 1.5.
    bars(1, tr("1日の練習時間（分）"), QString(), [](const TProgressDay& day) { return day.TotalMs / 60000.0; });
    const QString lengths[PoseLengthCount] = {tr("30秒まで"), tr("1分まで"), tr("2分まで"),
                                              tr("5分まで"),  tr("5分超"),  tr("制限なし")};
    QList<TSeries> agreement;
    for (int l = 0; l < PoseLengthCount; ++l)
        agreement.append({lengths[l], LineColour(l), [this, l](int w) { return FProgress.Weeks[w].AgreementPct[l]; }});
    // Agreement always scales to 100%.
    lines(2, tr("一致（週ごと）"), QStringLiteral("%"), agreement, 100.0);
    // The two errors take colours 6 and 7, after the pose-length colours.
    lines(3, tr("誤差（週ごと）"), QString(),
          {{tr("縦横比 %"), LineColour(6), [this](int w) { return FProgress.Weeks[w].AspectErrorPct; }},
           {tr("傾き °"), LineColour(7), [this](int w) { return FProgress.Weeks[w].TiltErrorDeg; }}},
          std::nullopt);
    lines(4, tr("1枚の線の数（週ごと）"), QString(),
          {{tr("線の数"), LineColour(6), [this](int w) { return FProgress.Weeks[w].StrokesPerDrawing; }}}, std::nullopt);
    lines(5, tr("重ね描き（週ごと）"), QStringLiteral("%"),
          {{tr("重ね描き"), LineColour(3), [this](int w) { return FProgress.Weeks[w].OverdrawPct; }}}, std::nullopt);
}
