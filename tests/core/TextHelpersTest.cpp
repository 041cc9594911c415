/*
 * Checks the small text functions of modDeclarations, mostly with tables of input and expected
 * result: blanks, paths, quotes, refused characters, one-line previews, dates and RTF. Most of
 * them depend on their argument alone and run as plain tests. StripOffExtension also writes to the
 * error log, so it gets a fixture with a program folder and gErrors. The date tests rely on a
 * month/day/year locale, and one runs its values against a small database to show that they match
 * stored days.
 */
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/modDeclarations.h"
#include "platform/db/Database.h"
#include "platform/os/DateText.h"
#include "support/TestProgramFolder.h"

#include <QTemporaryDir>

using namespace modDeclarations;

namespace {

// One input with its expected result, shared by the four parameterised suites below.
struct TextCase {
    QString in;
    QString out;
};

// GoogleTest finds this by the type of its argument and uses it to name a failing case. The quotes
// make blanks at the ends visible.
void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.in.toStdString() << '"'; }

const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");
const QString TAB = QStringLiteral("\t");
const QString DQ = QStringLiteral("\"");

} // namespace

TEST(TextHelpersTest, RemoveBlanksKeepsOtherWhiteSpace)
{
    // Only the blank character goes, wherever it stands; tabs and line breaks stay in place.
    EXPECT_EQ(RemoveBlanks(QStringLiteral(" a b") + TAB + QStringLiteral("c  d ") + CR + LF),
              QStringLiteral("ab") + TAB + QStringLiteral("cd") + CR + LF);
}

TEST(TextHelpersTest, TrimBlanksCutsOnlyBlanksAtTheEnds)
{
    // Only blanks at the very ends are cut. In the fourth case the text begins with a line break
    // and ends with a tab, which shield the blanks next to them. In the last one the blanks around
    // the inner line break would stay too, as lines are not trimmed one by one.
    const struct {
        QString text;
        QString trimmed;
    } cases[] = {
        {QStringLiteral("  a b  "), QStringLiteral("a b")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
        {CR + LF + QStringLiteral(" a ") + TAB, CR + LF + QStringLiteral(" a ") + TAB},
        {QStringLiteral(" first") + CR + LF + QStringLiteral("second "),
         QStringLiteral("first") + CR + LF + QStringLiteral("second")},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << c.text.toStdString();
}

TEST(TextHelpersTest, PathsAreCutAtTheLastSeparator)
{
    struct PathCase {
        QString path, folder, file;
    };
    // Both kinds of slash count as separators, and the folder part keeps its last one, so folder
    // and file joined give the path again. Without a separator the whole text is the file; with
    // one at the end the file is empty. A dot in a folder name, as in "a.b", plays no part.
    const PathCase cases[] = {
        {QStringLiteral("C:\\Data\\day.rtf"), QStringLiteral("C:\\Data\\"), QStringLiteral("day.rtf")},
        {QStringLiteral("day.rtf"), QString(), QStringLiteral("day.rtf")},
        {QStringLiteral("/home/ann/Diary/day.rtf"), QStringLiteral("/home/ann/Diary/"), QStringLiteral("day.rtf")},
        {QStringLiteral("C:\\Data\\"), QStringLiteral("C:\\Data\\"), QString()},
        {QStringLiteral("\\\\server\\share\\a.b\\notes"), QStringLiteral("\\\\server\\share\\a.b\\"),
         QStringLiteral("notes")},
        {QString(), QString(), QString()},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(StripOffFilename(c.path), c.folder) << c.path.toStdString();
        EXPECT_EQ(StripOffPath(c.path), c.file) << c.path.toStdString();
    }
}

TEST(TextHelpersTest, StripQuotesRemovesBothKindsOfQuote)
{
    // An apostrophe inside a word goes as well, so "don't" becomes "dont". The backtick is not
    // counted as a quote.
    EXPECT_EQ(StripQuotes(QStringLiteral("He said, ") + DQ + QStringLiteral("don't") + DQ),
              QStringLiteral("He said, dont"));
    EXPECT_EQ(StripQuotes(QStringLiteral("`plain` text")), QStringLiteral("`plain` text"));
}

class CleanUnwantedCharsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CleanUnwantedCharsTest, RemovesTheSeventeenCharacters)
{
    EXPECT_EQ(CleanUnwantedChars(GetParam().in), GetParam().out);
}

// The second case holds each of the seventeen characters once, blank and tab among them, and so
// has to come out empty. In "Mary-Ann O'Neil (2)" the hyphen, the apostrophe, both blanks and both
// brackets go. Letters beyond ASCII are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanUnwantedCharsTest,
    ::testing::Values(TextCase{QStringLiteral("Mary-Ann O'Neil (2)"), QStringLiteral("MaryAnnONeil2")},
                      TextCase{QStringLiteral(".,'!#$%& *()+=") + DQ + TAB + QStringLiteral("-"), QString()},
                      // Brackets, semicolons and other punctuation are not this helper's business.
                      TextCase{QStringLiteral("[x];y_z@1/2?"), QStringLiteral("[x];y_z@1/2?")},
                      TextCase{QStringLiteral("Été 2010"), QStringLiteral("Été2010")},
                      TextCase{QString(), QString()}));

class IsTextOKTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(IsTextOKTest, GivesTheFirstRefusedCharacter) { EXPECT_EQ(IsTextOK(GetParam().in), GetParam().out); }

// An empty result means that the text is accepted. "Tom & Jerry!" holds two refused characters and
// gives the one that comes first, "&". This set differs from that of CleanUnwantedChars: blanks,
// quotes, dots, hyphens, $ and % pass here, while / and ? are refused only here.
INSTANTIATE_TEST_SUITE_P(Cases, IsTextOKTest,
                         ::testing::Values(TextCase{QStringLiteral("Work/Home"), QStringLiteral("/")},
                                           TextCase{QStringLiteral("Work Diary"), QString()},
                                           TextCase{QStringLiteral("a=b,c"), QStringLiteral("=")},
                                           TextCase{QStringLiteral("Tom & Jerry!"), QStringLiteral("&")},
                                           TextCase{QStringLiteral("why?"), QStringLiteral("?")},
                                           TextCase{QStringLiteral("x+y"), QStringLiteral("+")},
                                           TextCase{QStringLiteral("#1"), QStringLiteral("#")},
                                           TextCase{QStringLiteral("f(x)"), QStringLiteral("(")},
                                           TextCase{QStringLiteral("2*3"), QStringLiteral("*")},
                                           TextCase{QStringLiteral("a)"), QStringLiteral(")")},
                                           TextCase{QStringLiteral("a!"), QStringLiteral("!")},
                                           TextCase{QStringLiteral("$%-_.'\"[];"), QString()},
                                           TextCase{QString(), QString()}));

class LineBreaksToBarsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(LineBreaksToBarsTest, MakesOneLinePreviews) { EXPECT_EQ(LineBreaksToBars(GetParam().in), GetParam().out); }

// A CR LF pair makes one bar, and so does a lone CR or LF inside the text. At the end they differ:
// "a" with CR LF gives "a|", but "a" with a single CR or LF gives just "a". Tabs are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaksToBarsTest,
    ::testing::Values(TextCase{QStringLiteral("a") + CR + LF + QStringLiteral("b") + CR + LF, QStringLiteral("a|b|")},
                      TextCase{QStringLiteral("a") + LF + LF + QStringLiteral("b"), QStringLiteral("a||b")},
                      TextCase{QStringLiteral("a") + CR + LF, QStringLiteral("a|")},
                      TextCase{QStringLiteral("a") + CR, QStringLiteral("a")},
                      TextCase{QStringLiteral("a") + LF, QStringLiteral("a")},
                      TextCase{QStringLiteral("a") + CR + QStringLiteral("b"), QStringLiteral("a|b")},
                      TextCase{CR + LF + QStringLiteral("b"), QStringLiteral("|b")},
                      TextCase{QStringLiteral("a") + CR + LF + CR + LF + QStringLiteral("b"), QStringLiteral("a||b")},
                      TextCase{QStringLiteral("a") + TAB + QStringLiteral("b"), QStringLiteral("a") + TAB + QStringLiteral("b")},
                      TextCase{QString(), QString()}));

class LineBreaksToBlanksTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(LineBreaksToBlanksTest, MakesOneLinePreviews)
{
    EXPECT_EQ(LineBreaksToBlanks(GetParam().in), GetParam().out);
}

// A CR LF pair makes one blank, but LF CR is two breaks and makes two. A tab right after CR LF
// disappears with it, so "a", CR LF, tab, "b" gives "a b". Unlike the version with bars, breaks at
// the end are all turned into blanks: "b", CR LF, LF ends in two.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaksToBlanksTest,
    ::testing::Values(TextCase{QStringLiteral("a") + CR + LF + TAB + QStringLiteral("b"), QStringLiteral("a b")},
                      TextCase{QStringLiteral("a") + LF + QStringLiteral("b"), QStringLiteral("a b")},
                      TextCase{QStringLiteral("a") + LF + LF + QStringLiteral("b") + CR + LF + LF, QStringLiteral("a  b  ")},
                      TextCase{LF + QStringLiteral("a") + LF + CR + QStringLiteral("b"), QStringLiteral(" a  b")},
                      TextCase{QStringLiteral("x") + CR + CR + QStringLiteral("y"), QStringLiteral("x  y")},
                      TextCase{QStringLiteral("one two"), QStringLiteral("one two")}));

