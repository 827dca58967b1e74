#ifndef TENARAI_APP_REVIEWER_REPLAYBAR_H
#define TENARAI_APP_REVIEWER_REPLAYBAR_H

#include "practice/Replay.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

/**
 * @brief "再生": the open drawing drawn again stroke by stroke at its own pace, 1×, 4× or 16×
 * (remembered), with a slider to move through it and the clock of the drawing at that moment.
 * Each frame is the canvas replayed so far as a thumbnail; the last is the drawing itself.
 * A drawing whose strokes were not kept says "筆跡がありません".
 */
class TReplayBar final : public QWidget
{
    Q_OBJECT
public:
    explicit TReplayBar(QWidget* parent);
    ~TReplayBar() override;

    // The drawing shown large, with its stamp, and its strokes where they were kept.
    void SetDrawing(const std::optional<TInk>& ink, const QString& stamp, qint64 drawMs);
    void Play();
    void Stop();
    bool Playing() const;
    // The time of the drawing shown, and its length.
    qint64 Position() const { return FPosition; }
    qint64 Length() const { return FLength; }
    QPushButton* PlayButton() const { return FPlay; }

signals:
    // The drawing as it stood at the position; after the last stroke, the drawing itself.
    void FrameChanged(const QImage& drawing);

private:
    void Show(qint64 ms);
    void Tick();
    int Speed() const;

    QAction* FCommand;
    QPushButton* FPlay;
    QComboBox* FSpeed;
    QSlider* FSlider;
    QLabel* FClock;
    QTimer* FTimer;
    QElapsedTimer FSince; // the pace is kept against a monotonic clock, not counted in ticks
    qint64 FFrom = 0;     // the position when play began
    std::unique_ptr<TReplay> FReplay;
    QString FStamp;
    qint64 FLength = 0;
    qint64 FPosition = 0;
};

#endif
