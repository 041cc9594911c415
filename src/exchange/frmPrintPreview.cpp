/*
 * Builds the preview window around the print engine's surface and gives it its size. The
 * constructor makes the tool bar and the status bar, places the surface between them and connects
 * their signals and the engine's to the handlers. Form_Load then sizes and centres the window and
 * sets the first zoom, and showEvent widens it once there are pages to measure. The engine is
 * reached through the global print job, so without a job there is no surface and the window shows
 * just its bars. The connections to the engine end when the window is unloaded, and the surface is
 * given back in the destructor.
 */
#include "exchange/frmPrintPreview.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsForms.h"
#include "exchange/clsPrint.h"
#include "platform/print/PreviewSurface.h"
#include "platform/print/PrintEngine.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"

#include <QStyle>
#include <QScreen>
#include <QEvent>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QShowEvent>
#include <algorithm>

frmPrintPreview::frmPrintPreview() : ui::Form(QStringLiteral("frmPrintPreview"))
{
    setWindowTitle(QStringLiteral("Print Preview"));
    // Without tracking, Qt reports mouse moves only while a button is held, and mouseMoveEvent
    // could not take the link look off the status panel when the pointer merely passes.
    setMouseTracking(true);

    abPrintPreview = new ui::CommandBar(this);
    abPrintPreview->setObjectName(QStringLiteral("abPrintPreview"));
    BuildBar();

    if (gPrint) {
        vsPreview = gPrint->Engine().Surface();
        // As a child, the surface would be deleted by QWidget's destructor. This class's
        // destructor body runs before that and has the engine release it first, so the two do not
        // both delete it.
        vsPreview->setParent(this);
        vsPreview->setObjectName(QStringLiteral("vsPrinter"));
        vsPreview->show();
    }

    stbPrintPreview = new ui::StatusBar(this);
    stbPrintPreview->setObjectName(QStringLiteral("stbPrintPreview"));
    stbPrintPreview->AddPanel();

    connect(abPrintPreview, &ui::CommandBar::Click, this,
            [this](ui::CommandBarTool* tool, int) { abPrintPreview_Click(tool); });
    connect(abPrintPreview, &ui::CommandBar::ComboSelChange, this, &frmPrintPreview::cboZoom_SelChange);
    connect(abPrintPreview, &ui::CommandBar::TextChange, this, &frmPrintPreview::abPrintPreview_TextChange);
    connect(stbPrintPreview, &ui::StatusBar::PanelClick, this, &frmPrintPreview::stbPrintPreview_PanelClick);
    connect(stbPrintPreview, &ui::StatusBar::MouseMove, this, [this] { stbPrintPreview_MouseMove(); });
    // Sends the status bar's events through eventFilter, which handles its mouse moves and keeps
    // them from going further.
    stbPrintPreview->installEventFilter(this);
    ConnectEngine();
    // The next job's window answers the engine's events, not this one.
    connect(this, &ui::Form::unloaded, this, [this] { DisconnectEngine(); });

    // The window opens with an inner size of 8685 by 6090 twips.
    resize(ui::twips(8685), ui::twipsY(6090));
}

frmPrintPreview::~frmPrintPreview()
{
    // The engine's surface goes with this window (the engine deletes it);
    // the next window gets a new one.
    if (print::PrintEngine* engine = Printer()) {
        // Disconnected before the release, so that no signal from the engine can reach a window
        // that is being destroyed.
        engine->disconnect(this);
        engine->ReleaseSurface(vsPreview.data());
    }
}

// Looks the job up on each call instead of keeping a pointer, so callers must be ready for nullptr
// at any time, also after the window was built with a job.
print::PrintEngine* frmPrintPreview::Printer() const { return gPrint ? &gPrint->Engine() : nullptr; }

