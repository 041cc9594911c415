#include "PrintJobFixture.h"

namespace {

using PrintLayoutsTest = PrintJobFixture;

QString entryRtf(const QString& words)
{
    return QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 %1 {\\b strong} end\\par}")
        .arg(words);
}

// The lines of a page that start with `prefix`.
QStringList linesStarting(const QStringList& lines, const QString& prefix)
{
    QStringList found;
    for (const QString& line : lines)
        if (line.startsWith(prefix)) found << line;
    return found;
}

} // namespace

// The memo layout: each day of the diary is a table of bold captions and
// values over the day's entry, formatted, in date order; "Selection"
// prints the open day alone.
TEST_F(PrintLayoutsTest, TheDiaryPrintsEachDayAsCaptionsOverItsEntry)
{
    gDateOptions->AutoOpenTodayForEdit(false);
    addRichDay(QDate(2026, 3, 2), entryRtf(QStringLiteral("Second day")), QStringLiteral("rain"));
    addRichDay(QDate(2026, 3, 1), entryRtf(QStringLiteral("First day")), QStringLiteral("sun"));
    addRichDay(QDate(2026, 3, 3), entryRtf(QStringLiteral("Third day")), QStringLiteral("wind"));
    showFunction(1, daily);
    onSetup([](frmPrintSetup& d) {
        click(d.optOutput[1]);
        ok(d);
    });
    const QString file = printed(QStringLiteral("all.pdf"), [] { gPrint->PrintOutput(false, true); });
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    const QStringList text = lines(pages[0]);
    EXPECT_EQ(text.first(), "Ann Walker");
    EXPECT_EQ(linesStarting(text, QStringLiteral("Keyword:")),
              (QStringList{"Keyword: sun", "Keyword: rain", "Keyword: wind"}));
    EXPECT_EQ(linesStarting(text, QStringLiteral("Rating:")), (QStringList{"Rating: Good", "Rating: Good", "Rating: Good"}));
    EXPECT_EQ(linesStarting(text, QStringLiteral("Diary:")),
              (QStringList{"Diary: Journal", "Diary: Journal", "Diary: Journal"}));
    EXPECT_EQ(linesStarting(text, QStringLiteral("Day:")).size(), 3);
    // Each entry follows its own captions, formatted and without markup.
    const qsizetype sun = text.indexOf(QStringLiteral("Keyword: sun"));
    const qsizetype first = text.indexOf(QStringLiteral("First day strong end"));
    const qsizetype rain = text.indexOf(QStringLiteral("Keyword: rain"));
    const qsizetype second = text.indexOf(QStringLiteral("Second day strong end"));
    const qsizetype third = text.indexOf(QStringLiteral("Third day strong end"));
    ASSERT_GE(sun, 0);
    EXPECT_LT(sun, first);
    EXPECT_LT(first, rain);
    EXPECT_LT(rain, second);
    EXPECT_LT(second, third);
    EXPECT_FALSE(pages[0].contains(QLatin1String("rtf")));
    EXPECT_FALSE(pages[0].contains(QLatin1String("\\par")));
    EXPECT_FALSE(pages[0].contains(QLatin1String("Entry:")));
    const QString fonts = pdfFonts(file);
    EXPECT_TRUE(fonts.contains(QLatin1String("LiberationSerif-Bold"))) << fonts.toStdString();

    // "Selection" with a day open prints that day alone.
    open(QDate(2026, 3, 2));
    onSetup([](frmPrintSetup& d) {
        click(d.optOutput[0]);
        ok(d);
    });
    const QString one = printed(QStringLiteral("open.pdf"), [] { gPrint->PrintOutput(false, true); });
    const QString openText = pdfPages(one).join(QLatin1Char('\n'));
    EXPECT_TRUE(openText.contains(QLatin1String("Second day strong end")));
    EXPECT_FALSE(openText.contains(QLatin1String("First day")));
    EXPECT_FALSE(openText.contains(QLatin1String("Third day")));
}

