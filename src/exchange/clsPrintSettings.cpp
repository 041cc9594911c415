/*
 * Carries print settings both ways between this object, the default set-up dialog and a print
 * engine. ApplyPrinterSettings writes the stored settings, the Normal style's look and the set-up
 * engine's device, margins and paper to the engine it is given; RefreshPrinterSettings reads the
 * dialog's controls back through the object's setters. Both run their assignments as separate
 * error steps, while ApplyNormalFont and ResetDialogChoices let an error go to the caller.
 */
#include "exchange/clsPrint.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "editor/clsTextStyles.h"
#include "exchange/frmPrintSetup.h"
#include "platform/print/PrintEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <limits>

// The job's settings go to an engine, and come back from the set-up
// dialog's controls.

namespace {

const QString kRefreshSource = QStringLiteral("clsPrint.RefreshPrinterSettings");

// A text as a 16-bit whole number the way the set-up's copies box is read:
// blanks around it are allowed, a fraction rounds to the even neighbour;
// anything else, or a number out of range, fails.
qint16 wholeNumber16(const QString& text)
{
    bool ok = false;
    // Conversion follows the C locale, so "2.5" gives 2 and "3.5" gives 4, while "1,5" and an
    // empty text are a type mismatch.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) throw NumberedError(13, QStringLiteral("Type mismatch"));
    const double rounded = std::nearbyint(value);
    // The range is tested after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768
    // and overflows. The cast is undefined for a value outside the range.
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        throw NumberedError(6, QStringLiteral("Overflow"));
    return static_cast<qint16>(rounded);
}

clsTextStyles::Entry normalStyle()
{
    if (!gTextStyles) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
    return gTextStyles->Item("Normal");
}

} // namespace

void clsPrint::ApplyPrinterSettings(print::PrintEngine& engine)
{
    using ErrorSteps::Quietly;
    Quietly([&] { engine.SetCopies(Copies()); });
    // The engine takes a number here: -1 for true, 0 for false.
    Quietly([&] { engine.SetCollate(collate_ ? -1 : 0); });
    Quietly([&] { engine.SetPenStyle(BorderStyle()); });
    Quietly([&] { engine.SetPrintQuality(PrintQuality()); });
    Quietly([&] { engine.SetOrientation(Orientation()); });
    Quietly([&] { engine.SetPageBorder(borders_); });

    // A header "Diary" goes out as "|Diary". The footer "Diary" goes out as "|Diary" without page
    // numbers and as "Diary||Page %d" with them.
    Quietly([&] { engine.SetHeader(QLatin1Char('|') + header_); });
    Quietly([&] {
        engine.SetFooter(autoPageNumbersOff_ ? QLatin1Char('|') + footer_ : footer_ + QStringLiteral("||Page %d"));
    });

    // Stays empty when the style can't be fetched; the header font and text colour are then left
    // as the engine has them.
    clsTextStyles::Entry normal;
    Quietly([&] { normal = normalStyle(); });
    if (normal) {
        Quietly([&] { engine.SetHdrFontName(normal->FontName); });
        Quietly([&] { engine.SetHdrFontSize(static_cast<float>(normal->FontSize)); });
        Quietly([&] { engine.SetHdrFontBold(normal->FontBold); });
        Quietly([&] { engine.SetHdrFontItalic(normal->FontItalics); });
        Quietly([&] { engine.SetHdrFontStrikethru(normal->FontStrike); });
        Quietly([&] { engine.SetHdrFontUnderline(normal->FontUnderline); });
        Quietly([&] { engine.SetTextColor(normal->FontColor); });
    }

    Quietly([&] { engine.SetTableSeparators(QStringLiteral("|^")); });
    // Stored rich text prints formatted: the panels say which of their
    // texts are rich, and nothing is told from how a text begins.
    Quietly([&] { engine.SetAutoRTF(false); });

    // The set-up's printer, margins and paper.
    Quietly([] { ui::defaultInstance<frmPrintSetup>(); });
    print::PrintEngine& setup = *setupEngine_;
    // When the target is the set-up engine itself there is nothing to copy; the job's own settings
    // above have been applied to it by then.
    if (&setup == &engine) return;
    Quietly([&] { engine.SetDevice(setup.Device()); });
    Quietly([&] { engine.SetMarginLeft(setup.MarginLeft()); });
    Quietly([&] { engine.SetMarginTop(setup.MarginTop()); });
    Quietly([&] { engine.SetMarginRight(setup.MarginRight()); });
    Quietly([&] { engine.SetMarginBottom(setup.MarginBottom()); });
    Quietly([&] { engine.SetPaperSize(setup.PaperSize()); });
    Quietly([&] { engine.SetPaperBin(setup.PaperBin()); });
}

