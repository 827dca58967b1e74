#include "app/redraw/Redraw.h"

#include "app/Commands.h"
#include "app/DialogService.h"
#include "history/History.h"
#include "raster/FileName.h"

#include <QAction>
#include <QFutureWatcher>
#include <QIODevice>
#include <QMenu>
#include <QtConcurrent/QtConcurrentRun>

TRedraw::TRedraw(THistory& history, const TCommands& commands, std::function<QDateTime()> now, QWidget* window)
    : QObject(window), FHistory(history), FCommand(commands.Redraw), FNow(std::move(now))
{
    setObjectName(QStringLiteral("Redraw"));
    connect(FCommand, &QAction::triggered, this, &TRedraw::Start);
    // The entry is read only in the menu: a change of the record is counted when the menu
    // opens, or at once while it is open, and not after every save at the record's expense.
    const auto changed = [this, menu = commands.Menu] {
        FStale = true;
        if (menu && menu->isVisible())
            Refresh();
    };
    connect(&history, &THistory::Recorded, this, changed);
    connect(&history, &THistory::Measured, this, changed);
    connect(&history, &THistory::Identified, this, changed);
    if (commands.Menu)
        connect(commands.Menu, &QMenu::aboutToShow, this, [this] {
            if (FStale)
                Refresh();
        });
}

void TRedraw::Find(std::function<void(const TFound&)> then)
{
    auto* watcher = new QFutureWatcher<TFound>(this);
    connect(watcher, &QFutureWatcher<TFound>::finished, this, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then(watcher->result());
    });
    // The record's worker reads what is due; the files are looked for on another.
    watcher->setFuture(FHistory.DuePictures(FNow().date()).then(QtFuture::Launch::Async, [](const std::optional<QList<TDuePicture>>& due) {
        TFound found;
        found.Unreadable = !due;
        for (const TDuePicture& picture : due.value_or(QList<TDuePicture>())) {
            if (FileName::OpenRegular(picture.Path))
                found.Pictures << picture.Path;
            else
                ++found.Missing;
        }
        return found;
    }));
}

void TRedraw::ShowCount(const TFound& found)
{
    const int due = int(found.Pictures.size());
    FCommand->setText(due > 0 ? tr("描き直し（%1枚）…").arg(due) : tr("描き直し…"));
}

void TRedraw::Refresh()
{
    FStale = false;
    // One count at a time: a burst of changes (an import's measures) asks for one more after it.
    if (std::exchange(FCounting, true)) {
        FCountAgain = true;
        return;
    }
    Find([this](const TFound& found) {
        ShowCount(found);
        FCounting = false;
        if (std::exchange(FStartWanted, false))
            Choose(found);
        if (std::exchange(FCountAgain, false))
            Refresh();
    });
}

void TRedraw::Start()
{
    // A count under way, such as the one at the start, serves: the record is not read twice.
    FStartWanted = true;
    if (!FCounting)
        Refresh();
}

void TRedraw::Choose(const TFound& found)
{
    if (found.Unreadable) {
        ShowMessage(tr("練習の記録を読めないため、描き直す画像を選べません。"));
        return;
    }
    if (found.Missing > 0)
        ShowMessage(tr("見つからない画像が%1枚あります").arg(found.Missing));
    if (found.Pictures.isEmpty()) {
        ShowMessage(tr("描き直す画像はありません"));
        return;
    }
    emit PicturesChosen(found.Pictures);
}
