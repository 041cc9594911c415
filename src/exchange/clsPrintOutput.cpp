/*
 * Runs a print job from start to finish: it settles the settings, builds the document in engine_,
 * reports a print that failed and, for a preview, shows the window. When the set-up is asked for
 * it comes first, and cancelling it ends the job before a document is started. Otherwise the
 * settings are read back from the dialog, put on the engine, and the document is started, headed,
 * filled and ended in that order. AddPanelContent chooses the content by function code, and
 * lastFunction_ carries the panel of one job over to the next.
 */
#include "exchange/clsPrint.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modGen.h"
#include "diary/clsEdit.h"
#include "exchange/frmPrintPreview.h"
#include "exchange/frmPrintSetup.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "platform/print/PrintEngine.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"

// A print job: the panel in front as a new document in the job's engine,
// then printed, or shown in the preview window.

namespace {

const QString kOutputSource = QStringLiteral("clsPrint.PrintOutput");

// Statements hand their results out through captured variables, which is why those are given a
// value before the step runs.
void step(const std::function<void()>& statement) { ErrorSteps::Logged(kOutputSource, statement); }

QString aliasName() { return gUserOptions ? gUserOptions->AliasName() : QString(); }

enum FunctionCode : long { kWelcome = 0, kPublic = 2, kSafe = 3, kBiography = 5, kScrapbook = 6 };

// The number under which a print that did not go out is reported.
constexpr long kPrinterError = 482;

} // namespace

void clsPrint::PrintOutput(bool preview, bool showSetup, const QString& text)
{
    // 0 is also the code of the welcome panel, so without a conductor the job is treated as one
    // for that panel.
    long function = 0;
    step([&] { function = gConductor ? gConductor->CurrentFunction() : 0; });
    // A job for another panel than the last one starts again from the
    // selection in the memo layout.
    step([&] {
        // Printing goals (4) after notes (10) resets both choices. The dialog's controls must be
        // reset too, since RefreshPrinterSettings below copies them back over these properties.
        if (function != lastFunction_) {
            MemoStyle(true);
            PrintWhat(0);
            ResetDialogChoices();
        }
        lastFunction_ = static_cast<qint32>(function);
    });

    if (showSetup) {
        bool cancelled = false;
        // The dialog edits the set-up engine, so that engine gets the job's settings before the
        // dialog appears.
        step([&] { ApplyPrinterSettings(*setupEngine_); });
        ErrorSteps::Quietly([] {
            frmPrintSetup& dialog = ui::defaultInstance<frmPrintSetup>();
            dialog.Show(ui::vbModal);
            // Hidden, not unloaded: CancelledIs and RefreshPrinterSettings still read this dialog
            // afterwards.
            dialog.Hide();
        });
        step([] { modGen::ResetBarHooks(); });
        step([&] { cancelled = ui::defaultInstance<frmPrintSetup>().CancelledIs(); });
        if (cancelled) {
            ui::setScreenPointer(ui::Pointer::Default);
            return;
        }
    }
    // Runs without the dialog being shown as well, and has to come before ApplyPrinterSettings,
    // which passes these properties on to the engine.
    step([this] { RefreshPrinterSettings(); });

    print::PrintEngine& engine = *engine_;
    // The window answers the engine's events while the document is made.
    step([] { ui::defaultInstance<frmPrintPreview>(); });
    step([&] { ApplyPrinterSettings(engine); });
    step([this] { ApplyNormalFont(); });
    // The safe's printout written to a file is for its owner's eyes only.
    step([&] { engine.SetOwnerOnlyOutput(function == kSafe); });
    step([&] { engine.SetPreview(preview); });
    step([&] { engine.StartDoc(); });
    step([this] { PrintHeader(aliasName()); });

    // A given text takes the place of the panel's content, and the job ends here without opening
    // the preview window.
    if (!text.isEmpty()) {
        step([&] { engine.AddText(text); });
        step([&] { engine.EndDoc(); });
        TellPrintFailure(kOutputSource);
        ui::setScreenPointer(ui::Pointer::Default);
        return;
    }

    step([&] { AddPanelContent(function); });
    step([&] { engine.EndDoc(); });
    TellPrintFailure(kOutputSource);

    // With both preview and showSetup the call comes from the preview window already open, so the
    // window is refreshed and not shown a second time.
    if (!preview || showSetup) {
        step([] { ui::defaultInstance<frmPrintPreview>().InitializePreview(); });
        ui::setScreenPointer(ui::Pointer::Default);
        return;
    }
    step([] { ui::defaultInstance<frmPrintPreview>().InitializePreview(); });
    step([] { ui::defaultInstance<frmPrintPreview>().Show(ui::vbModal); });
    step([] { modGen::ResetBarHooks(); });
    // The modal Show has returned, so the window is closed by now; it is unloaded only if an
    // instance is still there.
    step([] {
        if (frmPrintPreview* window = ui::loadedInstance<frmPrintPreview>()) window->Unload();
    });
    ui::setScreenPointer(ui::Pointer::Default);
}

void clsPrint::TellPrintFailure(const QString& source) const
{
    const QString why = engine_->PrintError();
    // An empty reason means there is nothing to tell. Without gErrors the reason goes unreported.
    if (why.isEmpty() || !gErrors) return;
    gErrors->ErrorRaise(kPrinterError, source, QString(), false, ErrorInfo{kPrinterError, why});
}

void clsPrint::AddPanelContent(long functionCode)
{
    print::PrintEngine& engine = *engine_;
    switch (functionCode) {
    case kWelcome: {
        frmContainer* main = ui::loadedInstance<frmContainer>();
        if (main && main->rtfWelcome) engine.AddRichText(main->rtfWelcome->TextRTF());
        break;
    }
    case kPublic: {
        frmContainer* main = ui::loadedInstance<frmContainer>();
        if (!main) break;
        // With no list or no selected item, the author and date stay empty, but their captions are
        // still printed.
        ui::ListItem* item = main->lvwPublic ? main->lvwPublic->SelectedItem() : nullptr;
        const QString author = item ? item->Text() : QString();
        const QString created = item ? item->SubItems(1) : QString();
        engine.AddText(QStringLiteral("Author:    ") + author + QStringLiteral("\r\n"));
        engine.AddText(QStringLiteral("Date:       ") + created + QStringLiteral("\r\n\r\n"));
        if (main->rtfPublic) engine.AddRichText(main->rtfPublic->TextRTF());
        break;
    }
    case kBiography:
        if (gEditBio) engine.AddRichText(gEditBio->OutputText());
        break;
    case kScrapbook:
        if (gEditScrapbook) engine.AddRichText(gEditScrapbook->OutputText());
        break;
    // The panels made of entries, the safe among them, go to a layout, which looks up the current
    // function itself. A code that no panel there answers to adds nothing below the heading.
    default:
        if (memoStyle_)
            PrintMemoStyle();
        else
            PrintTableStyle();
        break;
    }
}
