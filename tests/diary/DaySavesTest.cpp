#include "support/DiaryEditorFixture.h"

#include "core/clsErrors.h"
#include "platform/ui/OleColor.h"

namespace {

// The diary is shown with no day open; the tests open their own days.
class DaySavesTest : public DiaryEditorFixture {
protected:
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        gDateOptions->AutoOpenTodayForEdit(false);
        change(2, daily);
    }

    static QDate dec(int day) { return QDate(2026, 12, day); }

    // The days of the diary on those dates, as days() gives them.
    QStringList daysOn(std::initializer_list<QDate> dates)
    {
        QStringList found;
        for (const QString& day : days(daily))
            for (const QDate& date : dates)
                if (day.startsWith(date.toString(Qt::ISODate))) found << day;
        return found;
    }
    QString row(const QDate& date, const QString& text, const QString& keywords, long rating) const
    {
        return QStringList{date.toString(Qt::ISODate), text, keywords, QString::number(rating)}.join('|');
    }
    QString updatedOn(const QDate& date)
    {
        return database()
            .scalar(QStringLiteral("SELECT DateUpdated FROM ddJournal WHERE DateVal = ?"), {os::isoText(date)})
            .asText()
            .left(10);
    }

    void closeAll()
    {
        for (int guard = 0; guard < 10 && gEditDiary->OpenEntryIs(); ++guard) closeEntry();
    }

    void makeReadOnly()
    {
        database().execute(QStringLiteral("CREATE TRIGGER read_only BEFORE UPDATE ON ddJournal "
                                          "BEGIN SELECT RAISE(ABORT, 'the table is read-only'); END"));
    }
    void makeWritable() { database().execute(QStringLiteral("DROP TRIGGER read_only")); }

    static bool holdsColor(QWidget* widget, QPalette::ColorRole role, qint32 color)
    {
        return widget->palette().color(role) == ui::oleColor(color);
    }
};

// Closing the first of three tabs shows the new first, the third shows the
// second, the second shows the first. What is then typed stays with the day
// shown when the user clicks another tab and comes back; the closed day is
// not written.
TEST_F(DaySavesTest, ClosingEachOfThreeTabsShowsItsNeighbour)
{
    const struct {
        int first;    // the case's three days are the first and the next two
        int closed;   // tab index clicked and closed
        int shown;    // day shown afterwards (offset from first)
        int other;    // the other day left (offset)
    } cases[] = {{1, 1, 1, 2}, {4, 3, 1, 0}, {7, 2, 0, 2}};
    for (int day = 1; day <= 9; ++day)
        addDay(daily, dec(day), QStringLiteral("day %1").arg(day), false, QStringLiteral("kw %1").arg(day));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        closeAll();
        for (int offset = 0; offset < 3; ++offset) open(dec(c.first + offset));
        clickTab(c.closed);
        append(" not saved");
        closeEntry();

        const int shown = c.first + c.shown;
        const int other = c.first + c.other;
        QStringList expected;
        for (int offset = 0; offset < 3; ++offset)
            if (offset != c.closed - 1) expected << shortDate(dec(c.first + offset));
        EXPECT_EQ(tabCaptions(), expected);
        EXPECT_EQ(selectedCaption(), shortDate(dec(shown)));
        EXPECT_EQ(shownText(), QStringLiteral("day %1").arg(shown));
        EXPECT_EQ(main->txtDiaryBottom[0]->text(), QStringLiteral("kw %1").arg(shown));
        EXPECT_EQ(main->lblTitle->text(), "Journal -- " + os::longDate(dec(shown)));

        append(" typed");
        clickTab(tabCaptions().indexOf(shortDate(dec(other))) + 1);
        EXPECT_EQ(shownText(), QStringLiteral("day %1").arg(other));
        clickTab(tabCaptions().indexOf(shortDate(dec(shown))) + 1);
        EXPECT_EQ(shownText(), QStringLiteral("day %1 typed").arg(shown));
        EXPECT_EQ(main->txtDiaryBottom[0]->text(), QStringLiteral("kw %1").arg(shown));
    }
    // Nothing was saved: every closed day kept its row as stored.
    for (int day = 1; day <= 6; ++day)
        EXPECT_EQ(daysOn({dec(day)}), QStringList{row(dec(day), QStringLiteral("day %1").arg(day),
                                                      QStringLiteral("kw %1").arg(day), good)});
    EXPECT_TRUE(hook_.messages.empty());
}

