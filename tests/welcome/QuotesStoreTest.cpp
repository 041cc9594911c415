/*
 * Checks drawing, adding, deleting and listing quotes and tips against a real quotes.dat. A test
 * gives the tables their rows with setRows, calls clsQuotes or clsTips, and compares the outcome
 * with texts, which opens the file on its own and so sees what was really stored. The random seed
 * is set on clsQuotesStore rather than on one object, so tests that count draws fix it first, and
 * the fixture calls ClockSeed when each test ends.
 */
#include "periphery/clsQuotes.h"
#include "periphery/clsTips.h"
#include "platform/db/Recordset.h"
#include "WelcomeFixture.h"

#include <QFileInfo>
#include <map>

namespace {

class QuotesStoreTest : public WelcomeFixture {};

TEST_F(QuotesStoreTest, DrawsEveryExistingRowAlikeWhateverTheGaps)
{
    // Ids 3 and 4 were deleted; a draw never lands on them and every row
    // left comes about equally often.
    setRows(QStringLiteral("Quotes"), {{1, QStringLiteral("one")}, {2, QStringLiteral("two")}, {5, QStringLiteral("five")}});
    setRows(QStringLiteral("TIPS"), {{1, QStringLiteral("t1")}, {2, QStringLiteral("t2")}, {5, QStringLiteral("t5")}});
    // With a fixed seed the counts below come out the same on every run, so the tolerance cannot
    // fail by chance now and then.
    clsQuotesStore::FixSeed(20261213);
    std::map<QString, int> quotes, tips;
    const int draws = 600;
    for (int i = 0; i < draws; ++i) {
        ++quotes[clsQuotes().GetQuote()];
        ++tips[clsTips().GetTip()];
    }
    for (const auto* seen : {&quotes, &tips}) {
        // An empty result from a draw that hit a gap would show up here as a fourth key.
        ASSERT_EQ(seen->size(), 3u);
        for (const auto& [text, count] : *seen) {
            EXPECT_FALSE(text.isEmpty());
            // Each text is expected 600 / 3 = 200 times, give or take 200 * 15 / 100 = 30, so 170
            // to 230 passes. The integer product must come before the division: 15 / 100 on its
            // own is 0.
            EXPECT_NEAR(count, draws / 3, draws / 3 * 15 / 100) << text.toStdString();
        }
    }
    EXPECT_EQ(quotes.count(QStringLiteral("five")), 1u);
    EXPECT_EQ(tips.count(QStringLiteral("t5")), 1u);
}

TEST_F(QuotesStoreTest, SameSeedSameDraws)
{
    setRows(QStringLiteral("Quotes"), {{1, QStringLiteral("one")}, {2, QStringLiteral("two")}, {5, QStringLiteral("five")}});
    // Seeds once and then draws through twenty short-lived objects, so the sequence has to carry
    // on from one object to the next.
    const auto run = [] {
        clsQuotesStore::FixSeed(7);
        QStringList drawn;
        for (int i = 0; i < 20; ++i) drawn << clsQuotes().GetQuote();
        return drawn;
    };
    const QStringList first = run();
    EXPECT_EQ(run(), first);
    // Twenty draws over three rows hold repeats and more than one row.
    QStringList distinct = first;
    // removeDuplicates shortens the list in place and returns how many entries it took out, so it
    // has to run before the size is checked. Twenty draws from three rows leave at least 17 to
    // remove.
    EXPECT_GT(distinct.removeDuplicates(), 0);
    EXPECT_GT(distinct.size(), 1);
}

TEST_F(QuotesStoreTest, IdsBeyondSixteenBitsAreDrawn)
{
    // Both ids are above 32767, the largest signed sixteen-bit number, and the second is close to
    // the signed 32-bit limit of 2147483647.
    setRows(QStringLiteral("Quotes"), {{40000, QStringLiteral("high")}, {2147483000, QStringLiteral("higher")}});
    clsQuotesStore::FixSeed(1);
    std::map<QString, int> seen;
    for (int i = 0; i < 200; ++i) ++seen[clsQuotes().GetQuote()];
    // The size is checked first because operator[] on a map adds a missing key with count 0, which
    // would hide a row that was never drawn.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[QStringLiteral("high")], 0);
    EXPECT_GT(seen[QStringLiteral("higher")], 0);
}

TEST_F(QuotesStoreTest, SingleRowAndEmptyTables)
{
    setRows(QStringLiteral("Quotes"), {{9, QStringLiteral("only")}});
    setRows(QStringLiteral("TIPS"), {});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(clsQuotes().GetQuote(), QStringLiteral("only"));
    // Qt compares a null and an empty string as equal, so this accepts either.
    EXPECT_EQ(clsTips().GetTip(), QString());
    setRows(QStringLiteral("Quotes"), {});
    EXPECT_EQ(clsQuotes().GetQuote(), QString());
}

TEST_F(QuotesStoreTest, NoFileGivesEmptyResultsAndIsReported)
{
    removeQuotesFile();
    clsQuotes quotes;
    clsTips tips;
    EXPECT_EQ(quotes.GetQuote(), QString());
    EXPECT_EQ(quotes.GetAllQuotes(), nullptr);
    EXPECT_EQ(tips.GetAllTips(), nullptr);
    // Drops what the calls above may have reported, so that the single message counted below
    // belongs to GetTip alone.
    hook_.messages.clear();
    EXPECT_EQ(tips.GetTip(), QString());
    // The tips store tells the user it could not read its data; neither
    // store makes the missing file.
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quotes.dat"))));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("clsQuotes.GetData")));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("clsTips.GetData")));
}

TEST_F(QuotesStoreTest, AddTrimsTheStoredTextAndReturnsItAsGiven)
{
    setRows(QStringLiteral("Quotes"), {{1, QStringLiteral("one")}});
    setRows(QStringLiteral("TIPS"), {});
    // The two adds cover a table that already has a row and an empty one. As texts sorts by id,
    // the new quote must also get an id above the existing 1.
    EXPECT_EQ(clsQuotes().AddQuote(QStringLiteral("  new one \t")), QStringLiteral("  new one \t"));
    EXPECT_EQ(clsTips().AddTip(QStringLiteral(" a tip ")), QStringLiteral(" a tip "));
    EXPECT_EQ(texts(QStringLiteral("Quotes")), (std::vector<QString>{QStringLiteral("one"), QStringLiteral("new one")}));
    EXPECT_EQ(texts(QStringLiteral("TIPS")), (std::vector<QString>{QStringLiteral("a tip")}));
}

TEST_F(QuotesStoreTest, DeleteRemovesTheFirstMatchingQuoteOnly)
{
    struct Case {
        const char* text;
        std::vector<QString> left;
    };
    // An apostrophe must be matched as plain text: if the second case were read as SQL, its OR
    // would hold for every row. "DUP" removes "dup", so case does not matter, and an unknown text
    // leaves all four rows.
    const Case cases[] = {
        {"It's late", {QStringLiteral("first"), QStringLiteral("dup"), QStringLiteral("x' OR '1'='1")}},
        {"x' OR '1'='1", {QStringLiteral("first"), QStringLiteral("It's late"), QStringLiteral("dup")}},
        {"DUP", {QStringLiteral("first"), QStringLiteral("It's late"), QStringLiteral("x' OR '1'='1")}},
        {"no such quote",
         {QStringLiteral("first"), QStringLiteral("It's late"), QStringLiteral("dup"), QStringLiteral("x' OR '1'='1")}},
    };
    for (const Case& c : cases) {
        // Every case starts from the same four rows again, because the case before it may have
        // deleted one.
        setRows(QStringLiteral("Quotes"), {{1, QStringLiteral("first")},
                                           {2, QStringLiteral("It's late")},
                                           {3, QStringLiteral("dup")},
                                           {4, QStringLiteral("x' OR '1'='1")}});
        clsQuotes().DeleteQuote(QString::fromUtf8(c.text));
        EXPECT_EQ(texts(QStringLiteral("Quotes")), c.left) << c.text;
    }
    // Of two equal quotes only the first goes.
    setRows(QStringLiteral("Quotes"), {{1, QStringLiteral("same")}, {2, QStringLiteral("other")}, {3, QStringLiteral("same")}});
    clsQuotes().DeleteQuote(QStringLiteral("same"));
    EXPECT_EQ(texts(QStringLiteral("Quotes")), (std::vector<QString>{QStringLiteral("other"), QStringLiteral("same")}));
}

TEST_F(QuotesStoreTest, AllRowsRecordsetWritesThroughToTheFile)
{
    setRows(QStringLiteral("TIPS"), {{1, QStringLiteral("t1")}, {2, QStringLiteral("t2")}});
    clsTips tips;
    db::Recordset* rs = tips.GetAllTips();
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->FieldName(0), QStringLiteral("id"));
    EXPECT_EQ(rs->FieldName(1), QStringLiteral("tip"));
    rs->MoveLast();
    // Edit opens the current row for change, and Update is what stores the new value; the
    // assignment between them only fills the field.
    rs->Edit();
    rs->Fields(QStringLiteral("tip")) = db::Value(QStringLiteral("changed"));
    rs->Update();
    EXPECT_EQ(texts(QStringLiteral("TIPS")), (std::vector<QString>{QStringLiteral("t1"), QStringLiteral("changed")}));
}

} // namespace
