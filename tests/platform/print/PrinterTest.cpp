/*
 * Drives the print engine's printer list, output settings and dialogs, and checks the PDF files,
 * error texts and settings that result. The tests share the fixture's engine_, its hook_ and a
 * folder reached through dir_ and file(). Answers for dialogs are put into hook_.fileAnswers or
 * hook_.modalScripts before the call that opens the dialog, and what was asked is read back from
 * the hook afterwards. A document is built between StartDoc and EndDoc; with preview off EndDoc
 * prints it at once, and PrintDoc prints the finished document again.
 */
#include "PrintFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "platform/print/PrintQueue.h"
#include "platform/ui/Form.h"

namespace {

// Presses the dialog's own OK or Cancel button.
void press(ui::Form& form, QDialogButtonBox::StandardButton which)
{
    // The ASSERT macros return from press alone, not from the script that called it, so after a
    // missing button the script runs on with the failure recorded.
    auto* buttons = form.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* button = buttons->button(which);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

using PrinterTest = PrintFixture;

TEST_F(PrinterTest, PrinterListEndsWithPrintToFile)
{
    // The engine adds one entry of its own after the system's printers: with two installed,
    // NDevices() is 3, indexes 0 and 1 are theirs and index 2 is the PDF entry.
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    ASSERT_EQ(engine_.NDevices(), installed.size() + 1);
    for (int i = 0; i < installed.size(); ++i) EXPECT_EQ(engine_.Devices(i), installed[i]);
    EXPECT_EQ(engine_.Devices(engine_.NDevices() - 1), QStringLiteral("Print to File (PDF)"));
    // Valid indexes run from 0 to NDevices() - 1; one step outside on either side gives an empty
    // name.
    EXPECT_EQ(engine_.Devices(-1), QString());
    EXPECT_EQ(engine_.Devices(engine_.NDevices()), QString());
    // Compared only where the system names no default printer, so the test does not depend on the
    // machine's setup.
    if (QPrinterInfo::defaultPrinterName().isEmpty()) {
        EXPECT_EQ(engine_.Device(), QStringLiteral("Print to File (PDF)"));
    }

    const QString before = engine_.Device();
    // A name that is not in the list is refused with false, and the device chosen before stays in
    // force.
    EXPECT_FALSE(engine_.SetDevice(QStringLiteral("No Such Printer 42")));
    EXPECT_EQ(engine_.Device(), before);
    EXPECT_TRUE(engine_.SetDevice(QStringLiteral("Print to File (PDF)")));
    EXPECT_EQ(engine_.Device(), QStringLiteral("Print to File (PDF)"));
}

// The starting printer: an engine that has no printer chosen starts on it;
// a printer chosen, or already read, stays. "" is the system's default, as
// when the program runs.
TEST_F(PrinterTest, EnginesStartOnTheStartingPrinter)
{
    // The starting device is static and so shared by every engine in the process. It is kept here
    // and put back after the loop; the checks in between are EXPECT, because a failed ASSERT would
    // return early and leave later tests with a changed value.
    const QString kept = print::PrintEngine::StartingDevice();
    // The tests' own start chose it: a print goes to a file the test names.
    EXPECT_EQ(kept, print::PrintEngine::kPdfPrinter);
    const QString systemDefault = QPrinterInfo::defaultPrinterName();
    // The second row depends on the machine: an empty starting name leads to the system's default
    // printer, or to the PDF entry where there is none.
    const struct {
        QString starting;
        QString expected;
    } cases[] = {
        {print::PrintEngine::kPdfPrinter, print::PrintEngine::kPdfPrinter},
        {QString(), systemDefault.isEmpty() ? print::PrintEngine::kPdfPrinter : systemDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starting.toStdString());
        print::PrintEngine::SetStartingDevice(c.starting);
        EXPECT_EQ(print::PrintEngine::StartingDevice(), c.starting);
        print::PrintEngine fresh;
        // This read has to come before the starting device changes below: reading settles the
        // device for fresh, and the same check after the change shows that it held.
        EXPECT_EQ(fresh.Device(), c.expected);
        print::PrintEngine chosen;
        EXPECT_TRUE(chosen.SetDevice(print::PrintEngine::kPdfPrinter));
        print::PrintEngine::SetStartingDevice(QStringLiteral("Another Printer"));
        EXPECT_EQ(chosen.Device(), print::PrintEngine::kPdfPrinter);
        EXPECT_EQ(fresh.Device(), c.expected);
    }
    print::PrintEngine::SetStartingDevice(kept);

    // On the starting printer a finished document goes to the file the
    // Save dialog names, whatever printers the machine has.
    print::PrintEngine fresh;
    // With preview off EndDoc prints, and no output file is set, so the Save dialog is asked from
    // inside EndDoc. Its answer must therefore be queued before that call.
    fresh.SetPreview(false);
    hook_.fileAnswers.push_back(ui::FileDialogAnswer{file(QStringLiteral("started.pdf")), 1});
    fresh.StartDoc();
    fresh.AddText(QStringLiteral("on the starting printer"));
    fresh.EndDoc();
    EXPECT_EQ(fresh.PrintError(), QString());
    ASSERT_EQ(hook_.fileRequests.size(), 1u);
    EXPECT_TRUE(pdfText(file(QStringLiteral("started.pdf"))).contains(QStringLiteral("on the starting printer")));
}

TEST_F(PrinterTest, PrintingToFileAsksForTheNameThroughTheSaveDialog)
{
    struct Case {
        // Three states: no value means the dialog is cancelled, an empty string means it returns
        // without a name, and other text is the name given. The first two both write nothing.
        std::optional<QString> answer;  // relative to the folder
        QString written;                // "" when nothing is written
    };
    // A name without an extension gets one, so "named" is written as named.pdf, while "other.ext"
    // keeps its own extension although the content is a PDF.
    const std::vector<Case> cases{
        {std::nullopt, QString()},
        {QString(), QString()},
        {QStringLiteral("named"), QStringLiteral("named.pdf")},
        {QStringLiteral("given.pdf"), QStringLiteral("given.pdf")},
        {QStringLiteral("other.ext"), QStringLiteral("other.ext")},
    };
    // The document is built once and then printed anew by each PrintDoc in the loop, so printing
    // must leave the pages in place.
    engine_.SetDevice(print::PrintEngine::kPdfPrinter);
    engine_.StartDoc();
    engine_.AddText(QStringLiteral("to a file"));
    engine_.EndDoc();
    for (const Case& c : cases) {
        // Emptied in each turn, so that the count of one below means one question for this print.
        hook_.fileRequests.clear();
        // An empty answer is handed over empty rather than passed through file(), so that the
        // dialog really returns no name.
        if (c.answer) hook_.fileAnswers.push_back(ui::FileDialogAnswer{c.answer->isEmpty() ? QString() : file(*c.answer), 1});
        else hook_.fileAnswers.push_back(std::nullopt);
        const bool printed = engine_.PrintDoc();
        ASSERT_EQ(hook_.fileRequests.size(), 1u);
        EXPECT_EQ(hook_.fileRequests[0].kind, ui::FileDialogRequest::Kind::Save);
        EXPECT_TRUE(hook_.fileRequests[0].filter.contains(QStringLiteral("*.pdf")));
        EXPECT_EQ(printed, !c.written.isEmpty());
        if (!c.written.isEmpty()) {
            EXPECT_EQ(pdfPages(file(c.written)), 1);
            EXPECT_TRUE(pdfText(file(c.written)).contains(QStringLiteral("to a file")));
        }
    }
    // nothing but the files answered was written
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(PrinterTest, EndingADocumentWithoutPreviewPrintsIt)
{
    engine_.SetPreview(false);
    engine_.SetDevice(print::PrintEngine::kPdfPrinter);
    // Naming the file beforehand keeps the Save dialog away, which the empty fileRequests below
    // confirms.
    engine_.SetOutputFile(file(QStringLiteral("direct.pdf")));
    engine_.SetCopies(3);  // a file holds one copy
    engine_.SetCollate(-1);
    engine_.SetPrintQuality(-2);
    engine_.StartDoc();
    engine_.AddText(QStringLiteral("straight out"));
    engine_.NewPage();
    engine_.AddText(QStringLiteral("second"));
    engine_.EndDoc();
    EXPECT_TRUE(hook_.fileRequests.empty());
    // Two pages, not six: the three copies asked for do not multiply the pages in the file.
    EXPECT_EQ(pdfPages(file(QStringLiteral("direct.pdf"))), 2);
    EXPECT_TRUE(pdfText(file(QStringLiteral("direct.pdf"))).contains(QStringLiteral("straight out")));
}

TEST_F(PrinterTest, OwnerOnlyFilesAreUnreadableToOthers)
{
    struct Case {
        bool ownerOnly;
        bool existing;
    };
    // The flags go into the file name as digits, giving private10.pdf, private11.pdf and
    // private00.pdf, so no turn meets a file left by another.
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}}) {
        const QString name = file(QStringLiteral("private%1%2.pdf").arg(c.ownerOnly).arg(c.existing));
        if (c.existing) {
            QFile old(name);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            // The old file starts out readable by group and others. Overwriting it while keeping
            // its permissions would fail the check below, so owner-only output must also tighten a
            // file that already exists.
            old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        engine_.SetOwnerOnlyOutput(c.ownerOnly);
        engine_.StartDoc();
        engine_.AddText(QStringLiteral("secret"));
        engine_.EndDoc();
        engine_.SetDevice(print::PrintEngine::kPdfPrinter);
        engine_.SetOutputFile(name);
        ASSERT_TRUE(engine_.PrintDoc());
        // The group and other bits for reading and writing; after an owner-only print none of them
        // may be left.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        if (c.ownerOnly) {
            EXPECT_EQ(QFileInfo(name).permissions() & others, QFile::Permissions()) << name.toStdString();
        }
        EXPECT_TRUE(QFileInfo(name).permissions() & QFile::ReadOwner);
        EXPECT_EQ(pdfPages(name), 1);
    }
}

