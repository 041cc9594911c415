/*
 * Handles what the user and the print engine do while the preview exists: moving between pages,
 * tool bar clicks, zooming, the jump from the status bar and the engine's page, cell and mouse
 * events. Page changes go through SetPageShown, which keeps them within the count taken by
 * InitializePreview, and are followed by a refresh of the page tools and the status text.
 * InitializePreview therefore has to run after a document is finished and before its pages are
 * turned. Where a print job is optional the code tests gPrint itself, while Engine() throws
 * without one.
 */
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsText.h"
#include "exchange/clsPrint.h"
#include "exchange/frmPrintPreview.h"
#include "mainwindow/frmContainer.h"
#include "platform/print/PreviewSurface.h"
#include "platform/print/PrintEngine.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QMouseEvent>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

void LatchFreshen() { ErrorSteps::Quietly([] { frmContainer::LatchFreshenIfLoaded(); }); }

void logged(const char* source, const std::function<void()>& statement) { ErrorSteps::Logged(source, statement, 999); }

// The number a text stands for, when it reads as one.
std::optional<double> NumberOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "inf" and "nan" convert successfully and are refused here. A NaN would otherwise pass the
    // callers' range tests, since comparing it with < or > is false.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Unlike Printer(), which returns nullptr, this throws when there is no job.
print::PrintEngine& Engine()
{
    if (!gPrint) throw std::runtime_error("There is no print job.");
    return gPrint->Engine();
}

} // namespace

// ---- pages ------------------------------------------------------------------------

qint32 frmPrintPreview::PageShown() const
{
    // The engine's own page counts while there is a job; the member is just the fallback.
    return gPrint ? gPrint->Engine().PreviewPage() : pageShown_;
}

void frmPrintPreview::SetPageShown(qint32 page)
{
    // The upper limit is at least 1 because std::clamp needs its low bound not to exceed the high
    // one, and the count is 0 before the first document. With 12 pages, 13 becomes 12 and 0
    // becomes 1, so NavigateToPage can step past either end without a test of its own.
    pageShown_ = std::clamp(page, 1, std::max(pageCount_, 1));
    if (gPrint) gPrint->Engine().SetPreviewPage(pageShown_);
}

// The count is taken first: the clamp in SetPageShown, the page tools and the status text all
// depend on it.
void frmPrintPreview::InitializePreview()
{
    const char* source = "frmPrintPreview.InitializePreview";
    logged(source, [this] { pageCount_ = Engine().PageCount(); });
    logged(source, [this] { SetPageShown(1); });
    logged(source, [this] {
        SetEnabledStates();
        ShowPageStatus();
    });
}

