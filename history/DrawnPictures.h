#ifndef TENARAI_HISTORY_DRAWNPICTURES_H
#define TENARAI_HISTORY_DRAWNPICTURES_H

#include "history/Record.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <tuple>

class QSqlDatabase;

/**
 * @brief How many times each picture was drawn, over every practice in the record, by the
 * picture's content (its SHA-256): a file renamed, moved or copied is the same picture, an
 * edited one another. Read once, then only read, from any thread.
 */
class TDrawnPictures final
{
public:
    // From the record; raises EError.
    static TDrawnPictures Read(QSqlDatabase& db);

    // The times the picture of this content was drawn.
    int Of(const QByteArray& sha256) const { return FTimes.value(QString::fromLatin1(sha256), 0); }
    /**
     * @brief The times the picture at this path was drawn, as far as the path and the time the
     * file was last modified (seconds since 1970) tell: a path the record knows leads to the
     * picture last drawn from it, unless the file was changed after that; any other path counts
     * as never drawn. A picture renamed, moved or copied is found only by Of.
     */
    int Guess(const QString& path, qint64 modified) const;
    bool IsEmpty() const { return FTimes.isEmpty(); }

private:
    struct TLastDrawn
    {
        QString Sha256;
        qint64 Saved = 0; // when its practice was saved, in seconds since 1970
    };
    QHash<QString, int> FTimes;
    QHash<QString, TLastDrawn> FByPath;
};

// The reference files of drawings recorded without the picture they were: before pictures were
// known by their content. Raises EError.
QStringList UnidentifiedReferences(QSqlDatabase& db);
// Each file (path, modified, SHA-256) is that picture since it was modified (seconds since 1970):
// the drawings from it saved since are of that picture. Returns how many were not known before.
// Raises EError.
int IdentifyReferences(QSqlDatabase& db, const QList<std::tuple<QString, qint64, QString>>& files);

// Every drawing of the picture, oldest first, each with its practice. Raises EError.
QList<TDrawingOfPicture> DrawingsOfPicture(QSqlDatabase& db, const QString& sha256);

#endif
