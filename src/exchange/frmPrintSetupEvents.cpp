/*
 * Runs the print set-up dialog once it is built: it prepares each showing, answers the buttons and
 * lists, and undoes the changes on cancel. A showing first records the controls and the engine's
 * settings in shown_, then adapts the output and style options to the conductor's current
 * function. While the dialog is open, some handlers write straight into the shared engine, so
 * cancelling has to restore the engine as well as the controls. Both ways of closing pass through
 * CloseDialog, which settles the choices before it hides the dialog.
 */
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/modDeclarationsForms.h"
#include "core/modHelp.h"
#include "diary/clsEdit.h"
#include "exchange/frmPrintSetup.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsFreeForm.h"
#include "platform/print/PrintEngine.h"
#include "platform/ui/ImageCombo.h"
#include "platform/ui/ScreenPointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>

namespace {

void LatchFreshen() { ErrorSteps::Quietly([] { frmContainer::LatchFreshenIfLoaded(); }); }

// With no conductor this gives 0, which OutputRuleOf answers with the narrowest offer: the
// selection only, in memo style.
long CurrentFunction() { return gConductor ? gConductor->CurrentFunction() : 0; }

// Which output options a panel offers, and which one it preselects
// (-1: none).
struct OutputRule {
    // These defaults are the rule for function codes the switch in OutputRuleOf does not list:
    // code 3, for example, offers all entries and the table style, without open entries or a
    // preselection.
    bool allEntries = true;
    bool allOpenEntries = false;
    int preselect = -1;
    // The table layout suits the panels whose rows are short records.
    bool tableStyle = true;
};

OutputRule OutputRuleOf(long functionCode)
{
    OutputRule rule;
    switch (functionCode) {
    case 0:
    case 2:
    case 5:
    case 6:
    case 7:
        rule.allEntries = false;
        rule.tableStyle = false;
        break;
    case 1:
        rule.allOpenEntries = true;
        // The && binds before the ?:, so a missing gEditDiary counts as having no open entry and
        // gives 1, "All Entries"; an open entry gives 0, "Selection".
        rule.preselect = gEditDiary && gEditDiary->OpenEntryIs() ? 0 : 1;
        rule.tableStyle = false;
        break;
    case 8:
        rule.preselect = gFreeForm && gFreeForm->OpenEntryIs() ? 0 : 1;
        rule.tableStyle = false;
        break;
    case 11:
        rule.tableStyle = false;
        break;
    default:
        break;
    }
    return rule;
}

int CheckedIndex(const std::array<QRadioButton*, 2>& options)
{
    // Also gives 0 when neither button is checked, so the result can be used as an index as it
    // stands.
    return options[1]->isChecked() ? 1 : 0;
}

} // namespace

// ---- showing ------------------------------------------------------------------

void frmPrintSetup::showEvent(QShowEvent* event)
{
    PanelDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Taking the choices again then would replace shown_ with half-made changes, and
    // cancel could no longer undo them.
    if (event->spontaneous()) return;
    // What the user sees before this showing changes anything; "&Cancel"
    // and the close box put it back.
    shown_ = TakeChoices();
    // Has to follow TakeChoices, because it may change the output and style buttons that were just
    // recorded.
    Activate();
}

void frmPrintSetup::Activate()
{
    ErrorSteps::Quietly([this] {
        ui::setScreenPointer(ui::Pointer::Default);
        txtCopies->setFocus();
    });
    const long code = CurrentFunction();
    ErrorSteps::Quietly([this, code] {
        const OutputRule rule = OutputRuleOf(code);
        optOutput[1]->setEnabled(rule.allEntries);
        optOutput[2]->setEnabled(rule.allOpenEntries);
        optStyle[1]->setEnabled(rule.tableStyle);
        if (rule.preselect >= 0) optOutput[rule.preselect]->setChecked(true);
    });
    ErrorSteps::Quietly([this, code] {
        // Disabling a radio button does not uncheck it. Going back to "Selection" and "Memo
        // Style", which Activate leaves enabled, keeps an option of the previous panel from
        // staying checked where it is not offered, such as "All Open Entries" when moving from
        // code 1 to code 5.
        if (code != lastFunctionCode_) {
            optOutput[0]->setChecked(true);
            optStyle[0]->setChecked(true);
        }
        lastFunctionCode_ = code;
    });
    ErrorSteps::Quietly([] { ui::DoEvents(); });
}

