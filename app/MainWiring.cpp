/*
 * Builds the window. CreateComponents places the top band's labels and buttons, the canvas, the
 * thumbnail drawer, the bottom band and the activity dialog, and connects the canvas, timer and
 * practice signals to the handlers. CreateRooms then makes the commands, routes each button
 * through its command, builds the rooms from the window's parts and connects their signals.
 * CreateComponents must run first, because the commands and rooms take these controls, and both
 * steps rely on FPractice and Timer already existing. SavingChanged disables the commands that
 * would change the practice while a save runs.
 */
#include "app/band/BottomBand.h"
#include "app/Commands.h"
#include "app/Controls.h"
#include "app/drawer/Drawer.h"
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/drawer/ThumbnailList.h"
#include "app/canvas/CanvasView.h"
#include "dialogs/ActivityDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

// The window's making: its controls in their places, its commands and rooms, and what connects
// them. The handlers are in MainUnit.cpp.

void TMainForm::CreateComponents()
{
    // Created in stacking order: a later sibling lies above an earlier one.
    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Layout1->setGeometry(0, 0, TopBand::ClientWidth - 1, TopBand::ClientHeight + 2);
    // Lets eventFilter catch Layout1's resizes and refit the canvas.
    Layout1->installEventFilter(this);

    PaintImage = new TCanvasView(Layout1);
    PaintImage->setObjectName(QStringLiteral("PaintImage"));
    // The view draws straight from the sheet's bitmap, so it shows each change without a copy.
    PaintImage->SetBitmap(&Sheet.Bitmap());

    // The values stand beside their captions; they are Layout1's children at their window
    // positions, since a child widget is clipped to its parent.
    Text2 = MakeText(Layout1, "Text2", tr("総経過時間"), {80, 24, 121, 25});
    DrawTimeText = MakeText(Layout1, "DrawTimeText", QStringLiteral("0:00:00"), {200, 0, 145, 25});
    NextCountTextLabel =
        MakeText(Layout1, "NextCountTextLabel", tr("描いた枚数"), {408, 0, 121, 25});
    NextCountText = MakeText(Layout1, "NextCountText", QStringLiteral("0"), {408, 24, 121, 25});
    Text1 = MakeText(Layout1, "Text1", tr("経過時間"), {80, 0, 121, 25});
    TotalDrawTimeText = MakeText(Layout1, "TotalDrawTimeText", QStringLiteral("0:00:00"), {200, 24, 145, 25});
    UsePenButton = MakeButton(Layout1, "UsePenButton", tr("ペン"), {528, 0, 57, 49});
    UseEraserButton = MakeButton(Layout1, "UseEraserButton", tr("消しゴム"), {584, 0, 57, 49});

    // A child of the window, not Layout1; resizeEvent moves it again on each resize.
    Next = MakeButton(this, "Next", tr("Next"),
                      {TopBand::ClientWidth - TopBand::NextRightGap, 0, 80, 49});
    Finish = MakeButton(this, "Finish", tr("結果を保存"), {0, 0, 80, 49});
    StartButton = MakeButton(this, "StartButton", tr("リセット"), {344, 0, 65, 49});

    ThumbnailMultiView = new TDrawer(this);
    ThumbnailMultiView->setObjectName(QStringLiteral("ThumbnailMultiView"));
    // The list lives in the drawer's panel, and the drawer shows it through SetContent.
    ThumbnailListView = new TThumbnailListView(ThumbnailMultiView->Panel());
    ThumbnailListView->setObjectName(QStringLiteral("ThumbnailListView"));
    ThumbnailMultiView->SetContent(ThumbnailListView, 152);

    BottomBand = new TBottomBand(this);
    ActivityDialog = MakeActivityDialog(this);
    // How a save learns that the user hid the dialog.
    ActivityDialog->SetOnHide([this](QObject*) { ActivityDialogHide(); });

    // Tab order: Next, StartButton, Finish, UseEraserButton, UsePenButton.
    setTabOrder(Next, StartButton);
    setTabOrder(StartButton, Finish);
    setTabOrder(Finish, UseEraserButton);
    setTabOrder(UseEraserButton, UsePenButton);

    connect(PaintImage, &TCanvasView::MouseDown, this, &TMainForm::PaintImageMouseDown);
    connect(PaintImage, &TCanvasView::MouseMove, this, &TMainForm::PaintImageMouseMove);
    connect(PaintImage, &TCanvasView::MouseUp, this, &TMainForm::PaintImageMouseUp);
    connect(PaintImage, &TCanvasView::Resized, this, &TMainForm::PaintImageResized);
    // Each tick refreshes both clock labels.
    connect(Timer, &TPracticeTimer::Ticked, this, &TMainForm::CountTimerTimer);
    // SavingChanged disables the practice-changing commands for the length of a save.
    connect(FPractice, &TPractice::SavingChanged, this, &TMainForm::SavingChanged);
}

