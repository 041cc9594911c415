/*
 * Drives the text style editor through its own buttons, list and tools, and compares what it shows
 * with the gTextStyles collection and the rows of TEXT_STYLES. Apart from the last two tests, each
 * test passes open() a function that works the dialog while it is up, then checks what remains
 * after it has closed. Answers and scripts go into hook_ before the click that needs them, and
 * hook_ also records the messages and prompts that came up. Many checks turn on timing: a command
 * alone writes nothing, and the style shown is written when another is selected, when New is
 * pressed or at OK. The last two tests reach the editor from the options dialog and the main
 * window.
 */
#include "EditStylesFixture.h"

#include "core/clsErrors.h"
#include "editor/clsEditBot.h"
#include "periphery/frmOptions.h"
#include "platform/os/Clock.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "support/MainWindowFixture.h"
#include "support/WriteRefused.h"

#include <QComboBox>
#include <QTabWidget>
#include <QWidget>

namespace {

// The order counts: the dialog's list and the collection are compared with this as a whole, and
// "Normal" has to be row 0. Row counts of 8 and 9 further down rest on these eight names.
const QStringList kShipped = {"Normal", "Heading", "Subheading", "Title", "Quote", "Emphasis", "Bullet", "Typewriter"};
// Appended straight to sentence("Normal"), so the two leading blanks are the gap between the two
// sentences.
const QString kNormalNote =
    QStringLiteral("  This style cannot be deleted since it is the default style for all edit windows.");
// Expected when the user cancels the question as well as when cleaning leaves nothing of the name.
const QString kRefusal = QStringLiteral("The name of this text style cannot be less than 1 character.");

QString sentence(const QString& name)
{
    return QStringLiteral("This is how the style '") + name + QStringLiteral("' will appear in Quillory.");
}

class EditStylesTest : public EditStylesFixture {};

} // namespace

// Opening and pressing OK must change nothing, so the changed flags are checked while the dialog
// is up and again after it has closed.
TEST_F(EditStylesTest, OpensOnTheAccountsStylesWithNormalShown)
{
    open([&](frmEditStyles& d) {
        EXPECT_EQ(d.Caption(), "Edit Text Styles");
        EXPECT_EQ(d.cmdEdit[0]->text(), "&New...");
        EXPECT_EQ(d.cmdEdit[0]->toolTip(), "Create a new Style...");
        EXPECT_EQ(d.cmdEdit[1]->text(), "&Delete");
        EXPECT_EQ(d.cmdEdit[1]->toolTip(), "Delete the selected style(s)");
        EXPECT_EQ(d.cmdAction->text(), "&OK");
        EXPECT_EQ(listed(d), kShipped);
        EXPECT_EQ(d.lstStyles->currentRow(), 0);
        EXPECT_FALSE(d.StyleChangedIs());
        // The tests read text and formatting from the hidden rtfEdit; the visible rtfSample has to
        // carry the same text, which is checked below.
        EXPECT_FALSE(d.rtfEdit->isVisible());
        EXPECT_TRUE(d.rtfSample->isVisible());
        // Laid out in twips under the bar.
        EXPECT_EQ(d.cmdEdit[1]->x(), ui::twips(1080));
        EXPECT_EQ(d.cmdAction->width(), ui::twips(1095));
        EXPECT_EQ(d.lstStyles->height(), ui::twipsY(840));
        EXPECT_GE(d.cmdEdit[0]->y(), d.abEdit->height());
        // The sample's position is shifted by that of picEdit so that both rectangles are in the
        // same coordinates before they are compared.
        EXPECT_TRUE(d.picEdit->geometry().contains(d.rtfSample->geometry().translated(d.picEdit->pos())));
        // "Normal" cannot be deleted, and says so under its sentence.
        EXPECT_FALSE(d.cmdEdit[1]->isEnabled());
        EXPECT_EQ(d.rtfEdit->Text(), sentence("Normal") + kNormalNote);
        EXPECT_EQ(d.rtfSample->Text(), d.rtfEdit->Text());
        EXPECT_EQ(d.abEdit->Tool("cboFonts")->Text(), "Arial");
        EXPECT_EQ(d.abEdit->Tool("cboSizes")->Text(), "10");
        EXPECT_EQ(d.abEdit->Tool("cboFonts")->List(), *modFonts::gFontList);
        EXPECT_EQ(d.abEdit->Tool("cboSizes")->ListCount(), 16);
        clickOK(d);
    });
    // OK has to unload the dialog, not just hide it, or a loaded instance would still be found
    // here.
    EXPECT_EQ(ui::loadedInstance<frmEditStyles>(), nullptr);
    EXPECT_FALSE(gTextStyles->ChangedIs());
}

