#ifndef TENARAI_APP_PICTURE_PICTUREHISTORY_H
#define TENARAI_APP_PICTURE_PICTUREHISTORY_H

#include "review/Pairs.h"

#include <QFutureWatcher>
#include "app/window/SecondaryWindow.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class THistory;

// A picture the window can show the history of: which it is, and how its practice calls it.
struct TPictureChoice
{
    QString Sha256;
    QString Label; // "3枚目"
};

/**
 * @brief "この画像の履歴": every drawing made of one picture, oldest first, each with its date,
 * time and measures, and the first and the latest large side by side, each laid in red over
 * the same reference. Old drawings come from their sheets; a sheet that is gone shows
 * "見つかりません". Opened from a pair of the review, or for the pictures of a practice in the
 * record window, which are then chosen in turn. It first opens beside the main window.
 */
class TPictureHistory final : public TSecondaryWindow
{
    Q_OBJECT
public:
    TPictureHistory(THistory& history, QWidget* mainWindow);
    ~TPictureHistory() override;

    void ShowPicture(const QString& sha256);
    // The first picture's history; the others are offered to choose.
    void ShowPictures(const QList<TPictureChoice>& pictures);

    QListWidget* List() const { return FList; }
    // The first and the latest drawing, over the reference, as shown, and what is said of them.
    QImage First() const { return FFirstImage; }
    QImage Latest() const { return FLatestImage; }
    QString FirstCaption() const;
    QString LatestCaption() const;

signals:
    // The drawings of the picture chosen are shown.
    void Shown();

protected:
    // Its place and size are remembered; Escape closes it.

private:
    void Load(const QString& sha256);
    void Loaded();

    THistory& FHistory;
    QComboBox* FChoice;
    QLabel* FFirst;
    QLabel* FLatest;
    QLabel* FFirstCaption;
    QLabel* FLatestCaption;
    QListWidget* FList;
    QImage FFirstImage, FLatestImage;
    QFutureWatcher<QList<TReviewPair>> FLoading;
};

// The drawing's lines in red over the reference, both in one square; the drawing alone when
// there is no reference.
QImage OverReference(const QImage& drawing, const QImage& reference);

#endif
