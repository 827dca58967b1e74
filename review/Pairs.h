#ifndef TENARAI_REVIEW_PAIRS_H
#define TENARAI_REVIEW_PAIRS_H

#include "practice/FinishedDrawing.h"

#include <QImage>
#include <QMap>
#include <QString>

/**
 * @brief One drawing of a review beside its reference: the thumbnail with its stamp, and the
 * reference as it was shown fitted into the same square, as the reference sheets hold it.
 */
struct TReviewPair
{
    QImage Drawing;  // 512 × 512, the stamp included
    QString Caption; // "3 · 00:12.345": its number in the practice and its time
    bool HasReference = false;
    QImage Reference; // null while it is read, or when there is none; "見つかりません" when gone
    QString Measures; // "縦横比 +7% · 傾き −3° · 一致 62%", once measured; shown after the drawing
    std::optional<TMeasureFrame> MeasuredFrame = {}; // how the measures laid the drawing on it
    // What the pictures are made of, when they are made only as they are needed: the drawing
    // of this practice, whose stored form and reference link are cheap to hold.
    TFinishedDrawing Source = {};
    QString Sha256 = {}; // which picture the reference is; empty when not known
    bool Gone = false;   // its sheet could not be read: the drawing says "見つかりません"
    // How it was drawn, for a drawing of a saved practice whose strokes file is there; for one
    // of this practice the stored form has it (Source).
    std::optional<TInk> Ink = {};
    QString Lines = {}; // "線 14本 · 重ね描き 8% · ぶれ 0.6%", once measured; shown after the drawing
    QString LinesDetail = {}; // the rest of what the lines say
};

// How the pair's drawing was drawn; nothing when its strokes were not kept.
std::optional<TInk> InkOf(const TReviewPair& pair);
// The strokes of a saved practice, by drawing number (from 1), from "<folder>/<stamp>.inkml.gz";
// empty when the file is not there or cannot be read. Reads a file: off the user-interface thread.
QMap<int, TInk> ReadPracticeInk(const QString& folder, const QString& stamp);

// The pair of the practice's drawing `number` (from 1), its pictures still to be made.
TReviewPair PairOf(const TFinishedDrawing& drawing, int number);
// The pair with its pictures: the drawing decoded and the reference read where they are not
// there yet. Reads files: off the user-interface thread.
TReviewPair WholePair(TReviewPair pair);
// A drawing of a saved practice, found again in its sheets.
struct TSheetDrawing
{
    QString Caption;
    int Sheet = 1;     // "<stamp>_<sheet>.png"
    int Cell = 0;      // 0 to 63, across then down
    QString Reference; // the file, where it is not on a reference sheet; empty for none
    bool HasReference = false;
    QString Measures; // as the review shows them; empty where none were taken
    QString Sha256 = {}; // which picture the reference was; empty when not known
};
// The pairs of a saved practice, from the cells of its result sheets and of its reference
// sheets (or, where there is none, its reference files); a sheet that is gone gives
// "見つかりません". Reads files: off the user-interface thread.
QList<TReviewPair> PairsFromSheets(const QString& folder, const QString& stamp,
                                   const QList<TSheetDrawing>& drawings);

// The drawing with its lines thickened to `factor` pixels (a minimum filter), so that they stay
// dark when it is shown `factor` times smaller.
QImage ThickenedForReduction(const QImage& drawing, int factor);

// The drawing's lines in a strong colour on transparent, two pixels wide, for laying over the
// reference; the stamp and the cell's outermost pixels (a sheet's grid) are left out.
QImage InkLayer(const QImage& drawing, QColor colour);

#endif
