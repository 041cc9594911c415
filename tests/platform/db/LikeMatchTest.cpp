#include "DatabaseFixture.h"

#include "platform/db/LikeMatch.h"

#include <gtest/gtest.h>

namespace {

struct LikeCase {
    const char* value;
    const char* pattern;
    bool matches;
};

// Values and patterns as UTF-8 so that the table can hold accented letters.
const LikeCase kCases[] = {
    // The pattern covers the whole value; "*…*" finds the text anywhere.
    {"walk", "walk", true},
    {"sidewalk", "walk", false},
    {"sidewalk", "*walk*", true},
    {"walked home", "walk*", true},
    {"a long walk", "*walk", true},
    {"a long walk home", "*walk", false},
    {"", "", true},
    {"x", "", false},
    // Case is ignored for every letter, accented ones too.
    {"Walk", "*WALK*", true},
    {"ÉCOLE", "*école*", true},
    {"école", "*ÉCOLE*", true},
    {"Straße", "*STRASSE*", false},  // one letter stays one letter
    {"ΣΟΦΙΑ", "*σοφια*", true},
    {"Åsa", "Åsa", true},     // "A" with a combining ring stored …
    {"A\xCC\x8Asa", "åsa", true},  // … matches the composed letter
    // "*" any run, "?" one character, "#" one digit.
    {"abc", "a*c", true},
    {"ac", "a*c", true},
    {"abcbc", "a*bc", true},
    {"abcbd", "a*bc", false},
    {"abc", "a?c", true},
    {"ac", "a?c", false},
    {"aéc", "a?c", true},
    {"a😀c", "a?c", true},  // one character however many code units
    {"room 42", "room ##", true},
    {"room 4b", "room ##", false},
    {"x", "***", true},
    {"", "**", true},
    {"ab", "*a*b*", true},
    {"ba", "*a*b*", false},
    // Sets, ranges, negated sets.
    {"cat", "[bc]at", true},
    {"hat", "[bc]at", false},
    {"Cat", "[b-d]at", true},
    {"cat", "[B-D]at", true},
    {"cat", "[!bc]at", false},
    {"hat", "[!bc]at", true},
    {"a-b", "a[-]b", true},
    {"a!b", "a[!]b", true},
    // A wildcard in brackets is the character itself.
    {"5*3", "5[*]3", true},
    {"553", "5[*]3", false},
    {"why?", "*[?]", true},
    {"why", "*[?]", false},
    {"#1", "[#]#", true},
    {"[x", "[[]x", true},
    // "[" without its "]" is the character itself.
    {"a[b", "*[b*", true},
    {"a[b", "*[c*", false},
    {"[", "[", true},
    {"ab", "a[]b", true},
    // Quotes are kept.
    {"it's raining", "*it's*", true},
    {"its raining", "*it's*", false},
    {"say \"hi\"", "*\"hi\"*", true},
};

class LikeMatchTable : public ::testing::TestWithParam<LikeCase> {};

TEST_P(LikeMatchTable, MatchesAsTheTableSays)
{
    const LikeCase& c = GetParam();
    const QString value = QString::fromUtf8(c.value);
    EXPECT_EQ(db::likeMatch(value, QString::fromUtf8(c.pattern)), c.matches)
        << "value \"" << c.value << "\" pattern \"" << c.pattern << "\"";
    // The database's UTF-8 and a secret's text match alike.
    const db::LikePattern pattern(QString::fromUtf8(c.pattern));
    EXPECT_EQ(pattern.matchesUtf8(QByteArray(c.value)), c.matches) << "as UTF-8";
    EXPECT_EQ(pattern.matchesWiping(value), c.matches) << "wiping";
}

TEST(LikePattern, MalformedUtf8ReadsAsReplacementCharacters)
{
    const db::LikePattern anyTwo(QStringLiteral("a??b"));
    EXPECT_TRUE(anyTwo.matchesUtf8(QByteArray("a\xFF\xC3" "b")));
    EXPECT_FALSE(anyTwo.matchesUtf8(QByteArray("a\xC3\xA9" "b")));  // one character, é
    EXPECT_TRUE(db::LikePattern(QStringLiteral("a?b")).matchesUtf8(QByteArray("a\xC3\xA9" "b")));
}

INSTANTIATE_TEST_SUITE_P(Cases, LikeMatchTable, ::testing::ValuesIn(kCases));

TEST(LikePattern, OnePatternMatchesManyValues)
{
    const db::LikePattern pattern(QStringLiteral("*Ré?um#*"));
    EXPECT_TRUE(pattern.matches(u"the résum3 page"));
    EXPECT_TRUE(pattern.matches(u"RÉSUM9"));
    EXPECT_FALSE(pattern.matches(u"resum3"));
    EXPECT_FALSE(pattern.matches(u"résumé"));
    EXPECT_TRUE(pattern.matches(u"RÉSUM9"));
}

// JETLIKE on a connection of the database layer, the pattern bound.
class JetLikeStatement : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database_.executeScript(QStringLiteral(R"(
            CREATE TABLE Pages (ID INTEGER PRIMARY KEY, CleanText TEXT);
            INSERT INTO Pages VALUES (1, 'We walked to the École');
            INSERT INTO Pages VALUES (2, 'A SIDEWALK café');
            INSERT INTO Pages VALUES (3, 'It''s raining');
            INSERT INTO Pages VALUES (4, '');
            INSERT INTO Pages VALUES (5, NULL);
            INSERT INTO Pages VALUES (6, 'Room 101');
        )"));
        // Text stored decomposed, and text of other scripts.
        database_.execute(QStringLiteral("INSERT INTO Pages VALUES (7, ?)"), {QStringLiteral("A\u030Asa \u2013 ok")});
        database_.execute(QStringLiteral("INSERT INTO Pages VALUES (8, ?)"),
                          {QStringLiteral("\u03A3\u039F\u03A6\u0399\u0391 \u0416\u0423\u041A \U0001F600")});
    }