// One table feeds both bands. The tools are created first because the bands refer to them by name,
// and the layout is calculated once everything is in place.
void frmPrintPreview::BuildBar()
{
    struct ToolEntry {
        // The names are also keys: abPrintPreview_Click compares them and SetEnabledStates looks
        // them up, so a change here must be made there as well.
        const char* name;
        const char* caption;
        const char* tip;
        const char* description;
        const char* icon;
    };
    const ToolEntry tools[] = {
        {"mnuFirstPage", "&First Page", "First Page", "Go to first preview page", "go-first"},
        {"mnuPreviousPage", "&Previous Page", "Previous Page", "Go to previous preview page", "go-previous"},
        {"mnuNextPage", "&Next Page", "Next Page", "Open next preview page", "go-next"},
        {"mnuLastPage", "&Last Page", "Last Page", "Open last preview page", "go-last"},
        {"cboZoom", "Zoom", "Zoom Factor", "Percentage zoom for preview", ""},
        {"mnuPrintSetup", "Print Setup...", "Print Setup", "Set up printer properties", "document-properties"},
        {"mnuPrint", "Print...", "Print", "Print contents of preview window", "document-print"},
    };
    for (const ToolEntry& entry : tools) {
        ui::CommandBarTool* tool = abPrintPreview->AddTool(QString::fromLatin1(entry.name));
        tool->SetCaption(QString::fromLatin1(entry.caption));
        tool->SetToolTipText(QString::fromLatin1(entry.tip));
        tool->SetDescription(QString::fromLatin1(entry.description));
        tool->SetCategory(QStringLiteral("Preview"));
        if (*entry.icon) tool->SetIconName(QString::fromLatin1(entry.icon));
    }
    ui::CommandBarTool* zoom = abPrintPreview->Tool(QStringLiteral("cboZoom"));
    // Editable, so a percentage outside the list can be typed; it arrives in
    // abPrintPreview_TextChange.
    zoom->MakeCombo(ui::CommandBarTool::ComboStyle::Editable);
    zoom->SetComboWidth(2200);
    abPrintPreview->Tool(QStringLiteral("mnuPrintSetup"))->SetBeginGroup(true);

    ui::CommandBarBand* bar = abPrintPreview->AddBand(QStringLiteral("tbMain"), ui::CommandBarBand::Kind::ToolBar);
    bar->SetCaption(QStringLiteral("Preview"));
    ui::CommandBarBand* popup =
        abPrintPreview->AddBand(QStringLiteral("popupRightMenu"), ui::CommandBarBand::Kind::Popup);
    for (const ToolEntry& entry : tools) {
        const QString name = QString::fromLatin1(entry.name);
        bar->AddPlace(name);
        // The popup gets six of the seven tools, without the combo box.
        if (name != QLatin1String("cboZoom")) popup->AddPlace(name);
    }
    abPrintPreview->RecalcLayout();
}

// The lambdas are connected with this window as their context, so engine->disconnect(this) removes
// them together with the member slots. Leaving the context out would keep them alive after the
// window. Their captured engine pointer is the sender itself and so is valid whenever they run.
void frmPrintPreview::ConnectEngine()
{
    print::PrintEngine* engine = Printer();
    if (!engine) return;
    connect(engine, &print::PrintEngine::pageStarted, this, &frmPrintPreview::vsPrinter_NewPage);
    connect(engine, &print::PrintEngine::docStarted, this,
            [engine] { ErrorSteps::Quietly([engine] { engine->SetTextAlign(0); }); });
    // This handler and the next form a pair: the header prints bold at size 14, then the header
    // font goes to plain 12. Those are fixed values, not the ones found before.
    connect(engine, &print::PrintEngine::beforeHeader, this, [engine] {
        ErrorSteps::Quietly([engine] {
            engine->SetHdrFontBold(true);
            engine->SetHdrFontSize(14);
        });
    });
    connect(engine, &print::PrintEngine::afterHeader, this, [engine] {
        ErrorSteps::Quietly([engine] {
            engine->SetHdrFontBold(false);
            engine->SetHdrFontSize(12);
        });
    });
    connect(engine, &print::PrintEngine::tableCell, this,
            [this](int row, int column, QString&) { vsPrinter_Cell(row, column); });
    connect(engine, &print::PrintEngine::docEnded, this,
            [] { ErrorSteps::Quietly([] { ui::setScreenPointer(ui::Pointer::Default); }); });
    connect(engine, &print::PrintEngine::mouseDown, this,
            [this](int button, int, double x, double y) { vsPrinter_MouseDown(button, x, y); });
    connect(engine, &print::PrintEngine::mouseMove, this, [this] { vsPrinter_MouseMove(); });
}

void frmPrintPreview::DisconnectEngine()
{
    print::PrintEngine* engine = Printer();
    if (!engine) return;
    engine->disconnect(this);
}

// Sizing comes before centring, since the centred position depends on the size. Each step is
// wrapped on its own, apart from the others.
void frmPrintPreview::Form_Load()
{
    ErrorSteps::Quietly([this] { FitHalfAPage(); });
    ErrorSteps::Quietly([this] { modDeclarations::CenterForm(this); });
    ErrorSteps::Quietly([this] { FillZoomCombo(); });
    ErrorSteps::Quietly([this] {
        // Must match the "85%" that FillZoomCombo puts into the box.
        if (print::PrintEngine* engine = Printer()) engine->SetZoom(85);
    });
}

