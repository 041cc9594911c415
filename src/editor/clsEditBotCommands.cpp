#include "editor/clsEditBot.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsCDLG.h"
#include "core/clsErrors.h"
#include "core/modGen.h"
#include "diary/clsEdit.h"
#include "diary/frmCalendar.h"
#include "editor/clsSpellbot.h"
#include "editor/frmJump.h"
#include "editor/frmSymbols.h"
#include "editor/modOle.h"
#include "mainwindow/clsConductor.h"
#include "panels/clsFreeForm.h"
#include "panels/clsLists.h"
#include "periphery/frmOptions.h"
#include "platform/os/Clock.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/Form.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"

#include <QLocale>
#include <QPointer>
#include <functional>

namespace {

constexpr long kProtectedText = 32011;
// The options dialog's tab of the user-defined strings.
constexpr int kUserDefinedStringsTab = 4;

// One statement of a command: a failure is written to the error log with
// the tool's key and the command goes on. A change refused by protected text
// goes up to the click, which tells the user and ends the command.
void Run(const QString& key, const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        if (ErrorInfo::from(e).number == kProtectedText) throw;
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsEditBot.abEditClick"), key, true);
    }
}

// The current function codes whose editors the save-now tool writes.
enum FunctionCode : long { DailyDiary = 1, Biography = 5, Scrapbook = 6, Lists = 7, FreeForm = 8 };

} // namespace

void clsEditBot::RunOtherCommand(const QString& key, ui::CommandBarTool*)
{
    if (RunDayCommand(key) || RunSaveCommand(key) || RunInsertCommand(key)) return;
}

bool clsEditBot::RunDayCommand(const QString& key)
{
    // The day tools always move the daily diary's editor, whichever editor
    // the bar belongs to.
    clsEdit* diary = gEditDiary.get();
    if (key == QLatin1String("mnuJump")) {
        QPointer<frmJump> jump;
        Run(key, [&] {
            jump = &ui::defaultInstance<frmJump>();
            jump->Show(ui::vbModal);
        });
        Run(key, [] { modGen::ResetBarHooks(); });
        QString date;
        Run(key, [&] {
            if (jump && jump->IsLoaded()) date = jump->NewDate();
        });
        if (!date.isEmpty()) {
            Run(key, [&] {
                if (diary) diary->OpenDayForEdit(date, true);
            });
        }
        Run(key, [&] {
            if (jump && jump->IsLoaded()) jump->Unload();
        });
    } else if (key == QLatin1String("mnuExplorer") || key == QLatin1String("mnuCalendar")) {
        const bool monthView = key == QLatin1String("mnuCalendar");
        Run(key, [monthView] {
            frmCalendar& calendar = ui::defaultInstance<frmCalendar>();
            calendar.CalendarMode(monthView);
            calendar.Show(ui::vbModeless);
        });
    } else if (key == QLatin1String("mnuNextCalendarDay")) {
        Run(key, [diary] {
            if (diary) diary->OpenNextDay();
        });
    } else if (key == QLatin1String("mnuNextDiaryDay") || key == QLatin1String("mnuNextDay")) {
        Run(key, [diary] {
            if (diary) diary->OpenNextEntry();
        });
    } else if (key == QLatin1String("mnuPrevCalendarDay")) {
        Run(key, [diary] {
            if (diary) diary->OpenPreviousDay();
        });
    } else if (key == QLatin1String("mnuPrevDiaryDay") || key == QLatin1String("mnuPreviousDay")) {
        Run(key, [diary] {
            if (diary) diary->OpenPreviousEntry();
        });
    } else {
        return false;
    }
    return true;
}

bool clsEditBot::RunSaveCommand(const QString& key)
{
    struct DaySave {
        const char* key;
        bool allDays;
        bool closeDays;
    };
    static const DaySave daySaves[] = {{"mnuSaveCurrent", false, false},
                                       {"mnuSaveAllOpen", true, false},
                                       {"mnuSaveCurrentClose", false, true},
                                       {"mnuSaveAllClose", true, true}};
    for (const DaySave& save : daySaves) {
        if (key != QLatin1String(save.key)) continue;
        Run(key, [&save] {
            if (gEditDiary) gEditDiary->SaveOpenEntries(save.allDays, save.closeDays, false);
        });
        return true;
    }
    if (key == QLatin1String("mnuSaveNow")) {
        Run(key, [] {
            // Writes the editor of the panel in front; panels without one
            // have nothing to write.
            switch (gConductor ? gConductor->CurrentFunction() : 0) {
            case DailyDiary:
                if (gEditDiary) gEditDiary->SaveOpenEntries(true, false, false);
                break;
            case Biography:
                if (gEditBio) gEditBio->SaveData(false, false);
                break;
            case Scrapbook:
                if (gEditScrapbook) gEditScrapbook->SaveData(false, false);
                break;
            case Lists:
                if (gLists) gLists->SaveData();
                break;
            case FreeForm:
                if (gFreeForm) gFreeForm->SaveData();
                break;
            default:
                break;
            }
        });
    } else if (key == QLatin1String("mnuSaveAs")) {
        Run(key, [this] { DoSaveAs(); });
        Run(key, [] { ui::DoEvents(); });
    } else {
        return false;
    }
    return true;
}

