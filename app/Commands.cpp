/*
 * Builds the program's commands once per window: a right-click menu with a plan submenu of
 * checkable presets plus "カスタム…", then a run of QActions for timing, editing, tools, references,
 * review and files, grouped by separators in creation order. Each command outside the plan submenu
 * goes through MakeCommand, so its keys work on the window as well as appearing in the menu. Each
 * preset entry carries the preset's text form as data, and PlanEntry parses it back to find a
 * plan's entry. Labels are translated in the "TCommands" context when the commands are made.
 */
#include "app/Commands.h"

#include "app/Language.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QWidget>

// A function-local static, so the list is built on the first call and every later caller shares
// it. The names are only marked with QT_TRANSLATE_NOOP, so the stored pointers stay untranslated
// and are translated where they are shown.
const QList<TPlanPreset>& PlanPresets()
{
    // Each Name spells out its Text; for example "10x30s" is the "30秒×10" of the name.
    static const QList<TPlanPreset> presets{
        {QT_TRANSLATE_NOOP("TCommands", "制限なし"), ""},
        {QT_TRANSLATE_NOOP("TCommands", "30秒"), "30s"},
        {QT_TRANSLATE_NOOP("TCommands", "1分"), "1m"},
        {QT_TRANSLATE_NOOP("TCommands", "2分"), "2m"},
        {QT_TRANSLATE_NOOP("TCommands", "5分"), "5m"},
        {QT_TRANSLATE_NOOP("TCommands", "10分"), "10m"},
        {QT_TRANSLATE_NOOP("TCommands", "クラス（30秒×10、1分×5、2分×3、5分×2）"), "10x30s,5x1m,3x2m,2x5m"},
        {QT_TRANSLATE_NOOP("TCommands", "クラス（30秒×10、休憩1分、1分×5、休憩1分、2分×3、5分×2）"), "10x30s,休憩1m,5x1m,休憩1m,3x2m,2x5m"},
    };
    return presets;
}

namespace {
// Parenting the action to the window makes the window own it. Adding it to the window with
// Qt::WindowShortcut lets its keys fire whenever that window is active, not only while the menu is
// open. With the default empty key list, the command is reached only through the menu or a
// connected button.
QAction* MakeCommand(QWidget* window, QMenu* menu, const char* name, const QString& text,
                     const QList<QKeySequence>& keys = {})
{
    auto* action = new QAction(text, window);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    menu->addAction(action);
    return action;
}
} // namespace