TEST_F(PrinterTest, PageSetupDialogAnswersBecomeTheSettings)
{
    struct Case {
        bool confirm;
        qint16 orientation;
        double topMargin;
    };
    // Cancelling must leave portrait and 1440 twips as they were, while OK must bring landscape,
    // 1, and twice the margin, 2880 twips.
    for (const Case c : {Case{false, 0, 1440}, Case{true, 1, 2880}}) {
        // Both values are set back in each turn, since the engine is the same one and keeps what
        // an earlier turn confirmed.
        engine_.SetOrientation(0);
        engine_.SetMarginTop(1440);
        // The script is found by the form's name and runs inside PrintDialog below, so capturing
        // the loop's c by reference is sound: c is still alive then.
        hook_.modalScripts[QStringLiteral("dlgPageSetup")] = [&](ui::Form& form) {
            auto* landscape = form.findChild<QRadioButton*>(QStringLiteral("landscape"));
            ASSERT_NE(landscape, nullptr);
            QTest::mouseClick(landscape, Qt::LeftButton);
            auto* top = form.findChild<QDoubleSpinBox*>(QStringLiteral("topMargin"));
            ASSERT_NE(top, nullptr);
            // the margins are shown in the dialog's unit: make it two inches
            top->setValue(top->value() * 2);
            press(form, c.confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        };
        EXPECT_EQ(engine_.PrintDialog(1), c.confirm);
        EXPECT_EQ(engine_.Orientation(), c.orientation);
        // The margin goes through a spin box that rounds in the dialog's unit, so a difference of
        // 20 twips, one point, is allowed.
        EXPECT_NEAR(engine_.MarginTop(), c.topMargin, 20);
        // Landscape must also turn the page's measures round: the width exceeds the height only
        // when the orientation is 1.
        EXPECT_EQ(engine_.PageWidth() > engine_.PageHeight(), c.orientation == 1);
    }
    EXPECT_EQ(hook_.modalForms, (std::vector<QString>{QStringLiteral("dlgPageSetup"), QStringLiteral("dlgPageSetup")}));
    // An argument of 2 returns false and opens no form, so the count of forms stays at two.
    EXPECT_FALSE(engine_.PrintDialog(2));
    EXPECT_EQ(hook_.modalForms.size(), 2u);
}

TEST_F(PrinterTest, PrinterDialogAnswersBecomeTheSettings)
{
    struct Case {
        bool confirm;
        qint16 copies;
        qint32 collate;
    };
    // The script enters 4 copies and ticks collate in both turns; the cancelled one must still end
    // with 1 and 0. A ticked box is stored as -1, not 1.
    for (const Case c : {Case{false, 1, 0}, Case{true, 4, -1}}) {
        engine_.SetCopies(1);
        engine_.SetCollate(0);
        engine_.SetDevice(print::PrintEngine::kPdfPrinter);
        // a file that does not exist yet: the dialog asks nothing more
        engine_.SetOutputFile(file(QStringLiteral("options%1.pdf").arg(c.confirm)));
        hook_.modalScripts[QStringLiteral("dlgPrinterOptions")] = [&](ui::Form& form) {
            auto* copies = form.findChild<QSpinBox*>(QStringLiteral("copies"));
            ASSERT_NE(copies, nullptr);
            copies->setValue(4);
            auto* collate = form.findChild<QCheckBox*>(QStringLiteral("collate"));
            ASSERT_NE(collate, nullptr);
            collate->setChecked(true);
            press(form, c.confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        };
        EXPECT_EQ(engine_.PrintDialog(0), c.confirm);
        EXPECT_EQ(engine_.Copies(), c.copies);
        EXPECT_EQ(engine_.Collate(), c.collate);
        EXPECT_EQ(engine_.Device(), print::PrintEngine::kPdfPrinter);
    }
}

// A document that does not go out says why; one that does, or a cancelled
// file name, says nothing. A queue the print system does not know is
// refused before anything is sent.
TEST_F(PrinterTest, APrintThatDoesNotGoOutSaysWhy)
{
    struct Case {
        QString output;        // the file named, "" to ask
        bool cancelled;        // the Save dialog is cancelled
        bool printed;
        QString error;         // part of the reason, "" for none
    };
    // The folder "missing" is never created, so the file cannot be opened for writing and the
    // print has to fail.
    const QString missing = dir_.path() + QStringLiteral("/missing/out.pdf");
    // The third row is why the return value alone does not tell a failure: a cancelled name gives
    // false with an empty PrintError, a real failure gives false with a reason that names the
    // file.
    const Case cases[] = {
        {missing, false, false, QStringLiteral("out.pdf")},
        {file(QStringLiteral("fine.pdf")), false, true, QString()},
        {QString(), true, false, QString()},
    };
    engine_.SetDevice(print::PrintEngine::kPdfPrinter);
    engine_.SetPreview(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        // An empty name takes back the file set in the turn before, so the Save dialog is asked
        // again.
        engine_.SetOutputFile(c.output);
        if (c.cancelled) hook_.fileAnswers.push_back(std::nullopt);
        engine_.StartDoc();
        engine_.AddText(QStringLiteral("a page"));
        engine_.EndDoc();
        // Checked here for the print started by EndDoc and once more after PrintDoc, as each print
        // sets the reason anew.
        EXPECT_EQ(engine_.PrintError().isEmpty(), c.error.isEmpty()) << engine_.PrintError().toStdString();
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(engine_.PrintError().contains(c.error));
        }
        EXPECT_EQ(engine_.PrintDoc(), c.printed);
        EXPECT_EQ(engine_.PrintError().isEmpty(), c.error.isEmpty());
    }
    // The failed print must not create the missing folder to get its file written.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(print::QueueRefusal(QStringLiteral("no-such-queue-here")).isEmpty());
}