bool clsEditBot::RunInsertCommand(const QString& key)
{
    const auto snapshot = [&] { Run(key, [this] { TakeUndoSnapshot(); }); };

    if (key == QLatin1String("mnuInsertDate")) {
        snapshot();
        Run(key, [this] {
            Box().SetSelText(QLocale::c().toString(os::Clock::now(), QStringLiteral("MM/dd/yy hh:mm:ss AP")));
        });
    } else if (key == QLatin1String("mnuInsertText")) {
        QString fileName;
        Run(key, [&] {
            clsCDLG dialog;
            fileName = dialog.ShowFileOpen();
        });
        // A cancelled dialog leaves the snapshot of the command before.
        if (!fileName.isEmpty()) {
            snapshot();
            Run(key, [&] { LoadTextFile(fileName); });
        }
    } else if (key == QLatin1String("mnuInsertObject")) {
        snapshot();
        Run(key, [this] { modOle::ShowOLEInsertDialog(&Box(), Box().window()); });
    } else if (key == QLatin1String("mnuInsertGraphic") || key == QLatin1String("mnuInsertSound")) {
        snapshot();
        const bool graphics = key == QLatin1String("mnuInsertGraphic");
        Run(key, [this, graphics] { CreateOEObject(graphics); });
    } else if (key == QLatin1String("mnuInsertInternet")) {
        snapshot();
        Run(key, [this] { DoNetShortcut(); });
    } else if (key == QLatin1String("mnuSpell")) {
        snapshot();
        Run(key, [this] { DoSpellCheck(); });
        Run(key, [this] { Box().SetSelStart(Box().Text().size()); });
    } else if (key == QLatin1String("mnuThesaurus")) {
        snapshot();
        Run(key, [this] { DoThesaurus(); });
    } else if (key == QLatin1String("mnuUserDefined2")) {
        snapshot();
        Run(key, [this] {
            // No strings defined: nothing to insert.
            if (!gUDSArray.isEmpty()) Box().SetSelText(gUDSArray.first());
        });
    } else if (key == QLatin1String("mnuInsertSymbol")) {
        snapshot();
        InsertSymbol(key);
    } else if (key == QLatin1String("mnuCustomizeUDS")) {
        Run(key, [] {
            frmOptions& options = ui::defaultInstance<frmOptions>();
            options.TabSwitchTo(kUserDefinedStringsTab);
            options.Show(ui::vbModal);
        });
        Run(key, [] { modGen::ResetBarHooks(); });
    } else {
        return false;
    }
    return true;
}

void clsEditBot::InsertSymbol(const QString& key)
{
    std::optional<QString> selectionFont;
    QPointer<frmSymbols> symbols;
    Run(key, [&] {
        selectionFont = Box().SelFontName();
        symbols = &ui::defaultInstance<frmSymbols>();
        // A selection of several fonts starts the dialog without one.
        symbols->CurrentFontName(selectionFont.value_or(QString()));
        symbols->Show(ui::vbModal);
    });
    Run(key, [] { modGen::ResetBarHooks(); });
    // Closed with its close box, the dialog went with the user's choices.
    if (!symbols || !symbols->IsLoaded()) return;
    const QString chosenFont = symbols->CurrentFontName();
    // The font and the symbol are one step of the box's history.
    std::optional<ui::RichTextBox::EditStep> oneStep;
    if (rtf_) oneStep.emplace(*rtf_);
    Run(key, [&] {
        // The font chosen applies even when no symbol was picked.
        if (!chosenFont.isEmpty() && selectionFont != chosenFont) Box().SetSelFontName(chosenFont);
    });
    Run(key, [&] {
        const QString picked = symbols->Results();
        if (picked.isEmpty()) return;
        // The symbol takes the selection's look (its new font), also for a
        // selection made from right to left.
        const int start = Box().SelStart();
        const int length = Box().SelLength();
        Box().SetSelStart(start);
        Box().SetSelLength(length);
        Box().SetSelText(picked);
    });
}

void clsEditBot::DoSpellCheck()
{
    if (!gSpellbot) return;
    gSpellbot->moTargetBox(&Box());
    gSpellbot->DoSpellCheck();
}
