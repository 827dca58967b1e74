// The practice record at ten years of daily practice (TenYears.h): reading what the record
// window shows (totals, the calendar, the list of practices, the charts and the streaks), and
// recording one more practice.
#include "TenYears.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
void OpenTheWindow(benchmark::State& state)
{
    const QString& file = TenYears::File();
    qsizetype practices = 0;
    int longest = 0;
    for (auto _ : state) {
        THistoryDatabase db(file); // a new connection each time, as at the window's first opening
        const THistorySummary summary = db.Summary(TenYears::Today);
        practices = summary.Practices.size();
        longest = summary.Progress.LongestStreak;
        benchmark::DoNotOptimize(summary);
    }
    state.counters["practices"] = double(practices);
    state.counters["longest_streak"] = longest;
}
BENCHMARK(OpenTheWindow)->Unit(benchmark::kMillisecond);

void RecordAPractice(benchmark::State& state)
{
    THistoryDatabase db(TenYears::File());
    for (auto _ : state) {
        TPracticeRecord p = TenYears::Practice(0);
        db.Record(p);
    }
}
BENCHMARK(RecordAPractice)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
