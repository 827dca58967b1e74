/*
 * Shows every recorded drawing of one picture, loaded off the window's thread. ShowPictures fills
 * the chooser and calls Load. Load chains the record's DrawingsOfPicture future to an asynchronous
 * job that groups the rows by practice and builds review pairs from their sheets. FLoading
 * delivers the result to Loaded, which rebuilds the icon list, sets the first and latest large
 * images over one shared reference, and emits Shown. OverReference composes a drawing in red over
 * its fitted reference.
 */
#include "app/picture/PictureHistory.h"

#include "app/Settings.h"
#include "history/History.h"
#include "practice/ElapsedTime.h"
#include "review/Measure.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr int kLargeSide = 420;
constexpr int kIconSide = 128;

// "2026/12/01 10:15 · 01:05.000", in the local time the practice was saved in.
QString WhenText(const TDrawingOfPicture& row)
{
    // The saved UTC time shifted by the practice's own offset: an offset of 540 minutes adds nine
    // hours.
    const QDateTime local = row.Practice.SavedUtc.addSecs(qint64(row.Practice.UtcOffsetMin) * 60);
    // A drawing without a recorded draw time shows a dash in place of its time.
    return QStringLiteral("%1 · %2")
        .arg(local.toString(QStringLiteral("yyyy/MM/dd HH:mm")),
             row.Drawing.DrawMs ? ElapsedTimeText(*row.Drawing.DrawMs) : QStringLiteral("—"));
}
} // namespace

QImage OverReference(const QImage& drawing, const QImage& reference)
{
    if (reference.isNull())
        return drawing;
    // An opaque white canvas the size of the drawing, so the reference's letterbox bands come out
    // white.
    QImage whole(drawing.size(), QImage::Format_RGB32);
    whole.fill(Qt::white);
    QPainter painter(&whole);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The reference keeps its proportions and is centred: 800×400 fitted into 400×400 becomes
    // 400×200, placed at y = 100.
    const QSize fitted = reference.size().scaled(whole.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint((whole.width() - fitted.width()) / 2, (whole.height() - fitted.height()) / 2), fitted),
                      reference);
    // The ink layer matches the drawing's size, so it lies on the canvas at the origin.
    painter.drawImage(0, 0, InkLayer(drawing, QColor(220, 0, 0)));
    return whole;
}