// The direction is 0 for the first page, 1 for the previous, 2 for the next and 3 for the last.
// Another value leaves the page alone and still refreshes the tools and the status text.
void frmPrintPreview::NavigateToPage(int direction)
{
    const char* source = "frmPrintPreview.NavigateToPage";
    ui::setScreenPointer(ui::Pointer::Hourglass);
    logged(source, [this, direction] {
        switch (direction) {
        case 0:
            SetPageShown(1);
            break;
        case 1:
            SetPageShown(PageShown() - 1);
            break;
        case 2:
            SetPageShown(PageShown() + 1);
            break;
        case 3:
            SetPageShown(pageCount_);
            break;
        default:
            break;
        }
    });
    logged(source, [this] {
        SetEnabledStates();
        ShowPageStatus();
    });
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmPrintPreview::SetEnabledStates()
{
    logged("frmPrintPreview.SetEnabledStates", [this] {
        const qint32 shown = PageShown();
        bool back = true;
        bool forward = true;
        // Tested first, because on a one-page document page 1 is also the last page and the next
        // branch would leave the backward tools enabled. With 5 pages, page 1 disables backward,
        // page 5 disables forward and page 3 leaves both on.
        if (pageCount_ <= 1) {
            back = forward = false;
        } else if (shown == pageCount_) {
            forward = false;
        } else if (shown == 1) {
            back = false;
        }
        abPrintPreview->Tool(QStringLiteral("mnuFirstPage"))->SetEnabled(back);
        abPrintPreview->Tool(QStringLiteral("mnuPreviousPage"))->SetEnabled(back);
        abPrintPreview->Tool(QStringLiteral("mnuNextPage"))->SetEnabled(forward);
        abPrintPreview->Tool(QStringLiteral("mnuLastPage"))->SetEnabled(forward);
    });
}

void frmPrintPreview::ShowPageStatus()
{
    // Panels are numbered from 1; this is the single panel the constructor adds.
    stbPrintPreview->SetPanelText(
        1, QStringLiteral("Page ") + QString::number(PageShown()) + QStringLiteral(" of ") + QString::number(pageCount_));
}

// ---- the bar ------------------------------------------------------------------------

void frmPrintPreview::abPrintPreview_Click(ui::CommandBarTool* tool)
{
    const char* source = "frmPrintPreview.abPrintPreview_Click";
    ui::setScreenPointer(ui::Pointer::Hourglass);
    // A null tool gives an empty name, which matches none of the branches.
    const QString name = tool ? tool->Name() : QString();
    if (name == QLatin1String("mnuFirstPage")) {
        NavigateToPage(0);
    } else if (name == QLatin1String("mnuPreviousPage")) {
        NavigateToPage(1);
    } else if (name == QLatin1String("mnuNextPage")) {
        NavigateToPage(2);
    } else if (name == QLatin1String("mnuLastPage")) {
        NavigateToPage(3);
    } else if (name == QLatin1String("mnuPrintSetup")) {
        // Confirmed, the job draws the document again into this window.
        logged(source, [] {
            if (gPrint) gPrint->PrintOutput(true, true, QString());
        });
    } else if (name == QLatin1String("mnuPrint")) {
        // A print that did not go out is told, and the preview stays for
        // another try.
        bool printed = false;
        logged(source, [&] { printed = Engine().PrintDoc(); });
        if (gPrint) gPrint->TellPrintFailure(QString::fromLatin1(source));
        // The window closes after a successful print, and also when PrintDoc returned false
        // without leaving an error text. It stays open just when an error text is there.
        if (printed || Engine().PrintError().isEmpty()) logged(source, [this] { Unload(); });
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

// ---- zoom ---------------------------------------------------------------------------

void frmPrintPreview::cboZoom_SelChange(ui::CommandBarTool* tool)
{
    // The signal belongs to the whole bar, so changes of any other tool are turned away here and
    // in abPrintPreview_TextChange.
    if (!tool || tool->Name() != QLatin1String("cboZoom")) return;
    ErrorSteps::Quietly([tool] {
        if (const auto number = NumberOf(modDeclarations::CleanUnwantedChars(tool->Text())))
            Engine().SetZoom(*number);
    });
    // A pick from the list is a text change as well: the named views are
    // handled there.
    abPrintPreview_TextChange(tool);
}

void frmPrintPreview::abPrintPreview_TextChange(ui::CommandBarTool* tool)
{
    if (!tool || tool->Name() != QLatin1String("cboZoom")) return;
    logged("frmPrintPreview.abPrintPreview_TextChange", [tool] {
        print::PrintEngine& engine = Engine();
        const QString text = tool->Text();
        if (const auto number = NumberOf(modDeclarations::CleanUnwantedChars(text))) {
            // Leaves a named view such as "Whole Page View" before the percentage is set.
            engine.SetZoomMode(print::PrintEngine::ZoomPercentage);
            // A value outside 1 to ZoomMax() is replaced by 100 in both the box and the engine:
            // 0.5, for instance, becomes 100. Within the range the fraction is dropped, so 62.7
            // zooms to 62.
            if (*number < 1 || *number > engine.ZoomMax()) {
                tool->SetText(QStringLiteral("100"));
                engine.SetZoom(100);
            } else {
                engine.SetZoom(std::floor(*number));
            }
            return;
        }
        // Text that is neither a number nor one of the four view names, such as a half-typed
        // entry, selects percentage mode and leaves the zoom value as it was.
        int mode = print::PrintEngine::ZoomPercentage;
        if (text == QLatin1String("Thumbnail View"))
            mode = print::PrintEngine::ZoomThumbnails;
        else if (text == QLatin1String("Two Page View"))
            mode = print::PrintEngine::ZoomTwoPages;
        else if (text == QLatin1String("Whole Page View"))
            mode = print::PrintEngine::ZoomWholePage;
        else if (text == QLatin1String("Page Width View"))
            mode = print::PrintEngine::ZoomPageWidth;
        engine.SetZoomMode(mode);
    });
}

// ---- the status bar -------------------------------------------------------------------

void frmPrintPreview::stbPrintPreview_PanelClick(int index)
{
    LatchFreshen();
    logged("frmPrintPreview.stbPrintPreview_PanelClick", [this, index] {
        // Just the page panel reacts, and with a single page there is nowhere to jump to.
        if (index != 1 || pageCount_ <= 1) return;
        const QString answer =
            ui::InputBox(QStringLiteral("Enter a page number to jump to..."), QStringLiteral("Jump to Page"), QString());
        const auto number = NumberOf(answer);
        // Only a whole page number of the document moves the preview.
        if (!number || *number != std::floor(*number) || *number < 1 || *number > pageCount_) return;
        // The checks above make the cast exact and in range. With 12 pages, "3.5", "0" and "13"
        // are ignored rather than moved to the nearest page, and an empty answer does not read as
        // a number.
        SetPageShown(static_cast<qint32>(*number));
        ShowPageStatus();
        SetEnabledStates();
    });
}

void frmPrintPreview::stbPrintPreview_MouseMove()
{
    LatchFreshen();
    ErrorSteps::Quietly([this] {
        // Asks the engine for its present count, since pageCount_ is renewed by InitializePreview
        // alone and may lag behind.
        const qint32 pages = gPrint ? gPrint->Engine().PageCount() : pageCount_;
        const bool link = stbPrintPreview->PanelClickable(1);
        // The panel is touched just when its state has to change, so a stream of mouse moves does
        // not set the same values again and again.
        if (pages >= 2 && !link) {
            stbPrintPreview->SetPanelClickable(1, true);
            stbPrintPreview->SetPanelToolTip(1, QStringLiteral("Click to jump to a specific page..."));
        } else if (pages < 2 && link) {
            stbPrintPreview->SetPanelClickable(1, false);
            stbPrintPreview->SetPanelToolTip(1, QString());
        }
    });
}

// Runs when the pointer is over the window or the page instead of the status bar. The next move
// over the status bar makes the panel clickable again if there are at least two pages.
void frmPrintPreview::StatusUnderlineOff()
{
    ErrorSteps::Quietly([this] {
        if (stbPrintPreview->PanelClickable(1)) stbPrintPreview->SetPanelClickable(1, false);
    });
}

bool frmPrintPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Over the status bar (a panel's moves come here too): the window
    // behind it does not see them.
    if (watched == stbPrintPreview && event->type() == QEvent::MouseMove) {
        stbPrintPreview_MouseMove();
        // Returning true ends the event here; everything else goes on to the base class.
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void frmPrintPreview::mouseMoveEvent(QMouseEvent* event)
{
    StatusUnderlineOff();
    LatchFreshen();
    ui::Form::mouseMoveEvent(event);
}

// ---- the engine's events ----------------------------------------------------------------

void frmPrintPreview::vsPrinter_NewPage()
{
    print::PrintEngine& engine = Engine();
    // Set again on each new page, before the heading is written.
    engine.SetTextAlign(0);
    // Every page after the first carries the job's heading.
    if (engine.CurrentPage() > 1 && gPrint)
        gPrint->PrintHeader(gUserOptions ? gUserOptions->AliasName() : QString());
}

void frmPrintPreview::vsPrinter_Cell(int row, int column)
{
    // Captions of the memo layout's first column, or the table layout's
    // heading row, print in bold.
    Engine().SetFontBold(MemoStyle ? column == 1 : row == 1);
}

void frmPrintPreview::vsPrinter_MouseDown(int button, double x, double y)
{
    // The engine gives the position in twips within the surface. It is turned into pixels to be
    // mapped to the screen, then back into twips for PopupMenu.
    ErrorSteps::Quietly([this, button, x, y] {
        if (button != 2 || !vsPreview) return;
        const QPoint at = vsPreview->mapToGlobal(QPoint(ui::twips(x), ui::twipsY(y)));
        abPrintPreview->Band(QStringLiteral("popupRightMenu"))->PopupMenu(ui::toTwips(at.x()), ui::toTwipsY(at.y()));
    });
    LatchFreshen();
}

// Moves over the page arrive through the engine's signal, so this repeats what mouseMoveEvent does
// for the window's own area.
void frmPrintPreview::vsPrinter_MouseMove()
{
    LatchFreshen();
    StatusUnderlineOff();
}
