// Dealing the pictures drawn the fewest times first, by what the record knows of each picture.
#include "HistorySupport.h"
#include "history/Database.h"
#include "history/History.h"
#include "references/ReferenceDeck.h"
#include "references/ReferenceImage.h"
#include "references/ReferenceSession.h"

#include <QtTest>

namespace {
// A picture of its own colour, written where asked; `old` dates the file a week back, before
// any practice of the record.
void MakePicture(const QString& path, int shade, bool old = true)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(48, 36, QImage::Format_RGB32);
    image.fill(qRgb(shade % 256, shade / 256 * 40, 90));
    QVERIFY(image.save(path));
    if (old) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-7), QFileDevice::FileModificationTime));
    }
}

// Records one practice, saved yesterday, of a drawing of each picture (by path, as it was then).
void RecordDrawn(const QString& record, const QStringList& pictures)
{
    THistoryDatabase db(record);
    TPracticeRecord p = Practice(QDateTime::currentDateTime().addDays(-1).toString("yyyyMMdd_HHmmss"), 0);
    for (const QString& picture : pictures) {
        TDrawingRecord drawing{int(p.DrawingRows.size()) + 1, 1000, {}, picture, 1, int(p.DrawingRows.size())};
        drawing.ReferenceSha256 = QString::fromLatin1(ContentHash(picture));
        p.DrawingRows << drawing;
    }
    p.Drawings = int(p.DrawingRows.size());
    db.Record(p);
}

TReferenceSession::TCountsFuture CountsOf(const QString& record)
{
    THistoryDatabase db(record);
    return QtFuture::makeReadyFuture(DrawnCountsOf(std::make_shared<const TDrawnPictures>(db.DrawnPictures())));
}

// The first `count` pictures a session of the folder shows, dealt by the record's counts.
QStringList FirstShown(const QString& folder, const QString& record, int count, quint32 seed)
{
    TReferenceSession session(folder, seed);
    session.SetDrawnCounts(CountsOf(record));
    QSignalSpy shown(&session, &TReferenceSession::Shown);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            session.Next();
        if (!QTest::qWaitFor([&] { return shown.size() > i; }, 5000))
            return names;
        names << QDir(folder).relativeFilePath(shown.at(i).at(0).toString());
    }
    return names;
}
} // namespace

class TestLeastDrawn : public QObject
{
    Q_OBJECT

private slots:
    // The lowest rank first, shuffled within it; a picture found to be drawn more often goes back.
    void deckByRank()
    {
        QList<QStringList> orders;
        for (quint32 seed : {1u, 2u, 3u, 4u}) {
            TReferenceDeck deck(seed);
            deck.Add({"a1", "b2", "c0", "d1", "e0", "f0"}, {1, 2, 0, 1, 0, 0});
            QStringList dealt;
            while (dealt.size() < 6)
                dealt << *deck.Next();
            for (int i = 0; i < 6; ++i)
                QCOMPARE(dealt[i].back(), QStringList({"0", "0", "0", "1", "1", "2"})[i].back());
            orders << dealt;
            // A new round deals by rank again.
            QCOMPARE(deck.Next()->back(), QChar('0'));
        }
        QVERIFY2(orders.count(orders.first()) < orders.size(), "the order within a rank is not shuffled");

        TReferenceDeck deck(9);
        deck.Add({"x", "y"});
        const QString first = *deck.Upcoming();
        deck.Rerank(first, 3);
        QCOMPARE(*deck.Next(), first == "x" ? QString("y") : QString("x"));
        QCOMPARE(*deck.Next(), first);
        deck.RankAll({{"x", 2}});
        QCOMPARE(deck.RankOf("x"), 2);
        QCOMPARE(deck.RankOf("y"), 0);
    }

