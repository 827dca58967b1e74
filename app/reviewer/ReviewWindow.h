#ifndef TENARAI_APP_REVIEWER_REVIEWWINDOW_H
#define TENARAI_APP_REVIEWER_REVIEWWINDOW_H

#include "review/Fit.h"
#include "review/Pairs.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include "app/window/SecondaryWindow.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QStackedLayout;
class TPairView;
class TReplayBar;

/**
 * @brief The "振り返り" window: the practice's drawings in order, each beside its reference,
 * and one pair large, side by side or laid over ("重ねる"), with the automatic fit
 * ("合わせる"). Enter or a click opens the selected pair large; Escape goes back to the grid,
 * then closes the window. Its place and size are remembered; it first opens beside the main
 * window, never over it.
 *
 * The grid's pictures are made on a worker, at the size shown, as their entries come into view;
 * only the open pair's pictures are kept at full size. So a review of a thousand drawings opens
 * at once and holds little more than what it shows.
 */
class TReviewWindow final : public TSecondaryWindow
{
    Q_OBJECT
public:
    explicit TReviewWindow(QWidget* mainWindow);
    ~TReviewWindow() override;

    void AddPair(const TReviewPair& pair);
    void Clear();
    // Whether the picture of grid entry `index` has been made.
    bool HasPicture(int index) const { return FPictures.value(index) == TPicture::Made; }
    // The measures of pair `index`; shown under each pair, and the summary of the practice
    // above them, only while no drawing is in progress.
    void SetMeasures(int index, const QString& text, std::optional<TMeasureFrame> frame = {});
    void SetMeasuresShown(bool shown);
    bool MeasuresShown() const { return FMeasuresShown; }
    // What pair `index`'s lines say, shown with its measures, and the rest of it on hovering.
    void SetLines(int index, const QString& text, const QString& detail);
    const TReviewPair& Pair(int index) const { return FPairs[index]; }
    void SetSummary(const QString& text);
    QString EntryText(int index) const;
    QLabel* Summary() const { return FSummary; }
    int Count() const { return FPairs.size(); }
    // Pair `index` large; -1 back to the grid.
    void OpenPair(int index);
    bool PairOpen() const;
    TPairView* LargeView() const { return FLarge; }
    TReplayBar* Replay() const { return FReplay; }
    QListWidget* Grid() const { return FGrid; }
    const QString& FitMessage() const;

signals:
    // A fit asked for has come back: laid on its pair, or dropped when another is open now.
    void FitEnded();
    // "この画像の履歴" for the picture of the open pair.
    void PictureHistoryRequested(const QString& sha256);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Escape: back to the grid from a pair, then away.
    bool Back() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class TPicture : char
    {
        None,
        Making,
        Made
    };
    // The pictures of the entries in view, and a little ahead, are made soon after.
    void SchedulePictures();
    void MakePictures();
    void FitCommandExecute();
    void FitDone();

    QList<TReviewPair> FPairs;
    QList<TPicture> FPictures; // one for each pair
    QThreadPool FPicturePool;  // one thread: the other core stays with the window
    bool FPicturesScheduled = false;
    int FGeneration = 0; // pictures made for an emptied grid are not put in it
    QLabel* FSummary;
    bool FMeasuresShown = false;
    QStackedLayout* FPages;
    QListWidget* FGrid;
    QWidget* FLargePage;
    TPairView* FLarge;
    QPushButton* FOverlayButton;
    QSlider* FOpacity;
    QPushButton* FFitButton;
    QPushButton* FHistoryButton;
    TReplayBar* FReplay;
    QLabel* FStatus;
    QString FStatusText;
    int FOpen = -1;
    QFutureWatcher<TFitResult> FFitting;
    int FFitFor = -1; // the pair the fit under way was asked for
};

#endif