// The sample takes every attribute of the style picked, and the tools follow.
TEST_F(EditStylesTest, SelectingAStyleShowsItsFormatting)
{
    // The attributes are set on the collection's entry before the dialog opens and no row is
    // edited, so what the dialog shows for them has to come from the collection.
    auto quote = gTextStyles->Item("Quote");
    quote->FontUnderline = true;
    quote->FontStrike = true;
    quote->FontBullet = true;
    quote->FontAlign = 1;
    quote->Protected = true;
    open([&](frmEditStyles& d) {
        select(d, "Quote");
        ui::RichTextBox& s = *d.rtfEdit;
        EXPECT_EQ(s.Text(), sentence("Quote"));
        // The Sel properties describe the current selection, so the whole sentence is selected
        // first. A property without a value would fail its comparison, since each expected
        // optional holds one.
        s.SetSelStart(0);
        s.SetSelLength(s.Text().size());
        EXPECT_EQ(s.SelFontName(), std::optional<QString>("Times New Roman"));
        EXPECT_EQ(s.SelFontSize(), std::optional<double>(11));
        EXPECT_EQ(s.SelColor(), std::optional<qint32>(8421504));
        EXPECT_EQ(s.SelItalic(), std::optional<bool>(true));
        EXPECT_EQ(s.SelBold(), std::optional<bool>(false));
        EXPECT_EQ(s.SelUnderline(), std::optional<bool>(true));
        EXPECT_EQ(s.SelStrikeThru(), std::optional<bool>(true));
        EXPECT_EQ(s.SelBullet(), std::optional<bool>(true));
        EXPECT_EQ(s.SelAlignment(), std::optional<int>(1));
        EXPECT_EQ(s.SelIndent(), std::optional<int>(720));
        EXPECT_EQ(s.SelProtected(), std::optional<bool>(true));
        EXPECT_TRUE(d.cmdEdit[1]->isEnabled());
        // The tools have to agree with the box: FontAlign 1 gives SelAlignment 1 and checks
        // mnuRightJustify, while the left and centre tools stay unchecked.
        for (const char* on : {"mnuItalics", "mnuUnderline", "mnuStrikethru", "mnuBullets", "mnuProtected",
                               "mnuRightJustify"})
            EXPECT_TRUE(checked(d, on)) << on;
        for (const char* off : {"mnuBold", "mnuLeftJustify", "mnuCenterJustify"}) EXPECT_FALSE(checked(d, off)) << off;
        EXPECT_EQ(d.abEdit->Tool("cboFonts")->Text(), "Times New Roman");
        EXPECT_EQ(d.abEdit->Tool("cboSizes")->Text(), "11");
        EXPECT_EQ(d.rtfSample->Text(), sentence("Quote"));

        // Going on to "Normal" and "Title" shows that nothing lingers from the style before:
        // Delete goes off and comes back on, and the protection set on "Quote" is not carried to
        // "Title".
        select(d, "Normal");
        EXPECT_FALSE(d.cmdEdit[1]->isEnabled());
        EXPECT_EQ(d.rtfEdit->Text(), sentence("Normal") + kNormalNote);
        select(d, "Title");
        EXPECT_TRUE(d.cmdEdit[1]->isEnabled());
        EXPECT_TRUE(checked(d, "mnuBold"));
        EXPECT_TRUE(checked(d, "mnuCenterJustify"));
        EXPECT_FALSE(checked(d, "mnuProtected"));
        clickOK(d);
    });
    EXPECT_TRUE(hook_.messages.empty());
}

