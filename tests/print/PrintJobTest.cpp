#include "PrintJobFixture.h"

#include "platform/ui/ListItem.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/StatusBar.h"
#include "support/BarButtons.h"

#include <QToolButton>

namespace {

using PrintJobTest = PrintJobFixture;

// Plain text long enough for several pages.
QString manyLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("Line %1 of the text").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

// Every page carries the heading (the alias name, or the header typed in
// the set-up) and the footer: the footer text on the left and "Page n" on
// the right, or the footer alone, centred, with page numbers off.
TEST_F(PrintJobTest, EveryPageCarriesTheHeadingAndTheFooter)
{
    const struct {
        const char* header;
        const char* footer;
        bool numbers;
        const char* heading;
    } cases[] = {
        {"", "", true, "Ann Walker"},
        {"Quillory", "Printed by Ann Walker", true, "Quillory"},
        {"", "Kept at home", false, "Ann Walker"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading + std::string(" / ") + c.footer);
        onSetup([&](frmPrintSetup& d) {
            typeOver(d.cboHeaders[0]->lineEdit(), QString::fromLatin1(c.header));
            typeOver(d.cboHeaders[1]->lineEdit(), QString::fromLatin1(c.footer));
            if (d.chkAutoPageNumbers->isChecked() != c.numbers) click(d.chkAutoPageNumbers);
            ok(d);
        });
        gPrint->PrintSetupShow();
        const QString file = printed(QStringLiteral("text%1.pdf").arg(++run),
                                     [] { gPrint->PrintOutput(false, false, manyLines(150)); });
        const QStringList pages = pdfPages(file);
        ASSERT_GE(pages.size(), 3);
        EXPECT_EQ(pdfPageCount(file), pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const QStringList text = lines(pages[i]);
            ASSERT_GE(text.size(), 2);
            EXPECT_EQ(text.first(), QString::fromLatin1(c.heading));
            const QString pageNumber = QStringLiteral("Page %1").arg(i + 1);
            if (c.numbers) {
                const QString expected =
                    *c.footer ? QString::fromLatin1(c.footer) + QLatin1Char(' ') + pageNumber : pageNumber;
                EXPECT_EQ(text.last(), expected);
            } else {
                EXPECT_EQ(text.last(), QString::fromLatin1(c.footer));
                EXPECT_FALSE(pages[i].contains(QLatin1String("Page ")));
            }
        }
        // The text runs on from page to page: nothing lost or repeated.
        const QString all = pages.join(QLatin1Char('\n'));
        for (int line : {1, 75, 150})
            EXPECT_EQ(all.count(QStringLiteral("Line %1 of").arg(line)), 1) << line << pages.last().toStdString();
    }
}

// The heading prints in bold serif; the welcome page's rich text keeps its
// formatting and never shows its markup.
TEST_F(PrintJobTest, TheWelcomePagePrintsFormattedUnderTheHeading)
{
    ASSERT_EQ(gConductor->CurrentFunction(), 0);
    main->rtfWelcome->SetTextRTF(
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 Welcome {\\b bold words} here\\par}"));
    const QString file = printed(QStringLiteral("welcome.pdf"), [] { gPrint->PrintOutput(false, false); });
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    const QStringList text = lines(pages[0]);
    ASSERT_GE(text.size(), 3);
    EXPECT_EQ(text[0], "Ann Walker");
    EXPECT_EQ(text[1], "Welcome bold words here");
    EXPECT_EQ(text.last(), "Page 1");
    EXPECT_FALSE(pages[0].contains(QLatin1String("rtf")));
    EXPECT_FALSE(pages[0].contains(QLatin1String("fonttbl")));
    const QString fonts = pdfFonts(file);
    EXPECT_TRUE(fonts.contains(QLatin1String("LiberationSerif-Bold"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QLatin1String("LiberationSans-Bold"))) << fonts.toStdString();
}

// Cancelling the set-up a print command shows prints nothing and asks for
// no file.
TEST_F(PrintJobTest, ACancelledSetUpPrintsNothing)
{
    onSetup([](frmPrintSetup& d) { click(d.cmdAction[frmPrintSetup::ActionCancel]); });
    gPrint->PrintOutput(false, true);
    EXPECT_TRUE(hook_.fileRequests.empty());
    EXPECT_EQ(hook_.modalForms, (std::vector<QString>{QStringLiteral("frmPrintSetup")}));

    // Confirmed, the same command prints.
    onSetup([](frmPrintSetup& d) { ok(d); });
    const QString file = printed(QStringLiteral("confirmed.pdf"), [] { gPrint->PrintOutput(false, true); });
    EXPECT_EQ(hook_.fileRequests.size(), 1u);
    EXPECT_TRUE(QFile::exists(file));
}

// A preview shows the document in the preview window, modally; the window
// goes when closed. "Print..." there prints the same pages the preview
// counted.
TEST_F(PrintJobTest, ThePreviewShowsTheDocumentAndPrintsItsPages)
{
    for (int i = 1; i <= 40; ++i) addNote(QStringLiteral("Note number %1 with some words").arg(i));
    showFunction(10);
    onSetup([](frmPrintSetup& d) {
        click(d.optOutput[1]);
        ok(d);
    });
    gPrint->PrintOutput(false, true);  // the set-up's choice is this panel's now
    hook_.fileAnswers.clear();

    qint32 shownPages = 0;
    QString status;
    const QString file = answerSaveWith(QStringLiteral("preview.pdf"));
    hook_.modalScripts[QStringLiteral("frmPrintPreview")] = [&](ui::Form& form) {
        auto& preview = static_cast<frmPrintPreview&>(form);
        shownPages = preview.PageCount();
        status = preview.stbPrintPreview->PanelText(1);
        QToolButton* print = barButton(preview.abPrintPreview, QStringLiteral("mnuPrint"));
        ASSERT_NE(print, nullptr);
        click(print);
    };
    hook_.modalForms.clear();
    gPrint->PrintOutput(true, false);
    EXPECT_EQ(hook_.modalForms, (std::vector<QString>{QStringLiteral("frmPrintPreview")}));
    EXPECT_GE(shownPages, 2);
    EXPECT_EQ(status, QStringLiteral("Page 1 of %1").arg(shownPages));
    EXPECT_EQ(pdfPageCount(file), shownPages);
    const QString all = pdfPages(file).join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QLatin1String("Note number 1 with")));
    EXPECT_TRUE(all.contains(QLatin1String("Note number 40 with")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::loadedInstance<frmPrintPreview>(), nullptr);
}

// The biography prints its page as the editor holds it, typing included,
// under the heading; what to print and the page per entry change nothing.
TEST_F(PrintJobTest, TheBiographyPrintsItsPageAsTheEditorHoldsIt)
{
    database().execute(QStringLiteral("INSERT INTO BIOGRAPHY (UserID, Entry, CleanText) VALUES (?, ?, ?)"),
                       {user, QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Born {\\b by the "
                                             "sea}\\par}"),
                        QStringLiteral("Born by the sea")});
    showFunction(5);
    ASSERT_TRUE(gEditBio);
    main->rtfBio->setFocus();
    QTest::keyClick(main->rtfBio, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(main->rtfBio, QStringLiteral(" and raised inland"));
    onSetup([](frmPrintSetup& d) {
        click(d.chkPagePerEntry);
        ok(d);
    });
    const QString file = printed(QStringLiteral("bio.pdf"), [] { gPrint->PrintOutput(false, true); });
    EXPECT_TRUE(gPrint->PagePerEntry());
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(lines(pages[0]), (QStringList{"Ann Walker", "Born by the sea and raised inland", "Page 1"}));
    EXPECT_TRUE(pdfFonts(file).contains(QLatin1String("LiberationSans-Bold")));
}

// The public diary prints who wrote the selected entry and when, then the
// entry itself.
TEST_F(PrintJobTest, ThePublicDiaryPrintsAuthorDateAndEntry)
{
    showFunction(2);
    ASSERT_EQ(gConductor->CurrentFunction(), 2);
    ui::ListItem* item = main->lvwPublic->ListItems().Add(0, QStringLiteral("k1"), QStringLiteral("bob"));
    item->SetSubItems(1, QStringLiteral("3/4/2026"));
    item->SetSelected(true);
    main->rtfPublic->SetTextRTF(QStringLiteral("{\\rtf1\\ansi A {\\i shared} thought\\par}"));
    const QString file = printed(QStringLiteral("public.pdf"), [] { gPrint->PrintOutput(false, false); });
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(lines(pages[0]),
              (QStringList{"Ann Walker", "Author: bob", "Date: 3/4/2026", "A shared thought", "Page 1"}));
}

// A file printed from the safe is its owner's alone; other panels' files
// get the usual permissions.
TEST_F(PrintJobTest, TheSafesPrintoutIsReadableByItsOwnerOnly)
{
    const struct {
        long function;
        bool ownerOnly;
    } cases[] = {{3, true}, {10, false}, {3, true}};
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        showFunction(c.function);
        ASSERT_EQ(gConductor->CurrentFunction(), c.function);
        const QString file =
            printed(QStringLiteral("panel%1.pdf").arg(++run), [] { gPrint->PrintOutput(false, false); });
        ASSERT_TRUE(QFile::exists(file));
        const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
        EXPECT_EQ((QFile::permissions(file) & others) == 0, c.ownerOnly);
        EXPECT_TRUE(QFile::permissions(file) & QFile::ReadOwner);
    }
}

// A print the system refuses is told once, in the print job's message box,
// and nothing claims it went out: a print from the main bar, and from the
// preview, whose window then stays for another try. Qt's PDF output into a
// folder that does not exist stands in for a refusing queue.
TEST_F(PrintJobTest, APrintTheSystemRefusesIsToldAndThePreviewStays)
{
    for (int i = 1; i <= 3; ++i) addNote(QStringLiteral("Note number %1").arg(i));
    showFunction(10);
    modDeclarations::EnableEditTools(true);
    const QString refused = temp_.path() + QStringLiteral("/no such folder/out.pdf");
    const struct {
        const char* from;
        bool preview;
    } cases[] = {{"main bar", false}, {"preview", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        hook_.messages.clear();
        hook_.fileAnswers.push_back(ui::FileDialogAnswer{refused, 1});
        bool stayedAfterFailure = false;
        std::size_t messagesWhilePreviewOpen = 0;
        hook_.modalScripts[QStringLiteral("frmPrintPreview")] = [&](ui::Form& form) {
            auto& preview = static_cast<frmPrintPreview&>(form);
            click(barButton(preview.abPrintPreview, QStringLiteral("mnuPrint")));
            messagesWhilePreviewOpen = hook_.messages.size();
            stayedAfterFailure = preview.IsLoaded();
        };
        ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QString::fromLatin1(c.preview ? "mnuPrintPreview" : "mnuPrint")));
        ASSERT_EQ(hook_.messages.size(), 1u);
        const QString message = hook_.messages[0].prompt;
        EXPECT_TRUE(hook_.messages[0].style & ui::vbCritical);
        EXPECT_TRUE(message.contains(QStringLiteral("could not be written"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("out.pdf"))) << message.toStdString();
        EXPECT_FALSE(QFile::exists(refused));
        if (c.preview) {
            EXPECT_EQ(messagesWhilePreviewOpen, 1u);
            EXPECT_TRUE(stayedAfterFailure);
        }
        EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("out.pdf")));
    }
    // A print that goes out is told nothing.
    hook_.messages.clear();
    const QString file = printed(QStringLiteral("fine.pdf"),
                                 [this] { ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuPrint"))); });
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(hook_.messages.empty());
}
