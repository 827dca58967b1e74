/*
 * Runs the window's handlers. Pointer input on the canvas becomes strokes on Sheet, timed by
 * Timer, and each finished drawing passes through TPractice into the thumbnail list and the count.
 * Saving is asynchronous: SaveResultFromFile marks the practice as saving and starts the saving
 * room, and SaveEnded later resets the practice, reports a failure or closes the window. A save or
 * close requested meanwhile is deferred by FSaveAgain and FCloseAfterSave, and input that would
 * change the practice is refused during a save or a recovery. UpdateHistoryCommands keeps Undo and
 * Redo in step after each change to the sheet or to the saving state.
 */
#include "app/MainUnit.h"

#include "app/band/BottomBand.h"
#include "app/Commands.h"
#include "app/Controls.h"
#include "app/DialogService.h"
#include "app/drawer/Drawer.h"
#include "app/ErrorReport.h"
#include "app/drawer/ThumbnailList.h"
#include "app/canvas/CanvasView.h"
#include "dialogs/ActivityDialog.h"
#include "journal/Journal.h"
#include "practice/Clock.h"
#include "practice/ElapsedTime.h"
#include "practice/Thumbnail.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {
// Put in both clock labels on every reset, until the timer's next tick replaces them.
const auto kZeroTime = QStringLiteral("00:00.000");
} // namespace

// The order matters: FPractice and Timer must exist before CreateComponents connects their
// signals, CreateRooms needs the controls, and FormCreate runs last because ResetPractice uses
// Commands and the rooms.
TMainForm::TMainForm(TTimeSources time, QWidget* parent) : QWidget(parent), FTime(std::move(time))
{
    // An empty Now falls back to the local wall clock, so callers may leave it unset.
    if (!FTime.Now)
        FTime.Now = [] { return QDateTime::currentDateTime(); };
    FPractice = new TPractice(FTime.Now, this);
    // Without a supplied clock, the timer uses the shared steady clock; tests pass their own.
    Timer = new TPracticeTimer(FTime.Clock ? *FTime.Clock : TSteadyClock::Shared(), this);
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(tr("名前は決まっていません"));
    resize(TopBand::ClientWidth, TopBand::ClientHeight);
    CreateComponents();
    CreateRooms();
    FormCreate();
}

TMainForm::~TMainForm() = default;

// The bitmap starts at 0 × 0 and the first fit sizes it to the canvas; ResetPractice then puts the
// labels, clocks and rooms in their starting state.
void TMainForm::FormCreate()
{
    Sheet.Bitmap().SetSize(0, 0);
    FitPaintImage();
    ResetPractice();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Layout1 keeps its distances to all four edges; Next keeps its distance to the right one.
    Layout1->setGeometry(0, 0, width() - 1, height() + 2);
    // Keeps the NextRightGap distance to the right edge that CreateComponents first placed it at.
    Next->move(width() - TopBand::NextRightGap, 0);
    PlaceBottomBand();
}

// Layout1's resize, not the window's, prompts the fit, because the canvas is centred in Layout1.
// The event still goes on to the base filter.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Layout1 && event->type() == QEvent::Resize)
        FitPaintImage();
    return QWidget::eventFilter(watched, event);
}

// When FQuitting is already set, the quit flow has confirmed and saved, so the close is accepted
// without asking again.
void TMainForm::closeEvent(QCloseEvent* event)
{
    if (FPractice->IsSaving()) {
        // Asked again once the save is over.
        FCloseAfterSave = true;
        return event->ignore();
    }
    bool canClose = FQuitting;
    if (!FQuitting)
        FormCloseQuery(canClose);
    event->setAccepted(canClose);
}

// The answer is read as soon as MessageDialog returns, through the flag the lambda captures. A yes
// finishes any drawing in progress first, so that drawing counts in IsEmpty and is saved. A
// practice with drawings refuses this close and starts the save instead, with FQuitting set.
// SaveEnded calls close() only after a successful save, and closeEvent then lets that close
// through.
void TMainForm::FormCloseQuery(bool& canClose)
{
    bool ModalResult = false;
    MessageDialog(tr("終了してもよろしいですか？"), TMsgDlgType::mtConfirmation, mbYes | mbNo, mbNo, 0,
                  [&](TModalResult answer) {
                      if (answer != mrYes) {
                          ModalResult = false;
                          return;
                      }
                      ModalResult = true;
                      if (DrawingInProgress())
                          FinishDrawing();
                  });
    // The sheets are written while the window paints; it closes when they are on disk.
    if (ModalResult && !FPractice->IsEmpty()) {
        FQuitting = true;
        // Refused for now; a failed quit save leaves the window open with every drawing.
        ModalResult = false;
        SaveResultFromFile();
    }
    canClose = ModalResult;
}

