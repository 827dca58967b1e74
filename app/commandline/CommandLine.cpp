/*
 * Turns the program's arguments into a TCommandLine and stops at the first problem. The fail
 * lambda sets exit status 2 and the error text. Checks run in this order: parse errors, help,
 * version, measure, stray arguments, language, plan, result folder, history export, redraw, import
 * folder and references. --help and --version win over every later check. --measure returns before
 * any later option is looked at. A result with no ExitCode means the window starts.
 */
#include "app/commandline/CommandLine.h"

#include "app/Language.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString HelpText()
{
    return TerminalText(QT_TRANSLATE_NOOP(
        "Terminal",
        "使い方: tenarai [オプション]\n"
        "時間を計りながらクロッキー（短時間のスケッチ）を練習するプログラムです。\n"
        "\n"
        "オプション:\n"
        "  -h, --help         この説明を表示して終わります\n"
        "  -v, --version      バージョンを表示して終わります\n"
        "  --plan PLAN        この回の練習プラン（1枚ごとの制限時間）\n"
        "                     例: \"10x30s,5x1m,2x5m\"（枚数x時間をカンマで区切る。\n"
        "                     時間は 30s、2m、1m30s のように1秒から99分まで。\n"
        "                     最後の項目の枚数を省くと、それ以降すべてに使う）\n"
        "  --references DIR   参考画像のフォルダー（サブフォルダーの画像も使う）\n"
        "  --redraw           描き直す時期が来た画像を参考画像にして始めます\n"
        "  --result-dir DIR   結果の画像を保存するフォルダー（既定は作業フォルダーの result）\n"
        "  --export-history FILE\n"
        "                     練習の記録を CSV で FILE に書き出して終わります（ウィンドウは開きません）\n"
        "  --import-results DIR\n"
        "                     DIR にある以前の結果の画像を練習の記録に読み込み、加えた回数を表示して\n"
        "                     終わります（ウィンドウは開きません）\n"
        "  --measure DRAWING REFERENCE\n"
        "                     白地に黒い線の絵 DRAWING（サムネイル、スキャン、紙の絵の写真）を参考画像\n"
        "                     REFERENCE と比べて測り、結果を1行で表示して終わります\n"
        "                     （例: aspect_pct=+12.3 tilt_deg=-3.1 agreement_pct=81 coverage_pct=64）\n"
        "  --language ja|en   表示する言語（日本語か英語。既定はメニューで選んだもの、なければ日本語）\n"));
}
} // namespace

