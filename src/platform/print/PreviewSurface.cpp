/*
 * Shows an engine's pages in Qt's print preview widget and passes mouse events over it back to the
 * engine as signals. Refresh makes Qt ask for the pages, which reaches Paint through
 * paintRequested; Paint sets the paper and has the engine render into the preview's printer. The
 * zoom mode and percentage are kept here and take effect in ApplyZoom, which Refresh and both
 * setters go through. The showing is done by Qt's own child widgets, so scrolling and mouse
 * watching work on those children.
 */
#include "platform/print/PreviewSurface.h"

#include "platform/print/PageList.h"
#include "platform/print/PrintEngine.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace print {

namespace {

// Packs buttons into bits: left and right held together give 1 + 2 = 3, and a button not listed
// adds nothing.
int buttonCode(Qt::MouseButtons buttons)
{
    int code = 0;
    if (buttons & Qt::LeftButton) code |= 1;
    if (buttons & Qt::RightButton) code |= 2;
    if (buttons & Qt::MiddleButton) code |= 4;
    return code;
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (modifiers & Qt::ShiftModifier) code |= 1;
    if (modifiers & Qt::ControlModifier) code |= 2;
    if (modifiers & Qt::AltModifier) code |= 4;
    return code;
}

} // namespace

PreviewSurface::PreviewSurface(PrintEngine& engine, QWidget* parent)
    : QPrintPreviewWidget(parent), engine_(engine)
{
    connect(this, &QPrintPreviewWidget::paintRequested, this, &PreviewSurface::Paint);
    setViewMode(SinglePageView);
    WatchChildren();
}

PreviewSurface::~PreviewSurface() = default;

void PreviewSurface::Paint(QPrinter* printer)
{
    // An own reference keeps this list alive for the whole call, even if StartDoc replaces pages_.
    const std::shared_ptr<PageList> pages = engine_.pages_;
    // Recorded positions count from the paper's corner, so the printer must add no margins of its
    // own.
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(pages->pageSize.isValid() ? pages->pageSize : QPageSize(QPageSize::A4),
                                       pages->orientation ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    engine_.Render(*printer);
}

void PreviewSurface::Refresh()
{
    // Emits paintRequested, so Paint has run and the page count is up to date for the lines below.
    updatePreview();
    ApplyZoom();
    if (pageCount() > 0) setCurrentPage(1);
    ShowTopOfPage();
}

int PreviewSurface::PageShown() const
{
    return pageCount() > 0 ? currentPage() : 0;
}

void PreviewSurface::ShowPage(int page)
{
    // Without pages the clamp below would get an upper bound of 0 under its lower bound of 1,
    // which is undefined.
    if (pageCount() <= 0) return;
    setCurrentPage(std::clamp(page, 1, pageCount()));
    ShowTopOfPage();
}

void PreviewSurface::SetPercentage(double percent)
{
    percentage_ = percent;
    mode_ = PrintEngine::ZoomPercentage;
    ApplyZoom();
}

void PreviewSurface::SetMode(int mode)
{
    mode_ = mode;
    ApplyZoom();
}

void PreviewSurface::ApplyZoom()
{
    // Read before the view mode changes and set again at the end, so that a zoom stays on the page
    // it started from.
    const int page = PageShown();
    switch (mode_) {
    case PrintEngine::ZoomThumbnails:
        setViewMode(AllPagesView);
        setZoomMode(FitInView);
        break;
    case PrintEngine::ZoomTwoPages:
        setViewMode(FacingPagesView);
        setZoomMode(FitInView);
        break;
    case PrintEngine::ZoomWholePage:
        setViewMode(SinglePageView);
        setZoomMode(FitInView);
        break;
    case PrintEngine::ZoomPageWidth:
        setViewMode(SinglePageView);
        setZoomMode(FitToWidth);
        break;
    default:
        setViewMode(SinglePageView);
        setZoomMode(CustomZoom);
        // Qt's factor is 1.0 at full size, so 150 percent becomes 1.5.
        setZoomFactor(percentage_ / 100.0);
        break;
    }
    if (page > 0) setCurrentPage(page);
    ShowTopOfPage();
}

void PreviewSurface::ShowTopOfPage()
{
    // The view centres its scene when it is first shown or zoomed, which
    // leaves a tall page's heading out of sight: bring the top of the page
    // shown (and its left edge, when it is wider than the view) into view.
    auto* view = findChild<QGraphicsView*>();
    const int page = PageShown();
    if (!view || !view->scene() || page <= 0) return;
    // Top-level items, in stacking order, are taken as the pages: page 3 is sheets.at(2).
    QList<QGraphicsItem*> sheets;
    for (QGraphicsItem* item : view->scene()->items(Qt::AscendingOrder))
        if (!item->parentItem()) sheets.append(item);
    if (page > sheets.size()) return;
    const int margin = 10;
    const QPoint at = view->mapFromScene(sheets.at(page - 1)->sceneBoundingRect().topLeft());
    QScrollBar* down = view->verticalScrollBar();
    // With the bar at 300 and the sheet's top at -190 in the view, the bar goes to 300 - 190 - 10
    // = 100, which puts the top 10 pixels below the view's edge.
    down->setValue(down->value() + at.y() - margin);
    QScrollBar* across = view->horizontalScrollBar();
    // No range means that the sheet fits across and there is nothing to scroll.
    if (across->maximum() > across->minimum()) across->setValue(across->value() + at.x() - margin);
}

void PreviewSurface::showEvent(QShowEvent* event)
{
    QPrintPreviewWidget::showEvent(event);
    // Takes in child widgets created since the constructor ran.
    WatchChildren();
    ShowTopOfPage();
    // The view may still be laid out anew once its window is on screen.
    QTimer::singleShot(0, this, &PreviewSurface::ShowTopOfPage);
}

void PreviewSurface::WatchChildren()
{
    for (QWidget* child : findChildren<QWidget*>()) {
        // Removed first, so a repeated call leaves one registration per child.
        child->removeEventFilter(this);
        child->installEventFilter(this);
        // Without tracking, a widget reports moves only while a button is down.
        child->setMouseTracking(true);
    }
}

bool PreviewSurface::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (widget) {
            // The event counts from the child that received it, the engine's signals from the
            // surface's corner.
            const QPoint at = widget->mapTo(this, mouse->position().toPoint());
            const double x = ui::toTwips(at.x());
            const double y = ui::toTwipsY(at.y());
            const int shift = shiftCode(mouse->modifiers());
            // Press and release report the button that changed, as a released one is no longer
            // among those held; a move reports the held ones.
            if (type == QEvent::MouseButtonPress) emit engine_.mouseDown(buttonCode(mouse->button()), shift, x, y);
            else if (type == QEvent::MouseButtonRelease) emit engine_.mouseUp(buttonCode(mouse->button()), shift, x, y);
            else emit engine_.mouseMove(buttonCode(mouse->buttons()), shift, x, y);
        }
    }
    // The event is only observed and still reaches its widget, so scrolling keeps working.
    return QPrintPreviewWidget::eventFilter(watched, event);
}

} // namespace print
