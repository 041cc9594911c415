/*
 * Shows the engine's preview surface in a window and checks that zoom, page, orientation and mouse
 * input pass between the two. Commands go in through the engine's setters, and their effect is
 * read from the engine, from the surface or from both. The window is exposed before a document is
 * built, except in the test that opens it afresh. The scrolling tests look into the graphics view
 * inside the surface to see where a page really stands.
 */
#include "PrintFixture.h"

#include "platform/print/PreviewSurface.h"
#include "platform/ui/Twips.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

class PreviewTest : public PrintFixture {
protected:
    void SetUp() override
    {
        // The base goes first: it turns preview on and installs the hook before the surface is
        // shown.
        PrintFixture::SetUp();
        surface_ = engine_.Surface();
        // The tests lean on this shape: wider than tall for the fitted zooms, and lower than an A4
        // page at 100 % for the scrolling.
        surface_->resize(900, 600);
        surface_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(surface_));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so the window is gone before the base removes the hook.
        surface_->hide();
        PrintFixture::TearDown();
    }
    // A document of `pages` pages, shown in the preview.
    void buildPages(int pages)
    {
        engine_.StartDoc();
        for (int i = 1; i <= pages; ++i) {
            // StartDoc already provides page 1, so three pages take two calls of NewPage.
            if (i > 1) engine_.NewPage();
            engine_.AddText(QStringLiteral("page %1").arg(i));
        }
        engine_.EndDoc();
    }
    // Simulated mouse events have to go to the viewport, the child widget in which a scroll area
    // receives them.
    QWidget* viewport() const { return surface_->findChild<QGraphicsView*>()->viewport(); }

    // Borrowed from engine_ in SetUp; the fixture hides it but does not delete it.
    print::PreviewSurface* surface_ = nullptr;
};

} // namespace

TEST_F(PreviewTest, ZoomModesChooseTheView)
{
    buildPages(3);
    struct Case {
        qint32 mode;
        QPrintPreviewWidget::ViewMode view;
        QPrintPreviewWidget::ZoomMode zoom;
    };
    // The last row asks for a mode that does not exist: it should act like percentage zoom and
    // read back as 0.
    const std::vector<Case> cases{
        {print::PrintEngine::ZoomPercentage, QPrintPreviewWidget::SinglePageView, QPrintPreviewWidget::CustomZoom},
        {print::PrintEngine::ZoomThumbnails, QPrintPreviewWidget::AllPagesView, QPrintPreviewWidget::FitInView},
        {print::PrintEngine::ZoomTwoPages, QPrintPreviewWidget::FacingPagesView, QPrintPreviewWidget::FitInView},
        {print::PrintEngine::ZoomWholePage, QPrintPreviewWidget::SinglePageView, QPrintPreviewWidget::FitInView},
        {print::PrintEngine::ZoomPageWidth, QPrintPreviewWidget::SinglePageView, QPrintPreviewWidget::FitToWidth},
        {9, QPrintPreviewWidget::SinglePageView, QPrintPreviewWidget::CustomZoom},
    };
    for (const Case& c : cases) {
        engine_.SetZoomMode(c.mode);
        EXPECT_EQ(surface_->viewMode(), c.view) << c.mode;
        EXPECT_EQ(surface_->zoomMode(), c.zoom) << c.mode;
        EXPECT_EQ(engine_.ZoomMode(), c.mode == 9 ? 0 : c.mode);
    }
    // A portrait page fitted to a wide view's width is shown larger than the whole page.
    engine_.SetZoomMode(print::PrintEngine::ZoomWholePage);
    const double whole = surface_->zoomFactor();
    engine_.SetZoomMode(print::PrintEngine::ZoomPageWidth);
    // For an A4 page in a 900 by 600 view the ratio is about 900 / (600 / 1.414) = 2.1 without
    // margins, so 1.5 leaves room for them.
    EXPECT_GT(surface_->zoomFactor(), whole * 1.5);
}

TEST_F(PreviewTest, ZoomPercentageIsKeptWithinItsLimits)
{
    buildPages(1);
    struct Case {
        double asked;
        double kept;
    };
    for (const Case c : {Case{150, 150}, Case{25, 25}, Case{0, 1}, Case{-5, 1}, Case{9999, 500}}) {
        // Leaves percentage mode before each case, so the checks below show that SetZoom itself
        // switches back to it.
        engine_.SetZoomMode(print::PrintEngine::ZoomWholePage);
        engine_.SetZoom(c.asked);
        EXPECT_DOUBLE_EQ(engine_.Zoom(), c.kept) << c.asked;
        EXPECT_EQ(engine_.ZoomMode(), print::PrintEngine::ZoomPercentage);
        EXPECT_EQ(surface_->zoomMode(), QPrintPreviewWidget::CustomZoom);
        // The engine counts in percent and the widget in factors: 150 becomes 1.5, and 9999 is
        // held at 500, which is 5.0.
        EXPECT_NEAR(surface_->zoomFactor(), c.kept / 100.0, 1e-6) << c.asked;
    }
    EXPECT_DOUBLE_EQ(engine_.ZoomMax(), 500);
}

TEST_F(PreviewTest, PageShownFollowsTheDocumentAndStaysInRange)
{
    buildPages(4);
    EXPECT_EQ(surface_->pageCount(), 4);
    EXPECT_EQ(engine_.PreviewPage(), 1);
    struct Case {
        qint32 asked;
        qint32 shown;
    };
    // Requests beyond either end stop at the nearest page: 99 shows page 4 and 0 shows page 1.
    for (const Case c : {Case{3, 3}, Case{4, 4}, Case{99, 4}, Case{0, 1}, Case{2, 2}}) {
        engine_.SetPreviewPage(c.asked);
        EXPECT_EQ(engine_.PreviewPage(), c.shown) << c.asked;
        EXPECT_EQ(surface_->currentPage(), c.shown) << c.asked;
    }
    // A new document is shown from its first page with its own count.
    buildPages(2);
    // Page 2 was showing and also exists in the new document, so a return to page 1 is a real
    // reset and not just the range limit at work.
    EXPECT_EQ(surface_->pageCount(), 2);
    EXPECT_EQ(engine_.PreviewPage(), 1);
}