// What the user types becomes the name: cut to 255 characters, then cleaned;
// a name any row of the account holds (recycle bin included, case aside) is
// refused and the question comes again.
TEST_F(EditStylesTest, NewNamesAreCutCleanedAndCheckedAgainstEveryRow)
{
    // Three rows belong to the test's account, one of them in the recycle bin, and the fourth to
    // account 999. "Ärger" is there because SQLite's built-in case folding covers ASCII letters
    // only, so a plain database comparison would not match it with "ärger".
    db().execute(QStringLiteral("INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, PendingDelete) "
                                "VALUES (?, 'MyStyle', 'Arial', 10, 0), (?, 'Binned', 'Arial', 10, 1), "
                                "(?, 'Ärger', 'Arial', 10, 0), (999, 'Others', 'Arial', 10, 0)"),
                 {user, user, user});
    // 300 characters that tell the order of the two steps. Cut first, 250 a's and 5 hyphens
    // remain, and cleaning leaves 250 a's. Cleaned first, 290 characters would remain and the cut
    // would keep 5 z's as well.
    const QString longAnswer = QString(250, 'a') + QString(10, '-') + QString(40, 'z');
    // In the last case the cut to 255 drops "tail" and leaves hyphens alone, so cleaning ends with
    // an empty name and New is refused.
    const struct {
        const char* what;
        // One entry for each time the question is expected, in order; std::nullopt stands for
        // Cancel.
        std::vector<std::optional<QString>> answers;
        QString added;  // "" when New ends without a style
        // The names as the duplicate message quotes them: after cleaning, so "My-Style" appears as
        // "MyStyle", but in the case typed, so "QUOTE" stays as it is.
        QStringList duplicates;
    } cases[] = {
        {"blanks and brackets go", {QStringLiteral("Quote (big)")}, QStringLiteral("Quotebig"), {}},
        {"cut before cleaning", {longAnswer}, QString(250, 'a'), {}},
        {"another account's name is free", {QStringLiteral("Others")}, QStringLiteral("Others"), {}},
        {"cleaned name held", {QStringLiteral("My-Style"), std::nullopt}, QString(), {"MyStyle"}},
        {"held in the recycle bin", {QStringLiteral("Binned"), QStringLiteral("Fresh")}, QStringLiteral("Fresh"),
         {"Binned"}},
        {"case aside", {QStringLiteral("QUOTE"), QStringLiteral("ärger"), std::nullopt}, QString(),
         {"QUOTE", "ärger"}},
        {"cancelled", {std::nullopt}, QString(), {}},
        {"nothing left after cleaning", {QStringLiteral("!!!")}, QString(), {}},
        {"only unwanted within the first 255", {QString(255, '-') + QStringLiteral("tail")}, QString(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The hook's records pile up over the whole test, so they are emptied here and the counts
        // below belong to one case.
        hook_.messages.clear();
        hook_.inputPrompts.clear();
        hook_.inputLengths.clear();
        hook_.beeps = 0;
        // The cases share one table and one collection, so each is measured against the state it
        // starts from and not against fixed numbers.
        const long rowsBefore = rowCount();
        const QStringList collectionBefore = collection();
        open([&](frmEditStyles& d) {
            // The answers must be queued before New is clicked, because the questions come up
            // while that click is still being handled.
            for (const auto& a : c.answers) hook_.inputAnswers.push_back(a);
            clickNew(d);
            // An answer left over would mean the question came up fewer times than expected.
            EXPECT_TRUE(hook_.inputAnswers.empty());
            EXPECT_EQ(hook_.inputPrompts.size(), c.answers.size());
            for (const QString& prompt : hook_.inputPrompts)
                EXPECT_EQ(prompt, "Please type a name for this new text style (max. 255 characters):");
            // The box holds what the row keeps.
            EXPECT_EQ(hook_.inputLengths, std::vector<std::optional<int>>(c.answers.size(), 255));
            // One duplicate message for each name refused, then one error if New ends without a
            // style. "case aside" gives two duplicates and an error; "Binned" followed by "Fresh"
            // gives one duplicate and no error.
            QStringList expectedTitles;
            for (qsizetype i = 0; i < c.duplicates.size(); ++i) expectedTitles << QStringLiteral("Duplicate Item Found");
            if (c.added.isEmpty()) expectedTitles << QStringLiteral("Error");
            EXPECT_EQ(messageTitles(), expectedTitles);
            // The second bound keeps the loop within the recorded messages when fewer came up than
            // expected; the comparison of titles has already reported that.
            for (qsizetype i = 0; i < c.duplicates.size() && i < qsizetype(hook_.messages.size()); ++i) {
                EXPECT_EQ(hook_.messages[size_t(i)].prompt,
                          QStringLiteral("The style name ") + c.duplicates[i] +
                              QStringLiteral(" is already associated with a style in your database. Please select "
                                             "try again with a different name."));
                EXPECT_EQ(hook_.messages[size_t(i)].style, ui::vbOKOnly | ui::vbCritical);
            }
            if (c.added.isEmpty()) {
                EXPECT_EQ(hook_.messages.back().prompt, kRefusal);
                EXPECT_EQ(hook_.messages.back().style, ui::vbOKOnly | ui::vbCritical);
                // The beep belongs to the final refusal: "case aside" is turned down twice for
                // duplicates and still beeps once.
                EXPECT_EQ(hook_.beeps, 1);
                EXPECT_EQ(listed(d), collectionBefore);
            } else {
                // A new style goes to the end of the list and becomes the selected one.
                EXPECT_EQ(listed(d), collectionBefore + QStringList{c.added});
                EXPECT_EQ(d.lstStyles->currentItem()->text(), c.added);
                EXPECT_EQ(d.rtfEdit->Text(), sentence(c.added));
                EXPECT_EQ(rowCount(), rowsBefore) << "nothing is written before the style is left";
            }
            // Only a name taken marks the styles changed.
            EXPECT_EQ(d.StyleChangedIs(), !c.added.isEmpty());
            clickOK(d);
        });
        // The row of the new style comes into being at OK, because the style is still the one
        // shown then.
        EXPECT_EQ(rowCount(), rowsBefore + (c.added.isEmpty() ? 0 : 1));
        if (!c.added.isEmpty()) {
            EXPECT_EQ(rowsNamed(c.added), 1);
        }
        reload();
    }
}

// The other side of writing on leave: as long as no command has been given, passing through styles
// leaves each row exactly as it was.
TEST_F(EditStylesTest, SelectingStylesWithoutACommandWritesNothing)
{
    const QStringList before = allRows();
    open([&](frmEditStyles& d) {
        select(d, "Title");
        select(d, "Quote");
        clickOK(d);
    });
    EXPECT_EQ(allRows(), before);
    EXPECT_FALSE(gTextStyles->ChangedIs());
}

// After one command every style left is written, changed or not.
TEST_F(EditStylesTest, AfterACommandEachStyleLeftIsWritten)
{
    // The value 99 goes into the rows while the collection keeps the real sizes. A row that still
    // reads 99 has not been written since; a row with its real size has been written back from the
    // dialog.
    for (const char* name : {"Title", "Quote", "Heading", "Subheading"}) tamper(name, "FontSize", 99);
    open([&](frmEditStyles& d) {
        clickTool(d, "mnuBold");
        // The command alone does not touch the row; leaving "Normal" two lines down does.
        EXPECT_EQ(field("Normal", "FontBold"), "0");
        select(d, "Title");
        EXPECT_EQ(field("Normal", "FontBold"), "1");
        EXPECT_EQ(field("Normal", "StyleName"), "Normal");
        // Selecting "Title" wrote "Normal", the style left, and not the one arrived at.
        EXPECT_EQ(field("Title", "FontSize"), "99");
        select(d, "Quote");
        // No command was given on "Title" itself. The earlier one on "Normal" is enough for it to
        // be written when it is left, which brings 99 back to 18.
        EXPECT_EQ(field("Title", "FontSize"), "18");
        select(d, "Heading");
        EXPECT_EQ(field("Quote", "FontSize"), "11");
        EXPECT_EQ(field("Quote", "FontItalics"), "1");
        EXPECT_EQ(field("Quote", "SelIndent"), "720");
        EXPECT_EQ(field("Heading", "FontSize"), "99");
        clickOK(d);
    });
    // "Heading" was the style shown, so OK wrote it.
    EXPECT_EQ(field("Heading", "FontSize"), "14");
    // "Subheading" was not selected at any time, so its row keeps 99 even though the dialog closed
    // with OK.
    EXPECT_EQ(field("Subheading", "FontSize"), "99");
    EXPECT_EQ(rowCount(), 8);
    EXPECT_TRUE(gTextStyles->Item("Normal")->FontBold);
    EXPECT_FALSE(gTextStyles->ChangedIs()) << "changing a style's formatting adds or removes nothing";
}

// A new style gets its own row and, with that row's key, its collection entry;
// a second write of it edits the same row.
TEST_F(EditStylesTest, ANewStyleIsAddedOnceAndThenEdited)
{
    open([&](frmEditStyles& d) {
        addNew(d, {QStringLiteral("Aside")});
        // Until it is left, the new style is in the list but has no row.
        EXPECT_EQ(rowsNamed("Aside"), 0);
        clickTool(d, "mnuBold");
        // Leaving "Aside" inserts its row together with the bold set since New.
        select(d, "Title");
        ASSERT_EQ(rowsNamed("Aside"), 1);
        EXPECT_EQ(field("Aside", "FontBold"), "1");
        EXPECT_EQ(field("Aside", "FontItalics"), "0");
        // Coming back shows the bold again, so the formatting survived the write. The italics
        // added now must update the same row at OK, which the count of 1 below checks.
        select(d, "Aside");
        EXPECT_EQ(d.rtfEdit->Text(), sentence("Aside"));
        EXPECT_TRUE(checked(d, "mnuBold"));
        clickTool(d, "mnuItalics");
        clickOK(d);
    });
    ASSERT_EQ(rowsNamed("Aside"), 1);
    EXPECT_EQ(field("Aside", "FontBold"), "1");
    EXPECT_EQ(field("Aside", "FontItalics"), "1");
    // A copy of "Normal", the style shown when New was pressed.
    EXPECT_EQ(field("Aside", "FontName"), "Arial");
    EXPECT_EQ(field("Aside", "FontSize"), "10");
    EXPECT_EQ(field("Aside", "PendingDelete"), "0");
    ASSERT_EQ(collection().last(), "Aside");
    const auto aside = gTextStyles->Item("Aside");
    // The entry needs the key of its row: later edits and deletions find the row by it.
    EXPECT_EQ(QString::number(aside->EntryID), field("Aside", "EntryID"));
    EXPECT_TRUE(aside->FontBold);
    EXPECT_TRUE(aside->FontItalics);
    EXPECT_TRUE(gTextStyles->ChangedIs());
    EXPECT_EQ(rowCount(), 9);
}

// New writes a changed style before it asks, so that two News in a row keep
// the first; the second is written at OK.
TEST_F(EditStylesTest, NewWritesTheChangedStyleFirst)
{
    open([&](frmEditStyles& d) {
        select(d, "Title");
        clickTool(d, "mnuItalics");
        QString italicWhenAsked;
        // Runs while the name question is on screen. Reading the row after New has finished could
        // not tell whether the write came before or after the question.
        hook_.whileDialogOpen.push_back([&] { italicWhenAsked = field("Title", "FontItalics"); });
        addNew(d, {QStringLiteral("First")});
        EXPECT_EQ(italicWhenAsked, "1") << "written before the question";
        EXPECT_EQ(rowsNamed("First"), 0);
        // Applies to "First", which is the style shown by now, so the second New has a change to
        // write.
        clickTool(d, "mnuUnderline");
        addNew(d, {QStringLiteral("Second")});
        EXPECT_EQ(rowsNamed("First"), 1);
        EXPECT_EQ(field("First", "FontUnderline"), "1");
        // "Second" waits in the list until OK, just as "First" did until the second New.
        EXPECT_EQ(rowsNamed("Second"), 0);
        clickOK(d);
    });
    EXPECT_EQ(rowsNamed("First"), 1);
    EXPECT_EQ(rowsNamed("Second"), 1);
    // Skips the eight shipped styles, leaving the added ones in the order in which they were made.
    EXPECT_EQ(collection().mid(8), (QStringList{"First", "Second"}));
}

// The close box writes nothing: the shown style's changes are dropped,
// while a style written when it was left keeps its changes.
TEST_F(EditStylesTest, TheCloseBoxWritesNothing)
{
    // Makes sure the row starts without bold; otherwise the "0" expected at the end would not show
    // that the change was dropped.
    ASSERT_EQ(field("Quote", "FontBold"), "0");
    open([&](frmEditStyles& d) {
        select(d, "Title");
        clickTool(d, "mnuUnderline");
        select(d, "Quote");
        clickTool(d, "mnuBold");
        // The bold did reach the box, so there is a pending change for the close box to drop.
        ASSERT_TRUE(d.rtfEdit->SelBold().value_or(false));
        d.close();
    });
    EXPECT_EQ(ui::loadedInstance<frmEditStyles>(), nullptr);
    EXPECT_EQ(field("Title", "FontUnderline"), "1");
    EXPECT_EQ(field("Quote", "FontBold"), "0");
    EXPECT_FALSE(gTextStyles->Item("Quote")->FontBold);
}

// A deletion marks the row and keeps it, while the style leaves the list and the collection. The
// pending change to the deleted style must not be written on the way to the next style or at OK.
TEST_F(EditStylesTest, ADeletedStyleGoesToTheRecycleBinAndIsNotWrittenBack)
{
    // A time in the afternoon, so that the midnight expected in DateDelete shows that the date is
    // stored without its time.
    os::Clock::set(QDateTime(QDate(2026, 5, 17), QTime(15, 30)));
    const QString titleID = field("Title", "EntryID");
    open([&](frmEditStyles& d) {
        select(d, "Title");
        // "Title" is shipped bold, so this click turns bold off. The "1" expected in the row
        // afterwards proves that the change went with the deletion.
        clickTool(d, "mnuBold");
        hook_.answers.push_back(ui::vbYes);
        clickDelete(d);
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].title, "Confirm Deletion");
        EXPECT_EQ(hook_.messages[0].prompt, "Are you sure you want to delete the selected item(s)?");
        EXPECT_FALSE(listed(d).contains("Title"));
        EXPECT_EQ(d.lstStyles->currentRow(), 0);
        EXPECT_EQ(d.rtfEdit->Text(), sentence("Normal") + kNormalNote);
        EXPECT_EQ(field("Title", "PendingDelete"), "1");
        clickOK(d);
    });
    // Puts the clock back for the tests that follow. A failed ASSERT inside the function above
    // returns from that function alone, so this line is still reached.
    os::Clock::reset();
    EXPECT_EQ(rowsNamed("Title"), 1);
    // The same key shows that the row was marked in place and not deleted and added again.
    EXPECT_EQ(field("Title", "EntryID"), titleID);
    EXPECT_EQ(field("Title", "FontBold"), "1") << "the row keeps its stored formatting";
    EXPECT_EQ(field("Title", "DateDelete"), "2026-05-17 00:00:00");
    EXPECT_FALSE(collection().contains("Title"));
    EXPECT_TRUE(gTextStyles->ChangedIs());
    EXPECT_EQ(rowCount(), 8);
}