// With a new page per entry every day has a page of its own, each with the
// heading and its page number; no page follows the last day.
TEST_F(PrintLayoutsTest, APagePerEntryBreaksBetweenEntries)
{
    gDateOptions->AutoOpenTodayForEdit(false);
    const QStringList words{"Alpha day", "Bravo day", "Charlie day"};
    for (int i = 0; i < words.size(); ++i)
        addRichDay(QDate(2026, 4, i + 1), entryRtf(words[i]), QStringLiteral("k%1").arg(i + 1));
    showFunction(1, daily);
    for (const bool perEntry : {true, false}) {
        SCOPED_TRACE(perEntry ? "page per entry" : "entries run on");
        onSetup([&](frmPrintSetup& d) {
            click(d.optOutput[1]);
            if (d.chkPagePerEntry->isChecked() != perEntry) click(d.chkPagePerEntry);
            ok(d);
        });
        const QString file = printed(perEntry ? QStringLiteral("per.pdf") : QStringLiteral("on.pdf"),
                                     [] { gPrint->PrintOutput(false, true); });
        const QStringList pages = pdfPages(file);
        EXPECT_EQ(pdfPageCount(file), perEntry ? 3 : 1);
        if (!perEntry) continue;
        ASSERT_EQ(pages.size(), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i + 1);
            const QStringList text = lines(pages[i]);
            EXPECT_EQ(text.first(), "Ann Walker");
            EXPECT_EQ(text.last(), QStringLiteral("Page %1").arg(i + 1));
            EXPECT_TRUE(text.contains(QStringLiteral("Keyword: k%1").arg(i + 1)));
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(pages[i].contains(words[j] + QLatin1String(" strong end")), i == j) << j;
        }
    }
}

// Nothing below the heading when the panel gives no row: the diary's
// selection with no day open, the recycle bin, notes without any note.
TEST_F(PrintLayoutsTest, APanelWithoutRowsPrintsOnlyTheHeading)
{
    gDateOptions->AutoOpenTodayForEdit(false);
    addRichDay(QDate(2026, 3, 1), entryRtf(QStringLiteral("Stored day")), QStringLiteral("sun"));
    const struct {
        const char* what;
        long function;
        long diary;
    } cases[] = {
        {"daily diary, no day open", 1, 0},
        {"recycle bin", 9, 0},
        {"notes, none there", 10, 0},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showFunction(c.function, c.function == 1 ? daily : 0);
        ASSERT_EQ(gConductor->CurrentFunction(), c.function);
        const QString file =
            printed(QStringLiteral("empty%1.pdf").arg(++run), [] { gPrint->PrintOutput(false, false); });
        const QStringList pages = pdfPages(file);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(lines(pages[0]), (QStringList{"Ann Walker", "Page 1"}));
    }
}

// The table layout: each note is a row of titles over its values; a value
// holding the separators stays in its cell, one beginning "/rtf" is put
// between braces, and stored rich text prints formatted.
TEST_F(PrintLayoutsTest, TheTableLayoutKeepsEachValueInItsCell)
{
    addNote(QStringLiteral("milk | eggs ^ bread"), QDate(2026, 1, 5));
    addNote(QStringLiteral("/rtf plain note"), QDate(2026, 1, 6));
    addNote(QStringLiteral("{\\rtf1\\ansi {\\b Rich} note\\par}"), QDate(2026, 1, 7));
    showFunction(10);
    onSetup([](frmPrintSetup& d) {
        click(d.optOutput[1]);
        click(d.optStyle[1]);
        ok(d);
    });
    const QString file = printed(QStringLiteral("notes.pdf"), [] { gPrint->PrintOutput(false, true); });
    EXPECT_FALSE(gPrint->MemoStyle());
    const QString all = pdfPages(file).join(QLatin1Char('\n'));
    const QStringList text = lines(all);
    EXPECT_EQ(text.filter(QRegularExpression(QStringLiteral("^Date Created Date Updated Note$"))).size(), 3)
        << text.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(text.filter(QStringLiteral("milk | eggs ^ bread")).size(), 1);
    EXPECT_EQ(text.filter(QStringLiteral("{/rtf plain note}")).size(), 1);
    EXPECT_EQ(text.filter(QRegularExpression(QStringLiteral("\\bRich note$"))).size(), 1);
    EXPECT_FALSE(all.contains(QLatin1String("\\rtf")));
    // The separators printed inside the note's own cell, on its line.
    const QString milkLine = text.filter(QStringLiteral("milk |")).value(0);
    EXPECT_TRUE(milkLine.endsWith(QLatin1String("milk | eggs ^ bread"))) << milkLine.toStdString();
}

// A goal's name and description are plain text: one that begins as rich
// text does prints as the text it is, in the memo and the table layout.
TEST_F(PrintLayoutsTest, APlainTextThatBeginsAsRichTextPrintsAsItIs)
{
    addGoal(QStringLiteral("{\\rtf1 Run}"), QStringLiteral("{\\rtf1 x} <b>y</b> %s"));
    showFunction(4);
    for (const int style : {0, 1}) {
        SCOPED_TRACE(style);
        onSetup([&](frmPrintSetup& d) {
            click(d.optOutput[1]);
            click(d.optStyle[style]);
            ok(d);
        });
        const QString file = printed(QStringLiteral("goal%1.pdf").arg(style), [] { gPrint->PrintOutput(false, true); });
        const QString all = pdfPages(file).join(QLatin1Char('\n'));
        // A narrow cell wraps the words.
        for (const QString& words : {QStringLiteral("{\\rtf1 x}"), QStringLiteral("<b>y</b>"), QStringLiteral("%s")})
            EXPECT_TRUE(all.contains(words)) << words.toStdString() << " in " << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("{\\rtf1 Run}"))) << all.toStdString();
    }
}

