#include "references/ReferenceSession.h"

#include "references/ReferenceImage.h"

#include "raster/FileName.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// The counts, once they have come (on a worker); none when they never will.
std::shared_ptr<const TDrawnCounts> CountsOf(TReferenceSession::TCountsFuture future)
{
    future.waitForFinished();
    return future.resultCount() > 0 ? future.result() : nullptr;
}
} // namespace

TReferenceSession::TReferenceSession(QString folder, quint32 seed, QObject* parent)
    : QObject(parent), FFolder(std::move(folder)), FDeck(seed)
{
    connect(&FScan, &TReferenceScan::Found, this, &TReferenceSession::ImagesFound);
    connect(&FScan, &TReferenceScan::Finished, this, &TReferenceSession::ScanFinished);
    connect(&FShowing, &QFutureWatcher<TDecoded>::finished, this, &TReferenceSession::Decoded);
    connect(&FRanking, &QFutureWatcher<TRanked>::finished, this, &TReferenceSession::Ranked);
    FWaiting = true; // the first image found is shown
    FScan.Start(FFolder);
    FScansFolder = true;
}

TReferenceSession::TReferenceSession(const QStringList& images, quint32 seed, QObject* parent)
    : QObject(parent), FFolder(images.isEmpty() ? QString() : QFileInfo(images.first()).path()), FDeck(seed)
{
    connect(&FShowing, &QFutureWatcher<TDecoded>::finished, this, &TReferenceSession::Decoded);
    connect(&FRanking, &QFutureWatcher<TRanked>::finished, this, &TReferenceSession::Ranked);
    FWaiting = true;
    // As a scan would find them: after the caller has set the size to decode at.
    QMetaObject::invokeMethod(
        this,
        [this, images] {
            ImagesFound(images);
            ScanFinished(int(images.size()), 0);
        },
        Qt::QueuedConnection);
}

TReferenceSession::~TReferenceSession()
{
    FScan.Stop();
    FShowing.waitForFinished();
    FAhead.waitForFinished();
    FRanking.waitForFinished();
}

void TReferenceSession::SetBox(QSize box)
{
    if (!box.isEmpty())
        FBox = box;
}

