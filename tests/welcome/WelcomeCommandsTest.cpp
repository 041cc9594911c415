/*
 * Runs the customise command through the main window's tool bar and checks when the welcome page
 * is rebuilt. Each call to customize scripts the modal dialog, fires the command and closes the
 * dialog with one of its buttons; the test then looks at the day count and the page.
 */
#include "core/clsDateOptions.h"
#include "periphery/clsPlumeToday.h"
#include "periphery/frmCustomizePlumeToday.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/RichTextBox.h"
#include "support/MainWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The main window's customise command: the page is made again only when
// the look-ahead days changed.
class WelcomeCommandsTest : public MainWindowFixture {
protected:
    void click(const QString& name) { emit main->abMainCoolbar->Click(main->abMainCoolbar->Tool(name), 0); }

    // Runs the customise command; in the dialog, types `days` (when given)
    // and ends with OK.
    void customize(const QString& days, int button = 0)
    {
        // The script must be in place before the command fires, because the dialog is modal and
        // the script is what closes it.
        hook_.modalScripts[QStringLiteral("frmCustomizePlumeToday")] = [days, button](ui::Form& form) {
            auto& d = static_cast<frmCustomizePlumeToday&>(form);
            EXPECT_TRUE(QTest::qWaitFor([&] { return d.grdQuotes->isVisible(); }));
            if (!days.isEmpty()) {
                d.txtDays->setFocus();
                d.txtDays->selectAll();
                QTest::keyClicks(d.txtDays, days);
            }
            QTest::mouseClick(d.cmdAction[button], Qt::LeftButton);
        };
        click(QStringLiteral("mnuCustomizePlumeToday"));
        // Carries out pending deleteLater calls, so a closed dialog is gone before the next one
        // opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(WelcomeCommandsTest, OnlyAChangedDayCountMakesThePageAgain)
{
    gDateOptions->GoalsAheadDays(90);
    customize(QStringLiteral("90"));
    EXPECT_TRUE(main->rtfWelcome->toPlainText().isEmpty()) << "not made again";
    // Button 1 drops the typed 45, so the count stays 90.
    customize(QStringLiteral("45"), 1);
    EXPECT_EQ(gDateOptions->GoalsAheadDays(), 90);
    EXPECT_TRUE(main->rtfWelcome->toPlainText().isEmpty());

    customize(QStringLiteral("30"));
    EXPECT_EQ(gDateOptions->GoalsAheadDays(), 30);
    // The page is empty until this third run, so its text can only come from the change to 30.
    EXPECT_EQ(main->rtfWelcome->FileName(), clsPlumeToday::PageFile());
    EXPECT_TRUE(main->rtfWelcome->toPlainText().contains(QStringLiteral("No goals coming due in the next 30 days.")));
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(hook_.modalForms.size(), 3u);
}

} // namespace
