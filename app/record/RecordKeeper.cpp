#include "app/record/RecordKeeper.h"

#include "app/Commands.h"
#include "app/DialogService.h"
#include "app/record/RecordWindow.h"
#include "history/History.h"
#include "history/Unrecorded.h"
#include "journal/Journal.h"
#include "raster/Error.h"
#include "practice/Practice.h"
#include "review/Measure.h"
#include "review/Pairs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

TRecordKeeper::TRecordKeeper(const TPractice& practice, const TCommands& commands, std::function<QDateTime()> now,
                             QWidget* window)
    : QObject(window), FPractice(practice), FNow(std::move(now)), FMainWindow(window),
      FHistory(std::make_unique<THistory>())
{
    setObjectName(QStringLiteral("RecordKeeper"));
    FHistory->SetCellMeasurer(MeasureDrawing); // practices read in from old sheets
    FHistory->SetUnrecordedFolder(QDir(Journal::DefaultRoot()).filePath(Journal::UnrecordedFolder));
    connect(&practice, &TPractice::Saved, this, [this, &practice](const TSavedSheets& sheets) {
        if (QFileInfo::exists(Unrecorded::FileOf(FHistory->UnrecordedFolder(), sheets.Stamp, sheets.Folder)))
            FHistory->RecordUnrecorded();
        else
            FHistory->Record(RecordOf(practice, sheets)); // it could not be kept beside the journal
        RecordLateMeasures(practice, sheets);
    });
    connect(commands.History, &QAction::triggered, this, &TRecordKeeper::ShowWindow);
    connect(FHistory.get(), &THistory::Failed, this, [this](const QString& reason, TRecordCause cause) {
        Tell(tr("練習の記録を保存できません。") + CauseWords(cause) +
             tr("練習は残してあり、次の保存か次の起動のときに記録します。") + QLatin1Char('\n') + reason);
    });
    connect(FHistory.get(), &THistory::MovedAside, this, [this](const QString& path) {
        Tell(tr("練習の記録が壊れていたため、そのまま残して新しく始めました。\n") +
             QDir::toNativeSeparators(path));
    });
    const auto reload = [this] {
        if (FWindow && FWindow->isVisible())
            FWindow->Reload();
    };
    connect(FHistory.get(), &THistory::Recorded, this, reload);
    connect(FHistory.get(), &THistory::Measured, this, reload);
    FHistory->RecordUnrecorded(); // what an earlier program could not record
    FHistory->IdentifyPictures();  // drawings recorded before pictures were known by content
    FHistory->MeasureAgain();      // drawings measured by an earlier method, or never
}

QString TRecordKeeper::CauseWords(TRecordCause cause)
{
    switch (cause) {
    case TRecordCause::Busy:
        return tr("記録が別のプログラムに使われています。");
    case TRecordCause::Full:
        return tr("ディスクがいっぱいです。");
    case TRecordCause::ReadOnly:
        return tr("記録に書き込めません。");
    case TRecordCause::Damaged:
        return tr("記録が壊れています。");
    case TRecordCause::Other:
        break;
    }
    return {};
}

std::function<void(const TSavedSheets&)> TRecordKeeper::SaveAhead() const
{
    // What the practice is now; the save works on the same drawings.
    return [drawings = FPractice.Drawings(), started = FPractice.Started(), plan = FPractice.PlanText(),
            references = FPractice.ReferenceFolder(), folder = FHistory->UnrecordedFolder()](const TSavedSheets& intended) {
        try {
            Unrecorded::Keep(folder, RecordOf(drawings, started, plan, references, intended));
        } catch (const EError&) {
            // Recorded straight from the practice when its sheets are on disk, as before.
        }
    };
}

TRecordKeeper::~TRecordKeeper() = default;

void TRecordKeeper::Tell(const QString& message)
{
    if (FTold)
        return;
    FTold = true;
    ShowMessage(message);
}

void TRecordKeeper::RecordLateMeasures(const TPractice& practice, const TSavedSheets& sheets)
{
    // Every measure reaches the record whenever it ends: ready before the save took the ready
    // ones, it came with the practice and this changes nothing; ready while the save committed,
    // or after, it comes now. The record's one thread takes its work in order, so the practice
    // is recorded (or waits for the record) first.
    const QList<TFinishedDrawing>& drawings = practice.Drawings();
    for (qsizetype i = 0; i < drawings.size(); ++i) {
        if (drawings[i].Reference().IsEmpty())
            continue;
        TMeasuresFuture(drawings[i].Measures())
            .then(this, [this, stamp = sheets.Stamp, folder = sheets.Folder,
                         number = int(i + 1)](const std::optional<TMeasures>& measures) {
                FHistory->SetMeasures(stamp, folder, number, measures);
            })
            .onCanceled(this, [] {}); // a measure dropped at the program's end is taken at its next start
    }
}

TPracticeRecord TRecordKeeper::RecordOf(const TPractice& practice, const TSavedSheets& sheets)
{
    return RecordOf(practice.Drawings(), practice.Started(), practice.PlanText(), practice.ReferenceFolder(), sheets);
}

TPracticeRecord TRecordKeeper::RecordOf(const QList<TFinishedDrawing>& drawings, const QDateTime& started,
                                        const QString& plan, const QString& referenceFolder, const TSavedSheets& sheets)
{
    TPracticeRecord record;
    record.StartedUtc = started.toUTC();
    record.SavedUtc = sheets.When.toUTC();
    record.UtcOffsetMin = sheets.When.offsetFromUtc() / 60;
    record.Drawings = int(drawings.size());
    record.TotalMs = drawings.isEmpty() ? 0 : drawings.last().TotalMs();
    record.Plan = plan;
    record.ReferenceFolder = referenceFolder;
    record.ResultFolder = sheets.Folder;
    record.Stamp = sheets.Stamp;
    for (qsizetype i = 0; i < drawings.size(); ++i) {
        const TFinishedDrawing& drawing = drawings[i];
        const TSheetPlace place = sheets.Places.value(i, PlaceOf(i));
        record.DrawingRows.append(
            {int(i + 1), drawing.DrawMs(),
             drawing.LimitMs() > 0 ? std::optional<qint64>(drawing.LimitMs()) : std::nullopt,
             drawing.Reference().IsEmpty() ? std::nullopt : std::optional<QString>(drawing.Reference().Path),
             place.Sheet, place.Cell});
        if (!drawing.Reference().IsEmpty() && drawing.MeasuredNow())
            record.DrawingRows.last().SetMeasures(drawing.ReadyMeasures());
        if (const std::optional<TInk> ink = drawing.Ink())
            record.DrawingRows.last().Lines = LineMeasures::Measure(*ink, drawing.DrawMs());
        if (!drawing.Reference().Sha256.isEmpty())
            record.DrawingRows.last().ReferenceSha256 = QString::fromLatin1(drawing.Reference().Sha256);
    }
    return record;
}

void TRecordKeeper::ShowWindow()
{
    FHistory->RecordUnrecorded();
    if (!FWindow) {
        FWindow = new TRecordWindow(FMainWindow, *FHistory, FNow);
        FWindow->addActions(FMainWindow->actions());
        connect(FWindow, &TRecordWindow::PracticeOpened, this, &TRecordKeeper::PracticeOpened);
        connect(FWindow, &TRecordWindow::PicturesChosen, this, &TRecordKeeper::PicturesChosen);
    }
    FWindow->Reload();
    FWindow->show();
    FWindow->raise();
}
