#ifndef TENARAI_REVIEW_LINESTEXT_H
#define TENARAI_REVIEW_LINESTEXT_H

#include "ink/LineMeasures.h"

#include <QList>
#include <QString>

// "線 14本 · 重ね描き 8% · ぶれ 0.6%": what a learner reads of a drawing's lines under it.
QString LinesText(const TLineMeasures& lines);
// The rest of them: "平均の長さ 23% · 迷い 2回 · 最初の線まで 3.4秒 · 初めの2割に時間の 12%".
QString LinesDetail(const TLineMeasures& lines);
// The means of a block's drawings, in the form of LinesText; empty for none.
QString LinesSummary(const QList<TLineMeasures>& drawings);

#endif