// ---- the buttons --------------------------------------------------------------

void frmPrintSetup::cmdAction_Click(int index)
{
    const char* source = "frmPrintSetup.cmdAction_Click";
    switch (index) {
    case ActionOK:
    case ActionCancel:
        ErrorSteps::Logged(source, [this, index] { CloseDialog(index == ActionCancel); }, 999);
        break;
    case ActionHelp:
        ErrorSteps::Logged(source, [] { modHelp::ShowHelpContext(280); }, 999);
        break;
    default:
        break;
    }
}

void frmPrintSetup::CloseDialog(bool cancelled)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    LatchFreshen();
    // Set before Hide, so that code which continues once the dialog is gone reads the outcome of
    // this showing through CancelledIs.
    cancelled_ = cancelled;
    if (cancelled) {
        // A cancelled set-up leaves every later job as it was.
        PutChoicesBack(shown_);
    } else if (vsPrinter && cboPrinters->SelectedIndex() > 0) {
        // The jobs print on the printer chosen in the list.
        const QString chosen = cboPrinters->Text();
        ErrorSteps::Quietly([this, &chosen] {
            // Picking from the list has normally set the device already; the comparison avoids
            // setting the same printer again.
            if (vsPrinter->Device() != chosen) vsPrinter->SetDevice(chosen);
        });
    }
    Hide();
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmPrintSetup::CloseBoxClicked()
{
    ErrorSteps::Quietly([this] { CloseDialog(true); });
}

void frmPrintSetup::cmdOther_Click(int index)
{
    ui::setScreenPointer(ui::Pointer::ArrowHourglass);
    ErrorSteps::Logged("frmPrintSetup.cmdOther_Click", [this, index] {
        if (!vsPrinter) return;
        // The printer's own dialog starts from the printer picked in the list.
        if (index == OtherPrinter && cboPrinters->SelectedIndex() > 0 && vsPrinter->Device() != cboPrinters->Text())
            vsPrinter->SetDevice(cboPrinters->Text());
        // Both dialogs work on the engine, so its orientation and printer are copied back into the
        // controls afterwards. Cancelling the set-up later still undoes them, since shown_ was
        // taken before.
        vsPrinter->PrintDialog(index == OtherPrinter ? 0 : 1);
        optOrientation[vsPrinter->Orientation() != 0 ? 1 : 0]->setChecked(true);
        const int at = cboPrinters->findText(vsPrinter->Device());
        // A printer that is not in the list gives -1 from findText, and the list then keeps its
        // present choice.
        if (at >= 0) cboPrinters->setCurrentIndex(at);
    }, 999);
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmPrintSetup::cboBorders_Click()
{
    LatchFreshen();
    ErrorSteps::Quietly([this] {
        // Choosing "Box" (index 4) with no pen style selects "Solid"; a style already chosen, such
        // as "Dot", is kept.
        if (cboBorders[0]->currentIndex() > 0 && cboBorders[1]->currentIndex() < 0) cboBorders[1]->setCurrentIndex(0);
    });
}

void frmPrintSetup::vscCopies_Change()
{
    LatchFreshen();
    ErrorSteps::Quietly([this] { txtCopies->setText(QString::number(vscCopies->value())); });
}

bool frmPrintSetup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        LatchFreshen();
    } else if (watched == txtCopies && event->type() == QEvent::FocusIn) {
        LatchFreshen();
        ErrorSteps::Quietly([this] { modDeclarations::SelectAllText(txtCopies); });
    }
    // The filter only observes: the event goes on to PanelDialog, whose answer decides whether the
    // widget receives it.
    return PanelDialog::eventFilter(watched, event);
}