// Closing the only tab goes back to the state of no open day.
TEST_F(DaySavesTest, ClosingTheOnlyTabLeavesNoOpenEntries)
{
    addDay(daily, dec(3), "stored", false, "walk");
    open(dec(3));
    append(" changed");
    typeInto(main->txtDiaryBottom[0], " more");
    typeInto(main->rtfDiaryBottom, "a note");
    ASSERT_TRUE(main->abEdit->Tool(QStringLiteral("mnuSaveAllClose"))->Enabled());
    const char* editTools[] = {"mnuPrint", "mnuCut", "mnuCopy", "mnuSaveAs"};
    for (const char* tool : editTools) main->abMainCoolbar->Tool(QString::fromLatin1(tool))->SetEnabled(true);
    closeEntry();

    EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
    EXPECT_FALSE(gEditDiary->OpenEntryIs());
    for (QLineEdit* field : main->txtDiaryBottom) {
        EXPECT_EQ(field->text(), QString());
        EXPECT_FALSE(field->isEnabled());
    }
    EXPECT_TRUE(holdsColor(main->txtDiaryBottom[0], QPalette::Base, ui::kSystemButtonFace));
    EXPECT_EQ(main->rtfDiaryBottom->Text().trimmed(), QString());
    EXPECT_FALSE(main->rtfDiaryBottom->isEnabled());
    EXPECT_EQ(main->rtfDiaryBottom->BackColor(), ui::kSystemButtonFace);
    EXPECT_EQ(main->cboRatings->currentText(), QString());
    EXPECT_FALSE(main->cboRatings->isEnabled());
    EXPECT_EQ(shownText(), QString());
    EXPECT_FALSE(main->txtDiary->isEnabled());
    EXPECT_EQ(main->txtDiary->BackColor(), ui::kSystemButtonFace);
    EXPECT_TRUE(holdsColor(main->picRatingColor, QPalette::Window, ui::kSystemButtonFace));
    EXPECT_EQ(main->lblTitle->text(), "Journal");
    EXPECT_FALSE(main->cmdCloseEntry->isEnabled());
    // The main window's edit and print tools are off.
    for (const char* tool : editTools)
        EXPECT_FALSE(main->abMainCoolbar->Tool(QString::fromLatin1(tool))->Enabled()) << tool;
    // The bar has the layout of no open day.
    for (const char* tool : {"mnuSaveAllClose", "mnuSaveCurrent", "mnuSaveAs", "mnuBold", "cboTextStyle"})
        EXPECT_FALSE(main->abEdit->Tool(QString::fromLatin1(tool))->Enabled()) << tool;
    EXPECT_FALSE(gEditDiary->IsDirty());
    EXPECT_EQ(days(daily), QStringList{row(dec(3), "stored", "walk", good)});

    // Opening a day again brings the open-day layout back.
    open(dec(3));
    EXPECT_EQ(shownText(), "stored");
    EXPECT_TRUE(main->abEdit->Tool(QStringLiteral("mnuSaveAllClose"))->Enabled());
    EXPECT_TRUE(main->cmdCloseEntry->isEnabled());
}

