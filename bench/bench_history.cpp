// The practice record at ten years of daily practice (TenYears.h): reading what the record
// window shows (totals, the calendar, the list of practices, the charts and the streaks), and
// recording one more practice; reading in 1,000 old sheets (each of 64 sketches) as the record
// window does, on the pool, against the same read on one thread as before.
#include "SketchSupport.h"
#include "TenYears.h"
#include "export/ResultSheets.h"
#include "history/History.h"
#include "history/Import.h"

#include <QGuiApplication>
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

// What the record's worker reads for the pictures: those due to be drawn again (at every start
// and after every save), and how often each was drawn (for "描いた回数の少ない順").
void DuePictures(benchmark::State& state)
{
    THistoryDatabase db(TenYears::File());
    qsizetype due = 0;
    for (auto _ : state)
        due = db.DuePictures(TenYears::Today).size();
    state.counters["due"] = double(due);
}
BENCHMARK(DuePictures)->Unit(benchmark::kMillisecond);

void DrawnPictures(benchmark::State& state)
{
    THistoryDatabase db(TenYears::File());
    for (auto _ : state)
        benchmark::DoNotOptimize(db.DrawnPictures());
}
BENCHMARK(DrawnPictures)->Unit(benchmark::kMillisecond);

constexpr int kSheets = 1000;

// A folder of 1,000 sheets, copies of one of 64 sketches under the names of 1,000 practices.
const QString& OldSheets()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString result = dir.filePath(QStringLiteral("result"));
        const QStringList written = SaveResultSheets(SketchDrawings(64), QDateTime(QDate(2020, 1, 1), QTime(9, 0)), {}, result);
        for (int i = 1; i < kSheets; ++i)
            QFile::copy(written.first(),
                        result + QStringLiteral("/%1_090000_1.png").arg(QDate(2021, 1, 1).addDays(i).toString(QStringLiteral("yyyyMMdd"))));
        return result;
    }();
    return folder;
}

void ImportSheets(benchmark::State& state)
{
    const QString& folder = OldSheets();
    for (auto _ : state) {
        QTemporaryDir dir;
        THistory history(dir.filePath(QStringLiteral("history.sqlite")));
        if (history.Import(folder).result() != kSheets)
            state.SkipWithError("not every practice was read in");
    }
    state.counters["sheets_per_s"] = benchmark::Counter(kSheets, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ImportSheets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void ImportSheetsOnOneThread(benchmark::State& state)
{
    const QString& folder = OldSheets();
    for (auto _ : state) {
        QTemporaryDir dir;
        THistoryDatabase db(dir.filePath(QStringLiteral("history.sqlite")));
        for (TPracticeRecord practice : PracticesInFolder(folder))
            db.Record(practice);
    }
    state.counters["sheets_per_s"] = benchmark::Counter(kSheets, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ImportSheetsOnOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the sketches' stamps need fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
