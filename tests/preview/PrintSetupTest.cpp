#include "PrintFormsFixture.h"

#include "core/ProgramFlags.h"
#include "core/modHelp.h"
#include "platform/os/DateText.h"
#include "platform/ui/ImageCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

using PrintSetupTest = PrintFormsFixture;

QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

int checkedOutput(const frmPrintSetup& dialog)
{
    for (int i = 0; i < 3; ++i)
        if (dialog.optOutput[i]->isChecked()) return i;
    return -1;
}

// Everything the user can change in the dialog, as one comparable value.
struct Controls {
    QString copies;
    int spin = 0;
    bool collate = false;
    int quality = 0;
    bool pagePerEntry = false;
    bool landscape = false;
    int border = 0;
    int penStyle = 0;
    QString header;
    QString footer;
    bool pageNumbers = false;
    int output = 0;
    bool memo = false;

    bool operator==(const Controls&) const = default;
};

Controls controlsOf(const frmPrintSetup& d)
{
    return {d.txtCopies->text(),
            d.vscCopies->value(),
            d.chkCollate->isChecked(),
            d.cboPrintQuality->currentIndex(),
            d.chkPagePerEntry->isChecked(),
            d.optOrientation[1]->isChecked(),
            d.cboBorders[0]->currentIndex(),
            d.cboBorders[1]->currentIndex(),
            d.cboHeaders[0]->currentText(),
            d.cboHeaders[1]->currentText(),
            d.chkAutoPageNumbers->isChecked(),
            checkedOutput(d),
            d.optStyle[0]->isChecked()};
}

void PrintTo(const Controls& c, std::ostream* os)
{
    *os << "{copies " << c.copies.toStdString() << ", spin " << c.spin << ", collate " << c.collate << ", quality "
        << c.quality << ", page per entry " << c.pagePerEntry << ", landscape " << c.landscape << ", border "
        << c.border << ", pen " << c.penStyle << ", header " << c.header.toStdString() << ", footer "
        << c.footer.toStdString() << ", page numbers " << c.pageNumbers << ", output " << c.output << ", memo "
        << c.memo << "}";
}

// What a user changes in one sitting: every kind of control of the dialog.
void changeEverything(frmPrintSetup& d)
{
    d.txtCopies->setFocus();
    QTest::keyClick(d.txtCopies, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d.txtCopies, QStringLiteral("3"));
    QTest::keyClick(d.vscCopies, Qt::Key_Up);
    click(d.chkCollate);
    click(d.chkPagePerEntry);
    pick(d.cboPrintQuality, QStringLiteral("High Resolution"));
    click(d.optOrientation[1]);
    pick(d.cboBorders[0], QStringLiteral("Box"));
    QTest::keyClicks(d.cboHeaders[0]->lineEdit(), QStringLiteral("Trip"));
    pick(d.cboHeaders[1], QStringLiteral("Printed by Ann Walker"));
    click(d.chkAutoPageNumbers);
    click(d.optOutput[1]);
    click(d.optStyle[1]);
}

} // namespace