// Two dialogs in one test: first a deletion that is asked about and declined, then one that runs
// without a question on an entry whose key leads to a foreign row.
TEST_F(EditStylesTest, DeleteAsksUnlessTheAccountSaysNotAndTouchesOnlyTheAccountsRow)
{
    // Declined: nothing goes, but the styles count as changed.
    open([&](frmEditStyles& d) {
        select(d, "Quote");
        hook_.answers.push_back(ui::vbNo);
        clickDelete(d);
        EXPECT_TRUE(listed(d).contains("Quote"));
        EXPECT_TRUE(d.StyleChangedIs());
        clickOK(d);
    });
    EXPECT_EQ(field("Quote", "PendingDelete"), "0");
    EXPECT_TRUE(collection().contains("Quote"));

    // Not asked; a collection entry that points at another account's row
    // deletes no row.
    gUserOptions->ConfirmDeletes(false);
    db().execute(QStringLiteral("INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize) "
                                "VALUES (?, 'Theirs', 'Arial', 10)"),
                 {user + 1});
    // Takes the key of the row just inserted for the other account, so it has to come before any
    // further insert. From here on "Emphasis" in the collection points at "Theirs".
    gTextStyles->Item("Emphasis")->EntryID = static_cast<qint32>(db().lastInsertId());
    hook_.messages.clear();
    open([&](frmEditStyles& d) {
        select(d, "Emphasis");
        clickDelete(d);
        EXPECT_TRUE(hook_.messages.empty());
        EXPECT_FALSE(listed(d).contains("Emphasis"));
        clickOK(d);
    });
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT PendingDelete FROM TEXT_STYLES WHERE StyleName = 'Theirs'")).asText(),
              "0");
    // The account's own row stays out of the bin as well, because the entry no longer carries its
    // key. The style still goes from the list and the collection.
    EXPECT_EQ(field("Emphasis", "PendingDelete"), "0");
    EXPECT_FALSE(collection().contains("Emphasis"));
    EXPECT_EQ(rowsNamed("Emphasis"), 1) << "not written back as a new style";
}

