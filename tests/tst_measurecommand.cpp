// `tenarai --measure`, run as a user runs it: the built program on files, its one line on
// standard output and its exit status; bad files get a message on standard error at once.
#include "TestSupport.h"
#include "validation/Hand.h"
#include "validation/Outlines.h"
#include "validation/ValidationSet.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace Validation;

namespace {
// Every case starts a fresh process of the built program through this, so no state carries between
// cases except the files in FDir; the returned run's Exit, Out and Err are what the cases check.
TRun Run(const QStringList& arguments)
{
    return RunProgram(QStringLiteral(TENARAI_BINARY), arguments);
}
} // namespace

class TestMeasureCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    // All fixtures live in the one temporary folder, so a name initTestCase never writes, such as
    // "gone.png", resolves to a path that does not exist.
    QString Path(const QString& name) const { return FDir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        const QList<TPicture> pictures = Pictures();
        QVERIFY2(!pictures.isEmpty(), qPrintable("the sample pictures are missing from " + PhotoFolder()));
        const TPicture& horse = *std::find_if(pictures.begin(), pictures.end(), [](const TPicture& p) { return p.Name == "horse.png"; });
        // The horse traced 10 % taller and turned 5° clockwise, saved as a thumbnail is; the
        // picture as its own file; a scribble; a file that is no image; a FIFO; a folder.
        QRandomGenerator random(11);
        // The generator is seeded and shared, so the tracing and then the scribble come out the
        // same on every run; measured() expects the program to find this 10 % and 5° back within
        // its tolerances.
        QVERIFY(Thumbnail(HandStrokes(MainOutlines(horse), {0.1, 5, 1, {}}, 0.7, random)).save(Path("tracing.png")));
        // The reference is the picture itself, copied in so that both arguments of each run sit in
        // the same folder.
        QVERIFY(QImage(PhotoFolder() + "/horse.png").save(Path("horse.png")));
        QVERIFY(Thumbnail(Scribble(random)).save(Path("scribble.png")));
        QFile text(Path("notes.png"));
        // The name ends in .png but the content is text, so the program must reject it by what it
        // reads, not by its extension.
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("not a picture\n") > 0);
        text.close();
        // Under POSIX, opening a FIFO for reading waits for a writer; badFiles expects status 2
        // and a message naming it rather than a run that waits.
        QCOMPARE(::mkfifo(QFile::encodeName(Path("fifo.png")).constData(), 0600), 0);
        QVERIFY(QDir().mkpath(Path("folder.png")));
    }

    void measured_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Japanese") << "ja";
        QTest::newRow("English") << "en";
    }
    void measured()
    {
        QFETCH(QString, language);
        // Both rows expect the same machine-readable line, whatever the language chosen.
        const TRun run = Run({"--language", language, "--measure", Path("tracing.png"), Path("horse.png")});
        QCOMPARE(run.Exit, 0);
        QCOMPARE(run.Err, QString());
        // Exactly one line: signed values with one decimal for aspect and tilt, whole numbers for
        // agreement and coverage, then a newline and nothing after, e.g. "aspect_pct=+9.8
        // tilt_deg=+4.6 agreement_pct=91 coverage_pct=88\n".
        const QRegularExpressionMatch line =
            QRegularExpression(R"(^aspect_pct=([+-]\d+\.\d) tilt_deg=([+-]\d+\.\d) agreement_pct=(\d+) coverage_pct=(\d+)\n$)")
                .match(run.Out);
        QVERIFY2(line.hasMatch(), qPrintable(run.Out));
        // Aspect must land in 7..13 and tilt in 3.5..6.5; coverage is checked only for its form.
        QVERIFY2(std::abs(line.captured(1).toDouble() - 10) <= 3, qPrintable(run.Out));
        QVERIFY2(std::abs(line.captured(2).toDouble() - 5) <= 1.5, qPrintable(run.Out));
        QVERIFY2(line.captured(3).toInt() >= 80, qPrintable(run.Out));
    }

    void notMeasured_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("reason");
        QTest::newRow("Japanese") << "ja" << "参考画像の輪郭";
        QTest::newRow("English") << "en" << "outline";
    }
    void notMeasured()
    {
        QFETCH(QString, language);
        QFETCH(QString, reason);
        const TRun run = Run({"--language", language, "--measure", Path("scribble.png"), Path("horse.png")});
        // A pair that cannot be measured is still a result, not an error: status 0 and one line on
        // standard output.
        QCOMPARE(run.Exit, 0);
        QVERIFY2(run.Out.startsWith("not measured: ") && run.Out.endsWith('\n') && run.Out.count('\n') == 1, qPrintable(run.Out));
        // The reason is worded in the chosen language, so each row looks for its own word.
        QVERIFY2(run.Out.contains(reason), qPrintable(run.Out));
    }

    void badFiles_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("said");
        QTest::newRow("a missing drawing") << QStringList{"gone.png", "horse.png"} << "gone.png";
        QTest::newRow("a missing reference") << QStringList{"tracing.png", "gone.png"} << "gone.png";
        QTest::newRow("a FIFO") << QStringList{"fifo.png", "horse.png"} << "fifo.png";
        QTest::newRow("a folder") << QStringList{"tracing.png", "folder.png"} << "folder.png";
        QTest::newRow("not an image") << QStringList{"notes.png", "horse.png"} << "notes.png";
        // With one file there is no file to blame, so the message names the option instead.
        QTest::newRow("one file only") << QStringList{"tracing.png"} << "--measure";
    }
    void badFiles()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, said);
        QStringList arguments{"--measure"};
        for (const QString& file : files)
            arguments << Path(file);
        const TRun run = Run(arguments);
        // Status 2 marks bad input, and nothing reaches standard output, so a caller reading the
        // line never sees half a result.
        QCOMPARE(run.Exit, 2);
        QCOMPARE(run.Out, QString());
        QVERIFY2(run.Err.contains(said), qPrintable(run.Err));
    }

    void inTheHelp()
    {
        const TRun run = Run({"--help"});
        QCOMPARE(run.Exit, 0);
        QVERIFY(run.Out.contains("--measure DRAWING REFERENCE"));
    }
};

QTEST_MAIN(TestMeasureCommand)
#include "tst_measurecommand.moc"
