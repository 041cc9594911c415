/*
 * Checks that the two one-page editors load, save and protect their account's row. The tests loop
 * over kPages, so the same steps run on BIOGRAPHY and SCRAPBOOK, with table, column, box and
 * editor taken from the entry. Showing a panel loads the page and typing makes the editor dirty;
 * SaveData, leaving the panel or destroying the editor then writes the page back. rows() and
 * storedText() look at the table itself, past the editor. Rows, triggers and renames must be in
 * place before the step they are meant to affect.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "diary/clsEdit.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "support/MainWindowFixture.h"

#include <QTest>
#include <memory>

namespace {

// Has a time of day on purpose: a save must store the day alone, as in kToday. kOldDate differs
// from both, so a row that was written again can be told from an untouched one.
const QDateTime kNow(QDate(2026, 3, 4), QTime(9, 15, 30));
const QString kToday = QStringLiteral("2026-03-04 00:00:00");
const QString kOldDate = QStringLiteral("2001-02-03 00:00:00");

// The two one-page editors: their panel, table, entry column, box and editor.
struct Page {
    long panel;
    // Table and column names cannot be bound as SQL parameters, so these two are put into the
    // statement text; the values are bound.
    const char* table;
    const char* field;
    // A pointer to member, because kPages outlives the main window of any one test; it is applied
    // to the current one as main->*(page.box).
    ui::RichTextBox* frmContainer::*box;
    // Points to the global that owns the editor, not to the editor, which may be replaced or
    // destroyed while kPages stays. Dereference it afresh at each use.
    std::unique_ptr<clsEdit>* editor;
    // Whether a page that cannot be read is shown to the user or only logged.
    bool readFailureShown;
};

const Page kPages[] = {{6, "BIOGRAPHY", "Entry", &frmContainer::rtfBio, &gEditBio, false},
                       {9, "SCRAPBOOK", "ScrapEntry", &frmContainer::rtfScrapbook, &gEditScrapbook, true}};

class PagesTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Pinned before any page is shown, so the date of every save in a test is known.
        os::Clock::set(kNow);
        // A second account, whose rows must come through the saves of the first unchanged.
        other = addAccount({QStringLiteral("bob")});
    }

    void TearDown() override
    {
        // The clock is shared by the whole process; left pinned, it would also set the time for
        // the tests that follow.
        os::Clock::reset();
        MainWindowFixture::TearDown();
    }

    db::Database& database() { return *gDBC->Database(); }

    // Stores a page as if saved on kOldDate. The text goes into the RTF unescaped, so it must not
    // hold braces or backslashes. Call this before the panel is shown, or the editor will not load
    // the row.
    void addRow(const Page& page, long userID, const QString& text, qint64 backColor)
    {
        database().execute(QStringLiteral("INSERT INTO %1 (UserID, %2, CleanText, BackColor, DateUpdated) "
                                          "VALUES (?, ?, ?, ?, ?)")
                               .arg(QLatin1String(page.table), QLatin1String(page.field)),
                           {userID, QStringLiteral("{\\rtf1\\ansi %1\\par}").arg(text), text, backColor, kOldDate});
    }

    // The account's rows of a page's table: entry column, plain text, colour
    // and date, joined by "|".
    QStringList rows(const Page& page, long userID)
    {
        QStringList found;
        // The date as stored, not as the recordset shows a date column.
        auto rs = database().openRecordset(QStringLiteral("SELECT %1, CleanText, BackColor, CAST(DateUpdated AS TEXT) "
                                                          "AS Stamp FROM %2 WHERE UserID = ? ORDER BY rowid")
                                               .arg(QLatin1String(page.field), QLatin1String(page.table)),
                                           db::RecordsetKind::Snapshot, {userID});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // A missing colour is written as "null", so it cannot be mistaken for colour 0, which
            // is black.
            const db::Value back = rs->Fields(QStringLiteral("BackColor"));
            found << QStringList{rs->Fields(QLatin1String(page.field)).asText(),
                                 rs->Fields(QStringLiteral("CleanText")).asText().trimmed(),
                                 back.isNull() ? QStringLiteral("null") : QString::number(back.toLong()),
                                 rs->Fields(QStringLiteral("Stamp")).asText()}
                         .join(QLatin1Char('|'));
        }
        return found;
    }
    QString storedText(const Page& page)
    {
        return database()
            .scalar(QStringLiteral("SELECT CleanText FROM %1 WHERE UserID = ?").arg(QLatin1String(page.table)), {user})
            .asText()
            .trimmed();
    }

    // Shows the page's panel and types at the end of its box.
    ui::RichTextBox* typeInto(const Page& page, const QString& text)
    {
        // Showing the panel first is what loads the page. Ctrl+End then puts the caret behind the
        // loaded text, so " and more" typed on "Old page" gives "Old page and more".
        change(page.panel);
        ui::RichTextBox* box = main->*(page.box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        return box;
    }

    // Makes each UPDATE of the table fail, while reading and inserting still work. The trigger has
    // a fixed name, so it must be dropped before this is called for the next page.
    void blockWrites(const Page& page)
    {
        database().execute(QStringLiteral("CREATE TRIGGER no_page_update BEFORE UPDATE ON %1 BEGIN "
                                          "SELECT RAISE(ABORT, 'the page is locked'); END")
                               .arg(QLatin1String(page.table)));
    }

    // Counts since hook_.messages was last cleared, which is why tests that loop over the pages
    // clear it for each page.
    int messagesWith(const QString& text) const
    {
        int count = 0;
        for (const auto& message : hook_.messages)
            if (message.prompt.contains(text)) ++count;
        return count;
    }

    long other = 0;
};

TEST_F(PagesTest, APageLoadsItsRowAndASaveWritesThatRowOnly)
{
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.table);
        // Added first, so the other account's row comes before the user's: a load or save that
        // forgot the account would hit this one.
        addRow(page, other, QStringLiteral("Not mine"), 0x112233);
        addRow(page, user, QStringLiteral("Old page"), 0x445566);
        const QStringList othersBefore = rows(page, other);

        ui::RichTextBox* box = typeInto(page, QStringLiteral(" and more"));
        EXPECT_EQ(box->Text().trimmed(), QStringLiteral("Old page and more"));
        EXPECT_EQ(box->BackColor(), 0x445566);
        EXPECT_TRUE((*page.editor)->IsDirty());

        (*page.editor)->SaveData(true, false);

        EXPECT_FALSE((*page.editor)->IsDirty());
        const QStringList mine = rows(page, user);
        ASSERT_EQ(mine.size(), 1);
        // Splitting works as long as neither the RTF nor the text holds a "|". The parts are rich
        // text, plain text, colour and date.
        const QStringList columns = mine.first().split(QLatin1Char('|'));
        EXPECT_TRUE(columns[0].contains(QStringLiteral("Old page and more"))) << columns[0].toStdString();
        EXPECT_EQ(columns[1], QStringLiteral("Old page and more"));
        // rows() writes colours in decimal, so 0x445566 is compared as 4478310.
        EXPECT_EQ(columns[2], QString::number(0x445566));
        // The day of the save, without its time.
        EXPECT_EQ(columns[3], kToday);
        // The comparison includes the date, so even a save that changed nothing but the other
        // row's stamp would show.
        EXPECT_EQ(rows(page, other), othersBefore);
        EXPECT_TRUE(hook_.messages.empty());
    }
}

// The first showing of a page loads it and ends with the default pointer,
// whatever pointer it began with.
TEST_F(PagesTest, TheFirstShowingLoadsThePageAndRestoresThePointer)
{
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.table);
        addRow(page, user, QStringLiteral("Old page"), 0x445566);
        // Set again for each page, as showing the previous one has put the pointer back to the
        // default.
        ui::setScreenPointer(ui::Pointer::Hourglass);
        change(page.panel);
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
        EXPECT_EQ((main->*(page.box))->Text().trimmed(), QStringLiteral("Old page"));
        EXPECT_TRUE(hook_.messages.empty());
    }
}

TEST_F(PagesTest, APageWithoutARowGetsOneWhenFirstShownAndASaveFillsIt)
{
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.table);
        addRow(page, other, QStringLiteral("Not mine"), 0x112233);
        // Nothing is typed yet: showing the page is enough to add its row.
        change(page.panel);
        ui::RichTextBox* box = main->*(page.box);

        // An empty page on the box's own colour, not saved yet.
        EXPECT_EQ(rows(page, user), QStringList{QStringLiteral("||%1|").arg(box->BackColor())});
        // The new row does not count as a change by the user, so there is nothing to save yet.
        EXPECT_FALSE((*page.editor)->IsDirty());

        typeInto(page, QStringLiteral("First words"));
        // No SaveData here: going to another panel is what saves the page.
        change(1);

        const QStringList mine = rows(page, user);
        ASSERT_EQ(mine.size(), 1);
        // Matches the end of the joined row, from the plain text on, and leaves out the rich text,
        // whose exact form is up to the box.
        EXPECT_TRUE(mine.first().contains(QStringLiteral("First words|%1|%2").arg(box->BackColor()).arg(kToday)))
            << mine.first().toStdString();
        EXPECT_FALSE((*page.editor)->IsDirty());
    }
}

// The row went away after the page was shown: the save puts it back rather
// than reporting a write that matched nothing.
TEST_F(PagesTest, ARowRemovedSinceTheLoadIsWrittenAgain)
{
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.table);
        addRow(page, user, QStringLiteral("Old page"), 0x445566);
        typeInto(page, QStringLiteral(" kept"));
        // Deleted after the page was loaded and changed, so an UPDATE by the editor finds no row.
        database().execute(QStringLiteral("DELETE FROM %1 WHERE UserID = ?").arg(QLatin1String(page.table)), {user});

        (*page.editor)->SaveData(true, false);

        EXPECT_EQ(storedText(page), QStringLiteral("Old page kept"));
        EXPECT_EQ(rows(page, user).size(), 1);
        EXPECT_FALSE((*page.editor)->IsDirty());
    }
}

TEST_F(PagesTest, AFailedSaveKeepsTheTextAndTellsTheUserThenTheNextSaveWrites)
{
    const QString updateFailed = clsErrors::GetErrorDescription(6);
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.table);
        hook_.messages.clear();
        addRow(page, user, QStringLiteral("As stored"), 0x445566);
        ui::RichTextBox* box = typeInto(page, QStringLiteral(" with news"));
        // Taken after the page is shown but before the failing save, so it is the state that both
        // failed attempts must leave behind.
        const QStringList before = rows(page, user);
        blockWrites(page);

        (*page.editor)->SaveData(true, false);

        // A failed save must cost the user nothing: the text stays in the box and the editor stays
        // dirty, so a later save tries again.
        EXPECT_EQ(box->Text().trimmed(), QStringLiteral("As stored with news"));
        EXPECT_TRUE((*page.editor)->IsDirty());
        EXPECT_EQ(messagesWith(updateFailed), 1);
        EXPECT_EQ(rows(page, user), before);

        // Leaving the panel tries again and fails the same way.
        change(1);
        EXPECT_TRUE((*page.editor)->IsDirty());
        EXPECT_EQ(messagesWith(updateFailed), 2);
        EXPECT_EQ(rows(page, user), before);

        // With the trigger gone, showing the page and leaving it saves the text typed earlier.
        // This also proves that coming back does not load the old row over unsaved text.
        database().execute(QStringLiteral("DROP TRIGGER no_page_update"));
        change(page.panel);
        change(1);
        EXPECT_FALSE((*page.editor)->IsDirty());
        EXPECT_EQ(storedText(page), QStringLiteral("As stored with news"));
        EXPECT_EQ(messagesWith(updateFailed), 2);
    }
}

// A page whose row cannot be added on its first showing: the scrapbook says
// so, the biography only logs it; the page is still saved once it can be.
TEST_F(PagesTest, APageRowThatCannotBeAddedIsReportedAndLaterSaved)
{
    const QString readFailed = clsErrors::GetErrorDescription(3);
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.table);
        hook_.messages.clear();
        // Blocks inserts but not reads: the editor can see that the account has no row, yet fails
        // to add one.
        database().execute(QStringLiteral("CREATE TRIGGER no_page_insert BEFORE INSERT ON %1 BEGIN "
                                          "SELECT RAISE(ABORT, 'no new pages'); END")
                               .arg(QLatin1String(page.table)));
        change(page.panel);
        EXPECT_TRUE(rows(page, user).isEmpty());
        EXPECT_EQ(messagesWith(readFailed), page.readFailureShown ? 1 : 0);
        // Dropped before typing, so the row can be written from here on; it also frees the
        // trigger's name for the next page.
        database().execute(QStringLiteral("DROP TRIGGER no_page_insert"));

        typeInto(page, QStringLiteral("Written at last"));
        (*page.editor)->SaveData(true, false);
        EXPECT_EQ(storedText(page), QStringLiteral("Written at last"));
        EXPECT_FALSE((*page.editor)->IsDirty());
    }
}

// A page that could not be read is never written over by the empty box.
TEST_F(PagesTest, APageThatCouldNotBeReadIsNotOverwritten)
{
    const QString readFailed = clsErrors::GetErrorDescription(3);
    const QString updateFailed = clsErrors::GetErrorDescription(6);
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.table);
        hook_.messages.clear();
        addRow(page, user, QStringLiteral("As stored"), 0x445566);
        // Read before the rename, since rows() needs the table under its own name.
        const QStringList before = rows(page, user);
        const QString table = QLatin1String(page.table);
        const QString away = QStringLiteral("Away");
        // With the table renamed, reading the page fails outright, unlike a page that merely has
        // no row yet.
        database().execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, away));
        change(page.panel);
        // Renamed back before the save, so the stored row is within reach again. If it stays
        // unchanged, that is because the editor held back and not because the table was missing.
        database().execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(away, table));
        EXPECT_EQ(messagesWith(readFailed), page.readFailureShown ? 1 : 0);

        ui::RichTextBox* box = typeInto(page, QStringLiteral("Typed on a blank page"));
        // Drops the messages of the failed load, so the count below belongs to the save.
        hook_.messages.clear();
        (*page.editor)->SaveData(true, false);

        EXPECT_EQ(rows(page, user), before);
        // Still dirty, and the typed text is still in the box: the refused save throws nothing
        // away.
        EXPECT_TRUE((*page.editor)->IsDirty());
        EXPECT_EQ(box->Text().trimmed(), QStringLiteral("Typed on a blank page"));
        EXPECT_EQ(messagesWith(updateFailed), 1);
    }
}

// The editor going away writes the page once more.
TEST_F(PagesTest, ReleasingTheEditorWritesThePage)
{
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.table);
        addRow(page, user, QStringLiteral("Old page"), 0x445566);
        typeInto(page, QStringLiteral(" at the end"));
        // Destroys the editor without any call to SaveData, so the stored text can only come from
        // its destruction. The global is empty afterwards and must not be dereferenced.
        page.editor->reset();
        EXPECT_EQ(storedText(page), QStringLiteral("Old page at the end"));
    }
}

} // namespace
