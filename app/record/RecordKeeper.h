#ifndef TENARAI_APP_RECORD_RECORDKEEPER_H
#define TENARAI_APP_RECORD_RECORDKEEPER_H

#include "history/Record.h"
#include "review/Pairs.h"

#include <QDateTime>
#include <QObject>
#include <functional>

class QWidget;
class THistory;
class TPractice;
class TRecordWindow;
struct TCommands;
struct TSavedSheets;

/**
 * @brief The record of every practice: once a practice's sheets are on disk it is recorded,
 * drawing by drawing, on the record's worker, from the practice's own drawings and what the
 * save wrote; a reset, or a practice never saved, is not. Before the sheets take their names
 * the practice is kept beside the journal, and it stays there until the record holds it: a
 * record that cannot be written is tried again at the next save, the next start and when its
 * window opens. The "練習の記録" command (H) opens its window. When the record cannot be
 * kept the user is told once, in plain words, and the practice goes on.
 */
class TRecordKeeper final : public QObject
{
    Q_OBJECT
public:
    TRecordKeeper(const TPractice& practice, const TCommands& commands, std::function<QDateTime()> now,
                  QWidget* window);
    ~TRecordKeeper() override;

    // The record of the practice whose sheets `sheets` are.
    static TPracticeRecord RecordOf(const TPractice& practice, const TSavedSheets& sheets);
    // What a save does on its worker before the sheets take their names: keeps the practice.
    std::function<void(const TSavedSheets&)> SaveAhead() const;
    THistory& History() const { return *FHistory; }
    TRecordWindow* Window() const { return FWindow; }
    void ShowWindow();

signals:
    void PracticeOpened(const QList<struct TReviewPair>& pairs);
    void PicturesChosen(const QList<struct TPictureChoice>& pictures);

private:
    void Tell(const QString& message);
public:
    // The usual causes of a record that cannot be written, in plain words, from SQLite's code;
    // empty for others.
    static QString CauseWords(TRecordCause cause);

private:
    static TPracticeRecord RecordOf(const QList<TFinishedDrawing>& drawings, const QDateTime& started,
                                    const QString& plan, const QString& referenceFolder, const TSavedSheets& sheets);
    // The measures of drawings saved before they were measured reach the record when ready.
    void RecordLateMeasures(const TPractice& practice, const TSavedSheets& sheets);

    const TPractice& FPractice;
    std::function<QDateTime()> FNow;
    QWidget* FMainWindow;
    std::unique_ptr<THistory> FHistory;
    TRecordWindow* FWindow = nullptr;
    bool FTold = false;
};

#endif