// Asks the journal to look for an earlier practice. If the journal is not recovering afterwards,
// there is nothing to offer and the note stays hidden. Otherwise the note stays centred on the
// canvas until the journal's RecoveryEnded hides it.
void TMainForm::RecoverPractice()
{
    Rooms->Journal->Recover();
    if (!IsRecovering())
        return;
    RecoveryNote->adjustSize();
    // adjustSize first, so the note's size fits its text. For example, a 600 × 600 canvas and a
    // 200 × 40 note place it at (200, 280).
    RecoveryNote->move((PaintImage->width() - RecoveryNote->width()) / 2, (PaintImage->height() - RecoveryNote->height()) / 2);
    RecoveryNote->show();
}

void TMainForm::PaintImageMouseDown(Qt::MouseButton, TShiftState shift, float x, float y)
{
    // The practice being saved takes no new drawing until its sheets are written; nor does one
    // that an earlier practice may yet replace.
    if (FPractice->IsSaving() || IsRecovering() || !IsAdmitted(shift))
        return;
    const std::optional<TInk> ink = Sheet.Ink();
    // The lead is set once per drawing: the ink must be empty, have no lead yet (LeadMs < 0), and
    // the timer must not already be drawing, so the idle gap before the first press is what is
    // stored.
    if (ink && ink->IsEmpty() && ink->LeadMs < 0 && !Timer->DrawingInProgress())
        Sheet.SetLeadMs(Timer->IdleMs()); // the first line of a drawing
    Timer->Press();
    Sheet.MouseDown(shift, QPointF(x, y), Timer->DrawingMs(), PaintImage->Pressure());
}

void TMainForm::PaintImageMouseMove(TShiftState shift, float x, float y)
{
    if (FPractice->IsSaving() || IsRecovering())
        return;
    const QRect touched = Sheet.MouseMove(shift, QPointF(x, y), FTool, Timer->DrawingMs(), PaintImage->Pressure());
    // An empty rect means the move changed no pixels, so the undo update, the journal and the
    // repaint are all skipped.
    if (touched.isEmpty())
        return;
    // Undo first becomes possible with the first changed pixels; the check spares a full update on
    // every later move.
    if (!Commands->Undo->isEnabled())
        UpdateHistoryCommands();
    Rooms->Journal->CanvasChanged();
    PaintImage->UpdatePixels(touched);
}

// Runs for every release, even one whose press was refused. Pressed() changes when the stroke
// ends, so the history commands are recomputed.
void TMainForm::PaintImageMouseUp(Qt::MouseButton, TShiftState, float, float)
{
    Sheet.MouseUp();
    UpdateHistoryCommands();
}

void TMainForm::PaintImageResized()
{
    FitPaintImage();
}

void TMainForm::CountTimerTimer()
{
    DrawTimeText->setText(Timer->Stamp());
    TotalDrawTimeText->setText(Timer->Clocks().TotalDrawTimeText());
}

// Refused during recovery, because the drawing would go into a practice the recovered one may
// replace. The drawing is finished before the reference advances, so FinishDrawing links it to the
// reference it was drawn from.
void TMainForm::NextClick()
{
    if (IsRecovering())
        return;
    FinishDrawing();
    Rooms->References->Next();
}

void TMainForm::UsePenButtonClick()
{
    ChangeTool(true);
}

void TMainForm::UseEraserButtonClick()
{
    ChangeTool(false);
}

// The active tool's button is disabled and the other enabled, so only the switch that changes
// something can be pressed. Checking the command keeps the menu's exclusive group in step when the
// change came from a button.
void TMainForm::ChangeTool(bool pen)
{
    FTool = pen ? TTool::Pen : TTool::Eraser;
    UsePenButton->setEnabled(!pen);
    UseEraserButton->setEnabled(pen);
    PaintImage->SetTool(FTool);
    (pen ? Commands->Pen : Commands->Eraser)->setChecked(true);
}