// A deletion the database refuses (its files cannot be written, or another
// copy holds the write lock) is told once, with the style's name and the
// reason; the style stays listed and shown, in the collection, and stored
// as it was, and goes once the database takes the write again.
TEST_F(EditStylesTest, ADeletionTheDatabaseRefusesKeepsTheStyleAndTellsWhy)
{
    const QString source = QStringLiteral("Source: frmEditStyles.cmdEdit_Click");
    const QString lead = QStringLiteral("The text style \"Title\" was not deleted: ");
    const QStringList rowsBefore = allRows();
    for (const WriteRefusalCase& c : kWriteRefusals) {
        SCOPED_TRACE(c.name);
        // The log grows from one refusal to the next, so the check below looks for exactly one
        // entry more than there was before this one.
        const qsizetype loggedBefore = readFile(QStringLiteral("error.log")).count(source);
        hook_.messages.clear();
        open([&](frmEditStyles& d) {
            select(d, "Title");
            {
                // The refusal lasts until the end of this inner block. It covers the deletion
                // alone, so the OK further down meets a database that takes writes again.
                std::optional<WriteRefused> refused(std::in_place, c.refusal);
                // If the refusal did not take hold, the deletion would succeed and the checks
                // below would fail for a misleading reason.
                ASSERT_TRUE(refused->holds());
                hook_.answers.push_back(ui::vbYes);
                clickDelete(d);
            }
            EXPECT_EQ(listed(d), kShipped);
            ASSERT_NE(d.lstStyles->currentItem(), nullptr);
            EXPECT_EQ(d.lstStyles->currentItem()->text(), "Title");
            // The box must still show "Title" and not fall back to "Normal", as it does after a
            // deletion that went through.
            EXPECT_EQ(d.rtfEdit->Text(), sentence("Title"));
            clickOK(d);
        });
        // The confirmation comes first and the report second; a third message would mean the
        // failure was told twice.
        ASSERT_EQ(hook_.messages.size(), 2u);
        EXPECT_EQ(hook_.messages[0].title, "Confirm Deletion");
        const QString box = hook_.messages[1].prompt;
        EXPECT_TRUE(box.contains(lead)) << box.toStdString();
        const QString log = readFile(QStringLiteral("error.log"));
        EXPECT_EQ(log.count(source), loggedBefore + 1) << log.toStdString();
        // For unwritable files the expected reason is taken from the log, so the message and the
        // log have to agree. A held lock has a fixed text and title of its own in clsErrors.
        if (c.refusal == WriteRefusal::Unwritable) {
            const QString why = lastLoggedReason(log, QStringLiteral("frmEditStyles.cmdEdit_Click"));
            ASSERT_FALSE(why.trimmed().isEmpty()) << log.toStdString();
            EXPECT_TRUE(box.contains(lead + why)) << box.toStdString();
            EXPECT_EQ(hook_.messages[1].style, ui::vbCritical | ui::vbOKOnly);
        } else {
            EXPECT_TRUE(box.contains(lead + clsErrors::BusyMessage())) << box.toStdString();
            EXPECT_EQ(hook_.messages[1].title, clsErrors::BusyTitle());
        }
        EXPECT_EQ(collection(), kShipped);
        EXPECT_EQ(QString::number(gTextStyles->Item("Title")->EntryID), field("Title", "EntryID"));
        EXPECT_EQ(field("Title", "PendingDelete"), "0");
        EXPECT_EQ(field("Title", "DateDelete"), "<none>");
        // Compares all the rows, so neither the failed deletion nor the OK after it may have
        // altered any style.
        EXPECT_EQ(allRows(), rowsBefore);
    }

    // Once the database takes the write, the same deletion goes through.
    hook_.messages.clear();
    open([&](frmEditStyles& d) {
        select(d, "Title");
        hook_.answers.push_back(ui::vbYes);
        clickDelete(d);
        EXPECT_FALSE(listed(d).contains("Title"));
        clickOK(d);
    });
    // The one message is the confirmation; nothing is reported when the write succeeds.
    EXPECT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(field("Title", "PendingDelete"), "1");
    EXPECT_FALSE(collection().contains("Title"));
}

