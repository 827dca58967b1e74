/*
 * The review window shows its pairs as a grid of icons, or one pair large, on two pages of a
 * stacked layout. Pairs are appended one at a time. Icon pictures are built lazily on a
 * single-thread pool, only for entries in or near view. FPictures records each row's state, and
 * FGeneration drops pictures that arrive after a Clear. Opening a pair decodes its drawing at
 * once, loads the reference on a worker, hands the strokes to the replay bar and enables the
 * buttons that pair allows. A fit runs through one future watcher and is applied only if the same
 * pair is still open.
 */
#include "app/reviewer/ReviewWindow.h"

#include "app/reviewer/PairView.h"
#include "app/reviewer/ReplayBar.h"
#include "app/Settings.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QSlider>
#include <QStackedLayout>
#include <QtConcurrent>

namespace {
constexpr int kIconSide = 150; // each half of a grid entry
constexpr int kGap = 6;

// A grid entry's picture: the drawing, and beside it the reference (grey while it is read).
QImage EntryImage(const TReviewPair& pair)
{
    // An entry is 150 wide alone, or 150 + 6 + 150 = 306 wide with a reference.
    const int width = pair.HasReference ? 2 * kIconSide + kGap : kIconSide;
    QImage image(width, kIconSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Reduced more than three times: the 1-pixel lines are thickened first, to stay dark.
    // (QImage's smooth scaling averages the area each pixel covers, as the painter does not.)
    painter.drawImage(0, 0,
                      ThickenedForReduction(pair.Drawing, (pair.Drawing.width() + kIconSide - 1) / kIconSide)
                          .scaled(kIconSide, kIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (pair.HasReference) {
        const QRect cell(kIconSide + kGap, 0, kIconSide, kIconSide);
        // The cell is grey while the reference is still null (not yet read), and white behind it
        // once read. drawImage then scales the reference into the cell.
        painter.fillRect(cell, pair.Reference.isNull() ? QColor(0xc8, 0xc8, 0xc8) : QColor(Qt::white));
        if (!pair.Reference.isNull())
            painter.drawImage(cell, pair.Reference);
    }
    return image;
}
} // namespace

TReviewWindow::TReviewWindow(QWidget* mainWindow)
    : TSecondaryWindow(mainWindow, Settings::ReviewGeometry, 1.0), FSummary(new QLabel(this)), FPages(new QStackedLayout), FGrid(new QListWidget(this)),
      FLargePage(new QWidget(this)), FLarge(new TPairView(FLargePage)),
      FOverlayButton(new QPushButton(tr("重ねる"), FLargePage)),
      FOpacity(new QSlider(Qt::Horizontal, FLargePage)),
      FFitButton(new QPushButton(tr("合わせる"), FLargePage)),
      FHistoryButton(new QPushButton(tr("この画像の履歴"), FLargePage)), FReplay(new TReplayBar(FLargePage)),
      FStatus(new QLabel(FLargePage))
{
    setObjectName(QStringLiteral("ReviewWindow"));
    setWindowTitle(tr("振り返り"));
    FGrid->setObjectName(QStringLiteral("ReviewGrid"));
    FGrid->setViewMode(QListView::IconMode);
    FGrid->setIconSize(QSize(2 * kIconSide + kGap, kIconSide));
    // Each grid cell is 12 wider and 70 taller than the icon, leaving room for the caption and the
    // measures under it.
    FGrid->setGridSize(QSize(2 * kIconSide + kGap + 12, kIconSide + 70));
    FGrid->setResizeMode(QListView::Adjust);
    FGrid->setMovement(QListView::Static);
    FGrid->setUniformItemSizes(true);
    FGrid->setWordWrap(true); // the measures on a line of their own under the caption
    connect(FGrid, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { OpenPair(FGrid->row(item)); });
    // A single click opens a pair as well as activation does.
    connect(FGrid, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OpenPair(FGrid->row(item)); });
    // Scrolling schedules pictures for the entries that come into view.
    connect(FGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, &TReviewWindow::SchedulePictures);
    FPicturePool.setMaxThreadCount(1);

    FOverlayButton->setObjectName(QStringLiteral("OverlayButton"));
    FOverlayButton->setCheckable(true);
    FOverlayButton->setShortcut(QKeySequence(Qt::Key_O));
    connect(FOverlayButton, &QPushButton::toggled, FLarge, &TPairView::SetOverlay);
    FOpacity->setObjectName(QStringLiteral("ReferenceOpacity"));
    FOpacity->setRange(0, 100);
    // The slider runs from 0 to 100; the view takes value / 100, so the default of 60 means 0.6.
    FOpacity->setValue(60);
    FOpacity->setToolTip(tr("参考画像の濃さ"));
    connect(FOpacity, &QSlider::valueChanged, this, [this](int value) { FLarge->SetOpacity(value / 100.0); });
    FFitButton->setObjectName(QStringLiteral("FitButton"));
    FFitButton->setShortcut(QKeySequence(Qt::Key_F));
    connect(FFitButton, &QPushButton::clicked, this, &TReviewWindow::FitCommandExecute);
    FHistoryButton->setObjectName(QStringLiteral("PictureHistoryButton"));
    FHistoryButton->setShortcut(QKeySequence(Qt::Key_I));
    connect(FHistoryButton, &QPushButton::clicked, this, [this] {
        // With no open pair or an empty hash, the button does nothing.
        if (FOpen >= 0 && !FPairs[FOpen].Sha256.isEmpty())
            emit PictureHistoryRequested(FPairs[FOpen].Sha256);
    });
    connect(&FFitting, &QFutureWatcher<TFitResult>::finished, this, &TReviewWindow::FitDone);
    FStatus->setObjectName(QStringLiteral("FitStatus"));
    auto* controls = new QHBoxLayout;
    controls->addWidget(FOverlayButton);
    controls->addWidget(new QLabel(tr("参考画像の濃さ"), FLargePage));
    controls->addWidget(FOpacity, 1);
    controls->addWidget(FFitButton);
    controls->addWidget(FHistoryButton);
    controls->addWidget(FStatus, 1);
    // Replay frames replace the drawing in the large view.
    connect(FReplay, &TReplayBar::FrameChanged, FLarge, &TPairView::ShowDrawing);
    auto* page = new QVBoxLayout(FLargePage);
    page->addWidget(FLarge, 1);
    page->addWidget(FReplay);
    page->addLayout(controls);
    FPages->addWidget(FGrid);
    FPages->addWidget(FLargePage);
    FSummary->setObjectName(QStringLiteral("MeasuresSummary"));
    FSummary->setWordWrap(true);
    // The summary stays hidden until it has text and measures are shown.
    FSummary->hide();
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(FSummary);
    whole->addLayout(FPages, 1);
}

TReviewWindow::~TReviewWindow()
{
    // Queued pictures are dropped. The destructor then waits for the running picture and any fit
    // before the pool and watcher are destroyed.
    FPicturePool.clear();
    FPicturePool.waitForDone();
    FFitting.waitForFinished();
}

void TReviewWindow::AddPair(const TReviewPair& pair)
{
    FPairs.append(pair);
    FPictures.append(TPicture::None);
    auto* item = new QListWidgetItem(FGrid);
    // Room for the caption and the measures under it, measured or not yet: all entries alike.
    item->setSizeHint(FGrid->gridSize() - QSize(6, 6));
    item->setText(EntryText(int(FPairs.size() - 1)));
    // The first pair added becomes current, so Enter has a row to open.
    if (!FGrid->currentItem())
        FGrid->setCurrentRow(0);
    SchedulePictures();
}

void TReviewWindow::SchedulePictures()
{
    // Any number of calls made before the event loop runs lead to a single MakePictures.
    if (FPicturesScheduled)
        return;
    FPicturesScheduled = true;
    QTimer::singleShot(0, this, &TReviewWindow::MakePictures);
}

void TReviewWindow::MakePictures()
{
    FPicturesScheduled = false;
    // Nothing is made while the window is hidden or showing the large page; showEvent and
    // OpenPair(-1) schedule the pictures again.
    if (!isVisible() || FPages->currentWidget() != FGrid)
        return;
    // In view, and half a page either side.
    const QRect view = FGrid->viewport()->rect();
    // For example, a viewport 600 high wants the rows lying from 300 above it to 300 below it.
    const QRect wanted = view.adjusted(0, -view.height() / 2, 0, view.height() / 2);
    for (int row = 0; row < FPairs.size(); ++row) {
        // Rows that are making or made are skipped, so each entry's picture is asked for once per
        // fill.
        if (FPictures[row] != TPicture::None || !FGrid->visualItemRect(FGrid->item(row)).intersects(wanted))
            continue;
        FPictures[row] = TPicture::Making;
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, row, generation = FGeneration] {
            watcher->deleteLater();
            // Results from before a Clear, or for rows that no longer exist, are discarded.
            if (generation != FGeneration || row >= FPairs.size())
                return;
            // Selected, the entry keeps its true colours: the frame and the caption show it.
            QIcon icon;
            const QPixmap picture = QPixmap::fromImage(watcher->result());
            icon.addPixmap(picture, QIcon::Normal);
            // The same pixmap is used for Selected, so the style does not tint the chosen entry.
            icon.addPixmap(picture, QIcon::Selected);
            FGrid->item(row)->setIcon(icon);
            FPictures[row] = TPicture::Made;
        });
        // The pair is copied into the job, and WholePair reads its pictures on the pool's thread.
        watcher->setFuture(QtConcurrent::run(&FPicturePool, [pair = FPairs[row]] { return EntryImage(WholePair(pair)); }));
    }
}

void TReviewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    SchedulePictures();
}

void TReviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SchedulePictures();
}

QString TReviewWindow::EntryText(int index) const
{
    const TReviewPair& pair = FPairs[index];
    // While measures are hidden, only the caption shows.
    if (!FMeasuresShown)
        return pair.Caption;
    QString text = pair.Caption;
    // Measures are added only for pairs with a reference; lines are added for any pair that has
    // them.
    if (pair.HasReference && !pair.Measures.isEmpty())
        text += QLatin1Char('\n') + pair.Measures;
    if (!pair.Lines.isEmpty())
        text += QLatin1Char('\n') + pair.Lines;
    return text;
}

void TReviewWindow::SetLines(int index, const QString& text, const QString& detail)
{
    if (index < 0 || index >= FPairs.size())
        return;
    FPairs[index].Lines = text;
    FPairs[index].LinesDetail = detail;
    FGrid->item(index)->setText(EntryText(index));
    // The hover detail follows the same rule as the text: empty while measures are hidden.
    FGrid->item(index)->setToolTip(FMeasuresShown ? detail : QString());
}

void TReviewWindow::SetMeasures(int index, const QString& text, std::optional<TMeasureFrame> frame)
{
    if (index < 0 || index >= FPairs.size())
        return;
    FPairs[index].Measures = text;
    FPairs[index].MeasuredFrame = frame;
    // The open pair's large view gets the measured frame as soon as it arrives.
    if (index == FOpen)
        FLarge->SetMeasuredFrame(frame);
    FGrid->item(index)->setText(EntryText(index));
}