// The lists are filled once, in the order the job reads them as values, with
// the account's alias name in the header and footer lists.
TEST_F(PrintSetupTest, ListsAndFirstStatesAreThoseTheJobReadsAsValues)
{
    frmPrintSetup& d = ui::defaultInstance<frmPrintSetup>();
    EXPECT_EQ(d.Caption(), "Print Setup");
    EXPECT_EQ(itemsOf(d.cboPrintQuality),
              (QStringList{"Draft", "Low Resolution", "Medium Resolution", "High Resolution"}));
    EXPECT_EQ(d.cboPrintQuality->currentText(), "Draft");
    EXPECT_EQ(itemsOf(d.cboBorders[0]),
              (QStringList{"None", "Bottom", "Top", "Top and Bottom", "Box", "Columns", "Columns, Top, and Bottom",
                           "All", "Top and Columns", "Bottom and Columns"}));
    EXPECT_EQ(d.cboBorders[0]->currentText(), "None");
    EXPECT_EQ(itemsOf(d.cboBorders[1]),
              (QStringList{"Solid", "Dash", "Dot", "Dash - Dot", "Dash - Dot - Dot", "Transparent", "Inside Solid"}));
    EXPECT_EQ(d.cboBorders[1]->currentIndex(), -1) << "no pen style is chosen at first";
    EXPECT_EQ(itemsOf(d.cboHeaders[0]), (QStringList{"Quillory", "Ann Walker"}));
    EXPECT_EQ(itemsOf(d.cboHeaders[1]),
              (QStringList{"Printed by Ann Walker", "Printed on " + os::shortDate(QDate::currentDate())}));
    EXPECT_EQ(d.cboHeaders[0]->currentText(), "");
    EXPECT_EQ(d.cboHeaders[1]->currentText(), "");
    EXPECT_EQ(d.txtCopies->text(), "1");
    EXPECT_EQ(d.vscCopies->value(), 1);
    EXPECT_TRUE(d.optOrientation[0]->isChecked());
    EXPECT_TRUE(d.chkAutoPageNumbers->isChecked());
    EXPECT_FALSE(d.chkCollate->isChecked());
    EXPECT_FALSE(d.chkPagePerEntry->isChecked());
    EXPECT_TRUE(d.optOutput[0]->isChecked());
    EXPECT_TRUE(d.optStyle[0]->isChecked());

    // The printer list is the set-up engine's, its current printer chosen.
    print::PrintEngine& setup = gPrint->SetupEngine();
    ASSERT_EQ(d.cboPrinters->count(), setup.NDevices());
    for (int i = 0; i < setup.NDevices(); ++i) EXPECT_EQ(d.cboPrinters->ItemText(i + 1), setup.Devices(i));
    EXPECT_EQ(d.cboPrinters->ItemText(d.cboPrinters->count()), print::PrintEngine::kPdfPrinter);
    EXPECT_EQ(d.cboPrinters->Text(), setup.Device());
}

