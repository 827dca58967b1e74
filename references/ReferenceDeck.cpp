/*
 * Deals image paths in a shuffled order by rank. FUnshown buckets the current round's undealt
 * images by rank, and Draw takes a random one from the lowest bucket, refilling every bucket from
 * FAll when all are empty. Upcoming draws ahead and caches the result in FUpcoming, and Next hands
 * that same image out first. Add, Remove, Rerank and RankAll keep FAll, FRanks, FUnshown and
 * FUpcoming consistent with each other.
 */
#include "references/ReferenceDeck.h"

#include <algorithm>

TReferenceDeck::TReferenceDeck(quint32 seed) : FRandom(seed)
{}

void TReferenceDeck::Unshow(const QString& image)
{
    FUnshown[RankOf(image)].push_back(image);
}

// Images beyond the end of ranks get rank 0. Rank 0 is never stored in FRanks.
void TReferenceDeck::Add(const QStringList& images, const QList<int>& ranks)
{
    FAll.append(images);
    if (!ranks.isEmpty())
        FRanks.reserve(FRanks.size() + ranks.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int rank = i < ranks.size() ? ranks[i] : 0;
        if (rank != 0)
            FRanks.insert(images[i], rank);
        FUnshown[rank].push_back(images[i]);
    }
}

// The bucket is looked up before FRanks forgets the image, because RankOf picks the bucket.
void TReferenceDeck::Remove(const QString& image)
{
    FAll.removeAll(image);
    if (const auto rank = FUnshown.find(RankOf(image)); rank != FUnshown.end()) {
        std::erase(rank->second, image);
        if (rank->second.empty())
            FUnshown.erase(rank);
    }
    FRanks.remove(image);
    if (FUpcoming == image)
        FUpcoming.reset();
}

// An unknown image is ignored. It leaves its old bucket before its rank changes, then Unshow files
// it under the new rank even if it was dealt already.
void TReferenceDeck::Rerank(const QString& image, int rank)
{
    if (!FAll.contains(image))
        return;
    if (const auto old = FUnshown.find(RankOf(image)); old != FUnshown.end()) {
        std::erase(old->second, image);
        if (old->second.empty())
            FUnshown.erase(old);
    }
    if (rank != 0)
        FRanks.insert(image, rank);
    else
        FRanks.remove(image);
    if (FUpcoming == image)
        FUpcoming.reset();
    Unshow(image);
}

// The unshown images are collected before FRanks is cleared, since each one's new bucket depends
// on the new ranks.
void TReferenceDeck::RankAll(const QHash<QString, int>& ranks)
{
    // The unshown part keeps its members, each under its new rank.
    std::vector<QString> unshown;
    for (auto& [rank, images] : FUnshown)
        unshown.insert(unshown.end(), std::make_move_iterator(images.begin()), std::make_move_iterator(images.end()));
    if (FUpcoming)
        unshown.push_back(*std::exchange(FUpcoming, std::nullopt));
    FUnshown.clear();
    FRanks.clear();
    for (auto it = ranks.cbegin(); it != ranks.cend(); ++it)
        if (it.value() != 0)
            FRanks.insert(it.key(), it.value());
    for (const QString& image : unshown)
        Unshow(image);
}

std::optional<QString> TReferenceDeck::Draw()
{
    // A round ends when every image has been shown: images added during it joined its unshown part.
    const bool newRound = NoneUnshown();
    if (newRound)
        for (const QString& image : std::as_const(FAll))
            Unshow(image);
    if (NoneUnshown())
        return std::nullopt;
    // std::map orders its keys ascending, so the first bucket is the lowest rank.
    const auto lowest = FUnshown.begin();
    std::vector<QString>& images = lowest->second;
    size_t pick = FRandom.bounded(quint32(images.size()));
    // On a new round, a pick equal to the last image shown moves by 1 plus a random number below n
    // − 1, which never lands on itself. Example: n = 4, pick 2, offset 1 gives (2 + 1 + 1) % 4 =
    // 0.
    if (newRound && images.size() > 1 && images[pick] == FLast)
        pick = (pick + 1 + FRandom.bounded(quint32(images.size() - 1))) % images.size();
    // Swapping with the back makes removal constant time, since bucket order does not matter.
    std::swap(images[pick], images.back());
    QString image = std::move(images.back());
    images.pop_back();
    if (images.empty())
        FUnshown.erase(lowest);
    return image;
}

std::optional<QString> TReferenceDeck::Upcoming()
{
    if (!FUpcoming)
        FUpcoming = Draw();
    return FUpcoming;
}

// A cached upcoming image is served first, so Next matches what Upcoming announced.
std::optional<QString> TReferenceDeck::Next()
{
    std::optional<QString> image = FUpcoming ? std::exchange(FUpcoming, std::nullopt) : Draw();
    if (image)
        FLast = *image;
    return image;
}
