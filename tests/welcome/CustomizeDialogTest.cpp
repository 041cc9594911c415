/*
 * Drives the Customize dialog with real clicks and keys and compares three places: the window, the
 * option in force and the stored rows. The day count and the grids follow different rules. The
 * count takes effect only when the dialog is accepted, while each grid edit is stored at once and
 * survives Cancel. Buttons are reached by index in cmdAction: 0 is OK, 1 Cancel and 2 Help.
 */
#include "core/modHelp.h"
#include "CustomizeFixture.h"

#include <QFile>

namespace {

using CustomizeDialogTest = CustomizeFixture;

TEST_F(CustomizeDialogTest, LoadsTheDaysAndShowsTheTextColumnsOnly)
{
    customize([&](frmCustomizePlumeToday& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Customize Quillory Today"));
        EXPECT_EQ(d.txtDays->text(), QStringLiteral("90"));
        EXPECT_EQ(d.tmrGetData->interval(), 50);
        EXPECT_EQ(d.grdQuotes->Rows(), 2);
        EXPECT_EQ(d.grdQuotes->Text(0, 0), QStringLiteral("first quote"));
        // The two tables order their columns differently: the text is column 0 in the quotes and
        // column 1 in the tips. The other column is the hidden one in each grid.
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
    // Blanks around a number are ignored, and halves go to the even neighbour: 2.5 gives 2 but 3.5
    // gives 4. Text that is not wholly a number, or is above 2147483647, leaves the 90 in place.
    const Case cases[] = {
        {"7", 0, 7},          {"  12  ", 0, 12},  {"-5", 0, -5},         {"2.5", 0, 2},
        {"3.5", 0, 4},        {"abc", 0, 90},     {"", 0, 90},           {"12abc", 0, 90},
        {"3000000000", 0, 90}, {"2147483647", 0, 2147483647}, {"7", 1, 90},
    };
    for (const Case& c : cases) {
        // 90 days in force and stored, as the log-in reads them.
        gDateOptions->GoalsAheadDays(90);
        // The stored row is reset along with the option in force; otherwise \"abc\", which must
        // leave 90, would find the 4 stored by the case before it.
        gDBC->Database()->execute(QStringLiteral("UPDATE OPTIONS SET GoalsAheadDays = 90 WHERE UserID = ?"), {user});
        StoredOptions::Remember();
        customize([&](frmCustomizePlumeToday& d) {
            typeDays(d, QString::fromUtf8(c.typed));
            QTest::mouseClick(d.cmdAction[c.button], Qt::LeftButton);
        });
        EXPECT_EQ(gDateOptions->GoalsAheadDays(), c.days) << '"' << c.typed << "\" " << c.button;
        EXPECT_EQ(storedDays(), c.days) << '"' << c.typed << "\" " << c.button;
        // OK closes the dialog even when the typed text was not usable.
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
        // Help must leave this very dialog loaded, not close it and load another.
        EXPECT_EQ(ui::loadedInstance<frmCustomizePlumeToday>(), &d);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(ui::loadedInstance<frmCustomizePlumeToday>(), nullptr);
    // The help file is set for the whole program, so it is cleared again for later tests.
    modHelp::SetHelpFile(QString());
}

TEST_F(CustomizeDialogTest, GridEditsReachTheStoreWhateverButtonEnds)
{
    // The answers are used in order, one for each Delete question.
    hook_.answers = {ui::vbNo, ui::vbYes};
    customize([&](frmCustomizePlumeToday& d) {
        // Row 1 is the second of two stored quotes, so this edits it. The tips hold a single row,
        // so row 1 there is the blank line, and typing in it adds a tip.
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
        // Typed and then cancelled, to set the day count, which must stay 90, against the grid
        // edits, which must remain.
        typeDays(d, QStringLiteral("30"));
        QTest::mouseClick(d.cmdAction[1], Qt::LeftButton);
    });
    EXPECT_EQ(hook_.messages.size(), 2u);
    EXPECT_EQ(texts(QStringLiteral("Quotes")), std::vector<QString>{QStringLiteral("edited quote")});
    EXPECT_EQ(texts(QStringLiteral("TIPS")), (std::vector<QString>{QStringLiteral("first tip"), QStringLiteral("added tip")}));
    EXPECT_EQ(gDateOptions->GoalsAheadDays(), 90);
    // The page made next shows the edited store.
    setRows(QStringLiteral("TIPS"), {{7, QStringLiteral("added tip")}});
    // By now one quote is left and one tip has been set, so the texts looked for do not depend on
    // which row the page picks.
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
        // Typing and Delete in a grid without rows must do nothing harmful; the dialog has to stay
        // usable for the day count that follows.
        QTest::keyClicks(d.grdQuotes, QStringLiteral("x"));
        QTest::keyClick(d.grdQuotes, Qt::Key_Delete);
        typeDays(d, QStringLiteral("14"));
        // Enter in the days box does the work of OK.
        QTest::keyClick(d.txtDays, Qt::Key_Return);
    });
    EXPECT_EQ(gDateOptions->GoalsAheadDays(), 14);
    // Neither showing the empty grids nor the keys sent to them may create the missing file.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("quotes.dat"))));
}

} // namespace