// Each showing offers the output choices of the panel in front; a panel
// other than the one of the last showing starts again from "Selection" and
// the memo layout, and the diaries preselect all entries when none is open.
TEST_F(PrintSetupTest, ActivationOffersThePanelsOutputChoices)
{
    const struct {
        long code;
        bool allEntries, allOpenEntries, tableStyle;
        int userPicks;     // the output option the user clicks on the first showing
        int nextShowing;   // the output option checked at the next showing from the same panel
    } cases[] = {
        {0, false, false, false, 1, 0},  {2, false, false, false, 1, 0}, {5, false, false, false, 2, 0},
        {6, false, false, false, 1, 0},  {7, false, false, false, 1, 0},
        // The diaries without an open entry: "All Entries" is preselected,
        // whatever the user chose before.
        {1, true, true, false, 2, 1},    {8, true, false, false, 0, 1},
        {11, true, false, false, 1, 1},  {3, true, false, true, 1, 1},   {4, true, false, true, 1, 1},
        {9, true, false, true, 1, 1},    {10, true, false, true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("function " + std::to_string(c.code));
        // The last showing was for another panel, where the user chose all entries.
        setFunction(c.code == 4 ? 3 : 4);
        showSetup([](frmPrintSetup& d) {
            click(d.optOutput[1]);
            click(d.cmdAction[frmPrintSetup::ActionOK]);
        });
        ASSERT_TRUE(ui::loadedInstance<frmPrintSetup>()->optOutput[1]->isChecked());

        setFunction(c.code);
        showSetup([&](frmPrintSetup& d) {
            EXPECT_TRUE(d.optOutput[0]->isEnabled());
            EXPECT_EQ(d.optOutput[1]->isEnabled(), c.allEntries);
            EXPECT_EQ(d.optOutput[2]->isEnabled(), c.allOpenEntries);
            EXPECT_TRUE(d.optStyle[0]->isEnabled());
            EXPECT_EQ(d.optStyle[1]->isEnabled(), c.tableStyle);
            EXPECT_EQ(checkedOutput(d), 0) << "another panel starts from the selection";
            EXPECT_TRUE(d.optStyle[0]->isChecked());
            // A disabled option cannot be clicked.
            click(d.optOutput[c.userPicks]);
            click(d.optStyle[1]);
            click(d.cmdAction[frmPrintSetup::ActionOK]);
        });
        showSetup([&](frmPrintSetup& d) {
            EXPECT_EQ(checkedOutput(d), c.nextShowing);
            EXPECT_EQ(d.optStyle[1]->isChecked(), c.tableStyle);
            click(d.cmdAction[frmPrintSetup::ActionOK]);
        });
        EXPECT_FALSE(ui::loadedInstance<frmPrintSetup>()->CancelledIs());
    }
}

// "&OK" keeps what the user changed; "&Cancel", Esc and the close box put
// every control back as it was when the dialog was shown, so the cancelled
// choices reach no later job.
TEST_F(PrintSetupTest, CancelAndTheCloseBoxPutTheControlsBack)
{
    setFunction(4);
    const struct {
        const char* how;
        std::function<void(frmPrintSetup&)> leave;
    } cases[] = {
        {"Cancel clicked", [](frmPrintSetup& d) { click(d.cmdAction[frmPrintSetup::ActionCancel]); }},
        {"Esc pressed", [](frmPrintSetup& d) { QTest::keyClick(d.chkCollate, Qt::Key_Escape); }},
        {"close box", [](frmPrintSetup& d) { d.close(); }},
    };
    Controls before;
    showSetup([&](frmPrintSetup& d) {
        before = controlsOf(d);
        click(d.cmdAction[frmPrintSetup::ActionOK]);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Controls changed;
        showSetup([&](frmPrintSetup& d) {
            EXPECT_EQ(controlsOf(d), before);
            changeEverything(d);
            changed = controlsOf(d);
            c.leave(d);
        });
        EXPECT_NE(changed, before) << "the user did change the controls";
        frmPrintSetup& d = *ui::loadedInstance<frmPrintSetup>();
        EXPECT_TRUE(d.CancelledIs());
        EXPECT_EQ(controlsOf(d), before);
        // A later job that does not show the dialog reads the old choices.
        gPrint->RefreshPrinterSettings();
        EXPECT_EQ(gPrint->Copies(), 1);
        EXPECT_FALSE(gPrint->Collate());
        EXPECT_EQ(gPrint->PrintQuality(), -1);
        EXPECT_EQ(gPrint->Orientation(), 0);
        EXPECT_EQ(gPrint->Borders(), 0);
        EXPECT_EQ(gPrint->Header(), "");
        EXPECT_FALSE(gPrint->AutoPageNumbersOff());
        EXPECT_EQ(gPrint->PrintWhat(), 0);
        EXPECT_TRUE(gPrint->MemoStyle());
    }

    // Confirmed, the same changes stay and the job takes them over.
    showSetup([&](frmPrintSetup& d) {
        changeEverything(d);
        click(d.cmdAction[frmPrintSetup::ActionOK]);
    });
    frmPrintSetup& d = *ui::loadedInstance<frmPrintSetup>();
    EXPECT_FALSE(d.CancelledIs());
    const Controls kept = controlsOf(d);
    EXPECT_EQ(kept.copies, "2") << "the spin's Up, after typing 3, counts from its own value";
    EXPECT_EQ(kept.header, "Trip");
    EXPECT_EQ(kept.penStyle, 0) << "a border with no style chosen gets \"Solid\"";
    gPrint->RefreshPrinterSettings();
    EXPECT_EQ(gPrint->Copies(), 2);
    EXPECT_TRUE(gPrint->Collate());
    EXPECT_TRUE(gPrint->PagePerEntry());
    EXPECT_EQ(gPrint->PrintQuality(), -4);
    EXPECT_EQ(gPrint->Orientation(), 1);
    EXPECT_EQ(gPrint->Borders(), 4);
    EXPECT_EQ(gPrint->Header(), "Trip");
    EXPECT_EQ(gPrint->Footer(), "Printed by Ann Walker");
    EXPECT_TRUE(gPrint->AutoPageNumbersOff());
    EXPECT_EQ(gPrint->PrintWhat(), 1);
    EXPECT_FALSE(gPrint->MemoStyle()) << "the table layout was chosen";

    // At program exit the close box unloads the dialog; a later use starts
    // from the first states.
    gFlags.Closing = true;
    ui::loadedInstance<frmPrintSetup>()->close();
    gFlags.Closing = false;
    EXPECT_EQ(ui::loadedInstance<frmPrintSetup>(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controlsOf(ui::defaultInstance<frmPrintSetup>()), before);
}

// A header or a footer is taken as typed: the beginning of a text of the
// list is not completed to that text.
TEST_F(PrintSetupTest, TypedHeadersAndFootersAreNotCompletedFromTheList)
{
    setFunction(4);
    showSetup([&](frmPrintSetup& d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        for (const auto& [combo, typed] : {std::pair{d.cboHeaders[0], QStringLiteral("Quill")},
                                           std::pair{d.cboHeaders[1], QStringLiteral("Printed")}}) {
            QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
            combo->lineEdit()->setFocus();
            QTest::keyClicks(combo->lineEdit(), typed);
        }
        EXPECT_EQ(d.cboHeaders[0]->currentText(), "Quill") << "the list holds \"Quillory\"";
        EXPECT_EQ(d.cboHeaders[1]->currentText(), "Printed") << "the list holds \"Printed by Ann Walker\"";
        click(d.cmdAction[frmPrintSetup::ActionOK]);
    });
    gPrint->RefreshPrinterSettings();
    EXPECT_EQ(gPrint->Header(), "Quill");
    EXPECT_EQ(gPrint->Footer(), "Printed");
}

// The copies box: focus selects its text, so typing replaces it; the spin
// counts up and down within 1 to 999 and writes the box, typing in the box
// leaves the spin alone.
TEST_F(PrintSetupTest, TheSpinWritesTheCopiesBox)
{
    showSetup([](frmPrintSetup& d) {
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.cmdAction[frmPrintSetup::ActionOK]->setFocus();
        d.txtCopies->setFocus();
        EXPECT_EQ(d.txtCopies->selectedText(), "1");
        QTest::keyClicks(d.txtCopies, QStringLiteral("12"));
        EXPECT_EQ(d.txtCopies->text(), "12");
        EXPECT_EQ(d.vscCopies->value(), 1);

        const struct {
            Qt::Key key;
            int presses;
            const char* copies;
        } steps[] = {{Qt::Key_Up, 3, "4"}, {Qt::Key_Down, 1, "3"}, {Qt::Key_Down, 5, "1"}, {Qt::Key_End, 1, "999"},
                     {Qt::Key_Up, 1, "999"}};
        for (const auto& step : steps) {
            for (int i = 0; i < step.presses; ++i) QTest::keyClick(d.vscCopies, step.key);
            EXPECT_EQ(d.txtCopies->text(), step.copies);
        }
        // A word in the box is accepted by the dialog.
        d.vscCopies->setFocus();
        d.txtCopies->setFocus();
        QTest::keyClicks(d.txtCopies, QStringLiteral("many"));
        EXPECT_EQ(d.txtCopies->text(), "many");
        click(d.cmdAction[frmPrintSetup::ActionOK]);
    });
    EXPECT_EQ(ui::loadedInstance<frmPrintSetup>()->txtCopies->text(), "many");
}

// A border other than "None" with no pen style chosen gets "Solid"; a chosen
// style stays.
TEST_F(PrintSetupTest, ABorderWithoutAStyleGetsSolid)
{
    const struct {
        const char* style;  // chosen before the border; "" none
        const char* border;
        int expected;
    } cases[] = {{"", "None", -1}, {"", "Box", 0}, {"", "Bottom and Columns", 0}, {"Dot", "Box", 2},
                 {"Transparent", "All", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " / " + c.border);
        showSetup([&](frmPrintSetup& d) {
            d.cboBorders[1]->setCurrentIndex(-1);
            d.cboBorders[0]->setCurrentIndex(0);
            if (*c.style) pick(d.cboBorders[1], QString::fromLatin1(c.style));
            pick(d.cboBorders[0], QString::fromLatin1(c.border));
            EXPECT_EQ(d.cboBorders[1]->currentIndex(), c.expected);
            click(d.cmdAction[frmPrintSetup::ActionOK]);
        });
    }
}

// The printer picked in the list becomes the set-up engine's printer, and
// the next job prints on it (with no printer installed: a PDF file, asked
// through the Save dialog).
TEST_F(PrintSetupTest, TheChosenPrinterIsTheOneTheJobPrintsOn)
{
    print::PrintEngine& setup = gPrint->SetupEngine();
    showSetup([](frmPrintSetup& d) {
        pick(d.cboPrinters, print::PrintEngine::kPdfPrinter);
        click(d.cmdAction[frmPrintSetup::ActionOK]);
    });
    EXPECT_EQ(setup.Device(), print::PrintEngine::kPdfPrinter);

    const QString file = answerSaveWith(QStringLiteral("chosen.pdf"));
    hook_.fileRequests.clear();
    gPrint->PrintOutput(false, false, QStringLiteral("Printed on the chosen printer"));
    EXPECT_EQ(engine().Device(), print::PrintEngine::kPdfPrinter);
    EXPECT_EQ(hook_.fileRequests.size(), 1u);
    ASSERT_TRUE(QFile::exists(file));
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Printed on the chosen printer")));
}

// After the engine's own dialogs the orientation options and the printer
// list show the engine's settings; cancelling the set-up puts the engine's
// settings back too.
TEST_F(PrintSetupTest, TheEnginesOwnDialogsShowInTheControls)
{
    print::PrintEngine& setup = gPrint->SetupEngine();
    setup.SetOrientation(1);
    const double margin = setup.MarginLeft();
    hook_.modalScripts[QStringLiteral("dlgPageSetup")] = [&setup](ui::Form&) {
        // What the user chose in the page set-up.
        setup.SetOrientation(0);
        setup.SetMarginLeft(2880);
    };
    showSetup([&](frmPrintSetup& d) {
        click(d.optOrientation[0]);
        click(d.cmdOther[frmPrintSetup::OtherPrinter]);
        EXPECT_TRUE(d.optOrientation[1]->isChecked()) << "the engine is on landscape";
        EXPECT_EQ(d.cboPrinters->Text(), setup.Device());
        click(d.cmdOther[frmPrintSetup::OtherPageSetup]);
        EXPECT_TRUE(d.optOrientation[0]->isChecked());
        EXPECT_EQ(setup.MarginLeft(), 2880);
        click(d.cmdAction[frmPrintSetup::ActionCancel]);
    });
    EXPECT_EQ(hook_.modalForms, (std::vector<QString>{"frmPrintSetup", "dlgPrinterOptions", "dlgPageSetup"}));
    EXPECT_EQ(setup.Orientation(), 1) << "cancelled: the engine is as it was";
    EXPECT_EQ(setup.MarginLeft(), margin);
}

// "&Help" opens the set-up's help topic and leaves the dialog open.
TEST_F(PrintSetupTest, HelpOpensTheSetUpsTopic)
{
    const QString helpBefore = modHelp::HelpFile();
    writeFile(QStringLiteral("help/280.html"), "<html>Print set-up</html>");
    modHelp::SetHelpFile(path(QStringLiteral("help")));
    showSetup([&](frmPrintSetup& d) {
        click(d.cmdAction[frmPrintSetup::ActionHelp]);
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
        EXPECT_TRUE(d.IsModalShown());
        click(d.cmdAction[frmPrintSetup::ActionOK]);
    });
    modHelp::SetHelpFile(helpBefore);
    EXPECT_EQ(hook_.openedUrls, std::vector<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("help/280.html")))});
}