TEST(TextHelpersTest, DateToMDYWritesMonthDayYearWithoutLeadingZeros)
{
    struct DateCase {
        db::Value value;
        QString mdy;
    };
    // Dates, date-times and texts that read as a date are accepted, and the time of day is
    // dropped. The month comes first, so "31/12/2010" is no date. Whatever is no date gives an
    // empty text; the number 42 is not taken for a count of days.
    const DateCase cases[] = {
        {QDate(2010, 7, 4), QStringLiteral("7/4/2010")},
        {QDateTime(QDate(2010, 12, 31), QTime(23, 59, 59)), QStringLiteral("12/31/2010")},
        {QStringLiteral("7/4/2010"), QStringLiteral("7/4/2010")},
        {QStringLiteral("2010-07-04 13:45:00"), QStringLiteral("7/4/2010")},
        {QStringLiteral("1/2/2026 11:04:05 PM"), QStringLiteral("1/2/2026")},
        {QStringLiteral("not a date"), QString()},
        {QStringLiteral("31/12/2010"), QString()},
        {QString(), QString()},
        {db::Value(), QString()},
        {42, QString()},
    };
    for (const DateCase& c : cases) EXPECT_EQ(DateToMDY(c.value), c.mdy) << c.value.asText().toStdString();
}

TEST(TextHelpersTest, DateToSQLTextGivesTheDayAsABoundValue)
{
    // Despite its name the function returns a value holding a date, meant to be bound to a
    // parameter and not put into the SQL text. Dots are accepted between the parts, and a time is
    // cut off so that the value equals the plain day.
    EXPECT_EQ(DateToSQLText(QStringLiteral("12.31.2010")), db::Value(QDate(2010, 12, 31)));
    EXPECT_EQ(DateToSQLText(QDateTime(QDate(2010, 7, 4), QTime(15, 30))), db::Value(QDate(2010, 7, 4)));
    EXPECT_EQ(DateToSQLText(QStringLiteral("7/4/2010")), db::Value(QDate(2010, 7, 4)));
    // Day first is no date under the month/day/year locale the tests pin.
    EXPECT_TRUE(DateToSQLText(QStringLiteral("31.12.2010")).isNull());
    EXPECT_TRUE(DateToSQLText(QStringLiteral("soon")).isNull());
    EXPECT_TRUE(DateToSQLText(db::Value()).isNull());
}

TEST(TextHelpersTest, DateToSQLTextMatchesStoredDates)
{
    QTemporaryDir temp;
    db::Database database;
    // The temporary folder is new and empty, so the database has to be created by the opening.
    database.open(temp.path() + QStringLiteral("/dates.dat"), QString(), db::Database::OpenMode::CreateIfMissing);
    database.execute(QStringLiteral("CREATE TABLE Days (EntryDate DATETEXT, Title TEXT)"));
    // The days are stored as the text made by isoText. The lookup works only if a bound date is
    // written in that same form.
    database.execute(QStringLiteral("INSERT INTO Days VALUES (?, ?)"),
                     {os::isoText(QDate(2010, 12, 31)), QStringLiteral("new year's eve")});
    database.execute(QStringLiteral("INSERT INTO Days VALUES (?, ?)"),
                     {os::isoText(QDate(2010, 7, 4)), QStringLiteral("fourth")});

    const auto title = [&](const db::Value& day) {
        // The value goes in as a parameter. For a text that is no date DateToSQLText gives Null,
        // and in SQL a comparison with Null is not true for any row, so scalar has no title to
        // return.
        return database.scalar(QStringLiteral("SELECT Title FROM Days WHERE EntryDate = ?"), {DateToSQLText(day)})
            .asText();
    };
    EXPECT_EQ(title(QStringLiteral("12.31.2010")), QStringLiteral("new year's eve"));
    EXPECT_EQ(title(QDateTime(QDate(2010, 7, 4), QTime(8, 0))), QStringLiteral("fourth"));
    // A value that is no date finds nothing, and a quote in it changes nothing.
    EXPECT_EQ(title(QStringLiteral("' OR 1=1 --")), QString());
}