TCommands::TCommands(QWidget* window)
{
    // Owned by the window; TCommands only holds the pointers and deletes nothing.
    Menu = new QMenu(window);
    Menu->setObjectName(QStringLiteral("ProgramMenu"));

    PlanMenu = Menu->addMenu(QCoreApplication::translate("TCommands", "練習プラン"));
    PlanMenu->setObjectName(QStringLiteral("PlanMenu"));
    // Exclusive, so checking one plan entry unchecks the others, CustomPlan included.
    Plans = new QActionGroup(window);
    Plans->setExclusive(true);
    for (const TPlanPreset& preset : PlanPresets()) {
        // Plan entries are not added to the window and have no keys; they are reached only through
        // this submenu.
        QAction* entry = PlanMenu->addAction(QCoreApplication::translate("TCommands", preset.Name));
        entry->setCheckable(true);
        // Converted from UTF-8 because some preset texts hold non-ASCII characters; PlanEntry
        // reads this data back.
        entry->setData(QString::fromUtf8(preset.Text));
        Plans->addAction(entry);
    }
    PlanMenu->addSeparator();
    // Carries no data; it stands for every plan that no preset equals.
    CustomPlan = PlanMenu->addAction(QCoreApplication::translate("TCommands", "カスタム…"));
    CustomPlan->setObjectName(QStringLiteral("CustomPlanCommand"));
    CustomPlan->setCheckable(true);
    Plans->addAction(CustomPlan);

    TimeUpSound = MakeCommand(window, Menu, "TimeUpSoundCommand", QCoreApplication::translate("TCommands", "時間切れの音"));
    TimeUpSound->setCheckable(true);
    Cues = MakeCommand(window, Menu, "CuesCommand", QCoreApplication::translate("TCommands", "残り時間の合図"));
    Cues->setCheckable(true);
    Pause =
        MakeCommand(window, Menu, "PauseCommand", QCoreApplication::translate("TCommands", "一時停止"), {QKeySequence(Qt::Key_Space)});
    // Both Plus and Equal are bound, so the command also works when + is typed without Shift on
    // keyboards where the two share a key.
    MoreTime = MakeCommand(window, Menu, "MoreTimeCommand", QCoreApplication::translate("TCommands", "+30秒"),
                           {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)});
    Menu->addSeparator();
    Undo = MakeCommand(window, Menu, "UndoCommand", QCoreApplication::translate("TCommands", "元に戻す"),
                       {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    // Two sequences, so both common redo chords work.
    Redo = MakeCommand(window, Menu, "RedoCommand", QCoreApplication::translate("TCommands", "やり直し"),
                       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    Menu->addSeparator();
    Pen = MakeCommand(window, Menu, "PenCommand", QCoreApplication::translate("TCommands", "ペン"), {QKeySequence(Qt::Key_P)});
    Eraser =
        MakeCommand(window, Menu, "EraserCommand", QCoreApplication::translate("TCommands", "消しゴム"), {QKeySequence(Qt::Key_E)});
    // A second exclusive group keeps Pen and Eraser mutually exclusive; the window's ChangeTool
    // checks the active one.
    auto* tools = new QActionGroup(window);
    for (QAction* tool : {Pen, Eraser}) {
        tool->setCheckable(true);
        tools->addAction(tool);
    }
    MirrorView = MakeCommand(window, Menu, "MirrorViewCommand", QCoreApplication::translate("TCommands", "左右反転表示"),
                             {QKeySequence(Qt::Key_M)});
    MirrorView->setCheckable(true);
    Menu->addSeparator();
    Next = MakeCommand(window, Menu, "NextCommand", QCoreApplication::translate("TCommands", "Next"),
                       {QKeySequence(Qt::Key_N), QKeySequence(Qt::Key_Right)});
    Save = MakeCommand(window, Menu, "SaveCommand", QCoreApplication::translate("TCommands", "結果を保存"),
                       {QKeySequence(Qt::CTRL | Qt::Key_S)});
    Reset = MakeCommand(window, Menu, "ResetCommand", QCoreApplication::translate("TCommands", "リセット"));
    Menu->addSeparator();
    OpenReferences =
        MakeCommand(window, Menu, "OpenReferencesCommand", QCoreApplication::translate("TCommands", "参考画像フォルダーを開く…"));
    SkipReference = MakeCommand(window, Menu, "SkipReferenceCommand", QCoreApplication::translate("TCommands", "参考画像をスキップ"),
                                {QKeySequence(Qt::Key_S)});
    CloseReferences = MakeCommand(window, Menu, "CloseReferencesCommand", QCoreApplication::translate("TCommands", "参考画像を閉じる"));
    Grid = MakeCommand(window, Menu, "GridCommand", QCoreApplication::translate("TCommands", "グリッド"), {QKeySequence(Qt::Key_G)});
    LookAgain =
        MakeCommand(window, Menu, "LookAgainCommand", QCoreApplication::translate("TCommands", "見る"), {QKeySequence(Qt::Key_V)});
    Menu->addSeparator();
    Review =
        MakeCommand(window, Menu, "ReviewCommand", QCoreApplication::translate("TCommands", "振り返り"), {QKeySequence(Qt::Key_R)});
    ReviewAfterPlan =
        MakeCommand(window, Menu, "ReviewAfterPlanCommand", QCoreApplication::translate("TCommands", "プラン終了後に振り返る"));
    ReviewAfterPlan->setCheckable(true);
    History =
        MakeCommand(window, Menu, "HistoryCommand", QCoreApplication::translate("TCommands", "練習の記録"), {QKeySequence(Qt::Key_H)});
    Redraw = MakeCommand(window, Menu, "RedrawCommand", QCoreApplication::translate("TCommands", "描き直し…"),
                         {QKeySequence(Qt::SHIFT | Qt::Key_R)});
    Menu->addSeparator();
    OpenResultFolder =
        MakeCommand(window, Menu, "OpenResultFolderCommand", QCoreApplication::translate("TCommands", "結果フォルダーを開く"));
    // The other language, named in itself, so that one who cannot read this one finds it.
    Language = MakeCommand(window, Menu, "LanguageCommand",
                           CurrentLanguage() == TLanguage::English ? QStringLiteral("日本語") : QStringLiteral("English"));
    About = MakeCommand(window, Menu, "AboutCommand", QCoreApplication::translate("TCommands", "Tenarai について"));
}

// Walks the plan group in menu order, skipping CustomPlan. It parses each entry's data and
// compares the result with plan, and a text that fails to parse counts as a default TPlan. The
// first equal entry wins. For example, a plan equal to TPlan::Parse("1m") returns the "1分" entry.
QAction* TCommands::PlanEntry(const TPlan& plan) const
{
    for (QAction* entry : Plans->actions())
        if (entry != CustomPlan && TPlan::Parse(entry->data().toString()).value_or(TPlan()) == plan)
            return entry;
    // Reached when no preset entry equals the plan.
    return CustomPlan;
}
