#ifndef TENARAI_APP_REVIEWER_REVIEW_H
#define TENARAI_APP_REVIEWER_REVIEW_H

#include "ink/LineMeasures.h"
#include "practice/FinishedDrawing.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <functional>
#include <memory>

class QWidget;
class THistory;
class TMeasurer;
class TPractice;
class TPracticeTimer;
class TReviewWindow;
struct TCommands;

/**
 * @brief The review of the practice: the "振り返り" command (R) and window, which follows the
 * practice as it goes on and is emptied by a save or a reset, and opens by itself when a plan
 * ends ("プラン終了後に振り返る", remembered). The window holds its images only while shown;
 * the drawings are the practice's own.
 *
 * It also measures each drawing with a reference as it joins the practice, on a thread of its
 * own, and shows the measures under each pair with their means above, but only while no
 * drawing is in progress: feedback after the block, not during it.
 */
class TReview final : public QObject
{
    Q_OBJECT
public:
    TReview(const TPractice& practice, const TPracticeTimer& timer, const TCommands& commands,
            std::function<QDateTime()> now, QWidget* mainWindow);
    ~TReview() override;

    void PlanEnded();
    void Show();
    void Toggle();
    // Shows a saved practice instead of this one, until the window is closed.
    void ShowPast(const QList<struct TReviewPair>& pairs);
    TReviewWindow* Window() const { return FWindow; }
    // What the practice measures its drawings with.
    std::function<TMeasuresFuture(const TFinishedDrawing&)> Measurer() const;
    // The record, for the means of the last seven days beside the practice's.
    void SetHistory(THistory* history) { FHistory = history; }

signals:
    // "この画像の履歴" was asked for the picture of a pair.
    void PictureHistoryRequested(const QString& sha256);

protected:
    // A hidden window lets its images go.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawingAdded(const TFinishedDrawing& drawing);
    void PracticeCleared();
    void Fill();
    void Append(const TFinishedDrawing& drawing, int number);
    // The lines of pair `at`, measured off the window's thread, then shown under it.
    void MeasureLines(int at);
    void ShowMeasures();
    // The means of the seven days before today, from the record, once each time it opens.
    void ReadWeek();
    void UpdateSummary();

    const TPractice& FPractice;
    const TPracticeTimer& FTimer;
    const TCommands& FCommands;
    std::function<QDateTime()> FNow;
    std::shared_ptr<TMeasurer> FMeasurer;
    THistory* FHistory = nullptr;
    std::optional<TMeasures> FWeek; // the last seven days' means, when the record has them
    QMap<int, TLineMeasures> FLines; // the lines of the pairs shown, for the block's summary
    QWidget* FMainWindow;
    TReviewWindow* FWindow = nullptr; // made when first shown
    int FGeneration = 0; // references read for an emptied window are not put in it
    bool FPast = false;  // the window shows a saved practice
};

#endif