    // 50 of a folder's 60 pictures were drawn, some more than once: the first ten dealt are the
    // ten never drawn, in another order for another seed.
    void neverDrawnFirst()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("refs"), record = dir.filePath("history.sqlite");
        QStringList drawn, never;
        for (int i = 0; i < 60; ++i) {
            const QString path = folder + QString("/%1/%2.png").arg(i % 3).arg(i, 2, 10, QChar('0'));
            MakePicture(path, i * 7);
            (i % 6 == 5 ? never : drawn) << path;
        }
        RecordDrawn(record, drawn + drawn.mid(0, 20));
        QStringList expected;
        for (const QString& path : never)
            expected << QDir(folder).relativeFilePath(path);
        expected.sort();

        QList<QStringList> orders;
        for (quint32 seed : {11u, 12u, 13u}) {
            QStringList first = FirstShown(folder, record, 10, seed);
            orders << first;
            first.sort();
            QCOMPARE(first, expected);
        }
        QVERIFY2(orders.count(orders.first()) < orders.size(), "the never-drawn are not shuffled");
    }

    // A picture is known by its content, also where its path says otherwise: renamed, moved or
    // copied it counts as drawn; edited by one pixel it is new, though its path was drawn.
    void identity_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("first");
        QTest::newRow("renamed") << "renamed" << "new.png";
        QTest::newRow("moved to a sub-folder") << "moved" << "new.png";
        QTest::newRow("copied under another name") << "copied" << "new.png";
        QTest::newRow("edited by one pixel") << "edited" << "a.png";
    }
    void identity()
    {
        QFETCH(QString, change);
        QFETCH(QString, first);
        QTemporaryDir dir;
        const QString folder = dir.filePath("refs"), record = dir.filePath("history.sqlite");
        MakePicture(folder + "/a.png", 1);
        if (change == "edited") {
            MakePicture(folder + "/other.png", 2);
            RecordDrawn(record, {folder + "/a.png", folder + "/other.png"});
            QImage edited(folder + "/a.png");
            edited.setPixel(3, 3, qRgb(0, 0, 0));
            QVERIFY(edited.save(folder + "/a.png")); // dated now, after the practice
        } else {
            RecordDrawn(record, {folder + "/a.png"});
            MakePicture(folder + "/new.png", 3);
            const QString to = change == "moved" ? folder + "/sub/a.png" : folder + "/b.png";
            QDir().mkpath(folder + "/sub");
            QVERIFY(change == "copied" ? QFile::copy(folder + "/a.png", to) : QFile::rename(folder + "/a.png", to));
        }
        for (quint32 seed = 1; seed <= 6; ++seed)
            QCOMPARE(FirstShown(folder, record, 1, seed), QStringList{first});
    }

    // Drawings recorded before pictures were known by their content take the picture their file
    // is, where it is still there unchanged since: not one edited after, not one gone.
    void olderDrawingsIdentified()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("refs"), record = dir.filePath("history.sqlite");
        MakePicture(folder + "/kept.png", 1);
        MakePicture(folder + "/edited.png", 2);
        MakePicture(folder + "/gone.png", 3);
        RecordDrawn(record, {folder + "/kept.png", folder + "/edited.png", folder + "/gone.png", folder + "/kept.png"});
        QCOMPARE(RunTool("sqlite3", {record, "UPDATE drawing SET reference_sha256 = NULL"}), 0);
        MakePicture(folder + "/edited.png", 4, false); // dated now, after the practice
        QVERIFY(QFile::remove(folder + "/gone.png"));
        {
            THistory history(record);
            QSignalSpy identified(&history, &THistory::Identified);
            history.IdentifyPictures();
            QVERIFY(identified.wait(10000));
        }
        QString kept;
        RunTool("sha256sum", {folder + "/kept.png"}, &kept); // an independent reader
        QCOMPARE(Sql(record, "SELECT number, quote(reference_sha256) FROM drawing ORDER BY number"),
                 QString("1|'%1'\n2|NULL\n3|NULL\n4|'%1'").arg(kept.section(' ', 0, 0)));
        QCOMPARE(Sql(record, "PRAGMA integrity_check"), "ok");
    }
};

QTEST_GUILESS_MAIN(TestLeastDrawn)
#include "tst_leastdrawn.moc"
