#ifndef TENARAI_APP_REDRAW_REDRAW_H
#define TENARAI_APP_REDRAW_REDRAW_H

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <functional>

class QAction;
class QWidget;
class THistory;
struct TCommands;

/**
 * @brief Drawing again the pictures that went wrong: "描き直し（12枚）…" (Shift+R) opens the
 * pictures the record says are due, those whose files can still be found, as the references of
 * the practice under the plan in force; those that cannot be found are said once. The entry
 * counts them at the start, and again when the menu opens after the record has changed.
 */
class TRedraw final : public QObject
{
    Q_OBJECT
public:
    // Counts the pictures that are due when Refresh is first called.
    TRedraw(THistory& history, const TCommands& commands, std::function<QDateTime()> now, QWidget* window);

    // Counts again the pictures that are due.
    void Refresh();
    // Opens the pictures that are due, as the command does; says so when there are none.
    void Start();

signals:
    void PicturesChosen(const QStringList& pictures);

private:
    // The due pictures found on disk, and how many of them are gone.
    struct TFound
    {
        QStringList Pictures;
        int Missing = 0;
        bool Unreadable = false; // the record could not be read
    };
    void Find(std::function<void(const TFound&)> then);
    // The entry says how many are due.
    void ShowCount(const TFound& found);
    // Opens the pictures found, saying those missing, or that none is due.
    void Choose(const TFound& found);

    THistory& FHistory;
    QAction* FCommand;
    std::function<QDateTime()> FNow;
    bool FCounting = false;   // a count is under way
    bool FCountAgain = false; // the record changed meanwhile
    bool FStale = false;      // the record changed since the last count
    bool FStartWanted = false; // the command waits for the count under way
};

#endif
