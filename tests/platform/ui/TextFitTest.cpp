#include "platform/ui/DateCombo.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextFit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Windows shown at the desktop's usual font on the test screen (800 x 600).
class TextFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        font_ = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        locale_ = QLocale();
        ui::setHook(&hook_);
    }
    void TearDown() override
    {
        ui::UnloadEveryForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::setHook(nullptr);
        QLocale::setDefault(locale_);
        QApplication::setFont(font_);
    }

    // A window of the given size at the given place, loaded, not shown.
    ui::Form& form(const QRect& place, const QString& title = QStringLiteral("Fit"))
    {
        auto* window = new ui::Form(QStringLiteral("frmFit"));
        window->setWindowTitle(title);
        window->setGeometry(place);
        window->Load();
        return *window;
    }
    static void show(ui::Form& window)
    {
        window.Show();
        QCoreApplication::processEvents();
    }
    static QString clipped(QWidget* window)
    {
        QStringList lines;
        for (const ui::ClippedText& text : ui::clippedTexts(window)) lines << ui::describe(text);
        return lines.join(QLatin1Char('\n'));
    }
    static QRect screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    ui::RecordingHook hook_;

private:
    QFont font_;
    QLocale locale_;
};

// A label that grows past the window's right edge widens the window, which
// never passes the screen: it is moved back onto it, and at most as wide.
TEST_F(TextFitTest, GrownWindowStaysOnTheScreen)
{
    ASSERT_LE(screen().width(), 800);
    struct Case {
        const char* name;
        int characters;  // of the label's text
        int left;        // of the window
        bool textFits;   // whether the screen has room for the text
    };
    const Case cases[] = {
        {"near the right edge", 60, 500, true},
        {"wider than the screen", 200, 240, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Form& window = form(QRect(c.left, 200, 320, 80));
        auto* label = new QLabel(QString(c.characters, QLatin1Char('m')), &window);
        label->setGeometry(8, 8, 300, 20);
        show(window);
        EXPECT_TRUE(screen().contains(window.frameGeometry()))
            << window.frameGeometry().x() << " " << window.frameGeometry().width();
        EXPECT_GT(window.width(), 320);
        EXPECT_EQ(clipped(&window).isEmpty(), c.textFits) << clipped(&window).toStdString();
        window.Unload();
    }
}

// A window shown maximized, or full screen, is the window manager's to
// place: where the place it had passes an edge of the screen, it is not
// moved back onto it, for the move would end the state it is shown in. (A
// real display reports the maximized place only after the window is shown.)
TEST_F(TextFitTest, MaximizedOrFullScreenWindowIsLeftToTheWindowManager)
{
    ASSERT_LE(screen().width(), 800);
    for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
        SCOPED_TRACE(state == Qt::WindowMaximized ? "maximized" : "full screen");
        ui::Form& window = form(QRect(500, 200, 600, 400));
        window.setWindowState(state);
        const QPoint place = window.pos();
        ASSERT_FALSE(screen().contains(window.geometry()));
        ui::keepOnScreen(&window);
        EXPECT_TRUE(window.windowState() & state) << window.windowState();
        EXPECT_EQ(window.pos(), place);
        window.Unload();
    }
}

// A label whose text reaches into the box beside it moves the box, and the
// rest of its row, to the right; the row keeps its widths and order.
TEST_F(TextFitTest, LabelMakesWayForTheControlsBesideIt)
{
    ui::Form& window = form(QRect(100, 100, 505, 152));
    window.setFixedSize(505, 152);
    auto* label = new QLabel(QStringLiteral("Ledgerly Database Location:"), &window);
    label->setGeometry(8, 116, 140, 13);
    auto* path = new QLineEdit(&window);
    path->setGeometry(152, 112, 233, 25);
    auto* browse = new QPushButton(&window);
    browse->setGeometry(392, 112, 33, 25);
    auto* start = new QPushButton(QStringLiteral("&Start"), &window);
    start->setGeometry(424, 8, 73, 25);
    show(window);
    EXPECT_TRUE(clipped(&window).isEmpty()) << clipped(&window).toStdString();
    const int textEnd = label->x() + label->fontMetrics().horizontalAdvance(label->text());
    EXPECT_GT(path->x(), textEnd);
    EXPECT_EQ(path->width(), 233);
    EXPECT_EQ(browse->x() - path->x(), 392 - 152);
    EXPECT_EQ(browse->width(), 33);
    EXPECT_EQ(start->geometry(), QRect(424, 8, 73, 25)) << "not in the row";
    EXPECT_LE(browse->geometry().right(), window.width());
}