// "Close Entry without Saving Changes" writes nothing of the day: a stored
// day keeps its row as it was, a new day leaves no row, typed into or not.
TEST_F(DaySavesTest, CloseWithoutSavingWritesNothingAndDropsANewDay)
{
    addDay(daily, dec(1), "stored", false, "walk");
    const struct {
        QDate day;
        bool typeInto;
        QStringList left;
    } cases[] = {{dec(1), true, {row(dec(1), "stored", "walk", good)}},
                 {dec(2), false, {}},
                 {dec(3), true, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(shortDate(c.day).toStdString());
        open(c.day);
        if (c.typeInto) {
            append(" changed");
            typeInto(main->txtDiaryBottom[0], " and run");
            main->cboRatings_RowChosen(1);
        }
        closeEntry();
        EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
        EXPECT_EQ(daysOn({c.day}), c.left);
    }
    EXPECT_EQ(updatedOn(dec(1)), "2026-12-01");
    EXPECT_TRUE(hook_.messages.empty());
    // Nothing is left in the store to be written at release.
    gEditDiary.reset();
    EXPECT_EQ(days(daily), QStringList{row(dec(1), "stored", "walk", good)});
}

// The four saves of the editing bar. Three days are open: a new day nobody
// typed in, a stored day typed into, and the new day shown, typed into with
// keywords and a rating.
TEST_F(DaySavesTest, EachSaveOfTheBarWritesItsDaysAndKeepsItsTabs)
{
    const struct {
        const char* tool;
        int first;
        bool allWritten;
        bool emptyKept;
        QStringList tabs;  // by offset; "-" for no open day
        int shown;         // offset of the day shown
    } cases[] = {{"mnuSaveCurrent", 1, false, true, {"0", "1", "2"}, 2},
                 {"mnuSaveCurrentClose", 4, false, true, {"0", "1"}, 1},
                 {"mnuSaveAllOpen", 7, true, true, {"0", "1", "2"}, 2},
                 {"mnuSaveAllClose", 20, true, false, {"-"}, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const QDate untouched = dec(c.first), stored = dec(c.first + 1), typed = dec(c.first + 2);
        addDay(daily, stored, "old", false, "kw");
        closeAll();
        open(untouched);
        open(stored);
        append(" more");
        open(typed);
        append("fresh");
        typeInto(main->txtDiaryBottom[0], "news");
        main->cboRatings_RowChosen(1);

        clickTool(QString::fromLatin1(c.tool));

        QStringList expected;
        if (c.emptyKept) expected << row(untouched, "", "", fair);
        expected << row(stored, c.allWritten ? "old more" : "old", "kw", good);
        expected << row(typed, "fresh", "news", bad);
        EXPECT_EQ(daysOn({untouched, stored, typed}), expected);
        EXPECT_EQ(updatedOn(stored), c.allWritten ? "2026-12-10" : stored.toString(Qt::ISODate));

        QStringList tabs;
        for (const QString& offset : c.tabs)
            tabs << (offset == "-" ? clsEdit::kNoOpenEntries : shortDate(dec(c.first + offset.toInt())));
        EXPECT_EQ(tabCaptions(), tabs);
        if (c.shown >= 0) {
            EXPECT_EQ(selectedCaption(), shortDate(dec(c.first + c.shown)));
            // The days left open still hold what was typed.
            clickTab(tabCaptions().indexOf(shortDate(stored)) + 1);
            EXPECT_EQ(shownText(), "old more");
        }
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// A new day typed into, then another tab clicked, then "save all and close":
// the new day is written with its text and its plain text, not deleted.
TEST_F(DaySavesTest, ATypedNewDayLeftForAnotherTabIsWrittenBySaveAllAndClose)
{
    addDay(daily, dec(1), "stored");
    open(dec(1));
    open(dec(2));
    append("brand new");
    clickTab(1);
    EXPECT_EQ(shownText(), "stored");
    clickTool(QStringLiteral("mnuSaveAllClose"));
    EXPECT_EQ(days(daily), (QStringList{row(dec(1), "stored", "", good), row(dec(2), "brand new", "", fair)}));
    EXPECT_TRUE(database()
                    .scalar(QStringLiteral("SELECT DiaryEntry FROM ddJournal WHERE DateVal = ?"), {os::isoText(dec(2))})
                    .asText()
                    .contains("brand new"));
    EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
}

// With no day open every save does nothing: no row written, no message.
TEST_F(DaySavesTest, SavingWithNoOpenEntriesDoesNothing)
{
    addDay(daily, dec(1), "stored");
    open(dec(1));
    append(" unsaved");
    closeEntry();
    ASSERT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
    const QStringList before = rows(daily);
    const char* saves[] = {"mnuSaveCurrent", "mnuSaveCurrentClose", "mnuSaveAllOpen", "mnuSaveAllClose", "mnuSaveNow"};
    for (const char* tool : saves) {
        SCOPED_TRACE(tool);
        // The tools are off in this layout; their command is run all the same.
        emit main->abEdit->Click(main->abEdit->Tool(QString::fromLatin1(tool)), 0);
        EXPECT_EQ(rows(daily), before);
        EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
    }
    gEditDiary->SaveData(true, true);
    change(1);
    EXPECT_EQ(rows(daily), before);
    EXPECT_EQ(updatedOn(dec(1)), "2026-12-01");
    EXPECT_TRUE(hook_.messages.empty());
}

// A save that cannot write keeps the day open in its tab with the text on
// screen and tells the user once; once the table takes writes again the same
// day is saved with what was typed.
TEST_F(DaySavesTest, ASaveThatCannotWriteKeepsTheDayOpenAndTellsTheUserOnce)
{
    const QString updateError = clsErrors::GetErrorDescription(6);
    const char* tools[] = {"mnuSaveCurrent", "mnuSaveAllOpen", "mnuSaveCurrentClose", "mnuSaveAllClose"};
    int day = 1;
    for (const char* tool : tools) {
        SCOPED_TRACE(tool);
        hook_.messages.clear();
        const QDate date = dec(day++);
        addDay(daily, date, "old");
        open(date);
        append(" more");
        makeReadOnly();
        clickTool(QString::fromLatin1(tool));
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages[0].prompt.contains(updateError));
        EXPECT_EQ(tabCaptions(), QStringList{shortDate(date)});
        EXPECT_EQ(shownText(), "old more");
        EXPECT_TRUE(gEditDiary->IsDirty());
        EXPECT_EQ(daysOn({date}), QStringList{row(date, "old", "", good)});

        makeWritable();
        clickTool(QStringLiteral("mnuSaveAllClose"));
        EXPECT_EQ(daysOn({date}), QStringList{row(date, "old more", "", good)});
        EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
        EXPECT_EQ(hook_.messages.size(), 1u);
    }
}

// The save before another panel is shown: it cannot write, so the day stays
// changed, and the user is told once.
TEST_F(DaySavesTest, AFailedSaveBeforeAnotherPanelKeepsTheDayChanged)
{
    addDay(daily, dec(1), "old");
    open(dec(1));
    append(" more");
    makeReadOnly();
    change(1);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(clsErrors::GetErrorDescription(6)));
    EXPECT_TRUE(gEditDiary->IsDirty());
    EXPECT_EQ(days(daily), QStringList{row(dec(1), "old", "", good)});
    change(2, daily);
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(dec(1))});
    EXPECT_EQ(shownText(), "old more");
    makeWritable();
    change(1);
    EXPECT_FALSE(gEditDiary->IsDirty());
    EXPECT_EQ(days(daily), QStringList{row(dec(1), "old more", "", good)});
    EXPECT_EQ(hook_.messages.size(), 1u);
}

