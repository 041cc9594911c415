// The main window's command dispatch: the main bar's clicks, its popup
// menus, status descriptions, layout reset and shortcut keys; opening a
// diary by name, the side bar's textures, Save As, the welcome page's
// commands and the daily diary's bottom strip.
#include "core/Globals.h"
#include "core/StoredOptions.h"

#include "core/AddPrompt.h"
#include "core/ErrorSteps.h"
#include "core/ProgramFlags.h"
#include "core/SaveOutcome.h"
#include "core/clsCDLG.h"
#include "core/clsDateOptions.h"
#include "core/clsDBC.h"
#include "core/ErrorInfo.h"
#include "core/clsErrors.h"
#include "core/clsInternet.h"
#include "core/clsProgramInfo.h"
#include "core/clsStatus.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsText.h"
#include "core/modDeclarationsToolbars.h"
#include "core/modGen.h"
#include "core/modHelp.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsEdit.h"
#include "diary/clsRatings.h"
#include "diary/frmDiaryMgr.h"
#include "diary/frmNewDiary.h"
#include "exchange/clsIO.h"
#include "exchange/clsPrint.h"
#include "exchange/frmImportExport.h"
#include "exchange/frmSearch.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/clsPanels.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsFreeForm.h"
#include "panels/clsLists.h"
#include "panels/clsPublic.h"
#include "periphery/clsPlumeToday.h"
#include "periphery/frmAbout.h"
#include "periphery/frmOptions.h"
#include "platform/os/Clock.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/EditStateWatch.h"
#include "platform/ui/ImageCombo.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/VbInput.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <functional>
#include <map>
#include <optional>