QFuture<TReferenceSession::TDecoded> TReferenceSession::Decode(const QString& path) const
{
    return QtConcurrent::run([path, box = FBox, future = FCounts, dealtAt = FDeck.RankOf(path)] {
        TDecoded decoded{path, {}, {}, ContentHash(path)};
        const std::shared_ptr<const TDrawnCounts> counts = future ? CountsOf(*future) : nullptr;
        if (counts && !decoded.Sha256.isEmpty())
            if (const int drawn = counts->Of(decoded.Sha256); drawn > dealtAt) {
                decoded.Drawn = drawn;
                return decoded;
            }
        decoded.Image = ReadReference(path, box);
        // The cell copy comes from the shown image when that is large enough, else from the file.
        const QSize cellBox(Reference::CellSide, Reference::CellSide);
        const QImage& image = decoded.Image;
        if (image.width() >= cellBox.width() || image.height() >= cellBox.height())
            decoded.Cell = image.width() <= cellBox.width() && image.height() <= cellBox.height()
                               ? image
                               : image.scaled(cellBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        else if (!image.isNull())
            decoded.Cell = ReadReference(path, cellBox);
        return decoded;
    });
}

void TReferenceSession::ImagesFound(const QStringList& images)
{
    if (FCounts) {
        FHeld << images;
        RankHeld();
        return;
    }
    Deal(images, {});
}

void TReferenceSession::Deal(const QStringList& images, const QList<int>& ranks)
{
    FDeck.Add(images, ranks);
    if (FWaiting && !FOnItsWay)
        Next();
    else if (!FAhead.isValid() && !FOnItsWay)
        DecodeAhead(); // the second image found
}

void TReferenceSession::ScanFinished(int images, int unreadable)
{
    FScanned = true;
    FSkipped += unreadable;
    if (images == 0 && FDeck.IsEmpty() && !IsRanking()) {
        emit NothingToShow(FFolder);
        return;
    }
    if (FSkipped > 0)
        emit Skipped(FSkipped);
}

void TReferenceSession::Next()
{
    if (FOnItsWay) {
        FNextPending = true; // the one on its way is shown first, then this Next follows
        return;
    }
    FWaiting = true;
    const std::optional<QString> path = FDeck.Next();
    if (!path)
        return;
    // The image decoded ahead serves when it is the one due, decoded for this size; if it is
    // still decoding it is shown when done.
    const bool ahead = FAhead.isValid() && FAheadPath == *path && FAheadBox == FBox;
    FOnItsWay = true;
    FShowing.setFuture(ahead ? FAhead : Decode(*path));
    FAhead = {};
}

void TReferenceSession::Decoded()
{
    if (!std::exchange(FOnItsWay, false) || FShowing.future().resultCount() == 0)
        return;
    const TDecoded decoded = FShowing.result();
    if (decoded.Drawn) {
        // Drawn more often than it was dealt for: it waits under its count, and another is dealt.
        FDeck.Rerank(decoded.Path, *decoded.Drawn);
        FNextPending = false;
        Next();
        return;
    }
    if (decoded.Image.isNull()) {
        // Unreadable after all: it leaves the deck, and the next one is tried.
        FDeck.Remove(decoded.Path);
        ++FSkipped;
        if (FScanned)
            emit Skipped(FSkipped);
        if (FDeck.IsEmpty() && !FScan.IsRunning() && !IsRanking())
            emit NothingToShow(FFolder);
        Next();
        return;
    }
    FWaiting = false;
    FCurrent = decoded.Path;
    FCurrentSha256 = decoded.Sha256;
    FCurrentCell = decoded.Cell.isNull() ? decoded.Image : decoded.Cell;
    emit Shown(decoded.Path, decoded.Image);
    if (std::exchange(FNextPending, false)) {
        Next();
        return;
    }
    DecodeAhead();
}

void TReferenceSession::DecodeAhead()
{
    if (!FReadAhead)
        return;
    const std::optional<QString> upcoming = FDeck.Upcoming();
    if (!upcoming || FDeck.Size() < 2)
        return;
    FAheadPath = *upcoming;
    FAheadBox = FBox;
    FAhead = Decode(*upcoming);
}

void TReferenceSession::SetDrawnCounts(std::optional<TCountsFuture> counts)
{
    // Every name is wanted at once, to find the least drawn among them.
    if (counts && FScansFolder && FDeck.IsEmpty() && FHeld.isEmpty())
        FScan.Start(FFolder, true);
    FCounts = std::move(counts);
    if (FCounts) {
        FRankAll = !FDeck.IsEmpty();
        RankHeld();
        return;
    }
    // Dealt alike from now on: what was held back joins the deck.
    FDeck.RankAll({});
    Deal(std::exchange(FHeld, {}), {});
}

void TReferenceSession::RankHeld()
{
    if (!FCounts || FRanking.isRunning() || (FHeld.isEmpty() && !FRankAll))
        return;
    const QStringList whole = std::exchange(FRankAll, false) ? FDeck.Images() : QStringList();
    FRanking.setFuture(QtConcurrent::run([future = *FCounts, whole, found = std::exchange(FHeld, {})] {
        // The files' times are read while the counts may still be on their way.
        QList<qint64> modified;
        modified.reserve(whole.size() + found.size());
        for (const QStringList* images : {&whole, &found})
            for (const QString& image : *images)
                modified << FileName::Modified(image).value_or(0);
        const std::shared_ptr<const TDrawnCounts> counts = CountsOf(future);
        const auto guess = [&](const QString& image, qsizetype i) { return counts ? counts->Guess(image, modified[i]) : 0; };
        TRanked ranked{{}, found, {}};
        for (qsizetype i = 0; i < whole.size(); ++i)
            ranked.Whole.insert(whole[i], guess(whole[i], i));
        for (qsizetype i = 0; i < found.size(); ++i)
            ranked.Ranks << guess(found[i], whole.size() + i);
        return ranked;
    }));
}

void TReferenceSession::Ranked()
{
    if (FRanking.future().resultCount() == 0)
        return;
    const TRanked ranked = FRanking.result();
    if (!FCounts) { // dealt alike since: the images join unranked
        Deal(ranked.Found, {});
        return;
    }
    if (!ranked.Whole.isEmpty())
        FDeck.RankAll(ranked.Whole);
    Deal(ranked.Found, ranked.Ranks);
    RankHeld();
}
