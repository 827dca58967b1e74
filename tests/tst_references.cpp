/*
 * Tests how reference images are found in a folder, dealt in shuffled rounds, decoded at the size
 * shown, shown by a session, identified by content hash, and composed into cells and sheets that
 * sit beside the result sheets. Each test builds its files in a QTemporaryDir with MakeImage or
 * WriteText, calls the code under test, and compares the outcome. The scan test checks the
 * synchronous ScanReferences and the background TReferenceScan against the same expected list.
 * Session tests wait on signals through QSignalSpy before reading state. saveWritesReferenceSheets
 * changes the process's current directory and sets it back at its end.
 */
#include "TestSupport.h"
#include "export/ResultSheets.h"
#include "practice/ReferenceCell.h"
#include "references/ReferenceDeck.h"
#include "references/ReferenceImage.h"
#include "references/ReferenceScan.h"
#include "references/ReferenceSession.h"

#include <QtTest>

namespace {
// A solid image of the size and colour asked, written where asked.
void MakeImage(const QString& path, QSize size, QColor color = Qt::red, const char* format = "png")
{
    // Creates the parent folders first, so nested paths such as "x/y/c.png" can be written in one
    // call.
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QVERIFY(image.save(path, format));
}

// Makes the scan's order irrelevant by turning absolute paths into root-relative ones and sorting
// them; with root "/tmp/t", "/tmp/t/x/b.png" becomes "x/b.png".
QStringList Relative(const QString& root, const QStringList& paths)
{
    QStringList names;
    for (const QString& p : paths)
        names << QDir(root).relativeFilePath(p);
    names.sort();
    return names;
}
} // namespace

