#ifndef TENARAI_REFERENCES_REFERENCESESSION_H
#define TENARAI_REFERENCES_REFERENCESESSION_H

#include "references/ReferenceDeck.h"
#include "references/ReferenceScan.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QSize>
#include <functional>
#include <memory>

/**
 * @brief How many times pictures were drawn before, for dealing the least-drawn first. Both are
 * called on workers.
 */
struct TDrawnCounts
{
    // From a file's path and when it was last modified (seconds since 1970), before it is read:
    // may take a picture renamed, moved or copied for a new one.
    std::function<int(const QString& path, qint64 modified)> Guess;
    // From the picture's content, its SHA-256 in hex.
    std::function<int(const QByteArray& sha256)> Of;
};

// The counts of anything that tells them by Guess(path, modified) and Of(sha256), kept with them.
template <class TSource>
std::shared_ptr<const TDrawnCounts> DrawnCountsOf(std::shared_ptr<const TSource> source)
{
    if (!source)
        return nullptr;
    return std::make_shared<const TDrawnCounts>(
        TDrawnCounts{[source](const QString& path, qint64 modified) { return source->Guess(path, modified); },
                     [source](const QByteArray& sha256) { return source->Of(sha256); }});
}

/**
 * @brief The references of one folder: scanned in the background, dealt from a shuffled deck,
 * each decoded on a worker at the size it will be shown, and the next one decoded ahead so that
 * moving on shows it at once. The user-interface thread never waits for a file.
 */
class TReferenceSession final : public QObject
{
    Q_OBJECT
public:
    explicit TReferenceSession(QString folder, quint32 seed = QRandomGenerator::global()->generate(),
                               QObject* parent = nullptr);
    // The given pictures only, no folder scanned: the folder is the first one's.
    explicit TReferenceSession(const QStringList& images, quint32 seed = QRandomGenerator::global()->generate(),
                               QObject* parent = nullptr);
    ~TReferenceSession() override;

    const QString& Folder() const { return FFolder; }
    // The image on show, by path; empty until the first is shown.
    const QString& Current() const { return FCurrent; }
    // The image on show as a sheet cell would take it: fitted into 512 × 512, never enlarged,
    // before any study aid; null until the first is shown.
    const QImage& CurrentCell() const { return FCurrentCell; }
    // Which picture it is: the SHA-256 of its file's bytes as read, in hex.
    const QByteArray& CurrentSha256() const { return FCurrentSha256; }
    // Moves on to the next reference; Shown follows as soon as it is decoded.
    void Next();
    // The size references are decoded at: the view's size in device pixels.
    void SetBox(QSize box);
    using TCountsFuture = QFuture<std::shared_ptr<const TDrawnCounts>>;
    /**
     * @brief Deals the pictures drawn the fewest times first, never-drawn ones first, shuffled
     * within each count, as soon as the counts come; none (or null counts) deal them all
     * alike. The counts are guessed from the paths and the files' times on a worker, and each
     * picture's content is checked before it is shown: one drawn more often than guessed goes
     * back into the deck under its count and another is dealt. Given right after the session
     * is made, the folder is scanned by name and nothing is dealt before the counts have come.
     */
    void SetDrawnCounts(std::optional<TCountsFuture> counts);
    // Whether moving on decodes the next reference ahead (the benchmark turns it off).
    void SetReadAhead(bool on) { FReadAhead = on; }

signals:
    void Shown(const QString& path, const QImage& image);
    // The scan ended without a single readable image.
    void NothingToShow(const QString& folder);
    // Image files were passed over because they could not be read: how many so far, once the
    // scan has ended and again whenever another one fails later.
    void Skipped(int images);

private:
    struct TDecoded
    {
        QString Path;
        QImage Image;
        QImage Cell;
        QByteArray Sha256 = {};
        std::optional<int> Drawn = {}; // when it was drawn more often than dealt for, and not decoded
    };
    struct TRanked
    {
        QHash<QString, int> Whole; // every image of the deck, when all were ranked
        QStringList Found;         // images found since, with their ranks
        QList<int> Ranks;
    };
    void ImagesFound(const QStringList& images);
    // Adds images to the deck and deals the first if one is due.
    void Deal(const QStringList& images, const QList<int>& ranks);
    // Ranks on a worker what waits to be ranked, one batch at a time.
    void RankHeld();
    void Ranked();
    void ScanFinished(int images, int unreadable);
    void Decoded();
    void DecodeAhead();
    QFuture<TDecoded> Decode(const QString& path) const;
    bool IsRanking() const { return !FHeld.isEmpty() || FRankAll || FRanking.isRunning(); }

    QString FFolder;
    TReferenceDeck FDeck;
    TReferenceScan FScan;
    QString FCurrent;
    QImage FCurrentCell;
    QByteArray FCurrentSha256;
    QSize FBox{1024, 1024};
    bool FReadAhead = true;
    int FSkipped = 0;          // images that could not be read
    bool FScanned = false;     // the scan has ended
    bool FWaiting = false;     // an image is due and none is on its way (the deck was empty)
    bool FOnItsWay = false;    // an image is decoding to be shown
    bool FNextPending = false; // Next was asked while an image was on its way
    QFutureWatcher<TDecoded> FShowing;
    QFuture<TDecoded> FAhead;
    QString FAheadPath;
    QSize FAheadBox;
    std::optional<TCountsFuture> FCounts;
    bool FScansFolder = false; // the images come from scanning the folder, not from a list
    QStringList FHeld;     // found, waiting to be ranked
    bool FRankAll = false; // the deck's images are to be ranked anew
    QFutureWatcher<TRanked> FRanking;
};

#endif