namespace {

// The high bit marks an OLE colour as an index into the system colours, here index 9, instead of
// an RGB value. The literal is too large for a positive qint32, so the cast keeps its bit pattern
// in the signed type used for OLE colours.
constexpr qint32 kSystemCaptionText = static_cast<qint32>(0x80000009u);

// Runs one statement of a handler; a failure is logged silently under
// `source` and the handler goes on with its next statement.
void step(const char* source, const std::function<void()>& statement) { ErrorSteps::Logged(source, statement, 999); }

void quietly(const std::function<void()>& statement) { ErrorSteps::Quietly(statement); }

// The desktop's own programs that stand for the system tools, in the order
// they are looked for on the PATH, with their arguments.
struct DesktopProgram {
    // Bare program names, looked up on the PATH one by one; the first one found is the one that is
    // started.
    QStringList candidates;
    // Handed unchanged to whichever candidate is found, so they must make sense to every program
    // in the list.
    QStringList arguments;
};

// Maps a tool name such as "calc.exe" to its desktop candidates. The lookup is exact and
// case-sensitive; a name outside the table gives nullopt, which sends startSystemTool straight to
// its failed-start report.
std::optional<DesktopProgram> desktopProgramFor(const QString& tool)
{
    // Built on the first call and shared by later ones. The order inside each candidate list is
    // the order of preference, so moving a name changes which program starts on a desktop that has
    // several of them.
    static const std::map<QString, DesktopProgram> programs = {
        {QStringLiteral("explorer.exe"), {{QStringLiteral("xdg-open")}, {}}},
        {QStringLiteral("mspaint.exe"),
         {{QStringLiteral("pinta"), QStringLiteral("kolourpaint"), QStringLiteral("mtpaint"), QStringLiteral("gimp"),
           QStringLiteral("krita")},
          {}}},
        {QStringLiteral("calc.exe"),
         {{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
           QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")},
          {}}},
        {QStringLiteral("notepad.exe"),
         {{QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"),
           QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("xed"), QStringLiteral("pluma"),
           QStringLiteral("leafpad"), QStringLiteral("featherpad")},
          {}}},
        {QStringLiteral("taskman.exe"),
         {{QStringLiteral("gnome-system-monitor"), QStringLiteral("plasma-systemmonitor"), QStringLiteral("ksysguard"),
           QStringLiteral("xfce4-taskmanager"), QStringLiteral("mate-system-monitor"), QStringLiteral("lxtask")},
          {}}},
    };
    const auto found = programs.find(tool);
    if (found == programs.end()) return std::nullopt;
    // A copy, because the table is const and shared while the arguments may be filled in below for
    // this one call.
    DesktopProgram program = found->second;
    // The file manager opens on the user's home folder.
    if (tool == QLatin1String("explorer.exe")) program.arguments = {QDir::homePath()};
    return program;
}

// Starts the desktop's program for a system tool; one the desktop lacks, or
// that fails to start, is reported as a failed start.
void startSystemTool(const QString& tool, clsInternet& internet)
{
    // Candidates missing from the PATH are skipped, but only the first one found gets a start
    // attempt. If gedit is missing and kate is found but does not start, the break leaves the loop
    // without trying kwrite, and control reaches the failed-start report.
    if (const auto program = desktopProgramFor(tool)) {
        for (const QString& candidate : program->candidates) {
            const QString path = QStandardPaths::findExecutable(candidate);
            if (path.isEmpty()) continue;
            if (ui::hook().startProgram(path, program->arguments)) return;
            break;
        }
    }
    // The shell has no program of that name here: the failed-start report.
    internet.LaunchInternet(tool, QString());
}

// The maker's pages of the main menu's web commands.
const QString kFaqPage = QStringLiteral("https://quillory.example/faq");
const QString kHomePage = QStringLiteral("https://quillory.example/");
const QString kSupportPage = QStringLiteral("https://quillory.example/support");
const QString kMailLink = QStringLiteral("mailto:info@quillory.example");

// After the options dialog: the day's rating combo is refilled, keeping the
// rating it shows, when the ratings changed and the daily diary has been
// opened.
void refreshRatingCombo(clsRatings* ratings, ui::ImageCombo& combo)
{
    // The refill needs all three: ratings that exist, a change in them, and a daily diary panel
    // that has been opened. Otherwise the combo keeps its rows.
    if (!ratings || !ratings->IsDirty() || !gFlags.DiaryPanelOpened) return;
    // The rating is remembered by its ID and read before the refill, since a row number may belong
    // to another rating once the rows have changed. It stays empty when no row is selected.
    std::optional<long> shown;
    if (combo.currentIndex() >= 0)
        shown = static_cast<long>(combo.itemData(combo.currentIndex(), clsRatings::kIDRole).toLongLong());
    ratings->UpdateCombo(combo, shown);
}

// A key down on one control, handed to a handler that may swallow it.
class KeyFilter : public QObject {
public:
    // The parent owns the filter through Qt's object tree, so a filter created with the watched
    // control as its parent lives as long as that control and needs no delete.
    KeyFilter(QObject* parent, std::function<bool(QEvent*)> handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    // The handler is given each event of the watched control, not only keys, so it must check the
    // type itself. Returning true stops the event here; on false it takes its normal way to the
    // control.
    bool eventFilter(QObject* watched, QEvent* event) override { return handler_(event) || QObject::eventFilter(watched, event); }

private:
    std::function<bool(QEvent*)> handler_;
};

} // namespace

// The bar, the rating combo and the close button must exist before this runs. It is meant to run
// once per window: a second call would add the connections again, and each click would then be
// handled twice.
void frmContainer::ConnectCommands()
{
    connect(abMainCoolbar, &ui::CommandBar::Click, this, &frmContainer::abMainCoolbar_Click);
    connect(abMainCoolbar, &ui::CommandBar::BandOpen, this, &frmContainer::abMainCoolbar_BandOpen);
    // Shared by bar tools and menu items: entering one shows its description in the status bar and
    // leaving it clears the text. Both lambdas do nothing while gStatus is null.
    const auto describe = [](ui::CommandBarTool* tool) {
        quietly([tool] {
            if (gStatus && tool) gStatus->DisplaySBMessage(tool->Description());
        });
    };
    const auto clear = [](ui::CommandBarTool*) {
        quietly([] {
            if (gStatus) gStatus->ClearSBMessage();
        });
    };
    connect(abMainCoolbar, &ui::CommandBar::ToolEnter, this, describe);
    connect(abMainCoolbar, &ui::CommandBar::MenuItemEnter, this, describe);
    connect(abMainCoolbar, &ui::CommandBar::ToolLeave, this, clear);
    connect(abMainCoolbar, &ui::CommandBar::MenuItemLeave, this, clear);
    // The signal's string is ignored: whatever was asked to be reset, the whole bar is loaded
    // again from its layout file.
    connect(abMainCoolbar, &ui::CommandBar::ResetRequested, this, [this](const QString&) {
        step("frmContainer.abMainCoolbar.Reset",
             [this] { modDeclarations::OpenToolbarFile(*abMainCoolbar, QStringLiteral("quilry.tb")); });
    });
    // Lets the form see a key before the control with the focus does, which Form_KeyDown relies on
    // to give the main bar's shortcuts precedence.
    SetKeyPreview(true);
    // The bar's Cut, Copy, Paste and Undo follow the focus and what the
    // control with the focus holds.
    connect(new ui::EditStateWatch(this), &ui::EditStateWatch::Changed, this,
            [] { quietly([] { modDeclarations::EnableEditToolsForTarget(); }); });

    // Qt counts rows from 0 while the handler counts from 1, so the first row arrives as 1. The
    // activated signal comes only from the user's choice, so the setCurrentIndex call in FindNewID
    // does not lead back here.
    connect(cboRatings, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { cboRatings_RowChosen(index + 1); });
    cboRatings->installEventFilter(new KeyFilter(cboRatings, [this](QEvent* event) {
        // Moving the mouse over the combo counts as activity for the idle lock. The event is not
        // swallowed, because the next line returns false for anything but a key press.
        if (event->type() == QEvent::MouseMove) LatchFreshen();
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports Shift+Tab as a key of its own, Key_Backtab. It is turned back into Tab here,
        // and the shift state passed along tells the handler which way to go.
        int keyCode = key->key() == Qt::Key_Backtab ? ui::vbKeyTab : ui::vbKeyCode(key);
        int shift = ui::vbShiftState(key->modifiers());
        cboRatings_KeyDown(keyCode, shift);
        // The handler sets the code to 0 when it has dealt with the key. Returning true then keeps
        // Qt from also moving the focus by its own tab order.
        return keyCode == 0;
    }));
    connect(cmdCloseEntry, &QPushButton::clicked, this, &frmContainer::cmdCloseEntry_Click);

    BuildSideBar();
}

void frmContainer::Form_KeyDown(int& keyCode, int shift)
{
    // Comes before the shortcut test, so that ordinary typing pushes the idle lock's deadline
    // forward as well.
    LatchFreshen();
    quietly([&] {
        QWidget* focused = QApplication::focusWidget();
        // Setting the code to 0 tells the caller that the key is used up, so a shortcut does not
        // also reach the focused control. The shift state is a by-value parameter, so clearing it
        // has no effect outside this method.
        if (abMainCoolbar->HandleKeyDown(keyCode, shift)) {
            keyCode = 0;
            shift = 0;
        }
        if (focused && focused != QApplication::focusWidget()) focused->setFocus();
    });
}

// Dispatches by the tool's name in two stages. Names with a variable part, the diaries and
// textures, are matched by prefix first; the rest are compared in upper case along the chain
// below. Most commands run inside step, so one that fails is logged and the method still goes on
// to its clean-up.
void frmContainer::abMainCoolbar_Click(ui::CommandBarTool* tool, int placeValue)
{
    if (!tool) return;
    // The flag is set while a diary is opened, a panel is changed or the history is walked. A
    // click that arrives in the middle of that is refused with a beep, before it can count as
    // activity or start a second panel change.
    if (CommandBusy) {
        ui::Beep();
        return;
    }
    ui::setScreenPointer(ui::Pointer::Hourglass);
    LatchFreshen();
    modDeclarations::PlaySound(modDeclarations::SoundClick);

    const char* source = "frmContainer.abMainCoolbar.Click";
    const QString name = tool->Name();
    // These tools are created by abMainCoolbar_BandOpen, which puts the diary's name both after
    // the prefix and in the caption. The caption is what gets looked up, so it must stay equal to
    // the diary's stored name.
    if (name.startsWith(QLatin1String("mnuDIARY_"))) {
        CommandBusy = true;
        OtherPanelShownIs = false;
        step(source, [&] { OpenDiaryName(tool->Caption()); });
        ui::setScreenPointer(ui::Pointer::Default);
        CommandBusy = false;
        return;
    }
    // Tested before the name is put in upper case, because TextureFile finds its entries by their
    // exact mixed-case spelling.
    if (name.startsWith(QLatin1String("mnuTexture"))) {
        ChangeTexture(name);
        ui::setScreenPointer(ui::Pointer::Default);
        return;
    }

    // Makes the comparisons below independent of how the bar's layout spells the case of a name.
    // New branches must therefore compare with an all upper-case literal.
    const QString key = name.toUpper();
    // Filled only by the commands that launch something. It is declared out here, not inside the
    // lambdas, so that the object lives on after the launch until the common end of the method.
    std::optional<clsInternet> internet;
    // Because step keeps a failure from leaving the lambda, the busy flag is cleared even when the
    // panel change fails; otherwise later clicks would meet only the beep. The 0 passed along
    // stands where OpenDiaryName passes a diary's ID.
    const auto goTo = [&](long panel) {
        CommandBusy = true;
        step(source, [&] { Panels->ChangePanel(panel, 0); });
        OtherPanelShownIs = true;
        CommandBusy = false;
    };
    const auto launch = [&](const QString& target, const QString& parameters) {
        internet.emplace();
        step(source, [&] { internet->LaunchInternet(target, parameters); });
    };
    const auto systemTool = [&](const QString& tool) {
        internet.emplace();
        step(source, [&] { startSystemTool(tool, *internet); });
    };
    // Any answer but Yes leaves everything as it was. On Yes both flags are set before Unload, so
    // that code running during the unload already finds them.
    const auto exitFor = [&](const QString& question, bool& exitFlag) {
        if (ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion, QStringLiteral("Continue?")) != ui::vbYes) return;
        gFlags.Closing = true;
        exitFlag = true;
        step(source, [&] { Unload(ui::UnloadMode::Code); });
    };
    // The dialog is the shared default instance and can still be read after its modal Show
    // returns. IsDirty has to be asked before Unload, and the side bar's icons are refreshed only
    // when it reports a change.
    const auto newDiary = [&](bool freeForm) {
        step(source, [&] {
            frmNewDiary& dialog = ui::defaultInstance<frmNewDiary>();
            // Selects the free-form choice before the dialog appears; for a daily diary the dialog
            // keeps the choice it starts with.
            if (freeForm) dialog.optType[1]->setChecked(true);
            dialog.Show(ui::vbModal);
            modGen::ResetBarHooks();
            if (dialog.IsDirty() && gDiaryMgr) gDiaryMgr->RefreshIcons(*lstOutlookBar);
            dialog.Unload();
        });
    };

    if (key == QLatin1String("MNULARGEICONS")) {
        step(source, [&] { lstOutlookBar->SetGroupView(lstOutlookBar->CurrentGroup(), ui::SideBar::LargeIcons); });
    } else if (key == QLatin1String("MNUSMALLICONS")) {
        step(source, [&] { lstOutlookBar->SetGroupView(lstOutlookBar->CurrentGroup(), ui::SideBar::SmallIcons); });
    } else if (key == QLatin1String("MNUBACK")) {
        CommandBusy = true;
        step(source, [] { gConductor->GoBack(); });
        CommandBusy = false;
    } else if (key == QLatin1String("MNUFORWARD")) {
        CommandBusy = true;
        step(source, [] { gConductor->GoForward(); });
        CommandBusy = false;
    } else if (key == QLatin1String("MNUADDRESS")) {
    } else if (key == QLatin1String("MNUHOME")) {
        goTo(1);
    } else if (key == QLatin1String("MNUSEARCH")) {
        step(source, [] {
            // Looks for a search window that is already loaded without creating one. A visible one
            // is restored if minimized and brought to the front; otherwise the default instance is
            // shown modeless, so the main window stays usable beside it.
            frmSearch* search = ui::loadedInstance<frmSearch>();
            if (search && search->isVisible()) {
                search->SetWindowState(ui::vbNormal);
                search->raise();
                search->activateWindow();
            } else {
                ui::defaultInstance<frmSearch>().Show(ui::vbModeless);
            }
        });
    } else if (key == QLatin1String("MNUABOUT")) {
        step(source, [] { ui::defaultInstance<frmAbout>().Show(ui::vbModal); });
        step(source, [] { modGen::ResetBarHooks(); });
    } else if (key == QLatin1String("MNUEXIT")) {
        gFlags.Closing = true;
        step(source, [&] { Unload(ui::UnloadMode::Code); });
    } else if (key == QLatin1String("MNUOPTIONS")) {
        step(source, [] { ui::defaultInstance<frmOptions>().Show(ui::vbModal); });
        // A step of its own, so the hooks are reset even when the dialog failed. The rating combo
        // is looked at last, since the modal dialog must have closed before its changes can be
        // picked up.
        step(source, [] { modGen::ResetBarHooks(); });
        step(source, [&] { refreshRatingCombo(gRatings.get(), *cboRatings); });
    } else if (key == QLatin1String("MNUREFRESHPLUMETODAY")) {
        RefreshPlumeToday();
    } else if (key == QLatin1String("MNUCUSTOMIZEPLUMETODAY")) {
        CustomizePlumeToday();
    } else if (key == QLatin1String("MNUSAVE")) {
        step(source, [] { gConductor->SaveForced(); });
    } else if (key == QLatin1String("MNUSAVEAS")) {
        // DoSaveAs puts the mouse pointer back itself and nothing was launched, so the common
        // clean-up at the end can be skipped.
        DoSaveAs();
        return;
    } else if (key == QLatin1String("MNUSELECTALL")) {
        step(source, [] { modDeclarations::DoEditSelectAll(); });
    } else if (key == QLatin1String("MNUCUT")) {
        step(source, [] { modDeclarations::DoEditDelete(); });
    } else if (key == QLatin1String("MNUCOPY")) {
        step(source, [] { modDeclarations::DoEditCopy(); });
    } else if (key == QLatin1String("MNUPASTE")) {
        step(source, [] { modDeclarations::DoEditPaste(); });
    } else if (key == QLatin1String("MNUUNDO")) {
        step(source, [] { modDeclarations::DoEditUndo(); });
    } else if (key == QLatin1String("MNUFIND")) {
        step(source, [] { modDeclarations::DoEditFind(); });
    } else if (key == QLatin1String("MNUREPLACE")) {
        step(source, [] { modDeclarations::DoEditReplace(); });
    } else if (key == QLatin1String("MNULATCHKEEP")) {
        step(source, [&] { LockNow(); });
    } else if (key == QLatin1String("MNURUNEXPLORER")) {
        systemTool(QStringLiteral("explorer.exe"));
    } else if (key == QLatin1String("MNURUNPAINT")) {
        systemTool(QStringLiteral("mspaint.exe"));
    } else if (key == QLatin1String("MNUCALCULATOR")) {
        systemTool(QStringLiteral("calc.exe"));
    } else if (key == QLatin1String("MNURUNNOTEPAD")) {
        systemTool(QStringLiteral("notepad.exe"));
    } else if (key == QLatin1String("MNURUNTASKMANAGER")) {
        systemTool(QStringLiteral("taskman.exe"));
    } else if (key == QLatin1String("MNUGOHOARD")) {
        goTo(4);
    } else if (key == QLatin1String("MNUGOGOALMANAGER")) {
        goTo(3);
    } else if (key == QLatin1String("MNUGOBIO")) {
        goTo(6);
    } else if (key == QLatin1String("MNUGOSCRAPBOOK")) {
        goTo(9);
    } else if (key == QLatin1String("MNUGOCONTACTS")) {
        goTo(12);
    } else if (key == QLatin1String("MNUGODIARY")) {
    } else if (key == QLatin1String("MNUGOTALLYFORGE")) {
        goTo(7);
    } else if (key == QLatin1String("MNUGOPUBLIC")) {
        goTo(5);
    } else if (key == QLatin1String("MNUGOBIN")) {
        goTo(10);
    } else if (key == QLatin1String("MNUGOSTICKYNOTES")) {
        goTo(11);
    } else if (key == QLatin1String("MNUFAQ")) {
        launch(kFaqPage, QString());
    } else if (key == QLatin1String("MNUFENMARKSITE")) {
        launch(kHomePage, QString());
    } else if (key == QLatin1String("MNUTECHSUPPORT")) {
        launch(kSupportPage, QString());
    } else if (key == QLatin1String("MNUEMAIL")) {
        launch(kMailLink, QString());
    } else if (key == QLatin1String("MNUUPDATEWIZARD")) {
        // The version's three numbers and two names, joined by bars: version 2.1.5 would give
        // "2|1|5|quillory.txt|Quillory". The order is part of what the launched program is handed,
        // so the fields must not be swapped.
        const QString parameters = QStringLiteral("%1|%2|%3|quillory.txt|Quillory")
                                       .arg(clsProgramInfo::VersionMajor())
                                       .arg(clsProgramInfo::VersionMinor())
                                       .arg(clsProgramInfo::VersionRevision());
        launch(QStringLiteral("update.exe"), parameters);
    } else if (key == QLatin1String("MNUHELPCONTENTS")) {
        step(source, [] { modHelp::ShowHelpContext(0); });
    } else if (key == QLatin1String("MNUPRINT")) {
        step(source, [&] { gPrint->PrintOutput(false, placeValue != 0); });
        return;
    } else if (key == QLatin1String("MNUPRINTSETUP")) {
        step(source, [] { gPrint->PrintSetupShow(); });
        return;
    } else if (key == QLatin1String("MNUPRINTPREVIEW")) {
        step(source, [] { gPrint->PrintOutput(true, false); });
        return;
    } else if (key == QLatin1String("MNUDIARYMANAGER")) {
        step(source, [&] {
            frmDiaryMgr& manager = ui::defaultInstance<frmDiaryMgr>();
            manager.Show(ui::vbModal);
            modGen::ResetBarHooks();
            // As in newDiary, the question must come after the modal Show and before Unload.
            if (manager.IsDirty() && gDiaryMgr) gDiaryMgr->RefreshIcons(*lstOutlookBar);
            manager.Unload();
        });
    } else if (key == QLatin1String("MNUNEWWIZDAILY") || key == QLatin1String("MNUNEWWIZARD")) {
        newDiary(false);
    } else if (key == QLatin1String("MNUNEWWIZFREEFORM")) {
        newDiary(true);
    } else if (key == QLatin1String("MNURIGHTADD")) {
        AddPrompt::Use use;
        use.mode = 3;
        // The panel's command is looked up when the entry is stored, not when the prompt opens, so
        // it is the one registered at that moment. The lambda captures nothing and so does not
        // depend on this method's locals.
        use.store = [](const QString& entry) {
            const auto& add = modDeclarations::PanelCommandsOf(2).AddEntry;
            // An empty std::function would throw std::bad_function_call when called; this check
            // turns that case into a numbered error with a readable text.
            if (!add) throw NumberedError(91, QStringLiteral("Object variable not set"));
            // The entry carries today's date with the time set to midnight: one added at 15:40 is
            // passed on as 00:00 of the same day.
            add(entry, QDateTime(os::Clock::now().date(), QTime(0, 0)));
        };
        use.panel = QStringLiteral("Public Diary");
        use.what = QStringLiteral("The entry for the Public Diary");
        use.code = 4;
        use.source = QStringLiteral("clsPublic.AddManualEntry");
        AddPrompt::Ask(use);
        step(source, [] { modGen::ResetBarHooks(); });
    } else if (key == QLatin1String("MNURIGHTDELETE")) {
        step(source, [] {
            // Without a registered delete command the click does nothing, unlike adding, where a
            // missing command is raised as an error.
            if (const auto& remove = modDeclarations::PanelCommandsOf(2).DeleteEntry) remove();
        });
    } else if (key == QLatin1String("MNUBACKUP")) {
        exitFor(QStringLiteral("To complete the backup, we must exit the program. Is this OK?"), BackupOnExit);
    } else if (key == QLatin1String("MNURESTORE")) {
        exitFor(QStringLiteral("To complete the restore, we must exit the program. Is this OK?"), RestoreOnExit);
    } else if (key == QLatin1String("MNUCOMPACT")) {
        exitFor(QStringLiteral("To complete the database compaction, we must exit the program. Is this OK?"),
                CompactOnExit);
    } else if (key == QLatin1String("MNUIMPORTEXPORT")) {
        step(source, [] { ui::defaultInstance<frmImportExport>().Show(ui::vbModal); });
    } else {
        // Reached by a name that no branch above knows. A tool added to the bar's layout needs its
        // own branch, or a click on it ends in this message, which shows the name as the bar
        // spells it.
        ui::MsgBox(QStringLiteral("Unhandled click on abMainCoolbar ") + name, ui::vbOKOnly);
    }

    quietly([&] { internet.reset(); });
    ui::setScreenPointer(ui::Pointer::Default);
}

// Runs before the popup is shown, so what it changes is already seen in this opening. The diaries
// list is rebuilt each time, which is how new, renamed and deleted diaries reach the menu.
void frmContainer::abMainCoolbar_BandOpen(ui::CommandBarBand* band)
{
    const char* source = "frmContainer.abMainCoolbar.BandOpen";
    if (!band) return;
    const QString name = band->Name().toUpper();
    if (name == QLatin1String("POPUPDIARIES")) {
        // Without this the diaries of the last opening would stay and be listed twice. It also
        // means that a failed enumeration leaves the menu empty instead of out of date.
        step(source, [&] { band->RemoveAllTools(); });
        std::optional<QStringList> diaries;
        step(source, [&] {
            if (gDiaryMgr) diaries = gDiaryMgr->EnumerateDiaries(true);
        });
        if (diaries) {
            // Entry 0 of the list is not a diary.
            for (int i = 1; i < diaries->size(); ++i) {
                // One step per diary, so an entry that cannot be added is logged and the rest
                // still appear.
                step(source, [&] {
                    const QString& diary = diaries->at(i);
                    // Tool IDs run from 6000: list index 1 gets 6000 and index 3 gets 6002. The
                    // name's prefix is what abMainCoolbar_Click recognises, so the two must be
                    // changed together.
                    ui::CommandBarTool* tool = band->AddTool(6000 + i - 1, QStringLiteral("mnuDIARY_") + diary);
                    tool->SetCaption(diary);
                });
            }
        }
        // Comes after the last tool was added, so that the layout is worked out for the finished
        // list.
        step(source, [&] { abMainCoolbar->RecalcLayout(); });
    } else if (name == QLatin1String("POPUPEDIT")) {
        // As the text control the commands act on allows, whichever panel
        // or field it is.
        step(source, [] { modDeclarations::EnableEditToolsForTarget(); });
    }
    modDeclarations::PlaySound(modDeclarations::SoundMenu);
}

void frmContainer::OpenDiaryName(const QString& name)
{
    const char* source = "frmContainer.OpenDiaryName";
    step(source, [&] {
        // 0 stands for "not found" until the query gives a row, so it cannot serve as a real
        // diary's ID here.
        long diaryID = 0;
        if (gDBC && gUserOptions) {
            // The user's ID and the name are bound as parameters, so a name with a quote in it
            // needs no escaping. Deleted diaries are left out, and if two share a name the order
            // makes the lowest ID win.
            auto rs = gDBC->ExecuteQuery(QStringLiteral("SELECT DiaryID FROM DIARY_MANAGER WHERE UserID = ? AND "
                                                        "DiaryName = ? AND DeletedIs = 0 ORDER BY DiaryID"),
                                         true, {static_cast<qint64>(gUserOptions->UserID()), name});
            if (rs && !rs->IsEOF()) diaryID = rs->Fields(QStringLiteral("DiaryID")).toLong();
        }
        // Thrown inside the step, so it is logged and not shown: the panel in front stays as it
        // is.
        if (diaryID == 0) throw NumberedError(999, QStringLiteral("Cannot find DiaryName ") + name);
        // Daily diaries open in panel 2 and the others in panel 8; the ID tells the panel which
        // diary to load.
        Panels->ChangePanel(gDiaryMgr->IsDaily(diaryID) ? 2 : 8, diaryID);
    });
}

QString frmContainer::TextureFile(const QString& toolName)
{
    // The keys must match the tool names in the bar's layout letter for letter, unusual spellings
    // included. A name that does not match returns an empty string, which ChangeTexture takes as
    // "no picture".
    static const std::map<QString, QString> textures = {
        {QStringLiteral("mnuTextureBlueCanvas"), QStringLiteral("blue.png")},
        {QStringLiteral("mnuTextureBurlap"), QStringLiteral("burlap.png")},
        {QStringLiteral("mnuTextureCanvas1"), QStringLiteral("canvas.png")},
        {QStringLiteral("mnuTextureCanvas2"), QStringLiteral("canvas2.png")},
        {QStringLiteral("mnuTextureCork1"), QStringLiteral("cork.png")},
        {QStringLiteral("mnuTextureDenim"), QStringLiteral("denim.png")},
        {QStringLiteral("mnuTextureMarble1"), QStringLiteral("marble1.png")},
        {QStringLiteral("mnuTextureMarble2"), QStringLiteral("marble2.png")},
        {QStringLiteral("mnuTextureDada"), QStringLiteral("neo.png")},
        {QStringLiteral("mnuTexturePaisley"), QStringLiteral("paisley.png")},
        {QStringLiteral("mnuTexturePalmTrees"), QStringLiteral("palmtile.png")},
        {QStringLiteral("mnuTexturePinapple"), QStringLiteral("pinapp.png")},
        {QStringLiteral("mnuTexturePurple"), QStringLiteral("purp_c.png")},
        {QStringLiteral("mnuTextureSand"), QStringLiteral("sand.png")},
        {QStringLiteral("mnuTextureSandyFeet"), QStringLiteral("sandfoot.png")},
        {QStringLiteral("mnuTextureWall"), QStringLiteral("wall.png")},
        {QStringLiteral("mnuTextureWater"), QStringLiteral("water1.png")},
        {QStringLiteral("mnuTexturePool"), QStringLiteral("water2.png")},
        {QStringLiteral("mnuTextureWood"), QStringLiteral("wood.png")},
        {QStringLiteral("mnuTextureYellowParchment"), QStringLiteral("yllpap.png")},
    };
    const auto found = textures.find(toolName);
    return found == textures.end() ? QString() : found->second;
}

// Shows the picture first and stores the choice only if that worked. If storing fails, the option
// is put back and the side bar is set to match it, so that the two do not drift apart.
void frmContainer::ChangeTexture(const QString& toolName)
{
    // Shows the picture (none for an empty path) on the side bar; a picture
    // that cannot be shown leaves the side bar in its plain look.
    const auto showPicture = [this](const std::function<QString()>& picture) {
        try {
            // The path is worked out inside the try, so a failure in the file dialog ends in the
            // plain look just as an unreadable picture does.
            const QString path = picture();
            lstOutlookBar->SetPictureArrangement(2);
            // A false result counts as a failure only when there was a path to load; with an empty
            // path it simply means that no picture is set.
            if (!lstOutlookBar->SetPicture(path) && !path.isEmpty())
                throw NumberedError(481, QStringLiteral("Invalid picture: ") + path);
            // The text colour goes with the background: caption text on the plain bar, window text
            // over a picture.
            lstOutlookBar->SetForeColor(path.isEmpty() ? kSystemCaptionText : ui::kSystemWindowText);
            return true;
        } catch (...) {
            // Two separate steps, so the text colour is reset even if clearing the picture fails.
            quietly([&] { lstOutlookBar->SetPicture(QString()); });
            quietly([&] { lstOutlookBar->SetForeColor(kSystemCaptionText); });
            return false;
        }
    };
    // Lives outside the lambda that fills it, because the same path is needed again below when the
    // option is stored.
    QString path;
    const bool shown = showPicture([&] {
        if (toolName == QLatin1String("mnuTextureOther")) {
            path = clsCDLG().ShowPictureOpen();
        } else if (const QString file = TextureFile(toolName); !file.isEmpty()) {
            path = clsProgramInfo().Path() + QStringLiteral("/Textures/") + file;
        }
        return path;
    });
    // The stored option is left untouched when the picture could not be shown.
    if (!shown) return;
    try {
        gUserOptions->BackgroundPicture(path);
        StoredOptions::Store(ConnectedDatabase());
    } catch (const std::exception& e) {
        // The option and the side bar keep the picture stored, and the user
        // learns why the one chosen was not kept.
        quietly([] { StoredOptions::PutBack(); });
        // Must follow PutBack: the option is read again here and has to hold the stored picture,
        // no longer the one just chosen.
        showPicture([] { return gUserOptions->BackgroundPicture(); });
        // abMainCoolbar_Click clears its hourglass only after this method returns, so it is
        // cleared here before the user is told.
        ui::setScreenPointer(ui::Pointer::Default);
        SaveOutcome::Tell({0, QStringLiteral("frmContainer.ChangeTexture"),
                           QStringLiteral("The side bar's picture was not changed: choose it again to try again.")},
                          ErrorInfo::from(e));
    }
}

void frmContainer::DoSaveAs()
{
    const char* source = "frmContainer.DoSaveAs";
    clsCDLG dialog;
    QString fileName;
    // The name stays empty when the dialog gives none or fails, and then nothing is gathered or
    // written.
    step(source, [&] { fileName = dialog.ShowSaveAs(0); });
    if (!fileName.isEmpty()) {
        // From here each stage is a step of its own, so a failure while gathering or writing still
        // lets the progress window close at the end.
        step(source, [] { modDeclarations::ShowProgress(QStringLiteral("Saving Item(s)..."), 10); });
        step(source, [] { modDeclarations::StepProgress(); });
        // The data of the panel in front: the entry's rich text, or one text
        // per selected item.
        ClipboardItems data = QString();
        step(source, [&] {
            // Without a conductor the code is 0, which saves the welcome page.
            const long function = gConductor ? gConductor->CurrentFunction() : 0;
            // These function codes are not the panel numbers given to ChangePanel. The welcome
            // page is function 0 but panel 1, the daily diary 1 but 2, and the public diary 2 but
            // 5; the free-form diary is 8 in both.
            switch (function) {
            case 0: data = RichTextClip{rtfWelcome->TextRTF()}; break;
            case 1:
                if (gEditDiary) data = RichTextClip{gEditDiary->OutputText()};
                break;
            case 5:
                if (gEditBio) data = RichTextClip{gEditBio->OutputText()};
                break;
            case 6:
                if (gEditScrapbook) data = RichTextClip{gEditScrapbook->OutputText()};
                break;
            case 2:
                if (gPublic) data = RichTextClip{gPublic->OutputText()};
                break;
            case 7:
                if (gLists) data = RichTextClip{gLists->OutputText()};
                break;
            case 8:
                if (gFreeForm) data = RichTextClip{gFreeForm->OutputText()};
                break;
            case 3:
            case 4:
            case 10:
                // The three list panels share this branch; the function code selects whose command
                // is asked. A panel that registered no such command leaves the data as it was.
                if (const auto& items = modDeclarations::PanelCommandsOf(function).GetSelectedItemsArray)
                    data = items();
                break;
            default: break;
            }
        });
        step(source, [&] {
            // Contacts gather nothing: their panel saves empty data.
            IOData output{TextKind::Plain, QString()};
            // The variant holds one alternative at a time, so at most one of these two tests
            // succeeds. When neither does, the output stays an empty plain text.
            if (const auto* rich = std::get_if<RichTextClip>(&data)) output = {TextKind::Rich, rich->rtf};
            if (const auto* items = std::get_if<QStringList>(&data)) output = {TextKind::Plain, *items};
            // A template is named by the bare file name, as the editors name it.
            const long format = dialog.FileType();
            const QString target = format == clsIO::ioTemplate
                                       ? modDeclarations::StripOffExtension(modDeclarations::StripOffPath(fileName))
                                       : fileName;
            // The write logs its own failure without a word: the user must
            // not take the file as saved.
            if (const long failed = clsIO().SaveFile(format, target, output, true, 0); failed != 0 && gErrors)
                gErrors->ErrorRaise(NumberedError(failed, QStringLiteral("\"%1\" could not be saved.").arg(target)),
                                    QString::fromLatin1(source), QString(), false);
        });
        step(source, [] { modDeclarations::StepProgress(); });
        step(source, [] { modDeclarations::CloseProgress(); });
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmContainer::RefreshPlumeToday()
{
    const char* source = "frmContainer.RefreshPlumeToday";
    ui::setScreenPointer(ui::Pointer::Hourglass);
    step(source, [] { clsPlumeToday().RefreshWelcomePage(); });
    // Must come after the page was rebuilt. Being a separate step, it also runs when the rebuild
    // failed and then loads whatever page file is there.
    step(source, [&] { rtfWelcome->LoadFile(clsPlumeToday::PageFile()); });
    quietly([&] { cmdHiddenFocus->setFocus(); });
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmContainer::CustomizePlumeToday()
{
    const char* source = "frmContainer.CustomizePlumeToday";
    ui::setScreenPointer(ui::Pointer::Hourglass);
    // Read before the dialog so that the two values can be compared afterwards: 7 before and 14
    // after refreshes the page, 7 and 7 does not. Other settings changed in the dialog cause no
    // refresh from here.
    long aheadDays = 0;
    step(source, [&] { aheadDays = gDateOptions->GoalsAheadDays(); });
    step(source, [&] { clsPlumeToday().CustomizeShow(); });
    quietly([&] { cmdHiddenFocus->setFocus(); });
    // Stays false if the second reading fails, so the page is then not rebuilt.
    bool changed = false;
    step(source, [&] { changed = gDateOptions->GoalsAheadDays() != aheadDays; });
    if (changed) RefreshPlumeToday();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmContainer::FindNewID(long ratingID)
{
    // Searches the rows for the ID, then sets the colour box and the selected row together, so the
    // two agree. A row without an ID reads as 0.
    quietly([&] {
        const int count = cboRatings->count();
        int row = 0;
        for (; row < count; ++row)
            if (cboRatings->itemData(row, Qt::UserRole).toLongLong() == ratingID) break;
        // No row carries the ID: the strip shows what it showed.
        if (row >= count) return;
        QPalette palette = picRatingColor->palette();
        // The colour is kept as a number in the row's data; the cast brings it back to the signed
        // 32-bit form in which a system colour's high bit is preserved.
        palette.setColor(QPalette::Window,
                         ui::oleColor(static_cast<qint32>(cboRatings->itemData(row, Qt::UserRole + 1).toLongLong())));
        picRatingColor->setPalette(palette);
        cboRatings->setCurrentIndex(row);
    });
}

void frmContainer::cboRatings_RowChosen(int index)
{
    LatchFreshen();
    // Converts the 1-based row back to Qt's count, so 1 reads row 0. It goes through the rating's
    // ID so that FindNewID alone updates the strip.
    quietly([&] { FindNewID(cboRatings->itemData(index - 1, Qt::UserRole).toLongLong()); });
}

// Gives Tab a fixed path out of the combo: back to the first text field with Shift, otherwise on
// to the rich text box. Other keys keep their code and go on to the combo.
void frmContainer::cboRatings_KeyDown(int& keyCode, int shift)
{
    LatchFreshen();
    quietly([&] {
        if (keyCode != ui::vbKeyTab) return;
        // An exact comparison: Shift alone goes back, while Tab with further modifiers, such as
        // Ctrl+Shift, goes forward.
        if (shift == ui::vbShiftMask)
            txtDiaryBottom[0]->setFocus();
        else
            rtfDiaryBottom->setFocus();
        // Tells the event filter installed in ConnectCommands to swallow the key; without it Qt
        // would move the focus a second time.
        keyCode = 0;
    });
}

void frmContainer::cmdCloseEntry_Click()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    quietly([] {
        // With no daily diary editor there is nothing to close, and the click only moves the
        // focus.
        if (gEditDiary) gEditDiary->CloseEntryNoSave();
    });
    // Kept apart from the closing above, so the focus leaves the entry's controls even if that
    // step fails.
    quietly([&] { cmdHiddenFocus->setFocus(); });
    ui::setScreenPointer(ui::Pointer::Default);
}
