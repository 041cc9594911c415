/*
 * Checks the rows the editor gives for printing: an empty row 0, then one list of nine cells per
 * day. Selection code 0 takes the shown day from the controls, 1 reads the diary's table, and 2
 * goes through the days held open. Days reach a test either inserted straight into a diary's table
 * or opened and typed into through the main window. The tests show a diary before they print,
 * since the print follows the diary whose days the tabs hold. Rich text is compared whole or read
 * back as plain text.
 */
#include "platform/db/Statement.h"
#include "support/DiaryEditorFixture.h"
#include "support/RichTexts.h"

#include <optional>

namespace {

// A cell as the printed table would read it, telling apart a cell never
// filled ("<empty>"), a Null date ("<null>") and an empty text.
QString shown(const QVariant& cell)
{
    // An invalid QVariant also reports isNull(), so validity has to be tested first; the other way
    // round a cell never filled would read as "<null>".
    if (!cell.isValid()) return QStringLiteral("<empty>");
    if (cell.isNull()) return QStringLiteral("<null>");
    return cell.toString();
}

// Keeps the number and order of the cells, so one list comparison covers a whole row and a failure
// prints it in full.
QStringList shownRow(const QVariantList& row)
{
    QStringList cells;
    for (const QVariant& cell : row) cells << shown(cell);
    return cells;
}

// The time defaults to midnight, matching the 00:00:00 of the stored days; general(QDate(2026, 3,
// 4)) is also what that day's tab shows as its caption.
QString general(const QDate& date, const QTime& time = QTime(0, 0)) { return os::generalDate(QDateTime(date, time)); }

// Loads the rich text into a box of its own and reads the characters back, so differences in the
// formatting codes do not matter; whitespace around the text is dropped.
QString plainOf(const QVariant& richCell)
{
    ui::RichTextBox box;
    box.SetTextRTF(richCell.toString());
    return box.Text().trimmed();
}

// The user opens the days to print; none opens by itself.
class EditPrintTest : public DiaryEditorFixture {
protected:
    // With the option left on, showing a diary would open today as well, and the tab and row
    // counts below would be one too high.
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        gDateOptions->AutoOpenTodayForEdit(false);
    }

    // A day row as stored, every column that may be Null given as a value.
    struct StoredDay {
        QString date;  // stored form
        // From here to the entry, db::Value() stores Null and QString() an empty text; the cases
        // below use both, as the two may print differently.
        db::Value caption;
        db::Value ratingID;
        db::Value created;
        db::Value updated;
        db::Value notes;
        db::Value entry;
        // Comes last with a default, so a case that is not in the recycle bin can leave it out of
        // its braces.
        bool binned = false;
    };

    // Writes the row past the editor, which allows states typing would not give, such as Null
    // dates or a rating ID that does not exist. Returns the new row's ID.
    long addStoredDay(const QString& table, const StoredDay& day)
    {
        // The table name is put into the text because an SQL parameter can stand only for a value;
        // the values follow the order of the column list.
        database().execute(QStringLiteral("INSERT INTO %1 (DateVal, Caption, RatingID, DateCreated, DateUpdated, "
                                          "Notes, DiaryEntry, CleanText, BackColor, PendingDelete) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, '', 0, ?)")
                               .arg(table),
                           {day.date, day.caption, day.ratingID, day.created, day.updated, day.notes, day.entry,
                            day.binned});
        // Has to be read before another insert on this connection, which would replace it.
        return static_cast<long>(database().lastInsertId());
    }

    // Shows the daily diary panel on that diary, as a click in the side bar does.
    clsEdit& show(long diary)
    {
        // The editor is reached through the global only after the panel is shown. The reference
        // stays good only as long as gEditDiary keeps that object.
        change(2, diary);
        return *gEditDiary;
    }
};

// Needs no fixture, as the titles come from a static method. Their number and order match the nine
// cells of a printed row; the blank title stands over cell 0, which the rows leave unfilled.
TEST(PrintHeaders, NineTitlesTheFirstEmptyTheEntryLast)
{
    EXPECT_EQ(clsEdit::PrintHeadersArray(),
              (QStringList{QString(), QStringLiteral("Day"), QStringLiteral("Keyword"), QStringLiteral("Rating"),
                           QStringLiteral("Date Created"), QStringLiteral("Date Updated"), QStringLiteral("Notes"),
                           QStringLiteral("Diary"), QStringLiteral("Entry")}));
}

