/*
 * Replays a drawing's strokes in drawing time, with play and stop, a speed choice and a slider,
 * and emits each frame as a thumbnail. A 30 ms timer drives playback, and each tick derives the
 * position from FFrom plus the elapsed time times the speed. A change of speed or a slider move
 * rebases FFrom and FSince, so playback continues from the current point. The chosen speed is kept
 * in the settings. Until SetDrawing is given ink with strokes, every control stays disabled.
 */
#include "app/reviewer/ReplayBar.h"

#include "app/Settings.h"
#include "practice/ElapsedTime.h"
#include "practice/Thumbnail.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <limits>

namespace {
// About 33 frames a second.
constexpr int kFrameMs = 30;
constexpr int kSpeeds[] = {1, 4, 16};
} // namespace

TReplayBar::TReplayBar(QWidget* parent)
    : QWidget(parent), FCommand(new QAction(tr("再生"), this)), FPlay(new QPushButton(tr("再生"), this)), FSpeed(new QComboBox(this)),
      FSlider(new QSlider(Qt::Horizontal, this)), FClock(new QLabel(this)), FTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("ReplayBar"));
    FPlay->setObjectName(QStringLiteral("ReplayButton"));
    // K, as video players have it: P, Space and the arrows are the main window's, whose keys
    // reach here too.
    FCommand->setObjectName(QStringLiteral("ReplayCommand"));
    FCommand->setShortcut(QKeySequence(Qt::Key_K));
    FCommand->setShortcutContext(Qt::WindowShortcut);
    addAction(FCommand);
    FPlay->setToolTip(tr("描いた順に再生 (K)"));
    connect(FCommand, &QAction::triggered, this, [this] { Playing() ? Stop() : Play(); });
    connect(FPlay, &QPushButton::clicked, FCommand, &QAction::trigger);
    FSpeed->setObjectName(QStringLiteral("ReplaySpeed"));
    // A stored speed that is not in kSpeeds leaves the combo on its first item, 1×.
    const int remembered = OpenSettings()->value(QLatin1String(Settings::ReplaySpeed), 1).toInt();
    for (const int speed : kSpeeds) {
        FSpeed->addItem(QStringLiteral("%1×").arg(speed), speed);
        if (speed == remembered)
            FSpeed->setCurrentIndex(FSpeed->count() - 1);
    }
    connect(FSpeed, &QComboBox::currentIndexChanged, this, [this] {
        OpenSettings()->setValue(QLatin1String(Settings::ReplaySpeed), Speed());
        if (Playing()) {
            // Rebasing keeps the position from jumping. At 10 s into a 4× replay, switching to 16×
            // without rebasing would apply 16× to all the time already elapsed.
            FFrom = FPosition;
            FSince.start();
        }
    });
    FSlider->setObjectName(QStringLiteral("ReplaySlider"));
    connect(FSlider, &QSlider::valueChanged, this, [this](int value) {
        if (Playing()) {
            // A drag during playback makes play continue from the new point.
            FFrom = value;
            FSince.start();
        }
        Show(value);
    });
    FClock->setObjectName(QStringLiteral("ReplayClock"));
    FTimer->setInterval(kFrameMs);
    connect(FTimer, &QTimer::timeout, this, &TReplayBar::Tick);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(FPlay);
    row->addWidget(FSpeed);
    row->addWidget(FSlider, 1);
    row->addWidget(FClock);
    // The bar starts empty, and all its controls are disabled.
    SetDrawing(std::nullopt, {}, 0);
}

TReplayBar::~TReplayBar() = default;

int TReplayBar::Speed() const
{
    return FSpeed->currentData().toInt();
}

bool TReplayBar::Playing() const
{
    return FTimer->isActive();
}

void TReplayBar::SetDrawing(const std::optional<TInk>& ink, const QString& stamp, qint64 drawMs)
{
    FTimer->stop();
    FPlay->setText(tr("再生"));
    FStamp = stamp;
    const bool drawn = ink && ink->Side > 0;
    FReplay = drawn ? std::make_unique<TReplay>(*ink) : nullptr;
    // The length is the larger of the recorded draw time and the replay's last stroke. The bar
    // opens at the end, so it shows the finished drawing.
    FLength = drawn ? qMax(drawMs, FReplay->EndMs()) : 0;
    FPosition = FLength;
    FPlay->setEnabled(drawn);
    FCommand->setEnabled(drawn);
    FSpeed->setEnabled(drawn);
    FSlider->setEnabled(drawn);
    {
        // The slider is an int, so a length beyond INT_MAX is clipped. The blocker keeps these
        // changes from reaching the valueChanged handler.
        const QSignalBlocker quiet(FSlider);
        FSlider->setRange(0, int(qMin<qint64>(FLength, std::numeric_limits<int>::max())));
        FSlider->setValue(FSlider->maximum());
    }
    FClock->setText(drawn ? ElapsedTimeText(FLength) + QStringLiteral(" / ") + ElapsedTimeText(FLength)
                          : tr("筆跡がありません"));
}

void TReplayBar::Play()
{
    if (!FReplay)
        return;
    if (FPosition >= FLength)
        FPosition = 0; // from the start once it has ended
    FFrom = FPosition;
    FSince.start();
    FPlay->setText(tr("停止"));
    FTimer->start();
    Show(FPosition);
}

void TReplayBar::Stop()
{
    FTimer->stop();
    FPlay->setText(tr("再生"));
}

void TReplayBar::Tick()
{
    // For example, FFrom = 2000, 500 ms elapsed at 4× gives 4000, capped at the length.
    const qint64 at = qMin(FLength, FFrom + FSince.elapsed() * Speed());
    Show(at);
    if (at >= FLength)
        Stop();
}

void TReplayBar::Show(qint64 ms)
{
    if (!FReplay)
        return;
    FPosition = qBound<qint64>(0, ms, FLength);
    const bool end = FPosition >= FLength;
    {
        const QSignalBlocker quiet(FSlider);
        // The blocker stops the valueChanged handler from rebasing FFrom on every tick.
        FSlider->setValue(int(FPosition));
    }
    // The last frame carries the drawing's own stamp: it is then the drawing, pixel for pixel.
    const TBitmap& canvas = FReplay->At(end ? std::numeric_limits<qint64>::max() : FPosition);
    FClock->setText(ElapsedTimeText(FPosition) + QStringLiteral(" / ") + ElapsedTimeText(FLength));
    // Frames before the end are stamped with their elapsed time.
    emit FrameChanged(MakeThumbnail(canvas, end ? FStamp : ElapsedTimeText(FPosition)).Image());
}