void TMainForm::FitPaintImage()
{
    // Sizing the canvas reports a resize, which asks for a fit again: one run is enough.
    if (FFitting)
        return;
    // Clears FFitting on every exit from this method.
    const QScopedValueRollback fitting(FFitting, true);
    const float side = FitSide(QSizeF(Layout1->size()));
    // The view takes the whole-pixel side, while the sheet keeps the exact float side. For
    // example, if FitSide gives 550.5 in an 800 × 600 Layout1, the view is 550 × 550 at (125, 25).
    const int whole = int(side);
    PaintImage->setGeometry((Layout1->width() - whole) / 2, (Layout1->height() - whole) / 2, whole, whole);
    Sheet.Refit(QSizeF(side, side));
    PaintImage->update();
    // Commands is made in CreateRooms; a fit before that, prompted by Layout1's resize, skips the
    // parts that use it.
    if (Commands) {
        UpdateHistoryCommands();
        PlaceBottomBand();
    }
}

void TMainForm::ResetPractice()
{
    Sheet.Clear();
    PaintImage->update();
    PaintImage->setFocusPolicy(Qt::ClickFocus);
    Timer->Reset();
    DrawTimeText->setText(kZeroTime);
    TotalDrawTimeText->setText(kZeroTime);
    ThumbnailListView->clear();
    // Drops any press still held, so Pressed() is false when Undo is recomputed below.
    Sheet.MouseUp();
    // The rooms follow: the journal is discarded, the plan starts again, the review empties.
    FPractice->Clear();
    NextCountText->setText(QString::number(FPractice->Count()));
    UpdateHistoryCommands();
    // Every reset returns to the pen.
    ChangeTool(true);
}

// Finish reads the bitmap, ink, timer and current reference link before the sheet is cleared;
// clearing first would store an empty drawing.
void TMainForm::FinishDrawing()
{
    const TPractice::TFinishing finished =
        TPractice::Finish(Sheet.Bitmap(), Sheet.Ink(), *Timer, Rooms->References->CurrentLink());
    Sheet.Clear();
    PaintImage->update();
    UpdateHistoryCommands();
    ChangeTool(true);
    // The journal keeps it, the plan moves on and the review shows it.
    AddDrawing(finished.Drawing, finished.Thumbnail);
}

// The list image is the first one available: listImage (from recovery), then one made from the
// thumbnail, then one made from the drawing's full image. FPractice->Add learns whether a
// thumbnail came along.
void TMainForm::AddDrawing(const TFinishedDrawing& drawing, const QImage& thumbnail, const QImage& listImage)
{
    ThumbnailListView->AddEntry(
        !listImage.isNull() ? listImage : ListImageOf(thumbnail.isNull() ? drawing.Image() : thumbnail),
        drawing.Stamp());
    FPractice->Add(drawing, !thumbnail.isNull());
    NextCountText->setText(QString::number(FPractice->Count()));
}

// FSaveStopped is cleared for each save, so a hide during the previous save does not stop this
// save's hide. BeginSave marks the practice as saving before the room starts writing, and
// SaveEnded's EndSave closes the pair.
void TMainForm::SaveResultFromFile()
{
    FSaveStopped = false;
    FPractice->BeginSave();
    Rooms->Saving->Start(FPractice->Drawings(), FTime.Now, Rooms->Results->Path(), Rooms->SaveAhead());
}

void TMainForm::FinishClick()
{
    // Pressed during a save, it comes after it, as input always has.
    if (FPractice->IsSaving()) {
        FSaveAgain = true;
        return;
    }
    if (DrawingInProgress())
        FinishDrawing();
    if (FPractice->IsEmpty()) {
        ShowMessage(tr("まだ開始していないか0枚です"));
        return;
    }
    // A save request while the activity dialog is shown starts nothing.
    if (ActivityDialog->IsShown())
        return;
    ActivityDialog->Show();
    SaveResultFromFile();
}