void clsPrint::RefreshPrinterSettings()
{
    // Stays null when the dialog can't be had, and then no setting is changed.
    frmPrintSetup* dialog = nullptr;
    ErrorSteps::Logged(kRefreshSource, [&] { dialog = &ui::defaultInstance<frmPrintSetup>(); });
    if (!dialog) return;
    const auto step = [](const std::function<void()>& statement) { ErrorSteps::Logged(kRefreshSource, statement); };
    // A text that is no valid number throws before the setter is reached, so the copies keep their
    // former value.
    step([&] { Copies(wholeNumber16(dialog->txtCopies->text())); });
    step([&] { Collate(dialog->chkCollate->checkState() != Qt::Unchecked); });
    step([&] { PagePerEntry(dialog->chkPagePerEntry->checkState() != Qt::Unchecked); });
    // The list index becomes a negative number: the first entry gives -1, the fourth -4, and no
    // selection (-1) gives 0.
    step([&] { PrintQuality(static_cast<qint16>(-(dialog->cboPrintQuality->currentIndex() + 1))); });
    step([&] { Orientation(dialog->optOrientation.at(1)->isChecked() ? 1 : 0); });
    step([&] { Borders(static_cast<qint16>(dialog->cboBorders.at(0)->currentIndex())); });
    step([&] { BorderStyle(static_cast<qint16>(dialog->cboBorders.at(1)->currentIndex())); });
    step([&] { Header(dialog->cboHeaders.at(0)->currentText()); });
    step([&] { Footer(dialog->cboHeaders.at(1)->currentText()); });
    // The box says numbers on, the setting says numbers off, hence the negation.
    step([&] { AutoPageNumbersOff(!dialog->chkAutoPageNumbers->isChecked()); });
    step([&] { MemoStyle(dialog->optStyle.at(0)->isChecked()); });
    step([&] {
        // 2 is also the result when none of the buttons is checked.
        PrintWhat(dialog->optOutput.at(0)->isChecked() ? 0 : dialog->optOutput.at(1)->isChecked() ? 1 : 2);
    });
}

void clsPrint::ApplyNormalFont()
{
    // Fetched before the engine is touched, so a missing style collection throws with the font
    // unchanged. These are the engine's text font setters, not the header ones used above.
    const clsTextStyles::Entry normal = normalStyle();
    print::PrintEngine& engine = *engine_;
    engine.SetFontName(normal->FontName);
    engine.SetFontBold(normal->FontBold);
    engine.SetFontItalic(normal->FontItalics);
    engine.SetFontSize(static_cast<float>(normal->FontSize));
    engine.SetFontStrikethru(normal->FontStrike);
    engine.SetFontUnderline(normal->FontUnderline);
}

void clsPrint::ResetDialogChoices()
{
    // The next RefreshPrinterSettings reads these two buttons as PrintWhat 0 and MemoStyle true.
    frmPrintSetup& dialog = ui::defaultInstance<frmPrintSetup>();
    dialog.optOutput.at(0)->setChecked(true);
    dialog.optStyle.at(0)->setChecked(true);
}
