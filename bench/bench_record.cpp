// The record window at ten years of practice (TenYears.h), as the user waits for it: from its
// command to the window shown with its totals, list, calendar and charts filled and painted;
// beside it, the same window opened on an empty record.
#include "TenYears.h"
#include "app/Application.h"
#include "app/record/RecordWindow.h"
#include "history/History.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void Open(benchmark::State& state, const QString& file)
{
    THistory history(file);
    QWidget main;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TRecordWindow window(&main, history, [] { return QDateTime(TenYears::Today, QTime(21, 0)); });
        QSignalSpy loaded(&window, &TRecordWindow::Loaded);
        window.show();
        window.Reload();
        if (loaded.isEmpty() && !loaded.wait(10000))
            state.SkipWithError("the record window did not load");
        window.grab(); // painted, charts and all
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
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