// Runs once for each save, with the room's outcome; Sheets present means success. FQuitting is
// taken and cleared at the start, and it is set again only when a quit save succeeded, so
// closeEvent then accepts without asking. After the result is reported, a deferred close goes
// before a deferred save.
void TMainForm::SaveEnded(const TSaveOutcome& outcome)
{
    FLastSaveFailed = !outcome.Sheets;
    const bool quitting = std::exchange(FQuitting, false);
    if (outcome.Sheets) {
        FPractice->SheetsSaved(*outcome.Sheets); // the record takes the practice, the journal goes
        if (!quitting) {
            ResetPractice();
            ActivityDialog->Hide();
        }
    }
    if (!quitting && !FSaveStopped)
        ActivityDialog->Hide();
    // Comes before close(), so closeEvent no longer sees a save in progress and does not ignore
    // the close.
    FPractice->EndSave();
    if (quitting && outcome.Sheets) {
        FQuitting = true;
        close();
        return;
    }
    // A failed save keeps every drawing; say so, and why, so the user can mend it and save again.
    const QString reason = ErrorMessage(outcome.Error);
    if (quitting)
        ShowErrorMessage(reason); // the window stays, with every drawing
    else if (outcome.Error)
        ShowMessage(reason.isEmpty() ? tr("保存に失敗しました") : tr("保存に失敗しました\n") + reason);
    // This close() runs closeEvent again, and with FQuitting clear it asks for confirmation.
    if (std::exchange(FCloseAfterSave, false))
        close();
    else if (std::exchange(FSaveAgain, false))
        FinishClick();
}

void TMainForm::StartButtonClick()
{
    MessageDialog(tr("いままでの途中経過は破棄されますがよろしいですか？"), TMsgDlgType::mtConfirmation,
                  mbYes | mbNo, mbNo, 0, [this](TModalResult answer) {
                      if (answer == mrYes)
                          ResetPractice();
                  });
}

// Only a hide during a save sets the flag; SaveEnded reads it so it does not hide the dialog a
// second time.
void TMainForm::ActivityDialogHide()
{
    if (FPractice->IsSaving())
        FSaveStopped = true;
}

void TMainForm::RestorePractice(const TRecoveredPractice& practice)
{
    // Clears first, so the recovered drawings go into an empty practice.
    ResetPractice();
    for (qsizetype i = 0; i < practice.Drawings.size(); ++i)
        AddDrawing(practice.Drawings[i], {}, practice.ListImages.value(i));
    // The clocks stand still, as right after "Next"; an unfinished drawing keeps its time, and
    // the next press carries on from it.
    const qint64 drawMs = practice.Canvas.isNull() ? -1 : practice.CanvasDrawMs;
    // With neither drawings nor a canvas, the timer keeps its reset state.
    if (!FPractice->IsEmpty() || drawMs >= 0) {
        Timer->Restore(practice.TotalMs, drawMs,
                       drawMs >= 0 ? ElapsedTimeText(drawMs) : FPractice->Drawings().last().Stamp());
        DrawTimeText->setText(Timer->Stamp());
        TotalDrawTimeText->setText(ElapsedTimeText(practice.TotalMs));
    }
    if (!practice.Canvas.isNull()) {
        Sheet.SetCanvas(practice.Canvas, practice.CanvasInk);
        Sheet.Refit(QSizeF(PaintImage->size()));
        PaintImage->update();
    }
    // Runs after the drawings, clocks and canvas are back in place.
    Rooms->Plan->Update();
}

// Unlike NextClick, this has no recovery check, and the flash marks the forced move on.
void TMainForm::TimeUp()
{
    FinishDrawing();
    Rooms->References->Next();
    PaintImage->Flash();
}

void TMainForm::PlaceBottomBand()
{
    // PaintImage is Layout1's child, so its rect is mapped into window coordinates. The drawer is
    // raised afterwards, so it lies above the band.
    BottomBand->Place(size(), QRect(PaintImage->mapTo(this, QPoint(0, 0)), PaintImage->size()));
    ThumbnailMultiView->raise();
}

void TMainForm::UpdateHistoryCommands()
{
    const bool idle = !FPractice->IsSaving();
    // Undo is offered during a press even with no history yet; neither command is offered while
    // saving.
    Commands->Undo->setEnabled(idle && (Sheet.History().CanUndo() || Sheet.Pressed()));
    Commands->Redo->setEnabled(idle && Sheet.History().CanRedo());
}

void TMainForm::HistoryStepped(const QRect& changed)
{
    PaintImage->UpdatePixels(changed);
    Rooms->Journal->CanvasChanged();
    UpdateHistoryCommands();
}
