/*
 * Shows the practice record: four totals and a streak, a calendar, the progress charts and a list
 * of practices filled a page at a time. Reload asks THistory for a summary on another thread
 * through FLoading. When it finishes, Fill replaces FSummary and rebuilds every view, so list row
 * n is always FSummary.Practices[n], which the buttons and activation rely on. Opening a practice,
 * showing a picture's history, exporting to CSV and importing a folder each wait on a THistory
 * future, then report through signals or messages. Only one import runs at a time, and the
 * destructor waits for both member watchers.
 */
#include "app/record/RecordWindow.h"

#include "app/picture/PictureHistory.h"
#include "app/record/Calendar.h"
#include "app/record/ProgressCharts.h"
#include "app/DialogService.h"
#include "app/Settings.h"
#include "history/History.h"
#include "practice/ElapsedTime.h"
#include "review/Measure.h"
#include "review/Pairs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QUrl>
#include <QtConcurrent>

namespace {
constexpr int kPage = 200; // rows of the list made at a time

// Formats a duration with TotalsText for 0 drawings and keeps only the text after its first " · ";
// an empty duration shows a dash.
QString TimeText(const std::optional<qint64>& ms)
{
    return ms ? TotalsText({0, *ms}).section(QStringLiteral(" · "), 1) : QStringLiteral("—");
}

} // namespace

TRecordWindow::TRecordWindow(QWidget* mainWindow, THistory& history, std::function<QDateTime()> now)
    : TSecondaryWindow(mainWindow, Settings::RecordGeometry, 1.0), FHistory(history), FNow(std::move(now)),
      FStreak(new QLabel(this)), FCalendar(new TCalendarView(this)), FCharts(new TProgressCharts(this)),
      FList(new QTreeWidget(this)), FImportStatus(new QLabel(this)),
      FCancelImport(new QPushButton(tr("中止"), this)), FMeasuringAgain(new QLabel(this)), FProblem(new QLabel(this))
{
    setObjectName(QStringLiteral("RecordWindow"));
    setWindowTitle(tr("練習の記録"));
    auto* layout = new QVBoxLayout(this);
    auto* totals = new QHBoxLayout;
    // Object names in the order Today, Week, Month, All, which Fill follows when setting the
    // texts.
    const char* names[] = {"TodayTotals", "WeekTotals", "MonthTotals", "AllTotals"};
    for (int i = 0; i < 4; ++i) {
        FTotals[i] = new QLabel(this);
        FTotals[i]->setObjectName(QLatin1String(names[i]));
        totals->addWidget(FTotals[i]);
    }
    FStreak->setObjectName(QStringLiteral("Streak"));
    totals->addWidget(FStreak);
    layout->addLayout(totals);
    FProblem->setObjectName(QStringLiteral("RecordProblem"));
    FProblem->setWordWrap(true);
    FProblem->hide();
    layout->addWidget(FProblem);
    layout->addWidget(FCalendar);
    layout->addWidget(FCharts);
    FList->setObjectName(QStringLiteral("PracticeList"));
    FList->setRootIsDecorated(false);
    FList->setUniformRowHeights(true);
    FList->setHeaderLabels({tr("日時"), tr("枚数"), tr("時間"),
                            tr("プラン"), tr("参考画像フォルダー"), tr("一致")});
    FList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(FList, 1);
    auto* buttons = new QHBoxLayout;
    // Makes a named button whose click calls a member handler that takes no arguments, and adds it
    // to the button row.
    const auto button = [&](const QString& text, const char* name, void (TRecordWindow::*handler)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
    };
    button(tr("結果フォルダーを開く"), "OpenPracticeFolder", &TRecordWindow::OpenResultFolder);
    button(tr("この画像の履歴"), "PictureHistory", &TRecordWindow::PictureHistoryCommandExecute);
    button(tr("CSV に書き出す…"), "ExportHistory", &TRecordWindow::ExportCommandExecute);
    button(tr("既存の結果を読み込む…"), "ImportHistory", &TRecordWindow::ImportCommandExecute);
    buttons->addStretch(1);
    FImportStatus->setObjectName(QStringLiteral("ImportProgress"));
    FCancelImport->setObjectName(QStringLiteral("CancelImport"));
    buttons->addWidget(FImportStatus);
    buttons->addWidget(FCancelImport);
    FImportStatus->hide();
    FCancelImport->hide();
    FMeasuringAgain->setObjectName(QStringLiteral("MeasuringAgain"));
    buttons->addWidget(FMeasuringAgain);
    FMeasuringAgain->hide();
    connect(&FHistory, &THistory::MeasuringAgain, this, [this](int done, int total) {
        FMeasuringAgain->setText(tr("測り直し中 %1/%2").arg(done).arg(total));
        // The label hides itself when the count is complete, e.g. at 40/40.
        FMeasuringAgain->setVisible(done < total);
    });
    connect(FCancelImport, &QPushButton::clicked, &FImporting, &QFutureWatcher<int>::cancel);
    connect(&FImporting, &QFutureWatcher<int>::progressValueChanged, this, [this](int done) {
        FImportStatus->setText(tr("読み込み中 %1/%2").arg(done).arg(FImporting.progressMaximum()));
    });
    // A cancelled import reports that what was read is kept. Otherwise a negative result means
    // failure, any other result is the number of practices added, and with no result nothing is
    // shown. Reload always runs so imported practices appear.
    connect(&FImporting, &QFutureWatcher<int>::finished, this, [this] {
        FImportStatus->hide();
        FCancelImport->hide();
        const QFuture<int> done = FImporting.future();
        if (done.isCanceled())
            ShowMessage(tr("読み込みを中止しました。読み込んだ分は記録に残ります。"));
        else if (done.resultCount() > 0)
            ShowMessage(done.result() < 0 ? tr("既存の結果を読み込めませんでした。")
                                          : tr("%n回の練習を記録に加えました。", nullptr, done.result()));
        Reload();
    });
    layout->addLayout(buttons);

    connect(FList, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { OpenPractice(FList->indexOfTopLevelItem(item)); });
    // The list holds a page of rows at first, and takes the next as it is scrolled to its end.
    connect(FList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Once the scroll position is within a page of the end, another kPage rows are asked for:
        // at a maximum of 5000 and a page step of 400, that happens at 4600. ShowRows ignores the
        // request when every row is already shown.
        if (value >= FList->verticalScrollBar()->maximum() - FList->verticalScrollBar()->pageStep())
            ShowRows(FList->topLevelItemCount() + kPage);
    });
    // Selects the first practice in list order saved on the clicked local day, loading rows
    // through row + kPage first so its item exists. A day with no practice does nothing.
    connect(FCalendar, &TCalendarView::DayClicked, this, [this](QDate day) {
        for (int row = 0; row < FSummary.Practices.size(); ++row)
            if (FSummary.Practices[row].LocalDay() == day) {
                ShowRows(row + kPage);
                FList->setCurrentItem(FList->topLevelItem(row));
                FList->scrollToItem(FList->currentItem());
                return;
            }
    });
    connect(&FLoading, &QFutureWatcher<THistorySummary>::finished, this, [this] {
        Fill(FLoading.result());
        // A reload asked for while this summary was loading starts now, and the flag is cleared.
        if (std::exchange(FReloadAgain, false))
            Reload();
    });
}

