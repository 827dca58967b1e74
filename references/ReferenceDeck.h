#ifndef TENARAI_REFERENCES_REFERENCEDECK_H
#define TENARAI_REFERENCES_REFERENCEDECK_H

#include <QHash>
#include <QRandomGenerator>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

/**
 * @brief The order in which references are shown: a shuffled deck. Every image is shown once
 * before any is shown again; each new round is shuffled afresh and never starts with the image
 * that ended the round before. Images found while a round is under way join its unshown part.
 *
 * Images may carry a rank, how many times each was drawn before: the deck then deals the lowest
 * rank first, shuffled within each rank. Without ranks every image has rank 0.
 *
 * The next image is drawn uniformly from the round's unshown ones of the lowest rank when it is
 * asked for, which is a shuffle, so adding an image costs the same however many there are.
 */
class TReferenceDeck final
{
public:
    explicit TReferenceDeck(quint32 seed = QRandomGenerator::global()->generate());

    // Images with their ranks, one for each; none given ranks them 0.
    void Add(const QStringList& images, const QList<int>& ranks = {});
    // An image that turned out unreadable leaves the deck.
    void Remove(const QString& image);
    // Gives an image a rank it turned out to have. An image dealt already, the one announced
    // by Upcoming included, goes back among the unshown ones.
    void Rerank(const QString& image, int rank);
    // Every image ranked anew (nothing given: all 0); the one announced by Upcoming is taken back.
    void RankAll(const QHash<QString, int>& ranks);
    // The rank an image was dealt at.
    int RankOf(const QString& image) const { return FRanks.value(image, 0); }
    // The next image, which then counts as shown; nothing when the deck is empty.
    std::optional<QString> Next();
    // The image Next will give, for decoding it ahead; nothing when the deck is empty.
    std::optional<QString> Upcoming();
    const QStringList& Images() const { return FAll; }
    qsizetype Size() const { return FAll.size(); }
    bool IsEmpty() const { return FAll.isEmpty(); }

private:
    // Takes the next image out of the round's unshown ones, starting a new round when needed.
    std::optional<QString> Draw();
    void Unshow(const QString& image);
    bool NoneUnshown() const { return FUnshown.empty(); }

    QStringList FAll;
    QHash<QString, int> FRanks;                    // images of rank 0 are left out
    std::map<int, std::vector<QString>> FUnshown;  // this round's by rank, in no order; no empty rank
    std::optional<QString> FUpcoming; // drawn already and announced: it may be decoding ahead
    QString FLast;                    // the image shown last
    QRandomGenerator FRandom;
};

#endif