// Works out in twips what half a page and its margins need, then adds the scroll bar and the two
// bars in pixels. For a page of 12240 by 15840 twips that is 6360 by 8160 before those additions:
// the height exceeds the opening 6090, so the window grows taller.
void frmPrintPreview::FitHalfAPage()
{
    const print::PrintEngine* engine = Printer();
    if (!engine) return;
    // The page area keeps 120 twips on each side; a scroll bar may stand
    // beside and below the page.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int pageWidth = ui::twips(engine->PageWidth() / 2 + 240) + scrollBar;
    const int pageHeight = ui::twipsY(engine->PageHeight() / 2 + 240) + scrollBar +
                           abPrintPreview->sizeHint().height() + stbPrintPreview->sizeHint().height();
    // Takes the larger value in each direction, so a small page does not shrink the window; just
    // the screen limit below can.
    QSize size(std::max(width(), pageWidth), std::max(height(), pageHeight));
    // Inside the screen with its frame.
    const QMargins frame = ui::frameMargins(this);
    // resize() sets the size without the frame, so the frame is taken off the screen area first.
    // An empty area means no limit is applied.
    if (const QRect area = ui::screenArea(this); !area.isEmpty())
        size = size.boundedTo(area.size().shrunkBy(frame));
    resize(size);
}

void frmPrintPreview::showEvent(QShowEvent* event)
{
    ui::Form::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. They are passed over so that the window is not widened and centred again then.
    if (!event->spontaneous()) ErrorSteps::Quietly([this] { FitPageWidth(); });
}

void frmPrintPreview::FitPageWidth()
{
    auto* view = vsPreview ? vsPreview->findChild<QGraphicsView*>() : nullptr;
    if (!view || !view->scene()) return;
    // The scene's width through the view's transform is the width of the pages in pixels at the
    // current zoom.
    const int pages = qRound(view->transform().mapRect(view->sceneRect()).width());
    const int frame = 2 * view->frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The view beside its vertical scroll bar, and what stands around it.
    const int wanted = width() + pages + frame + scrollBar - view->width();
    if (wanted <= width()) return;
    ui::widenWindow(this, wanted);
    modDeclarations::CenterForm(this);
}

void frmPrintPreview::Form_Activate()
{
    ErrorSteps::Quietly([this] {
        if (vsPreview) vsPreview->setCursor(Qt::ArrowCursor);
    });
}

void frmPrintPreview::FillZoomCombo()
{
    ui::CommandBarTool* zoom = abPrintPreview->Tool(QStringLiteral("cboZoom"));
    // abPrintPreview_TextChange compares the four named views literally and reads the other
    // entries as numbers, so a reworded view name must be changed there too.
    zoom->SetList({QStringLiteral("Thumbnail View"), QStringLiteral("Two Page View"), QStringLiteral("Whole Page View"),
                   QStringLiteral("Page Width View"), QStringLiteral("25%"), QStringLiteral("50%"),
                   QStringLiteral("60%"), QStringLiteral("75%"), QStringLiteral("85%"), QStringLiteral("100%"),
                   QStringLiteral("200%"), QStringLiteral("300%"), QStringLiteral("400%")});
    zoom->SetText(QStringLiteral("85%"));
}

void frmPrintPreview::Form_Resize()
{
    ErrorSteps::Quietly([this] {
        const int barHeight = abPrintPreview->sizeHint().height();
        const int statusHeight = stbPrintPreview->sizeHint().height();
        abPrintPreview->setGeometry(0, 0, width(), barHeight);
        stbPrintPreview->setGeometry(0, height() - statusHeight, width(), statusHeight);
        // The bars are already placed here, so they follow the window even when there is no
        // surface.
        if (!vsPreview) return;
        // The inner area lies below the tool bar; the preview keeps 120
        // twips from its left and top and from the status bar.
        const int innerHeight = height() - barHeight;
        const int w = width() - ui::twips(240);
        const int h = innerHeight - statusHeight - ui::twipsY(240);
        // In a very small window the surface keeps its last geometry instead of getting a zero or
        // negative size.
        if (w < 1 || h < 1) return;
        vsPreview->setGeometry(ui::twips(120), barHeight + ui::twipsY(120), w, h);
    });
}
