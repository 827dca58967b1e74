#ifndef TENARAI_APP_RECORD_RECORDWINDOW_H
#define TENARAI_APP_RECORD_RECORDWINDOW_H

#include "history/Record.h"

#include <QFutureWatcher>
#include "app/window/SecondaryWindow.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class TCalendarView;
class TProgressCharts;
class THistory;
struct TReviewPair;

/**
 * @brief The "練習の記録" window: the totals of today, this week, this month and all time, the
 * streaks of days practised, the calendar of the last twelve months, the charts of the last
 * twelve weeks, and the practices newest first with their mean agreement. A practice opens in the
 * review; its result folder opens in the file manager. It writes the record as CSV and reads
 * in folders of sheets saved before the record existed. Everything it reads comes from the
 * record's worker.
 */
class TRecordWindow final : public TSecondaryWindow
{
    Q_OBJECT
public:
    TRecordWindow(QWidget* mainWindow, THistory& history, std::function<QDateTime()> now);
    ~TRecordWindow() override;

    // Reads the record again; Loaded follows.
    void Reload();
    const THistorySummary& Summary() const { return FSummary; }
    TCalendarView* Calendar() const { return FCalendar; }
    TProgressCharts* Charts() const { return FCharts; }
    QLabel* Streak() const { return FStreak; }
    QTreeWidget* List() const { return FList; }
    // "読み込み中 120/1000" while old sheets are read in, with a button that stops it.
    QLabel* ImportStatus() const { return FImportStatus; }
    // "測り直し中 1200/5400" while drawings measured by an earlier method are measured again.
    QLabel* MeasuringAgain() const { return FMeasuringAgain; }
    // Why the record could not be read, when it could not; hidden otherwise.
    QLabel* Problem() const { return FProblem; }
    // Reads in the folder's old sheets, as the button does once a folder is chosen.
    void Import(const QString& folder);
    // Opens practice `row` of the list in the review.
    void OpenPractice(int row);

signals:
    void Loaded();
    void PracticeOpened(const QList<TReviewPair>& pairs);
    // "この画像の履歴" for the pictures of the practice chosen.
    void PicturesChosen(const QList<struct TPictureChoice>& pictures);

protected:

private:
    void Fill(const THistorySummary& summary);
    // Makes the list's rows up to `count`, of the practices read.
    void ShowRows(int count);
    void OpenResultFolder();
    // The pictures of the practice chosen, to show their history.
    void PictureHistoryCommandExecute();
    void ExportCommandExecute();
    void ImportCommandExecute();

    THistory& FHistory;
    std::function<QDateTime()> FNow;
    THistorySummary FSummary;
    QLabel* FTotals[4];
    QLabel* FStreak;
    TCalendarView* FCalendar;
    TProgressCharts* FCharts;
    QTreeWidget* FList;
    QFutureWatcher<THistorySummary> FLoading;
    bool FReloadAgain = false; // the record changed while it was being read
    QFutureWatcher<int> FImporting;
    QLabel* FImportStatus;
    QPushButton* FCancelImport;
    QLabel* FMeasuringAgain;
    QLabel* FProblem;
};

#endif
