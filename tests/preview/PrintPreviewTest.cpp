#include "PrintFormsFixture.h"

#include "platform/print/PreviewSurface.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarCombo.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Twips.h"
#include "support/BarButtons.h"
#include "support/EventSenders.h"

#include <QScreen>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

class PrintPreviewTest : public PrintFormsFixture {
protected:
    // A preview window over a finished document of `pages` pages, each
    // saying its number.
    frmPrintPreview& previewOf(int pages)
    {
        frmPrintPreview& preview = ui::defaultInstance<frmPrintPreview>();
        print::PrintEngine& e = engine();
        e.SetPreview(true);
        e.StartDoc();
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) e.NewPage();
            e.AddText(QStringLiteral("Text of page %1").arg(page));
        }
        e.EndDoc();
        preview.InitializePreview();
        return preview;
    }

    static QToolButton* button(frmPrintPreview& preview, const char* tool)
    {
        QToolButton* found = barButton(preview.abPrintPreview, QString::fromLatin1(tool));
        EXPECT_NE(found, nullptr) << tool;
        return found;
    }

    // First, Previous, Next, Last as the bar shows them.
    static std::vector<bool> pageTools(frmPrintPreview& preview)
    {
        std::vector<bool> states;
        for (const char* tool : {"mnuFirstPage", "mnuPreviousPage", "mnuNextPage", "mnuLastPage"}) {
            QToolButton* shown = button(preview, tool);
            states.push_back(shown && shown->isEnabled());
        }
        return states;
    }

    static QLabel* statusPanel(frmPrintPreview& preview)
    {
        auto* label = preview.stbPrintPreview->findChild<QLabel*>();
        EXPECT_NE(label, nullptr);
        return label;
    }

    static QString statusText(frmPrintPreview& preview) { return preview.stbPrintPreview->PanelText(1); }

    static ui::CommandBarComboBox* zoomBox(frmPrintPreview& preview)
    {
        QToolBar* strip = preview.abPrintPreview->toolBar(QStringLiteral("tbMain"));
        ui::CommandBarComboBox* box = nullptr;
        for (QAction* action : strip->actions())
            if (action->data().toString() == QLatin1String("cboZoom"))
                box = qobject_cast<ui::CommandBarComboBox*>(strip->widgetForAction(action));
        EXPECT_NE(box, nullptr);
        return box;
    }

    // Types into the zoom box over its whole text, as a user does.
    static void typeZoom(frmPrintPreview& preview, const QString& text)
    {
        QLineEdit* line = zoomBox(preview)->lineEdit();
        ASSERT_NE(line, nullptr);
        line->setFocus();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, text);
    }

    static const inline std::vector<bool> kAllOff{false, false, false, false};
    static const inline std::vector<bool> kBackOff{false, false, true, true};
    static const inline std::vector<bool> kForwardOff{true, true, false, false};
    static const inline std::vector<bool> kAllOn{true, true, true, true};
};

} // namespace