void TReviewWindow::SetMeasuresShown(bool shown)
{
    FMeasuresShown = shown;
    for (int i = 0; i < FPairs.size(); ++i) {
        FGrid->item(i)->setText(EntryText(i));
        FGrid->item(i)->setToolTip(shown ? FPairs[i].LinesDetail : QString());
    }
    FSummary->setVisible(shown && !FSummary->text().isEmpty());
}

void TReviewWindow::SetSummary(const QString& text)
{
    FSummary->setText(text);
    FSummary->setVisible(FMeasuresShown && !text.isEmpty());
}

void TReviewWindow::Clear()
{
    ++FGeneration;
    // Jobs already running still finish, but the generation bump above drops their results.
    FPicturePool.clear(); // what has not begun
    FPairs.clear();
    FPictures.clear();
    SetSummary({});
    FGrid->clear();
    // This returns the window to the grid page with nothing open.
    OpenPair(-1);
}

void TReviewWindow::OpenPair(int index)
{
    // Any index out of range, -1 included, means the grid.
    FOpen = index >= 0 && index < FPairs.size() ? index : -1;
    FStatusText.clear();
    FStatus->clear();
    FReplay->Stop();
    if (FOpen < 0) {
        FPages->setCurrentWidget(FGrid);
        FGrid->setFocus();
        SchedulePictures();
        return;
    }
    // The drawing at once (a small decode); the reference, which may be a large file, after.
    TReviewPair pair = FPairs[FOpen];
    if (pair.Drawing.isNull() && !pair.Source.IsNull())
        pair.Drawing = pair.Source.Decoded();
    FLarge->SetPair(pair);
    const std::optional<TInk> ink = InkOf(pair);
    // The stamp comes from the strokes when they carry one, otherwise from the source.
    FReplay->SetDrawing(ink, ink && !ink->Stamp.isEmpty() ? ink->Stamp : pair.Source.Stamp(), pair.Source.DrawMs());
    if (pair.HasReference && pair.Reference.isNull()) {
        auto* watcher = new QFutureWatcher<TReviewPair>(this);
        connect(watcher, &QFutureWatcher<TReviewPair>::finished, this,
                [this, watcher, index = FOpen, generation = FGeneration] {
                    watcher->deleteLater();
                    // The reference is dropped if another pair is open now or the window was
                    // cleared.
                    if (generation == FGeneration && FOpen == index)
                        FLarge->SetReference(watcher->result().Reference);
                });
        watcher->setFuture(QtConcurrent::run([pair] { return WholePair(pair); }));
    }
    // Fit and overlay need a reference; the history button needs a hash.
    FFitButton->setEnabled(FPairs[FOpen].HasReference);
    FHistoryButton->setEnabled(!FPairs[FOpen].Sha256.isEmpty());
    FOverlayButton->setEnabled(FPairs[FOpen].HasReference);
    FPages->setCurrentWidget(FLargePage);
    FLarge->setFocus();
}