TRecordWindow::~TRecordWindow()
{
    // Cancels any import and blocks until it and any summary load have finished, before the
    // watchers are destroyed.
    FImporting.cancel();
    FImporting.waitForFinished();
    FLoading.waitForFinished();
}

void TRecordWindow::Reload()
{
    // One reading at a time: a burst of changes (an import's measures) asks for one more after it.
    if (FLoading.isRunning()) {
        FReloadAgain = true;
        return;
    }
    // The summary is built for today as given by FNow, which sets the today, week and month
    // totals.
    FLoading.setFuture(FHistory.Summary(FNow().date()));
}

void TRecordWindow::Fill(const THistorySummary& summary)
{
    FSummary = summary;
    FProblem->setText(tr("練習の記録を読めません。") + QLatin1Char('\n') + summary.Problem);
    // The problem text is always set but shown only when the summary reports a problem.
    FProblem->setVisible(!summary.Problem.isEmpty());
    const TTotals* totals[] = {&summary.Today, &summary.Week, &summary.Month, &summary.All};
    const QString names[] = {tr("今日"), tr("今週"), tr("今月"),
                             tr("すべて")};
    for (int i = 0; i < 4; ++i)
        FTotals[i]->setText(names[i] + QLatin1Char(' ') + TotalsText(*totals[i]));
    FStreak->setText(tr("連続 %1日 · 最長 %2日").arg(summary.Progress.Streak).arg(summary.Progress.LongestStreak));
    FCalendar->SetDays(FNow().date(), summary.Days);
    FCharts->SetProgress(summary.Progress);
    // ShowRows appends from the current count, so the old rows are cleared first, or the new page
    // would be added after them.
    FList->clear();
    ShowRows(kPage);
    if (FList->topLevelItemCount() > 0)
        FList->setCurrentItem(FList->topLevelItem(0));
    FList->setFocus(); // Enter opens the newest practice
    emit Loaded();
}