TEST_F(PreviewTest, LandscapeDocumentsShowLandscapePages)
{
    engine_.SetOrientation(1);
    buildPages(1);
    EXPECT_EQ(surface_->orientation(), QPageLayout::Landscape);
    // Going back to portrait shows that the surface takes the orientation of each new document and
    // does not stay in landscape.
    engine_.SetOrientation(0);
    buildPages(1);
    EXPECT_EQ(surface_->orientation(), QPageLayout::Portrait);
}

TEST_F(PreviewTest, MouseOverThePreviewReachesTheEngine)
{
    buildPages(1);
    QSignalSpy down(&engine_, &print::PrintEngine::mouseDown);
    QSignalSpy up(&engine_, &print::PrintEngine::mouseUp);
    QSignalSpy moved(&engine_, &print::PrintEngine::mouseMove);
    QWidget* view = viewport();
    const QPoint at(120, 80);
    // The click is given in viewport coordinates but reported relative to the surface, so the
    // expected point is mapped before it is turned into twips.
    const QPoint onSurface = view->mapTo(surface_, at);

    QTest::mouseClick(view, Qt::RightButton, Qt::ShiftModifier, at);
    ASSERT_EQ(down.count(), 1);
    // The signal carries button, modifier keys, x and y. Right is 2 and left is 1; Shift is 1 and
    // Control is 2, as the second click shows.
    EXPECT_EQ(down[0][0].toInt(), 2);
    EXPECT_EQ(down[0][1].toInt(), 1);
    EXPECT_NEAR(down[0][2].toDouble(), ui::toTwips(onSurface.x()), 1);
    EXPECT_NEAR(down[0][3].toDouble(), ui::toTwipsY(onSurface.y()), 1);
    ASSERT_EQ(up.count(), 1);
    EXPECT_EQ(up[0][0].toInt(), 2);

    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, at);
    ASSERT_EQ(down.count(), 2);
    EXPECT_EQ(down[1][0].toInt(), 1);
    EXPECT_EQ(down[1][1].toInt(), 2);

    QTest::mouseMove(view, QPoint(200, 150));
    // Processes events until the move has arrived instead of expecting it at once.
    QTRY_VERIFY(moved.count() >= 1);
    EXPECT_NEAR(moved.last()[2].toDouble(), ui::toTwips(view->mapTo(surface_, QPoint(200, 150)).x()), 1);
}

namespace {

// How far below the top of the view the top of page `page` is, in pixels
// (negative: scrolled past it).
int pageTopInView(QGraphicsView* view, int page)
{
    QList<QGraphicsItem*> sheets;
    // Takes items without a parent to be the sheets, and their ascending stacking order to be the
    // page order. The number `page` counts from 1 and must not exceed the number of sheets.
    for (QGraphicsItem* item : view->scene()->items(Qt::AscendingOrder))
        if (!item->parentItem()) sheets.append(item);
    return view->mapFromScene(sheets.at(page - 1)->sceneBoundingRect().topLeft()).y();
}

} // namespace

TEST_F(PreviewTest, OpensAtTheTopOfTheFirstPage)
{
    // At 100 % an A4 page is taller than the view: a centred view would
    // hide the top of page 1, where the heading is.
    surface_->hide();
    // The document is built while the surface is hidden, so the position tested is the one taken
    // up on showing.
    engine_.SetZoom(100);
    buildPages(3);
    surface_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(surface_));
    QTest::qWait(20);
    auto* view = surface_->findChild<QGraphicsView*>();
    // If the page fitted into the view there would be nothing to scroll, and the checks below
    // would prove little.
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    const int top = pageTopInView(view, 1);
    // Up to 29 pixels of background may show above the sheet, but none of the sheet may be cut
    // off.
    EXPECT_GE(top, 0);
    EXPECT_LT(top, 30);
    EXPECT_EQ(engine_.PreviewPage(), 1);
}

TEST_F(PreviewTest, PageChangesZoomsAndNewDocumentsShowTheTopOfThePage)
{
    engine_.SetZoom(100);
    buildPages(3);
    auto* view = surface_->findChild<QGraphicsView*>();
    struct Step {
        const char* what;
        std::function<void()> act;
        int page;
    };
    // The order matters, since each step starts from the page and zoom the one before it left. The
    // zoom step names no page and so must stay on page 3.
    const std::vector<Step> steps{
        {"next page", [&] { engine_.SetPreviewPage(2); }, 2},
        {"last page", [&] { engine_.SetPreviewPage(3); }, 3},
        {"zoom 150%", [&] { engine_.SetZoom(150); }, 3},
        {"first page", [&] { engine_.SetPreviewPage(1); }, 1},
        {"new document", [&] { buildPages(2); }, 1},
    };
    for (const Step& step : steps) {
        // Scrolled to the bottom first, as a reader would leave it.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        step.act();
        // Lets pending events run, so that scrolling done after the call returns is included in
        // the measurement.
        QTest::qWait(10);
        EXPECT_EQ(engine_.PreviewPage(), step.page) << step.what;
        const int top = pageTopInView(view, step.page);
        EXPECT_GE(top, 0) << step.what;
        EXPECT_LT(top, 30) << step.what;
    }
}