void TMainForm::CreateRooms()
{
    Commands = std::make_unique<TCommands>(this);
    // The window asks for its own menu, which pops up at the right-click point mapped to the
    // screen.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { Commands->Menu->popup(mapToGlobal(at)); });
    // Each command is one action: its key, its menu entry and its button all trigger it.
    for (auto [button, action] :
         {std::pair{Next, Commands->Next}, std::pair{Finish, Commands->Save},
          std::pair{StartButton, Commands->Reset}, std::pair{UsePenButton, Commands->Pen},
          std::pair{UseEraserButton, Commands->Eraser}})
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // Undo and Redo return the changed rect, which HistoryStepped repaints and journals.
    connect(Commands->Undo, &QAction::triggered, this, [this] { HistoryStepped(Sheet.Undo()); });
    connect(Commands->Redo, &QAction::triggered, this, [this] { HistoryStepped(Sheet.Redo()); });
    connect(Commands->Pen, &QAction::triggered, this, &TMainForm::UsePenButtonClick);
    connect(Commands->Eraser, &QAction::triggered, this, &TMainForm::UseEraserButtonClick);
    connect(Commands->Next, &QAction::triggered, this, &TMainForm::NextClick);
    connect(Commands->Save, &QAction::triggered, this, &TMainForm::FinishClick);
    connect(Commands->Reset, &QAction::triggered, this, &TMainForm::StartButtonClick);
    connect(Commands->About, &QAction::triggered, this, &ShowAboutBox);
    // Switches to whichever language is not current.
    connect(Commands->Language, &QAction::triggered, this, [] {
        ChooseLanguage(CurrentLanguage() == TLanguage::English ? TLanguage::Japanese : TLanguage::English);
    });

    // Made after Commands and the controls, which the rooms take by reference.
    Rooms = std::make_unique<TRooms>(TRooms::TPlaces{*FPractice, *Timer, Sheet, *PaintImage,
                                                     *BottomBand, *Commands, FTime.Now, this});
    // The practice measures with the review room's measurer.
    FPractice->SetMeasurer(Rooms->Review->Measurer());
    connect(Rooms->Journal, &TJournalKeeper::RestoreRequested, this, &TMainForm::RestorePractice);
    // A child of PaintImage, so it lies over the canvas and RecoverPractice centres it in the
    // canvas's coordinates.
    RecoveryNote = new QLabel(tr("前回の練習を確かめています…"), PaintImage);
    RecoveryNote->setObjectName(QStringLiteral("RecoveryNote"));
    RecoveryNote->setStyleSheet(QStringLiteral("QLabel { background: #f0f0f0; color: black; padding: 8px; }"));
    RecoveryNote->hide();
    // Each end of a recovery hides the note, whatever the answer.
    connect(Rooms->Journal, &TJournalKeeper::RecoveryEnded, RecoveryNote, &QWidget::hide);
    connect(Rooms->Plan, &TPlanRunner::TimeUp, this, &TMainForm::TimeUp);
    connect(Rooms->Plan, &TPlanRunner::PlanChanged, FPractice, &TPractice::SetPlanText);
    connect(Rooms->References, &TReferencePane::FolderChanged, FPractice, &TPractice::SetReferenceFolder);
    connect(Rooms->Saving, &TSaveProgress::Finished, this, &TMainForm::SaveEnded);
    // Set once here, because the signals connected above only carry later changes.
    FPractice->SetPlanText(Rooms->Plan->Plan().Text());
    FPractice->SetReferenceFolder(Rooms->References->Folder());
}

QMenu* TMainForm::ProgramMenu() const
{
    return Commands->Menu;
}

void TMainForm::SavingChanged(bool saving)
{
    // Nothing changes the practice while its sheets are written.
    for (QAction* command : {Commands->Next, Commands->Reset, Commands->OpenReferences, Commands->CustomPlan})
        command->setEnabled(!saving);
    Commands->Plans->setEnabled(!saving);
    // Skip and Close also need an open reference pane, so both conditions decide them.
    for (QAction* command : {Commands->SkipReference, Commands->CloseReferences})
        command->setEnabled(!saving && Rooms->References->IsOpen());
    // Undo and Redo also depend on the saving state.
    UpdateHistoryCommands();
}