TEST(TextHelpersTest, FormatGeneralDateFormatsDatesAndLeavesOtherValues)
{
    struct GeneralCase {
        db::Value value;
        QString text;
    };
    // The part that carries nothing is left out: midnight gives only the date, and a time on
    // os::zeroDate() gives only the time. A text that reads as a date is rewritten in the same
    // form, while other texts and numbers come back as they are.
    const GeneralCase cases[] = {
        {QDateTime(QDate(2026, 1, 2), QTime(23, 4, 5)), QStringLiteral("1/2/2026 11:04:05 PM")},
        {QDateTime(QDate(2026, 1, 2), QTime(0, 0)), QStringLiteral("1/2/2026")},
        {QDateTime(os::zeroDate(), QTime(9, 30)), QStringLiteral("9:30:00 AM")},
        {QStringLiteral("2026-01-02 23:04:05"), QStringLiteral("1/2/2026 11:04:05 PM")},
        {QStringLiteral("Tuesday-ish"), QStringLiteral("Tuesday-ish")},
        {17, QStringLiteral("17")},
        {db::Value(), QString()},
    };
    for (const GeneralCase& c : cases) EXPECT_EQ(FormatGeneralDate(c.value), c.text) << c.value.asText().toStdString();
}

namespace {

class StripOffExtensionTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        layOut();
        // Made after the program folder is laid out, since the tests expect the records in
        // error.log there.
        gErrors = std::make_unique<clsErrors>();
    }
    void TearDown() override
    {
        // gErrors is global and would outlive the test; it is released while the program folder
        // still exists, in the reverse order of the set-up.
        gErrors.reset();
        ProgramFolderTest::TearDown();
    }
};

} // namespace

TEST_F(StripOffExtensionTest, CutsAtTheLastDot)
{
    EXPECT_EQ(StripOffExtension(QStringLiteral("my.day.rtf")), QStringLiteral("my.day"));
    EXPECT_EQ(StripOffExtension(QStringLiteral("C:\\Data\\day.rtf")), QStringLiteral("C:\\Data\\day"));
    // The dot stands at the very start, so nothing is left before it. The result is the same empty
    // text as for a name without a dot, but here nothing is logged.
    EXPECT_EQ(StripOffExtension(QStringLiteral(".profile")), QString());
    EXPECT_EQ(readFile(QStringLiteral("error.log")), QString());
}

TEST_F(StripOffExtensionTest, ANameWithoutDotGivesNothingAndOneSilentRecord)
{
    // The lack of a dot is treated as an error with number 5: the caller sees only the empty text,
    // and the log gets exactly one record.
    EXPECT_EQ(StripOffExtension(QStringLiteral("readme")), QString());
    EXPECT_TRUE(hook_.messages.empty());
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_EQ(log.count(QStringLiteral("Source: modDeclarations.StripOffExtension\r\n")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Err.number: 5 ")));
}

TEST(TextHelpersTest, StripRTFGivesThePlainTextWithCrLfParagraphs)
{
    // The font and colour tables give no text, \'e9 becomes é, and \par becomes CR LF except at
    // the very end. The blank after \b0 only closes that control word, so the comma follows
    // "diary" directly.
    const QString rich = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                        "\\f0\\fs20 Dear \\b diary\\b0 ,\\par \\cf1 caf\\'e9 today\\par}");
    EXPECT_EQ(StripRTF(rich), QStringLiteral("Dear diary,\r\ncafé today"));
    EXPECT_EQ(StripRTF(QStringLiteral("plain words")), QStringLiteral("plain words"));
    EXPECT_EQ(StripRTF(QString()), QString());
}

TEST(TextHelpersTest, CheckEmptyRTFEmptiesTextsWithoutCharacters)
{
    // Formatting and a paragraph end without any character count as empty.
    const QString onlyFormatting =
        QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24\\b\\i\\par}");
    // The first blank after \f0 closes the control word; the other two are text. This document
    // therefore has characters and is kept.
    const QString blanks = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0   \\par}");
    const QString words = QStringLiteral("{\\rtf1\\ansi Hello\\par}");
    EXPECT_EQ(CheckEmptyRTF(onlyFormatting), QString());
    EXPECT_EQ(CheckEmptyRTF(blanks), blanks);
    // A text that is not empty comes back with its RTF codes unchanged, not as plain text.
    EXPECT_EQ(CheckEmptyRTF(words), words);
    EXPECT_EQ(CheckEmptyRTF(QString()), QString());
}
