/*
 * Builds every room from the window's places and links the rooms to one another. Each room gets
 * the window as its parent. The rooms are made in member order, and that order carries
 * dependencies: Record comes before Redraw and Pictures, which take its history, and References
 * comes before Grid, which takes it by reference. SaveAhead joins the save steps of the journal
 * and the record into one function.
 */
#include "app/Rooms.h"

#include "history/History.h"
#include "references/ReferenceSession.h"

#include <QWidget>

TRooms::TRooms(const TPlaces& p)
    : Journal(new TJournalKeeper(p.Practice, p.Timer, p.Sheet, p.Window)),
      Plan(new TPlanRunner(p.Practice, p.Timer, p.Commands, p.Band, p.Window)),
      References(new TReferencePane(p.Commands, p.Window)),
      Results(new TResultFolder(p.Commands, p.Window)), PenEnds(new TPenEnds(p.View, p.Commands, p.Window)),
      Mirror(new TMirrorView(p.View, p.Commands, p.Band, p.Window)),
      Review(new TReview(p.Practice, p.Timer, p.Commands, p.Now, p.Window)),
      Record(new TRecordKeeper(p.Practice, p.Commands, p.Now, p.Window)),
      Redraw(new TRedraw(Record->History(), p.Commands, p.Now, p.Window)),
      Grid(new TStudyGrid(p.View, p.Commands, *References, p.Window)), Saving(new TSaveProgress(p.Band, p.Window)),
      Pictures(new TPictureHistory(Record->History(), p.Window))
{
    // Review is made before Record, so it cannot take the history in its constructor and is given
    // it here.
    Review->SetHistory(&Record->History());
    // The lambda keeps only a pointer to the history. Each call asks for the drawn pictures again
    // and turns them into counts once they arrive.
    References->SetDrawnSource([history = &Record->History()] {
        return history->DrawnPictures().then(&DrawnCountsOf<TDrawnPictures>);
    });
    // After the counts asked for above: the record's worker reads them first.
    Redraw->Refresh();
    QObject::connect(Redraw, &TRedraw::PicturesChosen, References, &TReferencePane::OpenPictures);
    QObject::connect(Record, &TRecordKeeper::PracticeOpened, Review, &TReview::ShowPast);
    QObject::connect(Record, &TRecordKeeper::PicturesChosen, Pictures, &TPictureHistory::ShowPictures);
    QObject::connect(Review, &TReview::PictureHistoryRequested, Pictures, &TPictureHistory::ShowPicture);
    QObject::connect(Plan, &TPlanRunner::PlanEnded, Review, &TReview::PlanEnded);
    QObject::connect(Plan, &TPlanRunner::BreakChanged, References, &TReferencePane::SetResting);
}

// Both rooms' functions are taken now, on the calling thread. The returned function runs the
// journal's step first and then the record's, each with the same intended sheets.
std::function<void(const TSavedSheets&)> TRooms::SaveAhead() const
{
    return [journal = Journal->SaveAhead(), record = Record->SaveAhead()](const TSavedSheets& intended) {
        journal(intended);
        record(intended);
    };
}