class TestReferences : public QObject
{
    Q_OBJECT

private slots:
    // Which files of a folder count as references.
    void scan_data()
    {
        // layout picks which files scan() creates; found is the expected sorted list of
        // root-relative paths.
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("one image") << "one" << QStringList{"a.png"};
        QTest::newRow("several") << "several" << QStringList{"a.png", "b.jpg", "c.bmp"};
        QTest::newRow("nested") << "nested" << QStringList{"a.png", "x/b.png", "x/y/c.png"};
        QTest::newRow("with other files") << "others" << QStringList{"a.png"};
        // A text file named b.png is expected to be left out, so a name that looks like an image
        // is not enough to count.
        QTest::newRow("a broken file with an image's name") << "broken" << QStringList{"a.png"};
        // x/back points back at the root; the scan must still finish and list a.png and x/b.png
        // once each.
        QTest::newRow("a symbolic-link loop") << "loop" << QStringList{"a.png", "x/b.png"};
        QTest::newRow("empty") << "empty" << QStringList{};
    }
    void scan()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, found);
        QTemporaryDir dir;
        const QString root = dir.path();
        // Every layout except "empty" has a.png at the root, which is why it heads each expected
        // list.
        if (layout != "empty")
            MakeImage(root + "/a.png", {40, 30});
        if (layout == "several") {
            MakeImage(root + "/b.jpg", {40, 30}, Qt::blue, "jpg");
            MakeImage(root + "/c.bmp", {40, 30}, Qt::green, "bmp");
        }
        if (layout == "nested") {
            MakeImage(root + "/x/b.png", {40, 30});
            MakeImage(root + "/x/y/c.png", {40, 30});
        }
        if (layout == "others") {
            // Neither a text file nor a file of zero bytes may appear in the result.
            WriteText(root + "/notes.txt", "メモ");
            WriteText(root + "/data.bin", QByteArray(100, '\0'));
        }
        if (layout == "broken")
            WriteText(root + "/b.png", "this is no png");
        if (layout == "loop") {
            MakeImage(root + "/x/b.png", {40, 30});
            QVERIFY(QFile::link(root, root + "/x/back"));
        }
        QCOMPARE(Relative(root, ScanReferences(root)), found);

        // The same through the background scan, in batches.
        TReferenceScan scan;
        QSignalSpy batches(&scan, &TReferenceScan::Found);
        QSignalSpy finished(&scan, &TReferenceScan::Finished);
        scan.Start(root);
        // Fails the row if Finished does not arrive within 10 seconds.
        QVERIFY(finished.wait(10000));
        QStringList all;
        // Each Found emission carries one batch of paths as its first argument. Joined together,
        // the batches must equal the synchronous result.
        for (const QList<QVariant>& batch : batches)
            all << batch.first().toStringList();
        QCOMPARE(Relative(root, all), found);
        // Finished's first argument is the total number of files found.
        QCOMPARE(finished.first().first().toInt(), found.size());
    }

    // Every image once a round; a new round never starts with the image that ended the last.
    void deckRounds_data()
    {
        QTest::addColumn<int>("images");
        QTest::addColumn<quint32>("seed");
        // Four deck sizes times four seeds gives 16 rows.
        for (int n : {1, 2, 3, 7})
            for (quint32 seed : {1u, 2u, 3u, 42u})
                QTest::addRow("%d images, seed %u", n, seed) << n << seed;
    }
    void deckRounds()
    {
        QFETCH(int, images);
        QFETCH(quint32, seed);
        QStringList all;
        for (int i = 0; i < images; ++i)
            all << QString("img%1").arg(i);
        TReferenceDeck deck(seed);
        deck.Add(all);
        QString last;
        QList<QStringList> rounds;
        // Six rounds, each drawing exactly as many cards as there are images.
        for (int round = 0; round < 6; ++round) {
            QStringList shown;
            for (int i = 0; i < images; ++i) {
                // Upcoming must name the card that Next then returns, so peeking must not advance
                // the deck.
                const std::optional<QString> upcoming = deck.Upcoming();
                const std::optional<QString> next = deck.Next();
                QVERIFY(next);
                QCOMPARE(upcoming, next);
                shown << *next;
            }
            // With one image the rule cannot hold, and the first round has no previous end, so
            // both cases are skipped.
            if (images > 1 && !last.isEmpty())
                QVERIFY2(shown.first() != last, "a round began with the image that ended the last");
            last = shown.last();
            rounds << shown;
            shown.sort();
            QCOMPARE(shown, all);
        }
        // rounds.count(rounds[0]) reaches 6 only if all rounds are identical. Two images are
        // excluded: a round ending in b must be followed by one starting with a, so every round
        // repeats [a, b].
        if (images >= 3)
            QVERIFY2(rounds.count(rounds[0]) < rounds.size(), "rounds are not shuffled afresh");
        // The same seed deals the same order.
        TReferenceDeck again(seed);
        again.Add(all);
        for (int i = 0; i < images; ++i)
            QCOMPARE(*again.Next(), rounds[0][i]);
    }

    // Images found during a round join its unshown part, never in front of the upcoming one.
    void deckGrowsDuringARound()
    {
        // The first card is dealt and the upcoming one noted before d and e are added. Adding them
        // must not change the upcoming card, and four more draws must cover all five names.
        TReferenceDeck deck(7);
        deck.Add({"a", "b", "c"});
        const QString first = *deck.Next();
        const QString upcoming = *deck.Upcoming();
        deck.Add({"d", "e"});
        QCOMPARE(*deck.Upcoming(), upcoming);
        QStringList rest{first};
        for (int i = 0; i < 4; ++i)
            rest << *deck.Next();
        rest.sort();
        QCOMPARE(rest, (QStringList{"a", "b", "c", "d", "e"}));
        // Removing "c" brings the size from five to four.
        deck.Remove("c");
        QCOMPARE(deck.Size(), 4);
        // A default-constructed deck holds nothing, so Next gives an empty optional.
        QVERIFY(!TReferenceDeck().Next());
    }

    // A large photo is decoded at the size shown, its aspect kept.
    void readAtShownSize()
    {
        QTemporaryDir dir;
        MakeImage(dir.filePath("wide.jpg"), {4000, 2000}, Qt::blue, "jpg");
        // A 4000×2000 image bounded by 400×400 scales by 0.1, giving 400×200.
        const QImage image = ReadReference(dir.filePath("wide.jpg"), {400, 400});
        QCOMPARE(image.size(), QSize(400, 200));
        // A file that does not exist gives a null image.
        QVERIFY(ReadReference(dir.filePath("missing.jpg"), {400, 400}).isNull());
        // A bound larger than the file leaves the image at its own 4000×2000 size.
        const QImage small = ReadReference(dir.filePath("wide.jpg"), {8000, 8000});
        QCOMPARE(small.size(), QSize(4000, 2000)); // never larger than the file holds

        // A palette image keeps its colour when it is reduced (no dithering to black and white).
        QImage palette(1200, 500, QImage::Format_Indexed8);
        palette.setColorTable({qRgb(255, 160, 0)});
        palette.fill(0);
        QVERIFY(palette.save(dir.filePath("palette.png")));
        const QImage reduced = ReadReference(dir.filePath("palette.png"), {600, 600});
        QCOMPARE(reduced.size(), QSize(600, 250));
        QCOMPARE(QColor(reduced.pixel(300, 125)), QColor(255, 160, 0));
    }

    // A session shows the first image found, then moves on through the deck.
    void sessionShowsEachOnce()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 4; ++i)
            MakeImage(dir.filePath(QString("%1.png").arg(i)), {50 + i, 40});
        // 9.png can be found by its name but cannot be decoded, so the shown paths must be 0 to 3
        // only.
        WriteText(dir.filePath("9.png"), "broken"); // found by name only: never shown
        TReferenceSession session(dir.path(), 5);
        QSignalSpy shown(&session, &TReferenceSession::Shown);
        // The first Shown arrives without any call to Next; after that, each Next must add one
        // more emission.
        QVERIFY(shown.wait(5000));
        for (int i = 1; i < 4; ++i) {
            session.Next();
            QTRY_COMPARE(shown.size(), i + 1);
        }
        QStringList paths;
        for (const QList<QVariant>& s : shown) {
            // Each Shown carries the path and the decoded image.
            paths << s[0].toString();
            QVERIFY(!s[1].value<QImage>().isNull());
        }
        // Current reports the last path shown.
        QCOMPARE(session.Current(), paths.last());
        paths.sort();
        QCOMPARE(Relative(dir.path(), paths), (QStringList{"0.png", "1.png", "2.png", "3.png"}));
    }

    // A picture is known by its content: renamed, moved to a sub-folder or copied under another
    // name it is the same picture; edited by one pixel it is another. The session knows which
    // picture it shows.
    void pictureIdentity_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("same");
        QTest::newRow("renamed") << "renamed" << true;
        QTest::newRow("moved to a sub-folder") << "moved" << true;
        QTest::newRow("copied under another name") << "copied" << true;
        QTest::newRow("one pixel edited") << "edited" << false;
    }
    void pictureIdentity()
    {
        QFETCH(QString, change);
        QFETCH(bool, same);
        QTemporaryDir dir;
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(dir.filePath("a.png")));
        const QByteArray before = ContentHash(dir.filePath("a.png"));
        // 64 characters: the hex text of a SHA-256 digest, the same form sha256sum prints below.
        QCOMPARE(before.size(), 64);
        QString now = dir.filePath("b.png");
        if (change == "renamed") {
            QVERIFY(QFile::rename(dir.filePath("a.png"), now));
        } else if (change == "moved") {
            QDir(dir.path()).mkpath("sub");
            now = dir.filePath("sub/a.png");
            QVERIFY(QFile::rename(dir.filePath("a.png"), now));
        } else if (change == "copied") {
            QVERIFY(QFile::copy(dir.filePath("a.png"), now));
        } else {
            // In the edited row, a.png is overwritten with one pixel changed and `now` points at
            // it, so its hash must differ from before.
            picture.setPixel(10, 10, qRgb(0, 139, 138));
            QVERIFY(picture.save(now = dir.filePath("a.png")));
        }
        QCOMPARE(ContentHash(now) == before, same);
        QString out;
        // sha256sum prints the hex digest, then the path; section takes the first space-separated
        // field.
        RunTool("sha256sum", {now}, &out); // an independent reader
        QCOMPARE(out.section(' ', 0, 0).toLatin1(), ContentHash(now));

        TReferenceSession session(QFileInfo(now).path(), 1);
        QSignalSpy shown(&session, &TReferenceSession::Shown);
        QVERIFY(shown.wait(5000));
        // CurrentSha256 must match the hash of whichever file the session picked.
        QCOMPARE(session.CurrentSha256(), ContentHash(session.Current()));
    }

    void emptyFolderSaysSo()
    {
        QTemporaryDir dir;
        WriteText(dir.filePath("a.txt"), "x");
        // A folder holding only a text file makes the session emit NothingToShow with the folder's
        // path.
        TReferenceSession session(dir.path());
        QSignalSpy nothing(&session, &TReferenceSession::NothingToShow);
        QVERIFY(nothing.wait(5000));
        QCOMPARE(nothing.first().first().toString(), dir.path());
    }

    // Reference cells: fitted with the aspect kept and centred on white, as shown (grey,
    // mirrored), "見つかりません" for a missing file, nothing for no reference.
    void referenceCells_data()
    {
        QTest::addColumn<QSize>("size");
        // A 1000×500 image fitted to 512 becomes 512×256, centred at top (512 − 256) / 2 = 128.
        // The 8×4 row is enlarged the same way.
        QTest::addColumn<QRect>("covered"); // where the image lands in the 512 × 512 cell
        QTest::newRow("wide") << QSize(1000, 500) << QRect(0, 128, 512, 256);
        QTest::newRow("tall") << QSize(300, 600) << QRect(128, 0, 256, 512);
        QTest::newRow("tiny") << QSize(8, 4) << QRect(0, 128, 512, 256);
        QTest::newRow("square") << QSize(512, 512) << QRect(0, 0, 512, 512);
    }
    void referenceCells()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, covered);
        QTemporaryDir dir;
        // Left half red, right half blue, so a mirror shows.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (int y = 0; y < size.height(); ++y)
            for (int x = size.width() / 2; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(0, 0, 255));
        QVERIFY(image.save(dir.filePath("ref.png")));

        // The fields given are path, grey and mirrored, judging by the grey and mirrored calls
        // below.
        const QImage cell = ReferenceCell({dir.filePath("ref.png"), false, false});
        QCOMPARE(cell.size(), QSize(512, 512));
        // The samples sit at a quarter and three quarters of the covered width, at mid height; for
        // "wide" that is (128, 256) and (384, 256).
        const QPoint inLeft = covered.topLeft() + QPoint(covered.width() / 4, covered.height() / 2);
        const QPoint inRight = covered.topLeft() + QPoint(covered.width() * 3 / 4, covered.height() / 2);
        QCOMPARE(QColor(cell.pixel(inLeft)), QColor(Qt::red));
        QCOMPARE(QColor(cell.pixel(inRight)), QColor(Qt::blue));
        if (covered.top() > 0) {
            // Three pixels outside the covered area must be opaque white, far enough from the
            // antialiased edge.
            QCOMPARE(cell.pixel(256, covered.top() - 3), 0xFFFFFFFFu);
            QCOMPARE(cell.pixel(256, covered.bottom() + 3), 0xFFFFFFFFu);
        }
        if (covered.left() > 0)
            QCOMPARE(cell.pixel(covered.left() - 3, 256), 0xFFFFFFFFu);

        const QImage mirrored = ReferenceCell({dir.filePath("ref.png"), false, true});
        // Mirrored, the left sample lands on what was the blue half.
        QCOMPARE(QColor(mirrored.pixel(inLeft)), QColor(Qt::blue));
        const QImage grey = ReferenceCell({dir.filePath("ref.png"), true, false});
        const QRgb g = grey.pixel(inLeft);
        // The grey result must be neutral and mid-range, and red and blue must still map to
        // different levels.
        QVERIFY(qRed(g) == qGreen(g) && qGreen(g) == qBlue(g));
        QVERIFY(qRed(g) > 40 && qRed(g) < 200);
        QVERIFY(qRed(grey.pixel(inRight)) != qRed(g)); // still tells red from blue
    }

    // Transparent parts of a picture lie on white wherever it is shown or composed: the window's
    // image (what the session decodes), and the reference sheet's cell from the copy kept with
    // the drawing (a JPEG) or from the file.
    void transparencyOnWhite_data()
    {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<bool>("deep"); // 16 bits a channel
        // Black at alpha a over white gives 255 · (1 − a / 255); for a = 128 that is 127.
        QTest::addColumn<int>("grey");  // what black at that alpha over white is
        QTest::newRow("fully transparent") << 0 << false << 255;
        QTest::newRow("half transparent") << 128 << false << 127;
        QTest::newRow("16-bit, fully transparent") << 0 << true << 255;
        QTest::newRow("16-bit, half transparent") << 128 << true << 127;
    }
    void transparencyOnWhite()
    {
        QFETCH(int, alpha);
        QFETCH(bool, deep);
        QFETCH(int, grey);
        QTemporaryDir dir;
        // Format_RGBA64 makes the saved PNG 16 bits a channel.
        QImage image(400, 400, deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
        image.fill(QColor(0, 0, 0, alpha));
        QVERIFY(image.save(dir.filePath("ref.png")));
        const QString path = dir.filePath("ref.png");
        // near allows ±3 from the expected grey and requires the three channels to be equal.
        const auto near = [grey](QRgb p) { return std::abs(qRed(p) - grey) <= 3 && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p); };
        const QImage shown = ReadReference(path, QSize(800, 800));
        QVERIFY2(near(shown.pixel(200, 200)), qPrintable(QString::number(shown.pixel(200, 200), 16)));
        const QImage fromFile = ReferenceCell({path, false, false});
        QVERIFY(near(fromFile.pixel(256, 256)));
        TReferenceLink kept{path};
        // The kept copy is lossy, so it gets a tolerance of 4 and no neutrality check.
        kept.Shown = ReferenceLink::EncodeShown(shown, false);
        const QImage fromCopy = ReferenceCell(kept);
        QVERIFY2(std::abs(qRed(fromCopy.pixel(256, 256)) - grey) <= 4, qPrintable(QString::number(fromCopy.pixel(256, 256), 16)));
    }

    // A whole reference sheet pairs cell for cell with the result sheet.
    void referenceSheet()
    {
        QTemporaryDir dir;
        MakeImage(dir.filePath("a.png"), {100, 100}, Qt::red);
        TBitmap thumb(512, 512);
        thumb.Clear(TAlphaColors::White);
        QList<TFinishedDrawing> drawings;
        // Three drawings: one with a readable reference, one with none, and one whose reference
        // file does not exist.
        drawings << TFinishedDrawing::Pack(thumb, "00:01.000", 1000, {dir.filePath("a.png"), false, false});
        drawings << TFinishedDrawing::Pack(thumb, "00:02.000", 2000); // no reference
        drawings << TFinishedDrawing::Pack(thumb, "00:03.000", 3000,
                                           {dir.filePath("gone.png"), false, false});
        QVERIFY(HasReferences(drawings));
        // mid(1, 1) holds only the drawing without a reference.
        QVERIFY(!HasReferences(drawings.mid(1, 1)));
        TBitmap sheet;
        // A 4096 square of 512-pixel cells, filled from the left. Cell 0 shows red, cell 1 is
        // blank, cell 2 shows the not-found text, and cell 3 has no drawing. The rects start one
        // pixel in to skip grid lines.
        ComposeReferenceSheet(drawings, 0, sheet);
        const QImage& s = sheet.Image();
        QCOMPARE(s.size(), QSize(4096, 4096));
        QCOMPARE(QColor(s.pixel(256, 256)), QColor(Qt::red));
        QVERIFY(AllWhite(s, QRect(513, 1, 511, 511)));
        QVERIFY(!DarkBox(s, QRect(1025, 1, 511, 511)).isEmpty()); // "見つかりません"
        QVERIFY(DarkBox(s, QRect(1025, 1, 511, 511)).width() > 150);
        // x = 512 is the black line between the first two cells.
        QCOMPARE(s.pixel(512, 100), 0xFF000000u); // the grid
        QVERIFY(AllWhite(s, QRect(1537, 1, 511, 511)));
    }

    // A save with references writes each reference sheet beside its result sheet; the stamp must
    // be free for both names; a practice without references writes no reference sheet.
    void saveWritesReferenceSheets()
    {
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        MakeImage("refs/a.png", {60, 60}, Qt::green);
        TBitmap thumb(512, 512);
        thumb.Clear(TAlphaColors::White);
        QList<TFinishedDrawing> drawings;
        // 65 drawings overflow one 8×8 sheet, so the one with a reference lands first on sheet 2.
        for (int i = 0; i < 65; ++i)
            drawings << TFinishedDrawing::Pack(thumb, "00:01.000", 1000,
                                               i == 64 ? TReferenceLink{"refs/a.png", false, false}
                                                       : TReferenceLink{});
        const QDateTime now(QDate(2024, 3, 7), QTime(14, 30, 15));
        QDir().mkdir("result");
        // The _ref name for 14:30:15 is taken, so the whole save moves to 14:30:16, though the
        // plain name was free.
        WriteText("result/20240307_143015_1_ref.png", "someone else's");
        const QStringList written = SaveResultSheets(drawings, now);
        // Once any drawing has a reference, every result sheet gets a reference sheet; sheet 1's
        // is blank.
        QCOMPARE(written, (QStringList{"result/20240307_143016_1.png", "result/20240307_143016_1_ref.png",
                                       "result/20240307_143016_2.png", "result/20240307_143016_2_ref.png"}));
        for (const QString& name : written)
            QCOMPARE(RunTool("pngcheck", {"-q", name}), 0);
        const QImage second("result/20240307_143016_2_ref.png");
        QCOMPARE(QColor(second.pixel(256, 256)), QColor(Qt::green));
        QVERIFY(AllWhite(QImage("result/20240307_143016_1_ref.png"), QRect(1, 1, 511, 511)));

        // The first three drawings have no references, so only the plain name is needed, and
        // 14:30:15 is free for it.
        const QStringList plain = SaveResultSheets(drawings.mid(0, 3), now);
        QCOMPARE(plain, QStringList{"result/20240307_143015_1.png"});
        QDir::setCurrent(old);
    }
};

// QTEST_MAIN creates the application and runs each private slot. The .moc include is needed
// because this .cpp declares a Q_OBJECT class.
QTEST_MAIN(TestReferences)
#include "tst_references.moc"
