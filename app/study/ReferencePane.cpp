/*
 * Ties the reference session, which deals pictures from a folder or a list, to the reference
 * window that shows them and to the main window's commands and drops. Open and OpenPictures both
 * build a session and hand it to Start, which makes the window on first need, hands any earlier
 * session to deleteLater, wires the new session's signals to the window and enables skip and
 * close. Close undoes this, disabling those commands and forgetting the remembered folder, which
 * Reopen reads back. CurrentLink pairs the shown picture with the window's view settings, keeping
 * the encoded picture in mutable fields so calls for the same picture and view reuse it.
 */
#include "app/study/ReferencePane.h"

#include "app/Commands.h"
#include "app/DialogService.h"
#include "app/study/ReferenceWindow.h"
#include "app/Settings.h"
#include "references/ReferenceImage.h"
#include "references/ReferenceSession.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QWidget>

namespace {
// The folder a drag brings, if it brings exactly one local folder.
QString DroppedFolder(const QMimeData* data)
{
    // Several files, a non-local link or no links at all yield an empty string, which the event
    // filter treats as not its drag.
    if (!data || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    const QString path = data->urls().first().toLocalFile();
    // A single local file that is not a directory also yields an empty string.
    return QFileInfo(path).isDir() ? path : QString();
}
} // namespace

TReferencePane::TReferencePane(const TCommands& commands, QWidget* mainWindow)
    : QObject(mainWindow), FCommands(commands), FMainWindow(mainWindow)
{
    setObjectName(QStringLiteral("ReferencePane"));
    connect(commands.OpenReferences, &QAction::triggered, this, &TReferencePane::OpenCommandExecute);
    connect(commands.SkipReference, &QAction::triggered, this, &TReferencePane::Next);
    connect(commands.CloseReferences, &QAction::triggered, this, &TReferencePane::Close);
    // The window is only made in Start, so this does nothing until references have first been
    // opened.
    connect(commands.LookAgain, &QAction::triggered, this, [this] {
        if (FWindow)
            FWindow->LookAgain();
    });
    // Start enables these and Close disables them again, so they are only live while a session is
    // open.
    commands.SkipReference->setEnabled(false);
    commands.CloseReferences->setEnabled(false);
    mainWindow->setAcceptDrops(true);
    // The filter sees the main window's drag-enter and drop events before the main window does.
    mainWindow->installEventFilter(this);
}

TReferencePane::~TReferencePane() = default;

void TReferencePane::OpenCommandExecute()
{
    const QString folder = QFileDialog::getExistingDirectory(
        FMainWindow, tr("参考画像フォルダーを開く"),
        FSession ? FSession->Folder()
                 : OpenSettings()->value(QLatin1String(Settings::ReferenceFolder)).toString());
    // A cancelled dialog returns an empty string and opens nothing.
    if (!folder.isEmpty())
        Open(folder);
}

void TReferencePane::Open(const QString& folder, bool remember)
{
    // A missing folder leaves any open session as it was and only reports the path.
    if (!QFileInfo(folder).isDir()) {
        ShowMessage(tr("参考画像のフォルダーが見つかりません。\n") +
                    QDir::toNativeSeparators(folder));
        return;
    }
    Start(std::make_unique<TReferenceSession>(folder));
    // Runs after Start so the new session exists to take the counts; it does nothing while no
    // drawn source has been set.
    if (OpenSettings()->value(QLatin1String(Settings::ReferenceLeastDrawn), false).toBool())
        DealLeastDrawn(true);
    // Reopen passes false, since its folder is already the remembered one.
    if (remember)
        OpenSettings()->setValue(QLatin1String(Settings::ReferenceFolder), folder);
    emit FolderChanged(Folder());
}

void TReferencePane::OpenPictures(const QStringList& pictures)
{
    if (pictures.isEmpty())
        return;
    // Unlike Open there is no directory check and no remembered setting, but FolderChanged still
    // reports whatever folder the session gives.
    Start(std::make_unique<TReferenceSession>(pictures));
    emit FolderChanged(Folder());
}

void TReferencePane::Start(std::unique_ptr<TReferenceSession> session)
{
    if (!FWindow) {
        FWindow = new TReferenceWindow(FMainWindow);
        // The keys work while either window is active.
        FWindow->addActions(FMainWindow->actions());
        connect(FWindow, &TReferenceWindow::SkipRequested, this, &TReferencePane::Next);
        connect(FWindow, &TReferenceWindow::GridChosen, this, &TReferencePane::GridChosen);
        connect(FWindow, &TReferenceWindow::LeastDrawnChosen, this, &TReferencePane::DealLeastDrawn);
        FWindow->SetGrid(FGrid);
        connect(FWindow, &TReferenceWindow::Resized, this, [this] {
            if (FSession)
                FSession->SetBox(FWindow->DecodeBox());
        });
    }
    // The old session is released from FSession before it goes to deleteLater, as in Close, rather
    // than destroyed here.
    if (FSession)
        FSession.release()->deleteLater();
    FSession = std::move(session);
    // The session decodes at the window's size in device pixels from the start; the Resized
    // connection keeps that size current.
    FSession->SetBox(FWindow->DecodeBox());
    // Only the image is used; the path the signal carries is ignored.
    connect(FSession.get(), &TReferenceSession::Shown, FWindow,
            [this](const QString&, const QImage& image) { FWindow->ShowImage(image); });
    connect(FSession.get(), &TReferenceSession::Skipped, this, &TReferencePane::ShowSkipped);
    connect(FSession.get(), &TReferenceSession::NothingToShow, this, [this](const QString& empty) {
        // Close runs first, so the window is hidden before the message about the folder appears.
        Close();
        ShowMessage(tr("このフォルダーには読める画像がありません。\n") +
                    QDir::toNativeSeparators(empty));
    });
    // Clears the previous session's picture until the new session reports one.
    FWindow->ShowImage({});
    if (FSkippedNote)
        FSkippedNote->hide();
    // Applies the resting notice to a window that may have just been made.
    SetResting(FResting);
    FWindow->show();
    // The reference window shows without activating, and this keeps the main window the active
    // one.
    FMainWindow->activateWindow();
    FCommands.SkipReference->setEnabled(true);
    FCommands.CloseReferences->setEnabled(true);
}

void TReferencePane::SetDrawnSource(TDrawnSource source)
{
    // The future returned there is dropped; DealLeastDrawn calls the source again once a session
    // is open.
    FDrawnSource = std::move(source);
    // Asked for now, so that a folder opened later has them at once.
    if (FDrawnSource && OpenSettings()->value(QLatin1String(Settings::ReferenceLeastDrawn), false).toBool())
        FDrawnSource();
}

void TReferencePane::DealLeastDrawn(bool on)
{
    // With it on, the source is called anew and its future goes to the session; off hands the
    // session nullopt. Without a session or a source nothing happens.
    if (FSession && FDrawnSource)
        FSession->SetDrawnCounts(on ? std::optional(FDrawnSource()) : std::nullopt);
}

void TReferencePane::ShowSkipped(int images)
{
    // The note and its timer are set up once, on the first report, as a child of the reference
    // window.
    if (!FSkippedNote) {
        FSkippedNote = new QLabel(FWindow);
        FSkippedNote->setObjectName(QStringLiteral("SkippedNote"));
        FSkippedNote->setAutoFillBackground(true);
        // Clicks and drags pass through the note to the window beneath it.
        FSkippedNote->setAttribute(Qt::WA_TransparentForMouseEvents);
        FSkippedNote->setMargin(6);
        FNoteTimer.setSingleShot(true);
        connect(&FNoteTimer, &QTimer::timeout, FSkippedNote, &QWidget::hide);
    }
    // %n lets the translation pick its plural form from the number of images.
    FSkippedNote->setText(tr("読めない画像を%n枚飛ばしました", nullptr, images));
    FSkippedNote->adjustSize();
    // Placed at the bottom-left for the window's height now; a later resize does not move it.
    FSkippedNote->move(0, FWindow->height() - FSkippedNote->height());
    FSkippedNote->show();
    FSkippedNote->raise();
    // Each report restarts the timer, so the note stays ten seconds after the latest one.
    FNoteTimer.start(10'000);
}

void TReferencePane::Close()
{
    // Closing may come from the session's own signal: it is deleted once that has returned.
    if (FSession)
        FSession.release()->deleteLater();
    // The window is only hidden and kept, so the next Start reuses it with its menu choices.
    if (FWindow)
        FWindow->hide();
    FCommands.SkipReference->setEnabled(false);
    FCommands.CloseReferences->setEnabled(false);
    emit FolderChanged({});
    // Removing the setting means an explicit close leaves nothing for Reopen at the next start.
    OpenSettings()->remove(QLatin1String(Settings::ReferenceFolder));
}

void TReferencePane::Reopen()
{
    const QString folder = OpenSettings()->value(QLatin1String(Settings::ReferenceFolder)).toString();
    // Checking the folder first skips one that has gone since the last run without Open's message;
    // false leaves the setting as it is.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        Open(folder, false);
}

void TReferencePane::Next()
{
    if (FSession)
        FSession->Next();
}

void TReferencePane::SetGrid(int divisions)
{
    FGrid = divisions;
    // FGrid is kept so that a window Start makes later gets it.
    if (FWindow)
        FWindow->SetGrid(divisions);
}

void TReferencePane::SetResting(bool resting)
{
    FResting = resting;
    // FResting is kept likewise; Start applies it to each new session's window.
    if (FWindow)
        FWindow->SetNotice(resting ? tr("休憩") : QString());
}

QString TReferencePane::Folder() const
{
    return FSession ? FSession->Folder() : QString();
}

TReferenceLink TReferencePane::CurrentLink() const
{
    // FWindow is not null past this point, because a session only exists once Start has made the
    // window.
    if (!FSession || FSession->Current().isEmpty())
        return {};
    const TReferenceView view = FWindow->ViewSettings();
    // Shown stays empty here and is filled from the kept copy below.
    TReferenceLink link{FSession->Current(), view.Grey, view.Mirror, view.Flip, view.Tones, view.Blur, {}};
    // The picture as it was seen goes with the drawing; drawings made from one picture in one
    // view share one copy.
    if (FKept.Path != link.Path || !(FKeptView == view) ||
        FKeptCell.cacheKey() != FSession->CurrentCell().cacheKey()) {
        // Reached when the path, the view or the decoded cell differs; cells are compared by
        // QImage cache key, so a fresh decode of the same file counts as new.
        FKept = link;
        FKeptView = view;
        FKeptCell = FSession->CurrentCell();
        FKept.Shown = ReferenceLink::EncodeShown(ViewOfReference(FKeptCell, view), view.Tones != 0);
    }
    link.Shown = FKept.Shown;
    // The hash is asked for on every call rather than kept with the copy.
    link.Sha256 = FSession->CurrentSha256();
    return link;
}

bool TReferencePane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FMainWindow && (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)) {
        // QDragEnterEvent derives from QDropEvent, so the cast holds for both event types.
        auto* drop = static_cast<QDropEvent*>(event);
        const QString folder = DroppedFolder(drop->mimeData());
        // Returning false lets the main window handle drags that are not a single folder.
        if (folder.isEmpty())
            return false;
        // Accepting on drag-enter is what lets the drop arrive; the folder only opens on the drop
        // itself.
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop)
            Open(folder);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