// The bar's page tools move through the document; each is on only where it
// leads somewhere, and the status panel reads "Page n of m".
TEST_F(PrintPreviewTest, PageToolsFollowThePageShown)
{
    const struct {
        int pages;
        std::vector<const char*> clicks;
        int shown;
        std::vector<bool> tools;
    } cases[] = {
        {1, {}, 1, kAllOff},
        {1, {"mnuNextPage", "mnuLastPage"}, 1, kAllOff},
        {2, {}, 1, kBackOff},
        {2, {"mnuNextPage"}, 2, kForwardOff},
        {2, {"mnuNextPage", "mnuPreviousPage"}, 1, kBackOff},
        {5, {"mnuNextPage"}, 2, kAllOn},
        {5, {"mnuLastPage"}, 5, kForwardOff},
        {5, {"mnuLastPage", "mnuPreviousPage"}, 4, kAllOn},
        {5, {"mnuLastPage", "mnuFirstPage"}, 1, kBackOff},
        {5, {"mnuNextPage", "mnuNextPage", "mnuFirstPage", "mnuPreviousPage"}, 1, kBackOff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, " + std::to_string(c.clicks.size()) + " clicks");
        frmPrintPreview& preview = previewOf(c.pages);
        EXPECT_EQ(preview.PageCount(), c.pages);
        for (const char* tool : c.clicks) QTest::mouseClick(button(preview, tool), Qt::LeftButton);
        EXPECT_EQ(engine().PreviewPage(), c.shown);
        EXPECT_EQ(statusText(preview), QStringLiteral("Page %1 of %2").arg(c.shown).arg(c.pages));
        EXPECT_EQ(pageTools(preview), c.tools);
    }
}

// The preview's context menu holds the page tools, the set-up and print;
// the right mouse button on the page shows it, and its items work.
TEST_F(PrintPreviewTest, TheRightButtonShowsThePreviewsMenu)
{
    frmPrintPreview& preview = previewOf(3);
    preview.show();
    ASSERT_NE(preview.vsPreview, nullptr);
    auto* view = preview.vsPreview->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    QWidget* page = view->viewport();
    const QPoint at = page->rect().center();
    sendMouse(page, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(page, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(preview.abPrintPreview->ActivePopup(), nullptr) << "the left button shows no menu";

    sendMouse(page, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    sendMouse(page, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    QMenu* menu = preview.abPrintPreview->ActivePopup();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) items << action->data().toString();
    EXPECT_EQ(items, (QStringList{"mnuFirstPage", "mnuPreviousPage", "mnuNextPage", "mnuLastPage", "mnuPrintSetup",
                                  "mnuPrint"}));
    EXPECT_TRUE(clickPopupItem(menu, QStringLiteral("mnuLastPage")));
    EXPECT_EQ(statusText(preview), "Page 3 of 3");
    EXPECT_EQ(pageTools(preview), kForwardOff);
}

// The zoom list offers the four views and the percentages, starts at 85%,
// and what the user picks or types sets the preview's zoom.
TEST_F(PrintPreviewTest, PickedAndTypedZoomsReachThePreview)
{
    frmPrintPreview& preview = previewOf(2);
    preview.show();
    ui::CommandBarTool* zoom = preview.abPrintPreview->Tool(QStringLiteral("cboZoom"));
    EXPECT_EQ(zoom->List(), (QStringList{"Thumbnail View", "Two Page View", "Whole Page View", "Page Width View", "25%",
                                         "50%", "60%", "75%", "85%", "100%", "200%", "300%", "400%"}));
    EXPECT_EQ(zoom->Text(), "85%");
    EXPECT_EQ(zoomBox(preview)->currentText(), "85%");
    EXPECT_DOUBLE_EQ(engine().Zoom(), 85);
    EXPECT_EQ(engine().ZoomMode(), print::PrintEngine::ZoomPercentage);

    const struct {
        const char* text;
        bool typed;  // else picked from the list
        int mode;
        double zoom;  // -1: as before
        const char* shown;
    } cases[] = {
        {"Thumbnail View", false, 1, -1, "Thumbnail View"},
        {"Two Page View", false, 2, -1, "Two Page View"},
        {"Whole Page View", false, 3, -1, "Whole Page View"},
        {"Page Width View", false, 4, -1, "Page Width View"},
        {"200%", false, 0, 200, "200%"},
        {"25%", false, 0, 25, "25%"},
        {"150%", true, 0, 150, "150%"},
        {"75", true, 0, 75, "75"},
        {"Whole Page View", true, 3, -1, "Whole Page View"},
        {"whole page view", true, 0, -1, "whole page view"},
        {"Page Width View", true, 4, -1, "Page Width View"},
        {"big", true, 0, -1, "big"},
        {"0", true, 0, 100, "100"},
        {"600", true, 0, 100, "100"},
        // Each key is a text change: past the largest zoom at "600", the "%"
        // typed after it lands on the "100" put there.
        {"600%", true, 0, 100, "100%"},
        {"500", true, 0, 500, "500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed ? "typed " : "picked ") + c.text);
        const double before = engine().Zoom();
        if (c.typed)
            typeZoom(preview, QString::fromLatin1(c.text));
        else
            ASSERT_TRUE(pickComboEntry(zoomBox(preview), QString::fromLatin1(c.text)));
        EXPECT_EQ(engine().ZoomMode(), c.mode);
        EXPECT_DOUBLE_EQ(engine().Zoom(), c.zoom < 0 ? before : c.zoom);
        EXPECT_EQ(zoomBox(preview)->currentText(), c.shown);
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// A click on the status panel asks for a page; only a page number of the
// document moves there, any other answer leaves everything as it was.
TEST_F(PrintPreviewTest, TheStatusPanelJumpsToAPage)
{
    const struct {
        const char* how;
        std::optional<QString> answer;
        int shown;
        std::vector<bool> tools;
    } cases[] = {
        {"page in range", QStringLiteral("3"), 3, kAllOn},
        {"last page", QStringLiteral(" 5 "), 5, kForwardOff},
        {"first page", QStringLiteral("1"), 1, kBackOff},
        {"zero", QStringLiteral("0"), 2, kAllOn},
        {"past the end", QStringLiteral("6"), 2, kAllOn},
        {"negative", QStringLiteral("-2"), 2, kAllOn},
        {"a word", QStringLiteral("three"), 2, kAllOn},
        {"a fraction", QStringLiteral("2.5"), 2, kAllOn},
        {"empty", QString(), 2, kAllOn},
        {"cancelled", std::nullopt, 2, kAllOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        frmPrintPreview& preview = previewOf(5);
        QTest::mouseClick(button(preview, "mnuNextPage"), Qt::LeftButton);
        ASSERT_EQ(statusText(preview), "Page 2 of 5");
        hook_.inputPrompts.clear();
        hook_.inputAnswers = {c.answer};
        QTest::mouseClick(statusPanel(preview), Qt::LeftButton);
        EXPECT_EQ(hook_.inputPrompts, std::vector<QString>{QStringLiteral("Enter a page number to jump to...")});
        EXPECT_EQ(engine().PreviewPage(), c.shown);
        EXPECT_EQ(statusText(preview), QStringLiteral("Page %1 of 5").arg(c.shown));
        EXPECT_EQ(pageTools(preview), c.tools);
    }
    EXPECT_TRUE(hook_.messages.empty()) << "a wrong answer shows no message";

    // A one-page document asks nothing.
    frmPrintPreview& single = previewOf(1);
    hook_.inputPrompts.clear();
    QTest::mouseClick(statusPanel(single), Qt::LeftButton);
    EXPECT_TRUE(hook_.inputPrompts.empty());
    EXPECT_EQ(statusText(single), "Page 1 of 1");
}

// Under the mouse the status panel looks like a link (hand pointer,
// underline, tip) when there are pages to jump to; moving over the window
// or the page takes the underline off.
TEST_F(PrintPreviewTest, TheStatusPanelIsALinkOnlyWithPagesToJumpTo)
{
    frmPrintPreview& preview = previewOf(3);
    preview.show();
    QLabel* panel = statusPanel(preview);
    const QPoint inside = panel->rect().center();
    sendMouse(panel, QEvent::MouseMove, inside, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(panel->font().underline());
    EXPECT_EQ(panel->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(panel->toolTip(), "Click to jump to a specific page...");

    sendMouse(&preview, QEvent::MouseMove, QPoint(2, preview.height() / 2), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(panel->font().underline()) << "moving over the window";
    sendMouse(panel, QEvent::MouseMove, inside, Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(panel->font().underline());
    auto* view = preview.vsPreview->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    sendMouse(view->viewport(), QEvent::MouseMove, view->viewport()->rect().center(), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(panel->font().underline()) << "moving over the page";

    // The same window over a one-page document.
    sendMouse(panel, QEvent::MouseMove, inside, Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(panel->font().underline());
    previewOf(1);
    sendMouse(panel, QEvent::MouseMove, inside, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(panel->font().underline());
    EXPECT_NE(panel->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(panel->toolTip(), "");
}

// The page area keeps 120 twips from the window's inner area on the left,
// top and right and from the status bar, at any size; a window too small
// for it leaves it alone.
TEST_F(PrintPreviewTest, ThePageAreaFollowsTheWindowsSize)
{
    frmPrintPreview& preview = previewOf(2);
    preview.show();
    // It opens at its own size or more: the page shows at half its size at
    // least, within the screen.
    EXPECT_GE(preview.width(), ui::twips(8685));
    EXPECT_GE(preview.height(), ui::twipsY(6090));
    const QSize screen = preview.screen()->availableGeometry().size();
    EXPECT_GE(preview.vsPreview->width(),
              std::min(ui::twips(preview.Printer()->PageWidth() / 2), screen.width() - ui::twips(240)));
    EXPECT_GE(preview.vsPreview->height(), std::min(ui::twipsY(preview.Printer()->PageHeight() / 2),
                                                    screen.height() - ui::twipsY(240) - 80));
    const QSize sizes[] = {{ui::twips(8685), ui::twipsY(6090)}, {900, 700}, {420, 360}, {1280, 500}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        preview.resize(size);
        QCoreApplication::processEvents();
        const int bar = preview.abPrintPreview->geometry().bottom() + 1;
        const int status = preview.stbPrintPreview->height();
        EXPECT_EQ(preview.stbPrintPreview->geometry().bottom(), size.height() - 1);
        EXPECT_EQ(preview.vsPreview->geometry(),
                  QRect(ui::twips(120), bar + ui::twipsY(120), size.width() - ui::twips(240),
                        size.height() - bar - status - ui::twipsY(240)));
    }
    const QRect before = preview.vsPreview->geometry();
    preview.resize(ui::twips(200), preview.abPrintPreview->height() + 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(preview.vsPreview->geometry(), before) << "too small: left as it was";
}