// Each stored day and the cells it prints under "All Entries"; the days are
// stored in the order listed and printed in date order, those in the
// recycle bin left out.
TEST_F(EditPrintTest, AllEntriesPrintsTheDiarysDaysOutsideTheBinInDateOrder)
{
    // The same strings serve as stored value and expected cell: this print passes rich text on
    // unchanged when it holds characters.
    const QString entry = richText(QStringLiteral("Went walking."));
    const QString notes = richText(QStringLiteral("Bring boots."));
    struct Case {
        const char* what;
        StoredDay day;
        std::optional<QStringList> printed;  // cells 1 … 8; none when the day is not printed
    };
    // The cases separate kinds of nothing. Rating 999, which has no name, prints an empty text,
    // while a Null rating leaves its cell unfilled. A Null date stays Null, but Null keywords,
    // notes and entry become empty texts, as does rich text without a character.
    const Case cases[] = {
        {"a full day",
         {QStringLiteral("2026-03-05 00:00:00"), QStringLiteral("walk"), good, QStringLiteral("2026-03-05 08:10:00"),
          QStringLiteral("2026-03-06 00:00:00"), notes, entry},
         QStringList{general(QDate(2026, 3, 5)), QStringLiteral("walk"), QStringLiteral("Good"),
                     general(QDate(2026, 3, 5), QTime(8, 10)), general(QDate(2026, 3, 6)), notes,
                     QStringLiteral("Journal"), entry}},
        {"a day in the recycle bin",
         {QStringLiteral("2026-03-01 00:00:00"), QStringLiteral("gone"), good, QStringLiteral("2026-03-01 00:00:00"),
          QStringLiteral("2026-03-01 00:00:00"), notes, entry, true},
         std::nullopt},
        {"Null keywords, notes and entry; an unknown rating; Null dates",
         {QStringLiteral("2026-01-10 00:00:00"), db::Value(), 999L, db::Value(), db::Value(), db::Value(),
          db::Value()},
         QStringList{general(QDate(2026, 1, 10)), QString(), QString(), QStringLiteral("<null>"),
                     QStringLiteral("<null>"), QString(), QStringLiteral("Journal"), QString()}},
        {"notes and entry of formatting only; no rating",
         {QStringLiteral("2025-12-31 00:00:00"), QStringLiteral("eve"), db::Value(),
          QStringLiteral("2025-12-31 23:59:00"), QStringLiteral("2026-01-01 00:00:00"), formattingOnlyRichText(),
          formattingOnlyRichText()},
         QStringList{general(QDate(2025, 12, 31)), QStringLiteral("eve"), QStringLiteral("<empty>"),
                     general(QDate(2025, 12, 31), QTime(23, 59)), general(QDate(2026, 1, 1)), QString(),
                     QStringLiteral("Journal"), QString()}},
        {"a second day of the same date, after the first",
         {QStringLiteral("2026-03-05 00:00:00"), QStringLiteral("again"), bad, QStringLiteral("2026-03-07 00:00:00"),
          QStringLiteral("2026-03-07 00:00:00"), QString(), QString()},
         QStringList{general(QDate(2026, 3, 5)), QStringLiteral("again"), QStringLiteral("Bad"),
                     general(QDate(2026, 3, 7)), general(QDate(2026, 3, 7)), QString(), QStringLiteral("Journal"),
                     QString()}},
    };
    // Inserted in array order, so a case's index also tells when it was added; that decides
    // between cases 0 and 4, which share a date.
    for (const Case& c : cases) addStoredDay(QStringLiteral("ddJournal"), c.day);
    // Another diary's days are not this diary's.
    addStoredDay(QStringLiteral("ddTravel"), {QStringLiteral("2026-02-01 00:00:00"), QStringLiteral("abroad"), good,
                                        QStringLiteral("2026-02-01 00:00:00"), QStringLiteral("2026-02-01 00:00:00"),
                                        notes, entry});

    // Printed: by date, the two days of 5 March in the order they were added.
    const std::vector<int> order = {3, 2, 0, 4};
    clsEdit& editor = show(daily);
    // A failed ASSERT leaves only this lambda, not the test, so the second call below still runs
    // after a failure in the first.
    const auto check = [&] {
        const auto rows = editor.PrintOutputArray(1);
        ASSERT_TRUE(rows.has_value());
        // Row 0 is an empty list and the days start at row 1: four printed days give five rows.
        ASSERT_EQ(rows->size(), static_cast<qsizetype>(order.size() + 1));
        EXPECT_TRUE(rows->at(0).isEmpty());
        for (size_t i = 0; i < order.size(); ++i) {
            // Traced by date: case 3 is 31 December 2025, case 2 is 10 January, cases 0 and 4 are
            // both 5 March. Case 1 is in the bin and absent from the order, so the expected cells
            // dereferenced below are present for each index used.
            const Case& c = cases[order[i]];
            SCOPED_TRACE(c.what);
            const QVariantList& row = rows->at(static_cast<qsizetype>(i + 1));
            ASSERT_EQ(row.size(), 9);
            EXPECT_EQ(shownRow(row), QStringList{QStringLiteral("<empty>")} + *c.printed);
        }
    };
    {
        SCOPED_TRACE("the table with its index of days by date");
        check();
    }
    {
        // An older table that could not take the index: the engine walks
        // the rows as they were added, the order is the print's own.
        SCOPED_TRACE("a table without indexes");
        // The names are collected first and the inner block ends the query before the drops,
        // because SQLite refuses to drop an index while a read is still active on the connection.
        QStringList indexes;
        {
            // Indexes that SQLite makes itself for a key or a UNIQUE rule have no SQL text and
            // cannot be dropped, so they are left out.
            db::Statement names(database().handle(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                                    "'index' AND tbl_name = 'ddJournal' AND sql "
                                                                    "IS NOT NULL"));
            while (names.step()) indexes << names.column(0).asText();
        }
        // Without an index to drop, the second check would only repeat the first.
        ASSERT_FALSE(indexes.isEmpty());
        for (const QString& index : indexes) database().execute(QStringLiteral("DROP INDEX \"%1\"").arg(index));
        check();
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// Three states of one editor, each giving no value at all rather than a lone row 0: an empty
// table, a table with only a binned day, and no table. The Travel day shows that another diary's
// rows do not count.
TEST_F(EditPrintTest, AllEntriesGivesNothingWithoutADayOutsideTheBin)
{
    clsEdit& editor = show(daily);
    EXPECT_FALSE(editor.PrintOutputArray(1).has_value()) << "an empty table";

    addStoredDay(QStringLiteral("ddJournal"), {QStringLiteral("2026-03-05 00:00:00"), QStringLiteral("gone"), good,
                                         QStringLiteral("2026-03-05 00:00:00"), QStringLiteral("2026-03-05 00:00:00"),
                                         QString(), richText(QStringLiteral("x")), true});
    addStoredDay(QStringLiteral("ddTravel"), {QStringLiteral("2026-03-05 00:00:00"), QStringLiteral("abroad"), good,
                                        QStringLiteral("2026-03-05 00:00:00"), QStringLiteral("2026-03-05 00:00:00"),
                                        QString(), richText(QStringLiteral("x"))});
    EXPECT_FALSE(editor.PrintOutputArray(1).has_value()) << "only a day in the recycle bin";

    // A diary whose table has gone prints nothing, and nobody is asked anything.
    database().execute(QStringLiteral("DROP TABLE ddJournal"));
    EXPECT_FALSE(editor.PrintOutputArray(1).has_value());
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(EditPrintTest, SelectionPrintsTheShownDayFromTheEditorAndItsBottomStrip)
{
    clsEdit& editor = show(daily);
    // The day opened last is the one shown, so code 0 has to print 4 March and not the first tab.
    open(QDate(2026, 3, 2));
    open(QDate(2026, 3, 4));
    ASSERT_EQ(main->tabDiary->TabCount(), 2);
    append(QStringLiteral("Rain all day."));
    typeInto(main->txtDiaryBottom[0], QStringLiteral("rain"));
    main->FindNewID(bad);
    // Notes that were typed and taken back again: formatting, no character.
    main->rtfDiaryBottom->setFocus();
    QTest::keyClick(main->rtfDiaryBottom, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(main->rtfDiaryBottom, QStringLiteral("x"));
    QTest::keyClick(main->rtfDiaryBottom, Qt::Key_Backspace);
    // Makes sure the box holds no character, so that the empty notes cell expected below comes
    // from the rule for formatting without text.
    ASSERT_TRUE(main->rtfDiaryBottom->Text().isEmpty());

    auto rows = editor.PrintOutputArray(0);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2);
    EXPECT_TRUE(rows->at(0).isEmpty());
    QVariantList row = rows->at(1);
    ASSERT_EQ(row.size(), 9);
    EXPECT_FALSE(row.at(0).isValid());
    EXPECT_EQ(shown(row.at(1)), selectedCaption());
    EXPECT_EQ(shown(row.at(1)), general(QDate(2026, 3, 4))) << "the day's date in its short form";
    EXPECT_EQ(shown(row.at(2)), QStringLiteral("rain"));
    EXPECT_EQ(shown(row.at(3)), QStringLiteral("Bad"));
    EXPECT_EQ(shown(row.at(4)), main->txtDiaryBottom.at(1)->text());
    // Rules out that the comparison above passed on two empty texts.
    EXPECT_FALSE(main->txtDiaryBottom.at(1)->text().isEmpty());
    EXPECT_EQ(shown(row.at(5)), main->txtDiaryBottom.at(2)->text());
    EXPECT_EQ(shown(row.at(6)), QString()) << "notes of formatting only";
    EXPECT_EQ(shown(row.at(7)), QStringLiteral("Journal"));
    EXPECT_EQ(row.at(8).toString(), main->txtDiary->TextRTF()) << "the entry as rich text";
    EXPECT_EQ(plainOf(row.at(8)), QStringLiteral("Rain all day."));

    // The other tab, clicked: its day, with notes this time and no entry.
    clickTab(1);
    // Tabs count from 1 in opening order, so tab 1 is 2 March. Stops here if the click did not
    // switch, since the typing below would go into the wrong day.
    ASSERT_EQ(editor.ShownDate(), QDate(2026, 3, 2));
    main->rtfDiaryBottom->setFocus();
    QTest::keyClicks(main->rtfDiaryBottom, QStringLiteral("Umbrella"));
    rows = editor.PrintOutputArray(0);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2);
    row = rows->at(1);
    EXPECT_EQ(shown(row.at(1)), general(QDate(2026, 3, 2)));
    // The "rain" typed for 4 March must not show up here: the strip belongs to the day now shown.
    EXPECT_EQ(shown(row.at(2)), QString());
    EXPECT_EQ(plainOf(row.at(6)), QStringLiteral("Umbrella"));
    EXPECT_EQ(row.at(6).toString(), main->rtfDiaryBottom->TextRTF());
    EXPECT_EQ(shown(row.at(8)), QString()) << "an entry without text";
}

TEST_F(EditPrintTest, AllOpenEntriesPrintsTheDiarysOpenDaysInOpeningOrder)
{
    // The stored update date, 11 March, differs from today on purpose, so the check of cell 5 can
    // tell a refreshed date from the stored one.
    addStoredDay(QStringLiteral("ddJournal"),
           {QStringLiteral("2026-03-10 00:00:00"), QStringLiteral("market"), good,
            QStringLiteral("2026-03-10 07:45:00"), QStringLiteral("2026-03-11 00:00:00"),
            richText(QStringLiteral("Fish.")), richText(QStringLiteral("Bought bread."))});
    // A day of another diary stays open while the user works in this one.
    show(travel);
    open(QDate(2026, 2, 1));
    append(QStringLiteral("Abroad."));
    clsEdit& editor = show(daily);
    // The one held day is Travel's, so the missing result below comes from choosing by diary and
    // not from having no open day.
    ASSERT_EQ(editor.OpenDays()->Count(), 1);
    EXPECT_FALSE(editor.PrintOutputArray(2).has_value()) << "no open day of this diary";

    // Opened against date order, 10 March before 2 March, so the print's opening order cannot be
    // mistaken for sorting by date.
    open(QDate(2026, 3, 10));
    open(QDate(2026, 3, 2));
    ASSERT_EQ(editor.OpenDays()->Count(), 3);
    // The shown day's latest typing, never copied into its record by a switch.
    append(QStringLiteral("Quiet."));
    typeInto(main->txtDiaryBottom[0], QStringLiteral("home"));

    const auto rows = editor.PrintOutputArray(2);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 3);
    EXPECT_TRUE(rows->at(0).isEmpty());
    const QVariantList& first = rows->at(1);
    ASSERT_EQ(first.size(), 9);
    // Covers cells 0 to 5 as one list; notes and entry are compared as plain text further down,
    // since they have been through the editor. Opening 2 March left this day, which set its update
    // date to today.
    EXPECT_EQ(shownRow(first).mid(0, 6),
              (QStringList{QStringLiteral("<empty>"), general(QDate(2026, 3, 10)), QStringLiteral("market"),
                           QStringLiteral("Good"), general(QDate(2026, 3, 10), QTime(7, 45)),
                           general(kToday)}))
        << "a day left for another is updated today";
    EXPECT_EQ(plainOf(first.at(6)), QStringLiteral("Fish."));
    EXPECT_EQ(shown(first.at(7)), QStringLiteral("Journal"));
    EXPECT_EQ(plainOf(first.at(8)), QStringLiteral("Bought bread."));

    const QVariantList& second = rows->at(2);
    ASSERT_EQ(second.size(), 9);
    EXPECT_EQ(shown(second.at(1)), general(QDate(2026, 3, 2)));
    EXPECT_EQ(shown(second.at(2)), QStringLiteral("home"));
    EXPECT_EQ(shown(second.at(3)), QStringLiteral("Fair")) << "a new day's default rating";
    EXPECT_EQ(shown(second.at(6)), QString());
    EXPECT_EQ(shown(second.at(7)), QStringLiteral("Journal"));
    EXPECT_EQ(plainOf(second.at(8)), QStringLiteral("Quiet."));
    EXPECT_TRUE(hook_.messages.empty());
}

// The tabs stay with the daily diary while a free-form diary is shown: the
// print is of the days they show, under that diary's name.
TEST_F(EditPrintTest, ThePrintIsOfTheDiaryWhoseDaysTheTabsShow)
{
    clsEdit& editor = show(daily);
    open(QDate(2026, 3, 5));
    append(QStringLiteral("Mine."));
    change(8, freeForm);
    // The current diary is now the free-form one, so "Journal" in cell 7 can only come from the
    // days under the tabs.
    ASSERT_EQ(gConductor->CurrentDiaryID(), freeForm);
    for (long code : {0L, 2L}) {
        SCOPED_TRACE(code);
        const auto rows = editor.PrintOutputArray(code);
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->size(), 2);
        EXPECT_EQ(shown(rows->at(1).at(1)), general(QDate(2026, 3, 5)));
        EXPECT_EQ(shown(rows->at(1).at(7)), QStringLiteral("Journal"));
        EXPECT_EQ(plainOf(rows->at(1).at(8)), QStringLiteral("Mine."));
    }
}

TEST_F(EditPrintTest, UnknownSelectionCodesAndAnEmptyStoreGiveNothing)
{
    clsEdit& editor = show(daily);
    EXPECT_FALSE(editor.PrintOutputArray(2).has_value()) << "no day was ever opened";
    addStoredDay(QStringLiteral("ddJournal"), {QStringLiteral("2026-03-05 00:00:00"), QStringLiteral("walk"), good,
                                         QStringLiteral("2026-03-05 00:00:00"), QStringLiteral("2026-03-05 00:00:00"),
                                         QString(), richText(QStringLiteral("x"))});
    // With the day both stored and open, each known code has something to print, so the missing
    // results that follow are due to the code alone.
    open(QDate(2026, 3, 5));
    for (long code : {-1L, 3L, 4L, 100L}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(editor.PrintOutputArray(code).has_value());
    }
    // The counterpart to the unknown codes: the same single day, reached in three ways, gives row
    // 0 and one row each time.
    for (long code : {0L, 1L, 2L}) {
        SCOPED_TRACE(code);
        const auto rows = editor.PrintOutputArray(code);
        ASSERT_TRUE(rows.has_value());
        EXPECT_EQ(rows->size(), 2);
    }
}

} // namespace
