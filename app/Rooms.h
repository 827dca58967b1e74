#ifndef TENARAI_APP_ROOMS_H
#define TENARAI_APP_ROOMS_H

#include "app/canvas/MirrorView.h"
#include "app/canvas/PenEnds.h"
#include "app/picture/PictureHistory.h"
#include "app/plan/PlanRunner.h"
#include "app/record/RecordKeeper.h"
#include "app/redraw/Redraw.h"
#include "app/recovery/JournalKeeper.h"
#include "app/reviewer/Review.h"
#include "app/saving/ResultFolder.h"
#include "app/saving/SaveProgress.h"
#include "app/study/ReferencePane.h"
#include "app/study/StudyGrid.h"

#include <QDateTime>
#include <functional>

class QWidget;
class TBitmap;
class TBottomBand;
class TCanvasView;
class TPractice;
class TPracticeTimer;
struct TCommands;

/**
 * @brief The window's rooms, one per feature, made together and owned by the window through
 * their QObject parent. Each takes its commands, reads the one practice and follows its
 * signals; what one room tells another is connected here, what a room tells the window is
 * connected by the window.
 */
struct TRooms
{
    // What the rooms are given of the window.
    struct TPlaces
    {
        const TPractice& Practice;
        TPracticeTimer& Timer;
        const TDrawingSheet& Sheet; // the drawing in progress
        TCanvasView& View;
        TBottomBand& Band;
        const TCommands& Commands;
        std::function<QDateTime()> Now;
        QWidget* Window;
    };
    explicit TRooms(const TPlaces& places);
    // What a save does on its worker before its sheets take their names: the journal notes them
    // and the record keeps the practice for recording, so that a kill at any moment after
    // leaves a practice that is recorded once and never offered back.
    std::function<void(const TSavedSheets&)> SaveAhead() const;

    TJournalKeeper* Journal;
    TPlanRunner* Plan;
    TReferencePane* References;
    TResultFolder* Results;
    TPenEnds* PenEnds;
    TMirrorView* Mirror;
    TReview* Review;
    TRecordKeeper* Record;
    TRedraw* Redraw;
    TStudyGrid* Grid;
    TSaveProgress* Saving;
    TPictureHistory* Pictures;
};

#endif