TCommandLine ReadCommandLine(const QStringList& arguments)
{
    TCommandLine result;
    QCommandLineParser parser;
    // A single dash before a word reads as a long option, so -plan is the same as --plan.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    // Options given a value name take a value. Their descriptions are empty because the help text
    // is written by hand.
    const QCommandLineOption plan(QStringLiteral("plan"), QString(), QStringLiteral("PLAN"));
    const QCommandLineOption references(QStringLiteral("references"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption resultDir(QStringLiteral("result-dir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption exportHistory(QStringLiteral("export-history"), QString(),
                                           QStringLiteral("FILE"));
    const QCommandLineOption redraw(QStringLiteral("redraw"));
    const QCommandLineOption importResults(QStringLiteral("import-results"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption language(QStringLiteral("language"), QString(), QStringLiteral("LANGUAGE"));
    const QCommandLineOption measure(QStringLiteral("measure"), QString(), QStringLiteral("DRAWING"));
    parser.addOptions({help, version, plan, references, redraw, resultDir, exportHistory, importResults, language, measure});

    // The lambda writes into the shared result and returns a copy of it.
    const auto fail = [&](const QString& message) {
        result.ExitCode = 2;
        result.Error = TerminalText(QT_TRANSLATE_NOOP("Terminal", "tenarai: %1\n詳しくは tenarai --help を見てください。\n")).arg(message);
        return result;
    };
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return fail(TerminalText(QT_TRANSLATE_NOOP("Terminal", "知らないオプションです: %1"))
                            .arg((unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                                 unknown.first()));
        // A missing value is recognised by finding the option's name with two dashes and a closing
        // quote in Qt's error text.
        for (const char* name : {"plan", "references", "result-dir", "export-history", "import-results", "language", "measure"})
            if (parser.errorText().contains(QLatin1String("--") + QLatin1String(name) + QLatin1String("'")))
                return fail(TerminalText(QT_TRANSLATE_NOOP("Terminal", "オプションに値がありません: --%1")).arg(QLatin1String(name)));
        // Any other parse error is shown as Qt words it.
        return fail(parser.errorText());
    }
    // Help is checked before version, so giving both prints the help.
    if (parser.isSet(help)) {
        result.ExitCode = 0;
        result.Output = HelpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.ExitCode = 0;
        result.Output = QStringLiteral("tenarai %1\n").arg(QStringLiteral(TENARAI_VERSION));
        return result;
    }
    if (parser.isSet(measure)) {
        // The drawing is the option's value, the reference the one argument after it.
        if (parser.positionalArguments().size() != 1)
            return fail(TerminalText(QT_TRANSLATE_NOOP("Terminal", "--measure には絵と参考画像の2つのファイルを指定してください")));
        result.MeasureDrawing = parser.value(measure);
        result.MeasureReference = parser.positionalArguments().first();
        return result;
    }
    // Outside --measure, any positional argument is an error, and only the first is named.
    if (!parser.positionalArguments().isEmpty())
        return fail(TerminalText(QT_TRANSLATE_NOOP("Terminal", "余分な引数があります: %1")).arg(parser.positionalArguments().first()));
    // The value is checked here only. LanguageNamed gives nothing for an unknown language.
    if (parser.isSet(language) && !LanguageNamed(parser.value(language)))
        return fail(TerminalText(QT_TRANSLATE_NOOP("Terminal", "--language には ja か en を指定してください: %1"))
                        .arg(parser.value(language)));
    if (parser.isSet(plan)) {
        QString problem;
        // On failure, Parse leaves Plan empty and writes the reason into problem.
        result.Plan = TPlan::Parse(parser.value(plan), &problem);
        if (!result.Plan)
            return fail(TerminalText(QT_TRANSLATE_NOOP("Terminal", "--plan の値が読めません: %1")).arg(problem));
    }
    if (parser.isSet(resultDir)) {
        result.ResultFolder = parser.value(resultDir);
        if (result.ResultFolder.isEmpty())
            return fail(TerminalText(QT_TRANSLATE_NOOP("Terminal", "--result-dir のフォルダーが空です")));
        // Missing folders are made at the first save; only one below a file can never be.
        for (QFileInfo up(result.ResultFolder);
             !up.filePath().isEmpty() && up.filePath() != QLatin1String("."); up = QFileInfo(up.path())) {
            // An existing file at any level fails, naming that level.
            if (up.exists() && !up.isDir())
                return fail(TerminalText(QT_TRANSLATE_NOOP("Terminal", "--result-dir はフォルダーになれません（%1 はファイルです）"))
                                .arg(up.filePath()));
            if (up.filePath() == up.path())
                break;
        }
    }
    if (parser.isSet(exportHistory)) {
        result.ExportHistory = parser.value(exportHistory);
        if (result.ExportHistory.isEmpty())
            return fail(TerminalText(QT_TRANSLATE_NOOP("Terminal", "--export-history のファイルが空です")));
    }
    result.Redraw = parser.isSet(redraw);
    if (parser.isSet(importResults)) {
        result.ImportResults = parser.value(importResults);
        // Unlike the result folder, the import folder must already exist.
        if (!QFileInfo(result.ImportResults).isDir())
            return fail(TerminalText(QT_TRANSLATE_NOOP("Terminal", "--import-results のフォルダーが見つかりません: %1"))
                            .arg(result.ImportResults));
    }
    if (parser.isSet(references)) {
        // Absolute, as the record keeps it: the folder is the same whatever the working folder.
        result.References = QFileInfo(parser.value(references)).absoluteFilePath();
        // The absolute path is checked, but the message shows the value as typed.
        if (!QFileInfo(result.References).isDir())
            return fail(
                TerminalText(QT_TRANSLATE_NOOP("Terminal", "--references のフォルダーが見つかりません: %1")).arg(parser.value(references)));
    }
    return result;
}