// A style whose row went meanwhile: the collection takes the change, the
// table gets no row.
TEST_F(EditStylesTest, AStyleWithoutItsRowChangesOnlyTheCollection)
{
    // Removes the row behind the dialog's back, while the collection still has the entry with the
    // old key.
    db().execute(QStringLiteral("DELETE FROM TEXT_STYLES WHERE UserID = ? AND StyleName = 'Title'"), {user});
    open([&](frmEditStyles& d) {
        select(d, "Title");
        clickTool(d, "mnuItalics");
        clickOK(d);
    });
    // The write at OK must not turn into an insert: a style that already has a key is not treated
    // as a new one, and finding no row is not reported as an error.
    EXPECT_EQ(rowsNamed("Title"), 0);
    EXPECT_TRUE(gTextStyles->Item("Title")->FontItalics);
    EXPECT_TRUE(hook_.messages.empty());
}

// A new style whose row cannot be added is reported and stays out of the
// collection; the name waits in the list and a later write-back adds it.
TEST_F(EditStylesTest, AFailedWriteIsReportedAndTriedAgain)
{
    // The trigger aborts inserts but lets updates through, so it is the adding of a new style that
    // fails here.
    db().execute(QStringLiteral("CREATE TRIGGER refuse_styles BEFORE INSERT ON TEXT_STYLES "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    open([&](frmEditStyles& d) {
        addNew(d, {QStringLiteral("Aside")});
        // Leaving "Aside" attempts the insert. The report comes now and not at OK.
        select(d, "Title");
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].style, ui::vbCritical | ui::vbOKOnly);
        // The two failures have different descriptions: 4 when a new row cannot be added, 6 when
        // an existing one cannot be changed.
        EXPECT_TRUE(hook_.messages[0].prompt.contains(clsErrors::GetErrorDescription(4)));
        EXPECT_FALSE(collection().contains("Aside"));
        EXPECT_TRUE(listed(d).contains("Aside"));

        db().execute(QStringLiteral("DROP TRIGGER refuse_styles"));
        // Selecting "Aside" and leaving it again is enough to repeat the insert; no new command is
        // needed. The message count stays at 1 because this attempt succeeds.
        select(d, "Aside");
        select(d, "Title");
        EXPECT_EQ(rowsNamed("Aside"), 1);
        EXPECT_EQ(hook_.messages.size(), 1u);
        clickOK(d);
    });
    EXPECT_EQ(QString::number(gTextStyles->Item("Aside")->EntryID), field("Aside", "EntryID"));

    // A failed update of an existing style is reported too.
    db().execute(QStringLiteral("CREATE TRIGGER refuse_changes BEFORE UPDATE ON TEXT_STYLES "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    hook_.messages.clear();
    open([&](frmEditStyles& d) {
        // "Normal" is the style shown on opening, so the italics apply to it and its update fails
        // at OK.
        clickTool(d, "mnuItalics");
        clickOK(d);
    });
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(clsErrors::GetErrorDescription(6)));
    EXPECT_EQ(field("Normal", "FontItalics"), "0");
}

// After the dialog an editor's style list shows the styles as the editor
// left them.
TEST_F(EditStylesTest, EditorsStyleCombosFollowTheDialog)
{
    // The bar and the box are children of this window, which deletes them at the end of the test.
    // The bot is released before that, so it does not outlive the controls it was given.
    QWidget window;
    auto* bar = new ui::CommandBar(&window);
    bar->LoadLayout(QStringLiteral(QUILLORY_SOURCE_DIR "/dist/Bin/Default/bio.tb"));
    bar->setGeometry(0, 0, 1600, 120);
    auto* box = new ui::RichTextBox(&window);
    box->setGeometry(0, 130, 600, 300);
    window.show();
    auto bot = std::make_unique<clsEditBot>();
    // The bot gets its box and its bar before MyInitialize, and the style list is expected to be
    // filled once that call has returned.
    bot->rtfEdit(box);
    bot->abEdit(bar);
    bot->MyInitialize();
    ASSERT_EQ(bar->Tool("cboTextStyle")->List(), kShipped);

    // With confirmation off, the deletion of "Quote" needs no queued answer.
    gUserOptions->ConfirmDeletes(false);
    open([&](frmEditStyles& d) {
        addNew(d, {QStringLiteral("Aside")});
        select(d, "Quote");
        clickDelete(d);
        clickOK(d);
    });
    auto* combo = bar->toolBar(QStringLiteral("tbFormat"))->findChild<ui::CommandBarComboBox*>("cboTextStyle");
    ASSERT_NE(combo, nullptr);
    // Opens and closes the drop-down as a user would before the list is compared. The test does
    // not say whether the list is already up to date before that.
    combo->showPopup();
    combo->hidePopup();
    // The deleted style disappears from its place and the new one comes last, with the rest in the
    // old order.
    QStringList expected = kShipped;
    expected.removeAll("Quote");
    expected << "Aside";
    EXPECT_EQ(bar->Tool("cboTextStyle")->List(), expected);
    bot.reset();
}

// The options dialog's button opens the editor and then lists the styles as
// the editor left them.
TEST_F(EditStylesTest, TheOptionsDialogOpensTheEditorAndRefillsItsList)
{
    hook_.inputAnswers.push_back(QStringLiteral("Aside"));
    // Scripts are kept by form name and run when that form is shown. This one runs inside the
    // click on the options dialog's button, so the editor has come and gone by the time that click
    // returns.
    hook_.modalScripts[QStringLiteral("frmEditStyles")] = [&](ui::Form& form) {
        auto& d = static_cast<frmEditStyles&>(form);
        clickNew(d);
        clickOK(d);
    };
    QStringList before;
    QStringList after;
    hook_.modalScripts[QStringLiteral("frmOptions")] = [&](ui::Form& form) {
        auto& options = static_cast<frmOptions&>(form);
        for (int i = 0; i < options.cboEdit[0]->count(); ++i) before << options.cboEdit[0]->itemText(i);
        options.TabSwitchTo(2);
        EXPECT_EQ(options.tbsOptions->TabCaption(options.tbsOptions->SelectedIndex()), "&Editor");
        // SelectedIndex counts tabs from 1 and picOptions from 0, hence the subtraction. The
        // button must lie on the page of the selected tab for the click to be one a user could
        // make.
        QWidget* shown = options.picOptions[static_cast<size_t>(options.tbsOptions->SelectedIndex() - 1)];
        EXPECT_TRUE(shown->isAncestorOf(options.cmdEditAction[0]));
        QTest::mouseClick(options.cmdEditAction[0], Qt::LeftButton);
        // Read while the options dialog is still open, so the list has to be refilled at once and
        // not when the dialog is next opened.
        for (int i = 0; i < options.cboEdit[0]->count(); ++i) after << options.cboEdit[0]->itemText(i);
        EXPECT_EQ(options.cboEdit[0]->currentIndex(), 0);
    };
    ui::defaultInstance<frmOptions>().Show(ui::vbModal);
    // The order shows that the editor was opened from within the options dialog.
    EXPECT_EQ(hook_.modalForms, (std::vector<QString>{"frmOptions", "frmEditStyles"}));
    EXPECT_EQ(before, kShipped);
    EXPECT_EQ(after, kShipped + QStringList{"Aside"});
    EXPECT_EQ(rowsNamed("Aside"), 1);
}

namespace {
// Needs the real main window, because the path starts at its toolbar and ends at an icon in its
// side bar.
class EditStylesMainWindowTest : public MainWindowFixture {};
} // namespace

// The user reaches the editor from the main window's Options; a deletion
// there shows the side bar's recycle bin full.
TEST_F(EditStylesMainWindowTest, OptionsOpenTheEditorAndADeletionFillsTheBin)
{
    db::Database& database = *gDBC->Database();
    // Gives the test's account its own copy of the styles stored under account 999. Sorting by
    // EntryID keeps their order, and the copies get keys of their own, so a deletion here marks
    // the account's row.
    database.execute(QStringLiteral("INSERT INTO TEXT_STYLES (UserID, StyleName, FontName, FontSize, FontColor, "
                                    "FontAlign, SelIndent) SELECT ?, StyleName, FontName, FontSize, FontColor, "
                                    "FontAlign, SelIndent FROM TEXT_STYLES WHERE UserID = 999 ORDER BY EntryID"),
                     {user});
    // Comes after the insert so that the copied rows can be picked up.
    clsFillDropDowns().GetTextStyles();
    gUserOptions->ConfirmDeletes(false);
    // Adds the recycle bin item if the side bar has none, since the icon check at the end needs
    // one.
    if (!main->lstOutlookBar->HasItem(QStringLiteral("BIN"))) {
        const int group = main->lstOutlookBar->AddGroup(QStringLiteral("Utilities"));
        main->lstOutlookBar->AddItem(group, QStringLiteral("Recycle Bin"), QStringLiteral("BIN"),
                                     QStringLiteral("BIN_EMPTY"));
    }
    // Starts from the empty icon in either case, so that BIN_FULL at the end can be put down to
    // the deletion.
    main->lstOutlookBar->SetItemIcon(QStringLiteral("BIN"), QStringLiteral("BIN_EMPTY"));

    hook_.modalScripts[QStringLiteral("frmEditStyles")] = [&](ui::Form& form) {
        auto& d = static_cast<frmEditStyles&>(form);
        // value(0) gives a null pointer when nothing matches, and the check below stops the script
        // before it is used.
        QListWidgetItem* quote = d.lstStyles->findItems(QStringLiteral("Quote"), Qt::MatchExactly).value(0);
        ASSERT_NE(quote, nullptr);
        // The click is aimed at a point in the list's viewport, so the item has to be scrolled
        // into view before its rectangle is taken.
        d.lstStyles->scrollToItem(quote);
        QTest::mouseClick(d.lstStyles->viewport(), Qt::LeftButton, {}, d.lstStyles->visualItemRect(quote).center());
        QTest::mouseClick(d.cmdEdit[1], Qt::LeftButton);
        QTest::mouseClick(d.cmdAction, Qt::LeftButton);
    };
    QStringList listedAfter;
    hook_.modalScripts[QStringLiteral("frmOptions")] = [&](ui::Form& form) {
        auto& options = static_cast<frmOptions&>(form);
        options.TabSwitchTo(2);
        QTest::mouseClick(options.cmdEditAction[0], Qt::LeftButton);
        for (int i = 0; i < options.cboEdit[0]->count(); ++i) listedAfter << options.cboEdit[0]->itemText(i);
    };
    QToolButton* button = barButton(main->abMainCoolbar, QStringLiteral("mnuOptions"));
    ASSERT_NE(button, nullptr);
    // Everything happens inside this click: the options dialog opens, its script opens the editor,
    // and both have closed when it returns. Both scripts must therefore be in place by now.
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_EQ(hook_.modalForms, (std::vector<QString>{"frmOptions", "frmEditStyles"}));
    // The deletion has to reach the side bar although it was made two dialogs away from the main
    // window.
    EXPECT_EQ(main->lstOutlookBar->ItemIcon(QStringLiteral("BIN")), QStringLiteral("BIN_FULL"));
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT PendingDelete FROM TEXT_STYLES WHERE UserID = ? AND "
                                             "StyleName = 'Quote'"),
                              {user})
                  .asText(),
              "1");
    EXPECT_FALSE(listedAfter.contains("Quote"));
    // One fewer than the eight shipped styles, so the options dialog has refilled its list without
    // "Quote" and lost nothing else.
    EXPECT_EQ(listedAfter.size(), 7);
}