TPictureHistory::TPictureHistory(THistory& history, QWidget* mainWindow)
    : TSecondaryWindow(mainWindow, Settings::PictureHistoryGeometry, 1.0), FHistory(history), FChoice(new QComboBox(this)),
      FFirst(new QLabel(this)), FLatest(new QLabel(this)), FFirstCaption(new QLabel(this)),
      FLatestCaption(new QLabel(this)), FList(new QListWidget(this))
{
    setObjectName(QStringLiteral("PictureHistory"));
    setWindowTitle(tr("この画像の履歴"));
    // The program's keys work here too.
    addActions(mainWindow->actions());
    FChoice->setObjectName(QStringLiteral("PictureChoice"));
    FList->setObjectName(QStringLiteral("PictureDrawings"));
    FList->setViewMode(QListView::IconMode);
    FList->setIconSize(QSize(kIconSide, kIconSide));
    // Each grid cell is wider and taller than the icon, leaving room for the two-line caption
    // beneath it.
    FList->setGridSize(QSize(kIconSide + 110, kIconSide + 56));
    FList->setResizeMode(QListView::Adjust);
    FList->setMovement(QListView::Static);
    FList->setWordWrap(true);
    auto* large = new QGridLayout;
    // Column 0 holds the first drawing and column 1 the latest, each with its caption below; both
    // get equal stretch.
    for (int column : {0, 1}) {
        QLabel* side = column == 0 ? FFirst : FLatest;
        QLabel* caption = column == 0 ? FFirstCaption : FLatestCaption;
        side->setMinimumSize(kLargeSide / 2, kLargeSide / 2);
        side->setAlignment(Qt::AlignCenter);
        caption->setAlignment(Qt::AlignCenter);
        large->addWidget(side, 0, column);
        large->addWidget(caption, 1, column);
        large->setColumnStretch(column, 1);
    }
    FFirst->setObjectName(QStringLiteral("FirstDrawing"));
    FLatest->setObjectName(QStringLiteral("LatestDrawing"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FChoice);
    layout->addLayout(large, 3);
    layout->addWidget(FList, 2);
    // Shown only when ShowPictures offers more than one picture.
    FChoice->hide();
    connect(FChoice, &QComboBox::currentIndexChanged, this,
            [this](int index) { Load(FChoice->itemData(index).toString()); });
    // The watcher signals on the window's thread, so Loaded may touch the widgets.
    connect(&FLoading, &QFutureWatcher<QList<TReviewPair>>::finished, this, &TPictureHistory::Loaded);
}

TPictureHistory::~TPictureHistory()
{
    // A job still running is waited for here, before the watcher goes.
    FLoading.waitForFinished();
}


void TPictureHistory::ShowPicture(const QString& sha256)
{
    // A single choice with no label; the chooser stays hidden for it.
    ShowPictures({{sha256, {}}});
}

void TPictureHistory::ShowPictures(const QList<TPictureChoice>& pictures)
{
    if (pictures.isEmpty())
        return;
    // Without the blocker, clearing and refilling would start a load for each index change.
    const QSignalBlocker quiet(FChoice);
    FChoice->clear();
    for (const TPictureChoice& picture : pictures)
        FChoice->addItem(picture.Label, picture.Sha256);
    FChoice->setVisible(pictures.size() > 1);
    // Loaded explicitly, because the blocker kept the chooser's signal from doing it.
    Load(pictures.first().Sha256);
    show();
    raise();
}

void TPictureHistory::Load(const QString& sha256)
{
    // A picture chosen while another one's sheets are read: the watcher follows the new job and
    // the old one's pairs are dropped, never waited for on the window's thread.
    // The record's worker finds the drawings, the sheets are read on another.
    FLoading.setFuture(
        FHistory.DrawingsOfPicture(sha256).then(QtFuture::Launch::Async, [](const QList<TDrawingOfPicture>& rows) {
            // The drawings of one practice come together: its sheets are read once for them all.
            QList<TReviewPair> pairs;
            // This relies on the rows of one practice coming next to each other: ids A, A, B give
            // a group of rows 0–1, then a group of row 2.
            for (qsizetype first = 0, next = 0; first < rows.size(); first = next) {
                const TPracticeRecord& practice = rows[first].Practice;
                QList<TSheetDrawing> drawings;
                for (; next < rows.size() && rows[next].Practice.Id == practice.Id; ++next) {
                    const TDrawingRecord& d = rows[next].Drawing;
                    // A missing reference path or hash becomes an empty string.
                    drawings.append({WhenText(rows[next]), d.Sheet, d.Cell, d.Reference.value_or(QString()), true,
                                     MeasuresText(d.Measures()), d.ReferenceSha256.value_or(QString())});
                }
                pairs << PairsFromSheets(practice.ResultFolder, practice.Stamp, drawings);
            }
            return pairs;
        }));
}

void TPictureHistory::Loaded()
{
    // A cancelled job, or one with no result, leaves the window showing what it had.
    if (FLoading.isCanceled() || FLoading.future().resultCount() == 0)
        return;
    const QList<TReviewPair> pairs = FLoading.result();
    FList->clear();
    for (const TReviewPair& pair : pairs) {
        const QString text = pair.Caption + QLatin1Char('\n') + (pair.Gone ? tr("見つかりません") : pair.Measures);
        FList->addItem(new QListWidgetItem(
            QIcon(QPixmap::fromImage(
                pair.Drawing.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation))),
            text));
    }
    // Cleared first, so a picture with no drawings shows empty sides and captions.
    FFirstImage = FLatestImage = {};
    FFirstCaption->clear();
    FLatestCaption->clear();
    if (!pairs.isEmpty()) {
        // Both over the same reference: the latest one's, else the first found.
        QImage reference;
        // Walks from the latest backwards and takes the first pair that was found: if the latest
        // is gone, the one before it supplies the reference.
        for (auto it = pairs.crbegin(); it != pairs.crend() && reference.isNull(); ++it)
            if (!it->Gone)
                reference = it->Reference;
        const auto large = [&](const TReviewPair& pair) {
            // A gone pair has no reference to lie over, so its drawing is shown alone.
            return pair.Gone ? pair.Drawing : OverReference(pair.Drawing, reference);
        };
        FFirstImage = large(pairs.first());
        FLatestImage = large(pairs.last());
        FFirstCaption->setText(tr("最初 · %1").arg(pairs.first().Caption));
        FLatestCaption->setText(tr("最新 · %1").arg(pairs.last().Caption));
    }
    const auto put = [](QLabel* label, const QImage& image) {
        // A null image empties the label instead of showing the previous picture.
        label->setPixmap(image.isNull() ? QPixmap()
                                        : QPixmap::fromImage(image.scaled(kLargeSide, kLargeSide, Qt::KeepAspectRatio,
                                                                          Qt::SmoothTransformation)));
    };
    put(FFirst, FFirstImage);
    put(FLatest, FLatestImage);
    // Emitted only after the list, both images and both captions are in place.
    emit Shown();
}

QString TPictureHistory::FirstCaption() const
{
    return FFirstCaption->text();
}

QString TPictureHistory::LatestCaption() const
{
    return FLatestCaption->text();
}