void TRecordWindow::ShowRows(int count)
{
    // Adds rows from the current count up to count, capped at the number of practices: with 200
    // shown, 400 asked for and 250 practices, it adds rows 200 to 249.
    const int from = FList->topLevelItemCount();
    const int to = int(qMin<qsizetype>(count, FSummary.Practices.size()));
    if (to <= from)
        return;
    QList<QTreeWidgetItem*> items;
    items.reserve(to - from);
    for (int row = from; row < to; ++row) {
        const TPracticeRecord& p = FSummary.Practices[row];
        // Shows the time as the clock read where the practice was saved: UTC plus the stored
        // offset, so an offset of 540 adds nine hours.
        const QDateTime local = p.SavedUtc.addSecs(qint64(p.UtcOffsetMin) * 60);
        items.append(new QTreeWidgetItem({local.toString(QStringLiteral("yyyy/MM/dd HH:mm")),
                                          QString::number(p.Drawings), TimeText(p.TotalMs), p.Plan,
                                          QDir::toNativeSeparators(p.ReferenceFolder),
                                          p.AgreementPct && *p.AgreementPct >= 0 && *p.AgreementPct <= 100 ? QStringLiteral("%1%").arg(std::lround(*p.AgreementPct))
                                                         : QStringLiteral("—")}));
    }
    FList->addTopLevelItems(items);
}

void TRecordWindow::OpenPractice(int row)
{
    if (row < 0 || row >= FSummary.Practices.size())
        return;
    // Copied, because the continuation uses it on another thread after Fill may have replaced
    // FSummary.
    const TPracticeRecord practice = FSummary.Practices[row];
    // The watcher is owned by the window and deletes itself after emitting the pairs.
    auto* watcher = new QFutureWatcher<QList<TReviewPair>>(this);
    connect(watcher, &QFutureWatcher<QList<TReviewPair>>::finished, this, [this, watcher] {
        emit PracticeOpened(watcher->result());
        watcher->deleteLater();
    });
    // The drawings' rows come from the record's worker, the sheets are read on another.
    watcher->setFuture(
        FHistory.Drawings(practice.Id)
            .then(QtFuture::Launch::Async, [practice](const QList<TDrawingRecord>& rows) {
                QList<TSheetDrawing> drawings;
                // Each drawing is labelled with its number and drawing time, or a dash when there
                // is none; measures text is made only for drawings with a reference.
                for (const TDrawingRecord& row : rows)
                    drawings.append(
                        {QStringLiteral("%1 · %2")
                             .arg(row.Number)
                             .arg(row.DrawMs ? ElapsedTimeText(*row.DrawMs) : QStringLiteral("—")),
                         row.Sheet, row.Cell, row.Reference.value_or(QString()), row.Reference.has_value(),
                         row.Reference ? MeasuresText(row.Measures()) : QString(), row.ReferenceSha256.value_or(QString())});
                return PairsFromSheets(practice.ResultFolder, practice.Stamp, drawings);
            }));
}

void TRecordWindow::OpenResultFolder()
{
    // The row is -1 when nothing is selected.
    const int row = FList->indexOfTopLevelItem(FList->currentItem());
    if (row < 0)
        return;
    const QString folder = FSummary.Practices[row].ResultFolder;
    // Also reports a folder that no longer exists.
    if (!QFileInfo(folder).isDir() || !QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        ShowMessage(tr("結果フォルダーを開けませんでした。\n") +
                    QDir::toNativeSeparators(folder));
}

void TRecordWindow::PictureHistoryCommandExecute()
{
    const int row = FList->indexOfTopLevelItem(FList->currentItem());
    if (row < 0)
        return;
    auto* watcher = new QFutureWatcher<QList<TDrawingRecord>>(this);
    connect(watcher, &QFutureWatcher<QList<TDrawingRecord>>::finished, this, [this, watcher] {
        watcher->deleteLater();
        QList<TPictureChoice> pictures;
        // Only drawings with a reference hash become choices, labelled by drawing number; a
        // practice with none gets a message instead of the signal.
        for (const TDrawingRecord& drawing : watcher->result())
            if (drawing.ReferenceSha256)
                pictures.append({*drawing.ReferenceSha256, tr("%1枚目").arg(drawing.Number)});
        if (pictures.isEmpty())
            ShowMessage(tr("この練習には参考画像がありません"));
        else
            emit PicturesChosen(pictures);
    });
    watcher->setFuture(FHistory.Drawings(FSummary.Practices[row].Id));
}

void TRecordWindow::ExportCommandExecute()
{
    const QString file = QFileDialog::getSaveFileName(
        this, tr("CSV に書き出す"), QDir::home().filePath(QStringLiteral("tenarai-history.csv")),
        QStringLiteral("CSV (*.csv)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [watcher] {
        // An empty result means the export succeeded; otherwise it holds the error text.
        if (!watcher->result().isEmpty())
            ShowMessage(tr("練習の記録を書き出せませんでした。\n") + watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(FHistory.ExportCsv(file));
}

void TRecordWindow::ImportCommandExecute()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("既存の結果を読み込む"));
    if (!folder.isEmpty())
        Import(folder);
}

void TRecordWindow::Import(const QString& folder)
{
    if (FImporting.isRunning())
        return; // one folder at a time
    FImportStatus->setText(tr("読み込み中"));
    FImportStatus->show();
    FCancelImport->show();
    // The status and cancel button stay visible until FImporting's finished handler hides them.
    FImporting.setFuture(FHistory.Import(folder));
}


