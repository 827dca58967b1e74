// The record window at ten years of practice (TenYears.h), as the user waits for it: from its
// command to the window shown with its totals, list, calendar and charts filled and painted,
// and the longest the window's thread goes without handling its events meanwhile; beside it,
// the same window opened on an empty record.
#include "Stalls.h"
#include "TenYears.h"
#include "app/Application.h"
#include "app/record/RecordWindow.h"
#include "history/History.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void Open(benchmark::State& state, const QString& file)
{
    THistory history(file);
    QWidget main;
    double stall = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<TRecordWindow> window;
        bool loaded = false;
        qint64 openNs = 0;
        stall = std::max(stall, LongestStallMs(
                                    [&] {
                                        window = std::make_unique<TRecordWindow>(
                                            &main, history, [] { return QDateTime(TenYears::Today, QTime(21, 0)); });
                                        QObject::connect(window.get(), &TRecordWindow::Loaded, [&] {
                                            window->grab(); // painted, charts and all
                                            openNs = timer.nsecsElapsed();
                                            loaded = true;
                                        });
                                        window->show();
                                        window->Reload();
                                    },
                                    [&] { return loaded; }));
        state.SetIterationTime(openNs / 1e9);
    }
    state.counters["longest_stall_ms"] = stall;
}

void BM_RecordWindowTenYears(benchmark::State& state)
{
    Open(state, TenYears::File());
}
void BM_RecordWindowEmpty(benchmark::State& state)
{
    QTemporaryDir dir;
    Open(state, dir.filePath(QStringLiteral("history.sqlite")));
}
BENCHMARK(BM_RecordWindowTenYears)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordWindowEmpty)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    TApplication::PrepareStart();
    TApplication app(argc, argv);
    TenYears::File(); // made before the clock starts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