// ---- the choices of one showing -------------------------------------------------

frmPrintSetup::Choices frmPrintSetup::TakeChoices() const
{
    Choices choices;
    choices.printer = cboPrinters->currentIndex();
    choices.copies = txtCopies->text();
    choices.spin = vscCopies->value();
    choices.collate = chkCollate->isChecked();
    choices.quality = cboPrintQuality->currentIndex();
    choices.pagePerEntry = chkPagePerEntry->isChecked();
    choices.landscape = optOrientation[1]->isChecked();
    choices.border = cboBorders[0]->currentIndex();
    choices.penStyle = cboBorders[1]->currentIndex();
    choices.header = cboHeaders[0]->currentText();
    choices.footer = cboHeaders[1]->currentText();
    choices.pageNumbers = chkAutoPageNumbers->isChecked();
    // The third button is tested first, then the second; "Selection" is the result when neither is
    // checked.
    choices.output = optOutput[2]->isChecked() ? 2 : optOutput[1]->isChecked() ? 1 : 0;
    choices.style = CheckedIndex(optStyle);
    if (vsPrinter) {
        ErrorSteps::Quietly([&] {
            choices.enginePrinter = vsPrinter->Device();
            choices.engineOrientation = vsPrinter->Orientation();
            // The order left, top, right, bottom must match the indexes 0 to 3 that PutChoicesBack
            // uses.
            choices.margins = {vsPrinter->MarginLeft(), vsPrinter->MarginTop(), vsPrinter->MarginRight(),
                               vsPrinter->MarginBottom()};
            choices.paperSize = vsPrinter->PaperSize();
            choices.paperBin = vsPrinter->PaperBin();
        });
    }
    return choices;
}

void frmPrintSetup::PutChoicesBack(const Choices& choices)
{
    // Setting the spin would otherwise run vscCopies_Change and overwrite the text just restored.
    // With "12" typed and the spin at 5, the text would come back as "5".
    const QSignalBlocker spinQuiet(vscCopies);
    cboPrinters->setCurrentIndex(choices.printer);
    txtCopies->setText(choices.copies);
    vscCopies->setValue(choices.spin);
    chkCollate->setChecked(choices.collate);
    cboPrintQuality->setCurrentIndex(choices.quality);
    chkPagePerEntry->setChecked(choices.pagePerEntry);
    // Checks the button wanted and lets the group clear the other one; an exclusive button that is
    // checked cannot be cleared by unchecking it directly.
    optOrientation[choices.landscape ? 1 : 0]->setChecked(true);
    cboBorders[0]->setCurrentIndex(choices.border);
    cboBorders[1]->setCurrentIndex(choices.penStyle);
    // Restored as text and not by index, because the user may have typed something that is not in
    // the list.
    cboHeaders[0]->setEditText(choices.header);
    cboHeaders[1]->setEditText(choices.footer);
    chkAutoPageNumbers->setChecked(choices.pageNumbers);
    optOutput[choices.output]->setChecked(true);
    optStyle[choices.style]->setChecked(true);
    if (vsPrinter) {
        ErrorSteps::Quietly([&] {
            // The printer goes back before the paper size and bin, as these depend on the printer.
            // An empty name or a negative size or bin means nothing was recorded, and the engine's
            // value is left alone.
            if (!choices.enginePrinter.isEmpty() && vsPrinter->Device() != choices.enginePrinter)
                vsPrinter->SetDevice(choices.enginePrinter);
            vsPrinter->SetOrientation(static_cast<qint16>(choices.engineOrientation));
            if (choices.paperSize >= 0) vsPrinter->SetPaperSize(choices.paperSize);
            if (choices.paperBin >= 0) vsPrinter->SetPaperBin(choices.paperBin);
            vsPrinter->SetMarginLeft(choices.margins[0]);
            vsPrinter->SetMarginTop(choices.margins[1]);
            vsPrinter->SetMarginRight(choices.margins[2]);
            vsPrinter->SetMarginBottom(choices.margins[3]);
        });
    }
}
