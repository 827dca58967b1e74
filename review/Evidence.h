#ifndef TENARAI_REVIEW_EVIDENCE_H
#define TENARAI_REVIEW_EVIDENCE_H

#include "practice/Measures.h"

#include <QImage>

/**
 * @brief What the measures' fit finds, both ways, for the decision whether a drawing was made
 * from its picture: how much of the drawing's ink lies on the picture's outlines, how much of
 * the outlines the ink covers, and the same for the best fit with the same freedom over
 * pictures the drawing was not made from (the picture mirrored or turned, where that makes
 * another picture). Shares in %.
 */
struct TEvidence
{
    bool Usable = false;        // the picture has outlines and the drawing ink
    TMeasureFrame Frame;        // lays the drawing on the picture, in cell pixels
    double AgreementPct = 0;    // of the ink, near an outline
    double CoveragePct = 0;     // of the outlines, near the ink
    double HalfAgreementPct = 0; // the agreement at half the size, to set against chance
    double ChancePct = 0;        // the best agreement over the other pictures, at half the size
    int Others = 0;              // how many other pictures there were
    double FirmnessPct = 0;      // the agreement lost when the fit is stretched FirmStretch more
    double RivalPct = 0;         // the best agreement, at half the size, of a fit with another proportion or turn
};

namespace Evidence {
// Ink this close to an outline agrees with it; an outline this close to ink is covered.
inline constexpr double NearShare = 0.008; // of the side: 4 pixels of a 512-pixel cell
inline constexpr double FirmStretch = 1.06; // the proportion's firmness is tried 6 % off
inline constexpr double RivalAspect = 0.04;  // a fit this far off in proportion is another answer
inline constexpr double RivalTurnDeg = 2;    // and so is one this far off in turn
} // namespace Evidence

// Both square and of one side: a thumbnail and the reference as it was shown. Tens of
// milliseconds: call it off the user-interface thread.
TEvidence EvidenceOf(const QImage& drawing, const QImage& reference);

#endif