    QList<qint64> idsMatching(const QString& pattern)
    {
        QList<qint64> ids;
        auto rs = open(QStringLiteral("SELECT ID FROM Pages WHERE JETLIKE(CleanText, ?) ORDER BY ID"),
                       db::RecordsetKind::Snapshot, {pattern});
        for (; !rs->IsEOF(); rs->MoveNext()) ids << rs->Fields(QStringLiteral("ID")).toLong();
        return ids;
    }
};

TEST_F(JetLikeStatement, BoundPatternsFindTheirRows)
{
    const struct {
        const char* pattern;
        QList<qint64> ids;
    } cases[] = {
        {"*walk*", {1, 2}},
        {"*école*", {1}},
        {"*CAFÉ*", {2}},
        {"*it's*", {3}},
        {"*its*", {}},
        {"*##1*", {6}},
        // The caller's pattern for an empty text: every field holding a
        // value, none that is Null.
        {"**", {1, 2, 3, 4, 6, 7, 8}},
        {"*\xC3\xA5sa \xE2\x80\x93*", {7}},
        {"\xC3\x85SA*", {7}},
        {"*\xCF\x83\xCE\xBF\xCF\x86*", {8}},
        {"*\xD0\xB6\xD1\x83\xD0\xBA ?", {8}},
        {"*[*", {}},
        {"*x'; DROP TABLE Pages; --*", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idsMatching(QString::fromUtf8(c.pattern)), c.ids) << c.pattern;
    EXPECT_TRUE(database_.tableExists(QStringLiteral("Pages")));
}

TEST_F(JetLikeStatement, NullNeverMatchesAndNumbersMatchAsText)
{
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT JETLIKE(NULL, '**')")).toLong(), 0);
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT JETLIKE('x', NULL)")).toLong(), 0);
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT JETLIKE(2026, '20##')")).toLong(), 1);
    // A pattern that changes from row to row is read for each row: each
    // non-Null row holds its own piece (the first row's piece would find
    // only two).
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT count(*) FROM Pages WHERE JETLIKE(CleanText, '*' || "
                                              "substr(CleanText, 3, 4) || '*')")).toLong(),
              7);
}

TEST_F(JetLikeStatement, EveryConnectionHasTheFunction)
{
    database_.close();
    db::Database again;
    again.open(file_, QStringLiteral("k3y"));
    EXPECT_EQ(again.scalar(QStringLiteral("SELECT count(*) FROM Pages WHERE JETLIKE(CleanText, ?)"),
                           {QStringLiteral("*room*")})
                  .toLong(),
              1);
}

} // namespace
