/*
 * Checks that interface texts follow the chosen language rather than the system locale. main()
 * forces an English locale and then loads Japanese, and each test reads button, label, menu,
 * message-box and command-line texts after a LoadLanguage call. ChosenLanguage decides the
 * language from the arguments and the remembered setting. cleanup reloads Japanese after every
 * test, so a test that switches to English leaves nothing behind for the next one. TopBand and
 * MenuTexts gather visible texts in a fixed order, so one comparison covers a whole band or menu.
 */
#include "FormFixture.h"
#include "app/Application.h"
#include "app/commandline/CommandLine.h"
#include "app/DialogService.h"
#include "app/Language.h"
#include "app/Settings.h"

#include <QMenu>

namespace {
// Collects the five buttons' texts and then the three labels' texts, in this order; the expected
// lists in the tests follow the same order, so reordering either side breaks the comparisons.
QStringList TopBand(const TFormFixture& f)
{
    QStringList texts;
    for (const char* button : {"Finish", "StartButton", "UsePenButton", "UseEraserButton", "Next"})
        texts << f.Button(button)->text();
    for (const char* label : {"Text1", "Text2", "NextCountTextLabel"})
        texts << f.Text(label);
    return texts;
}

// Separators are skipped, so first() and last() are real menu entries.
QStringList MenuTexts(const TFormFixture& f)
{
    QStringList texts;
    for (QAction* a : f.Form->ProgramMenu()->actions())
        if (!a->isSeparator())
            texts << a->text();
    return texts;
}
} // namespace

