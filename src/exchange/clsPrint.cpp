/*
 * Holds the parts of the print job that do more than store a value: defaults filled in on reading,
 * the run of the set-up dialog, and the page heading. PrintSetupShow asks the dialog whether it
 * was cancelled only after the modal Show has returned, and then has RefreshPrinterSettings read
 * its controls.
 */
#include "exchange/clsPrint.h"

#include "core/ErrorSteps.h"
#include "core/modGen.h"
#include "exchange/frmPrintSetup.h"
#include "platform/print/PrintEngine.h"
#include "platform/ui/ScreenPointer.h"

#include <cstdlib>

namespace {

const QString kSetupSource = QStringLiteral("clsPrint.PrintSetupShow");

} // namespace

clsPrint::clsPrint()
    : engine_(std::make_unique<print::PrintEngine>()), setupEngine_(std::make_unique<print::PrintEngine>())
{
}

// Defined here because the header only declares PrintEngine, and the unique_ptr members need the
// complete type to delete it.
clsPrint::~clsPrint() = default;

qint16 clsPrint::Copies()
{
    if (copies_ == 0) copies_ = 1;
    return copies_;
}

qint16 clsPrint::PrintQuality()
{
    if (printQuality_ == 0) printQuality_ = -1;
    return printQuality_;
}

void clsPrint::Orientation(qint16 value) { orientation_ = static_cast<qint16>(std::abs(value)); }

qint16 clsPrint::Orientation() const { return static_cast<qint16>(std::abs(orientation_)); }

void clsPrint::PrintSetupShow()
{
    ErrorSteps::Logged(kSetupSource, [] { ui::setScreenPointer(ui::Pointer::Hourglass); });
    ErrorSteps::Logged(kSetupSource, [] { ui::defaultInstance<frmPrintSetup>().Show(ui::vbModal); });
    ErrorSteps::Logged(kSetupSource, [] { modGen::ResetBarHooks(); });
    ErrorSteps::Logged(kSetupSource, [this] {
        if (!ui::defaultInstance<frmPrintSetup>().CancelledIs()) RefreshPrinterSettings();
    });
    ErrorSteps::Logged(kSetupSource, [] { ui::setScreenPointer(ui::Pointer::Default); });
}

void clsPrint::PrintHeader(const QString& text)
{
    print::PrintEngine& engine = *engine_;
    engine.SetPenStyle(0);
    engine.SetTextAlign(0);
    engine.SetHdrFontName(QStringLiteral("Times New Roman"));
    engine.SetHdrFontSize(14);
    engine.SetHdrFontBold(true);
    engine.SetHeader(header_.isEmpty() ? text : header_);
    // The rule runs from the current position to the right margin: on a page 12240 wide with a
    // right margin of 1440 it ends at 10800.
    if (borders_ == 0)
        engine.DrawLine(engine.CurrentX(), engine.CurrentY(), engine.PageWidth() - engine.MarginRight(),
                        engine.CurrentY());
    // The step down is made with or without the rule, so the text below starts at the same
    // distance.
    engine.SetCurrentY(engine.CurrentY() + 240);
}