// "Save all and close" where the typed day cannot be written but an empty day
// is deleted: the empty day's tab goes with it, the typed day keeps its tab
// and is shown, whichever of the two was shown before.
TEST_F(DaySavesTest, APartlyFailedSaveAllAndCloseKeepsOnlyTheHeldDaysTabs)
{
    const struct {
        bool emptyShown;
        int first;
    } cases[] = {{false, 1}, {true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.emptyShown ? "the empty day shown" : "the typed day shown");
        hook_.messages.clear();
        const QDate empty = dec(c.first), typed = dec(c.first + 1);
        if (c.emptyShown) {
            open(typed);
            append("typed");
            open(empty);
        } else {
            open(empty);
            open(typed);
            append("typed");
        }
        makeReadOnly();
        clickTool(QStringLiteral("mnuSaveAllClose"));
        EXPECT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(daysOn({empty, typed}), QStringList{row(typed, "", "", fair)});
        EXPECT_EQ(tabCaptions(), QStringList{shortDate(typed)});
        EXPECT_EQ(selectedCaption(), shortDate(typed));
        EXPECT_EQ(shownText(), "typed");
        EXPECT_EQ(main->lblTitle->text(), "Journal -- " + os::longDate(typed));

        // What is typed now reaches the day that is held.
        append(" again");
        makeWritable();
        clickTool(QStringLiteral("mnuSaveAllClose"));
        EXPECT_EQ(daysOn({empty, typed}), QStringList{row(typed, "typed again", "", fair)});
        EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
    }
}

} // namespace