// Japanese unless English is chosen, whatever the system's locale says.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and puts Japanese back, so no test depends on the language a
    // previous one left loaded.
    void cleanup() { LoadLanguage(TLanguage::Japanese); }

    // Started under an English locale, the window is today's Japanese one.
    void japaneseWhateverTheLocale()
    {
        // Guards the premise set by main: without an English LANG this test would show nothing
        // about ignoring the locale.
        QCOMPARE(qgetenv("LANG"), "en_US.UTF-8");
        TFormFixture f;
        QCOMPARE(ChosenLanguage({"tenarai"}), TLanguage::Japanese);
        // With no option and nothing remembered, the chosen language is loaded before the fixture
        // restarts, so the texts read below come from that translation.
        LoadLanguage(ChosenLanguage({"tenarai"}));
        f.Restart(false);
        // "Next" reads the same in both languages, as the English list in englishByChoice also
        // shows.
        QCOMPARE(TopBand(f), (QStringList{"結果を保存", "リセット", "ペン", "消しゴム", "Next", "経過時間",
                                          "総経過時間", "描いた枚数"}));
        QCOMPARE(f.Form->windowTitle(), "名前は決まっていません");
        QCOMPARE(MenuTexts(f).first(), "練習プラン");
        QCOMPARE(MenuTexts(f).last(), "Tenarai について");
        // The confirmation box is read without being answered: only its title and the presence of
        // the two labelled buttons are checked.
        const std::unique_ptr<QMessageBox> box = MakeConfirmationBox(QStringLiteral("?"), mbNo);
        QCOMPARE(box->windowTitle(), "確認");
        QVERIFY(BoxButton(box.get(), "はい") && BoxButton(box.get(), "いいえ"));
        // Qt's own buttons speak Japanese too.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "キャンセル");
    }

    // Loading English switches every text that japaneseWhateverTheLocale checks, including Qt's
    // own Cancel, while the clock keeps its digit format.
    void englishByChoice()
    {
        TFormFixture f;
        LoadLanguage(TLanguage::English);
        f.Restart(false);
        QCOMPARE(TopBand(f), (QStringList{"Save results", "Reset", "Pen", "Eraser", "Next", "Time",
                                          "Total time", "Drawings"}));
        QCOMPARE(f.Form->windowTitle(), "Untitled");
        const QStringList menu = MenuTexts(f);
        QCOMPARE(menu.first(), "Practice plan");
        // The language entry shows the other language, written in that language, so the English
        // menu offers Japanese.
        QVERIFY(menu.contains("Review") && menu.contains("Practice record") && menu.contains("日本語"));
        const std::unique_ptr<QMessageBox> box = MakeConfirmationBox(QStringLiteral("?"), mbNo);
        QCOMPARE(box->windowTitle(), "Confirm");
        QVERIFY(BoxButton(box.get(), "Yes") && BoxButton(box.get(), "No"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
        // The practice's own words: a save with nothing to save.
        f.Click("Finish");
        QCOMPARE(f.Dialogs.Log.Messages, QStringList{"Nothing to save yet: no drawings"});
        // The clocks read the same digits in either language.
        QCOMPARE(f.Text("DrawTimeText"), "00:00.000");
    }

    // --language wins over the remembered choice, which wins over nothing; a bad one is named.
    void theChoice_data()
    {
        // Each row gives the command line, the stored setting (empty means none is written) and
        // the expected language; the unknown row expects Japanese although English is remembered,
        // so a bad option does not fall back to the remembered choice.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<TLanguage>("language");
        QTest::newRow("nothing") << QStringList{"tenarai"} << "" << TLanguage::Japanese;
        QTest::newRow("remembered") << QStringList{"tenarai"} << "en" << TLanguage::English;
        QTest::newRow("asked") << QStringList{"tenarai", "--language", "en"} << "" << TLanguage::English;
        QTest::newRow("asked, with =") << QStringList{"tenarai", "--language=en"} << "" << TLanguage::English;
        QTest::newRow("asked over remembered")
            << QStringList{"tenarai", "--language", "ja"} << "en" << TLanguage::Japanese;
        QTest::newRow("unknown") << QStringList{"tenarai", "--language", "fr"} << "en" << TLanguage::Japanese;
    }
    void theChoice()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, remembered);
        QFETCH(TLanguage, language);
        TFormFixture f;
        // An empty value writes nothing, so the setting stays absent as the nothing row needs.
        if (!remembered.isEmpty())
            OpenSettings()->setValue("interface/language", remembered);
        QCOMPARE(ChosenLanguage(arguments), language);
    }

    // The terminal speaks the chosen language: help, and a bad option.
    void commandLineInTheChosenLanguage()
    {
        // English is loaded first, so the help and the error texts below are expected in English.
        LoadLanguage(TLanguage::English);
        const TCommandLine help = ReadCommandLine({"tenarai", "--language", "en", "--help"});
        QCOMPARE(help.ExitCode, 0);
        QVERIFY2(help.Output.startsWith("Usage: tenarai [options]") &&
                     help.Output.contains("--language ja|en"),
                 qPrintable(help.Output));
        const TCommandLine bad = ReadCommandLine({"tenarai", "--language", "fr"});
        // A bad value exits with 2 and writes a two-line message to Error, while --help exits with
        // 0 and writes to Output.
        QCOMPARE(bad.ExitCode, 2);
        QCOMPARE(bad.Error, "tenarai: --language takes ja or en: fr\nSee tenarai --help for more.\n");
        const TCommandLine plan = ReadCommandLine({"tenarai", "--plan", "10x"});
        // Only the prefix is fixed; the reason that follows it is not compared.
        QVERIFY2(plan.Error.startsWith("tenarai: Cannot read the value of --plan: \"10x\": "),
                 qPrintable(plan.Error));
        LoadLanguage(TLanguage::Japanese);
        QVERIFY(ReadCommandLine({"tenarai", "--help"}).Output.startsWith("使い方: tenarai [オプション]"));
    }

    // The menu's entry names the other language in itself; the choice is the next start's.
    void theMenuEntryRemembersTheOther()
    {
        TFormFixture f;
        // With Japanese loaded, the entry offers English.
        QAction* entry = f.Command("LanguageCommand");
        QCOMPARE(entry->text(), "English");
        // Triggering the entry stores the choice, so ChosenLanguage now returns English, but the
        // window already shown keeps its Japanese labels.
        entry->trigger();
        QCOMPARE(f.Dialogs.Log.Messages, QStringList{"Tenarai will be in English from its next start."});
        QCOMPARE(ChosenLanguage({"tenarai"}), TLanguage::English);
        QCOMPARE(f.Button("Finish")->text(), "結果を保存"); // this run stays as it is
    }
};

int main(int argc, char** argv)
{
    // The three locale variables are set before the application is built, so Qt and the system see
    // an English locale; LoadLanguage then sets the Japanese starting point that every test
    // assumes.
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LANGUAGE", "en");
    qputenv("LC_ALL", "en_US.UTF-8");
    TApplication::PrepareStart();
    TApplication app(argc, argv);
    LoadLanguage(TLanguage::Japanese);
    TestLanguage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_language.moc"
