#include "core/clsDateOptions.h"
#include "core/clsUserOptions.h"
#include "core/modHelp.h"
#include "periphery/clsPlumeToday.h"
#include "periphery/frmCustomizePlumeToday.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ScreenPointer.h"
#include "WelcomeFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class CustomizeDialogTest : public WelcomeFixture {
protected:
    void SetUp() override
    {
        WelcomeFixture::SetUp();
        gDateOptions->GoalsAheadDays(90);
        gUserOptions->ConfirmDeletes(true);
        setRows(QStringLiteral("Quotes"), {{1, QStringLiteral("first quote")}, {2, QStringLiteral("second quote")}});
        setRows(QStringLiteral("TIPS"), {{1, QStringLiteral("first tip")}});
    }

    // Opens the dialog as the customise command does; `act` runs once the
    // window is up and its grids are filled.
    void customize(const std::function<void(frmCustomizePlumeToday&)>& act)
    {
        bool ran = false;
        hook_.modalScripts[QStringLiteral("frmCustomizePlumeToday")] = [&](ui::Form& form) {
            auto& d = static_cast<frmCustomizePlumeToday&>(form);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            // Filled on the timer's first tick, once the window is shown.
            EXPECT_TRUE(QTest::qWaitFor([&] { return d.grdQuotes->isVisible() && d.grdTips->isVisible(); }));
            EXPECT_FALSE(d.tmrGetData->isActive());
            EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
            act(d);
            ran = true;
        };
        clsPlumeToday().CustomizeShow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ran);
    }

    // Clicks into the day count from another control (the box selects its
    // whole text as it gets the focus) and types.
    static void typeDays(frmCustomizePlumeToday& d, const QString& text)
    {
        QTest::mouseClick(d.grdTips->viewport(), Qt::LeftButton, {}, QPoint(2, d.grdTips->viewport()->height() - 2));
        EXPECT_FALSE(d.txtDays->hasFocus());
        QTest::mouseClick(d.txtDays, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.txtDays->selectedText(), d.txtDays->text());
        if (text.isEmpty())
            QTest::keyClick(d.txtDays, Qt::Key_Delete);
        else
            QTest::keyClicks(d.txtDays, text);
    }

    static QPoint cell(ui::DataGrid* grid, int row, int column)
    {
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
    static void typeInto(ui::DataGrid* grid, int row, int column, const QString& text)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(grid, row, column));
        QTest::keyClicks(grid, text.left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

TEST_F(CustomizeDialogTest, LoadsTheDaysAndShowsTheTextColumnsOnly)
{
    customize([&](frmCustomizePlumeToday& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Customize Quillory Today"));
        EXPECT_EQ(d.txtDays->text(), QStringLiteral("90"));
        EXPECT_EQ(d.tmrGetData->interval(), 50);
        EXPECT_EQ(d.grdQuotes->Rows(), 2);
        EXPECT_EQ(d.grdQuotes->Text(0, 0), QStringLiteral("first quote"));
        EXPECT_FALSE(d.grdQuotes->ColumnVisible(1));
        EXPECT_TRUE(d.grdTips->ColumnVisible(1));
        EXPECT_FALSE(d.grdTips->ColumnVisible(0));
        EXPECT_EQ(d.grdTips->Text(0, 1), QStringLiteral("first tip"));
        EXPECT_NEAR(d.grdQuotes->ColumnWidth(0), 5400, 20);
        EXPECT_NEAR(d.grdTips->ColumnWidth(1), 5400, 20);
        EXPECT_EQ(d.grdQuotes->RowHeight(), 450);
        QTest::mouseClick(d.cmdAction[1], Qt::LeftButton);
    });
    EXPECT_EQ(hook_.modalForms, std::vector<QString>{QStringLiteral("frmCustomizePlumeToday")});
}

TEST_F(CustomizeDialogTest, OkStoresADayCountThatIsANumberCancelNever)
{
    struct Case {
        const char* typed;
        int button;  // 0 OK, 1 Cancel
        long days;
    };
    const Case cases[] = {
        {"7", 0, 7},          {"  12  ", 0, 12},  {"-5", 0, -5},         {"2.5", 0, 2},
        {"3.5", 0, 4},        {"abc", 0, 90},     {"", 0, 90},           {"12abc", 0, 90},
        {"3000000000", 0, 90}, {"2147483647", 0, 2147483647}, {"7", 1, 90},
    };
    for (const Case& c : cases) {
        gDateOptions->GoalsAheadDays(90);
        customize([&](frmCustomizePlumeToday& d) {
            typeDays(d, QString::fromUtf8(c.typed));
            QTest::mouseClick(d.cmdAction[c.button], Qt::LeftButton);
        });
        EXPECT_EQ(gDateOptions->GoalsAheadDays(), c.days) << '"' << c.typed << "\" " << c.button;
        EXPECT_EQ(ui::loadedInstance<frmCustomizePlumeToday>(), nullptr) << c.typed;
    }
}

TEST_F(CustomizeDialogTest, HelpKeepsTheDialogOpen)
{
    modHelp::SetHelpFile(path(QStringLiteral("help")));
    customize([&](frmCustomizePlumeToday& d) {
        QTest::mouseClick(d.cmdAction[2], Qt::LeftButton);
        ASSERT_EQ(hook_.openedUrls.size(), 1u);
        EXPECT_TRUE(hook_.openedUrls[0].toLocalFile().endsWith(QStringLiteral("/help/140.html")));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(ui::loadedInstance<frmCustomizePlumeToday>(), &d);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(ui::loadedInstance<frmCustomizePlumeToday>(), nullptr);
    modHelp::SetHelpFile(QString());
}

TEST_F(CustomizeDialogTest, GridEditsReachTheStoreWhateverButtonEnds)
{
    hook_.answers = {ui::vbNo, ui::vbYes};
    customize([&](frmCustomizePlumeToday& d) {
        typeInto(d.grdQuotes, 1, 0, QStringLiteral("edited quote"));
        typeInto(d.grdTips, 1, 1, QStringLiteral("added tip"));
        // Delete asks first: No keeps the row, Yes deletes it.
        QTest::mouseClick(d.grdQuotes->viewport(), Qt::LeftButton, {}, cell(d.grdQuotes, 0, 0));
        QTest::keyClick(d.grdQuotes, Qt::Key_Delete);
        EXPECT_EQ(d.grdQuotes->Rows(), 2);
        QTest::keyClick(d.grdQuotes, Qt::Key_Delete);
        EXPECT_EQ(d.grdQuotes->Rows(), 1);
        // The store has them before the dialog ends.
        EXPECT_EQ(texts(QStringLiteral("Quotes")), std::vector<QString>{QStringLiteral("edited quote")});
        typeDays(d, QStringLiteral("30"));
        QTest::mouseClick(d.cmdAction[1], Qt::LeftButton);
    });
    EXPECT_EQ(hook_.messages.size(), 2u);
    EXPECT_EQ(texts(QStringLiteral("Quotes")), std::vector<QString>{QStringLiteral("edited quote")});
    EXPECT_EQ(texts(QStringLiteral("TIPS")), (std::vector<QString>{QStringLiteral("first tip"), QStringLiteral("added tip")}));
    EXPECT_EQ(gDateOptions->GoalsAheadDays(), 90);
    // The page made next shows the edited store.
    setRows(QStringLiteral("TIPS"), {{7, QStringLiteral("added tip")}});
    clsPlumeToday().RefreshWelcomePage();
    QFile page(clsPlumeToday::PageFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray rtf = page.readAll();
    EXPECT_TRUE(rtf.contains("edited quote"));
    EXPECT_TRUE(rtf.contains("added tip"));
}

TEST_F(CustomizeDialogTest, NoStoreGivesEmptyGridsAndTheDaysStillWork)
{
    removeQuotesFile();
    customize([&](frmCustomizePlumeToday& d) {
        EXPECT_EQ(d.grdQuotes->model()->rowCount(), 0);
        EXPECT_EQ(d.grdTips->model()->rowCount(), 0);
        QTest::keyClicks(d.grdQuotes, QStringLiteral("x"));
        QTest::keyClick(d.grdQuotes, Qt::Key_Delete);
        typeDays(d, QStringLiteral("14"));
        QTest::keyClick(d.txtDays, Qt::Key_Return);
    });
    EXPECT_EQ(gDateOptions->GoalsAheadDays(), 14);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("quotes.dat"))));
}

} // namespace