// A text set while the program runs is shortened in the middle to its
// place; the label and the window keep their sizes and text() stays whole.
TEST_F(TextFitTest, ElidedLabelShortensItsTextToItsPlace)
{
    ui::Form& window = form(QRect(100, 100, 320, 80));
    const QString text = QStringLiteral("Checking \"%1.mdb\"...").arg(QString(118, QLatin1Char('n')));
    auto* label = new ui::ElidedLabel(text, &window);
    label->setGeometry(8, 8, 304, 19);
    show(window);
    EXPECT_EQ(window.width(), 320);
    EXPECT_EQ(label->width(), 304);
    EXPECT_EQ(label->text(), text);
    const QString shown = label->shownText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Checking \"nn"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("n.mdb\"..."))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
    EXPECT_TRUE(clipped(&window).isEmpty()) << clipped(&window).toStdString();

    // A short text shows whole.
    label->setText(QStringLiteral("Working..."));
    EXPECT_EQ(label->shownText(), QStringLiteral("Working..."));
}

// A date field narrower than the dates of its form grows to them, and a
// window to its title beside the title bar's icon and buttons.
TEST_F(TextFitTest, DateFieldsAndTitlesGrowToTheirTexts)
{
    QLocale::setDefault(QLocale::c());  // "13 Dec 2026"
    ui::Form& window = form(QRect(100, 100, 200, 80), QStringLiteral("Contact Birthday and Anniversary Dates"));
    auto* date = new ui::DateCombo(&window);
    date->setGeometry(8, 8, 80, 24);
    date->SetDate(QDate(2026, 12, 13));
    ASSERT_EQ(date->Text(), QStringLiteral("13 Dec 2026"));
    ASSERT_FALSE(clipped(&window).isEmpty()) << "narrow before it is shown";
    show(window);
    EXPECT_TRUE(clipped(&window).isEmpty()) << clipped(&window).toStdString();
    EXPECT_GE(date->width(), date->fontMetrics().horizontalAdvance(date->Text()));
    EXPECT_GE(window.width(), ui::titleBarNeeds(&window));
    EXPECT_TRUE(screen().contains(window.frameGeometry()));
}

// In the icon view each item's text wraps between words below its icon and
// shows every word whole.
TEST_F(TextFitTest, IconTextsShowEveryWord)
{
    ui::Form& window = form(QRect(100, 100, 440, 320));
    ui::ImageList images;
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::blue);
    images.Add(QStringLiteral("USER"), QIcon(pixmap));
    auto* list = new ui::ListView(&window);
    list->setGeometry(0, 0, 440, 320);
    list->SetIcons(&images);
    list->SetView(ui::lvwIcon);
    for (const QString& text : {QStringLiteral("New Account..."), QStringLiteral("Ann"),
                                QStringLiteral("Maximilian Augustinus Konstantinopoulos")})
        list->ListItems().Add(0, QString(), text, QStringLiteral("USER"));
    show(window);
    auto* pane = list->findChild<QListView*>();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->isVisible());
    EXPECT_TRUE(clipped(&window).isEmpty()) << clipped(&window).toStdString();
    // Two words side by side where they fit.
    const QModelIndex first = pane->model()->index(0, 0);
    EXPECT_LT(pane->visualRect(first).height(), 32 + 3 * pane->fontMetrics().lineSpacing());
}

// A status strip placed at the height it asks for holds a line of text in
// its panels, empty or not; one placed lower is listed, panel by panel.
TEST_F(TextFitTest, StatusStripsHoldALineOfText)
{
    ui::Form& window = form(QRect(100, 100, 400, 200));
    auto* strip = new ui::StatusBar(&window);
    strip->AddPanel();
    strip->AddPanel(QStringLiteral("Ready"), 1440);
    const int asked = strip->sizeHint().height();
    EXPECT_GE(asked, strip->fontMetrics().height() + 2);
    EXPECT_EQ(strip->minimumSizeHint().height(), asked);
    strip->setGeometry(0, 200 - asked, 400, asked);
    show(window);
    EXPECT_TRUE(clipped(&window).isEmpty()) << clipped(&window).toStdString();

    strip->setGeometry(0, 197, 400, 3);
    const std::vector<ui::ClippedText> low = ui::clippedTexts(&window);
    ASSERT_EQ(low.size(), 2u) << clipped(&window).toStdString();
    for (const ui::ClippedText& panel : low) {
        EXPECT_TRUE(panel.height);
        EXPECT_EQ(panel.needed, strip->fontMetrics().height());
        EXPECT_LT(panel.available, panel.needed);
    }
    EXPECT_TRUE(ui::describe(low[1]).contains(QStringLiteral("\"Ready\": needs"))) << ui::describe(low[1]).toStdString();
}

} // namespace
