/*
 * Checks that a text is cut to a length in UTF-16 units without splitting what a reader sees as
 * one letter. The first test holds chosen texts with the start that should be kept; the second
 * cuts a long text of many scripts at each length from 1 up and compares the result with the
 * boundaries that Qt's own grapheme finder gives.
 */
#include "platform/os/TextCut.h"

#include "support/EveryScriptTexts.h"

#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

namespace {

// A text is cut between letters, never over the length in UTF-16 units.
TEST(TextCutTest, CutsBetweenLettersWithinTheLength)
{
    // In the texts with a joined emoji, "ab" takes two units, and the emoji takes five: two, a
    // joiner, and two more. Lengths 3 to 6 therefore keep only "ab", and 7 is the first that keeps
    // the emoji.
    const struct {
        const char* what;
        QString text;
        qsizetype units;
        QString kept;
    } cases[] = {
        {"shorter than the length", QStringLiteral("abc"), 5, QStringLiteral("abc")},
        {"exactly the length", QStringLiteral("abcde"), 5, QStringLiteral("abcde")},
        {"an emoji ending exactly at the length", QStringLiteral("abc\U0001F600"), 5, QStringLiteral("abc\U0001F600")},
        {"longer, between plain letters", QStringLiteral("abcdef"), 4, QStringLiteral("abcd")},
        {"empty", QString(), 3, QString()},
        {"length 0", QStringLiteral("abc"), 0, QString()},
        {"a length below 0", QStringLiteral("abc"), -1, QString()},
        {"a surrogate pair across the length", QStringLiteral("abcd\U0001F600x"), 5, QStringLiteral("abcd")},
        {"a joined emoji: the length inside its first half", QStringLiteral("ab👩\u200d💻c"), 3, QStringLiteral("ab")},
        {"a joined emoji: the length after its joiner", QStringLiteral("ab👩\u200d💻c"), 5, QStringLiteral("ab")},
        {"a joined emoji: the length inside its last half", QStringLiteral("ab👩\u200d💻c"), 6, QStringLiteral("ab")},
        {"a joined emoji that just fits", QStringLiteral("ab👩\u200d💻c"), 7, QStringLiteral("ab👩\u200d💻")},
        {"e and a combining accent across the length", QStringLiteral("Cafe\u0301 x"), 4, QStringLiteral("Caf")},
        {"e and a combining accent that just fit", QStringLiteral("Cafe\u0301 x"), 5, QStringLiteral("Cafe\u0301")},
        {"CJK", QStringLiteral("日本語の文"), 3, QStringLiteral("日本語")},
        {"Cyrillic", QStringLiteral("Привет мир"), 6, QStringLiteral("Привет")},
        {"a second flag across the length", QStringLiteral("🇯🇵🇺🇸"), 6, QStringLiteral("🇯🇵")},
        {"CR LF across the length", QStringLiteral("ab\r\ncd"), 3, QStringLiteral("ab")},
        {"a first letter longer than the length", QStringLiteral("e\u0301\u0301\u0301\u0301\u0301\u0301"), 4,
         QStringLiteral("e\u0301\u0301\u0301")},
        {"a first joined emoji longer than the length", QStringLiteral("👩\u200d💻"), 4, QStringLiteral("👩\u200d")},
        {"a first emoji longer than the length", QStringLiteral("\U0001F600"), 1, QString()},
    };
    // When the first letter alone is longer than the length, it is cut inside, but never within a
    // surrogate pair. An e with six accents cut to 4 keeps the e and three accents; the joined
    // emoji cut to 4 keeps three units, as the fourth is half a pair; a lone emoji cut to 1 leaves
    // nothing.
    for (const auto& c : cases)
        EXPECT_EQ(os::cutToLength(c.text, c.units), c.kept) << c.what;
}

// Cut at every length, a text of every script keeps its longest start that
// ends between letters as the whole text's letters lie: what lies past the
// length does not change where it is cut.
TEST(TextCutTest, EveryLengthKeepsTheLongestStartOfWholeLetters)
{
    // The end adds letters of several units that have no joiner: each flag is two symbols of two
    // units, so four in all, and CR LF is one letter of two.
    const QString text = everyScriptTexts().join(QLatin1Char(' ')) + QStringLiteral(" 🇯🇵🇺🇸\r\n");
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype units = 1; units <= text.size(); ++units) {
        qsizetype end = units;
        letters.setPosition(units);
        // A length inside a letter goes back to that letter's start; a length on a boundary is
        // kept as it is.
        if (!letters.isAtBoundary()) end = letters.toPreviousBoundary();
        EXPECT_EQ(os::cutToLength(text, units), text.left(end)) << units;
    }
}

} // namespace