// The goals' table: fixed columns around the name's share of the width
// left on the line, so the last columns sit at fixed distances from the
// right margin whatever the paper.
TEST_F(PrintLayoutsTest, TheGoalsColumnsFollowTheRemainingWidth)
{
    addGoal(QStringLiteral("Run"), QStringLiteral("Every morning"));
    showFunction(4);
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        onSetup([&](frmPrintSetup& d) {
            click(d.optOutput[1]);
            click(d.optStyle[1]);
            click(d.optOrientation[landscape ? 1 : 0]);
            ok(d);
        });
        const QString file = printed(landscape ? QStringLiteral("wide.pdf") : QStringLiteral("tall.pdf"),
                                     [] { gPrint->PrintOutput(false, true); });
        const print::PrintEngine& engine = gPrint->Engine();
        const double right = (engine.PageWidth() - engine.MarginRight()) / 20.0;
        const double left = engine.MarginLeft() / 20.0;
        const auto x = [&](const QString& word) {
            for (const Word& w : pdfWords(file, 1))
                if (w.text == word) return w.xMin;
            ADD_FAILURE() << "no word " << word.toStdString();
            return -1.0;
        };
        // Each title starts a little inside its column's left edge.
        const auto near = [](double found, double edge) { return found >= edge - 0.5 && found <= edge + 12; };
        EXPECT_PRED2(near, x(QStringLiteral("Goal")), left);
        EXPECT_PRED2(near, x(QStringLiteral("Status")), right - (1600 + 1300) / 20.0);
        EXPECT_PRED2(near, x(QStringLiteral("Started")), right - (1600 + 1300) / 20.0);
        EXPECT_PRED2(near, x(QStringLiteral("2/3/2026")), right - (1240 + 1600 + 1300) / 20.0);
        EXPECT_PRED2(near, x(QStringLiteral("Every")), right - 1300 / 20.0);
        EXPECT_PRED2(near, x(QStringLiteral("Run")), left);
    }
}

// A job for another panel than the last job's starts from the selection in
// the memo layout; the set-up command alone does not count as a job.
TEST_F(PrintLayoutsTest, AnotherPanelsJobStartsFromTheSelection)
{
    addNote(QStringLiteral("Note kept"));
    addGoal(QStringLiteral("Swim"), QStringLiteral("Twice a week"));
    addGoal(QStringLiteral("Read"), QStringLiteral("A book a month"));
    showFunction(10);
    printed(QStringLiteral("notes.pdf"), [] { gPrint->PrintOutput(false, false); });

    showFunction(4);
    const auto chooseAll = [this] {
        onSetup([](frmPrintSetup& d) {
            click(d.optOutput[1]);
            ok(d);
        });
        gPrint->PrintSetupShow();
        EXPECT_EQ(gPrint->PrintWhat(), 1);
    };
    chooseAll();
    const QString reset = printed(QStringLiteral("reset.pdf"), [] { gPrint->PrintOutput(false, false); });
    EXPECT_EQ(gPrint->PrintWhat(), 0);
    EXPECT_TRUE(gPrint->MemoStyle());
    EXPECT_TRUE(ui::defaultInstance<frmPrintSetup>().optOutput[0]->isChecked());
    EXPECT_TRUE(ui::defaultInstance<frmPrintSetup>().optStyle[0]->isChecked());
    // Only the goal selected in the list printed.
    const QStringList selection = lines(pdfPages(reset).join(QLatin1Char('\n')));
    EXPECT_EQ(linesStarting(selection, QStringLiteral("Goal Name:")).size(), 1) << selection.join(QLatin1Char('\n')).toStdString();

    // The same panel again: the choice holds.
    chooseAll();
    const QString kept = printed(QStringLiteral("kept.pdf"), [] { gPrint->PrintOutput(false, false); });
    EXPECT_EQ(gPrint->PrintWhat(), 1);
    const QStringList text = lines(pdfPages(kept).join(QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("Goal Name: Swim"))) << text.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Goal Name: Read")));
    EXPECT_TRUE(text.contains(QStringLiteral("Twice a week")));
}