bool TReviewWindow::PairOpen() const
{
    return FOpen >= 0;
}

const QString& TReviewWindow::FitMessage() const
{
    return FStatusText;
}

void TReviewWindow::FitCommandExecute()
{
    // Only one fit runs at a time, and only once the large view holds the reference.
    if (FOpen < 0 || FFitting.isRunning() || FLarge->Pair().Reference.isNull())
        return;
    const TReviewPair pair = FLarge->Pair();
    FFitFor = FOpen;
    FStatusText = tr("合わせています…");
    FStatus->setText(FStatusText);
    FFitting.setFuture(QtConcurrent::run([pair] { return FitDrawing(pair.Drawing, pair.Reference); }));
}

void TReviewWindow::FitDone()
{
    const TFitResult fit = FFitting.result();
    // If another pair is open now, the result is dropped, but FitEnded is still emitted.
    if (FFitFor != FOpen) {
        emit FitEnded(); // made for a pair no longer open
        return;
    }
    if (fit.Found) {
        FLarge->SetMeasuredFrame(std::nullopt); // the fit was made on the drawing as it is
        FLarge->SetFrame(fit.Frame);
        // Checking the button toggles the overlay on in the view.
        FOverlayButton->setChecked(true);
        FStatusText.clear();
    } else {
        FStatusText = tr("合わせられませんでした");
    }
    FStatus->setText(FStatusText);
    emit FitEnded();
}

bool TReviewWindow::Back()
{
    if (PairOpen())
        OpenPair(-1);
    else
        hide();
    // Escape is always reported as handled.
    return true;
}

void TReviewWindow::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !PairOpen()) {
        // When no row is current, currentRow() is -1, so the grid just stays.
        OpenPair(FGrid->currentRow());
        return;
    }
    TSecondaryWindow::keyPressEvent(event);
}

void TReviewWindow::hideEvent(QHideEvent* event)
{
    // Replay stops whenever the window hides, so its timer does not run unseen.
    FReplay->Stop();
    TSecondaryWindow::hideEvent(event);
}
