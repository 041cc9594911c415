#include "SpellFixtures.h"
#include "platform/spell/Speller.h"

#include <functional>
#include <vector>

using spell::Speller;
using spell::Step;

namespace {

// A check driven as the program drives it: the caller keeps its own copy
// of the text ("the box") and makes each change itself at the offset it is
// given. Every step is checked against the box's text as it stands.
struct Seen {
    int status;
    QString word;
    qsizetype offset;
};

class SpellCheck : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(speller.LoadMainDictionary(folder.path(), QStringLiteral("en_TEST"))); }

    // Runs a check of `text`; `answer` answers each reported word and
    // returns the change to make (offset -1 for none).
    std::vector<Seen> run(const QString& text, const std::function<spell::Change(const Step&)>& answer)
    {
        box = text;
        std::vector<Seen> seen;
        speller.StartCheck(text);
        int guard = 0;
        for (Step step = speller.Next(); step.status < 0 && ++guard < 1000; step = speller.Next()) {
            seen.push_back({step.status, step.word, step.offset});
            EXPECT_EQ(box.mid(step.offset, step.length), step.word) << "the offset indexes the box's current text";
            if (step.status == spell::StatusChange) {
                box.replace(step.offset, step.length, step.replacement);
                continue;
            }
            const spell::Change change = answer(step);
            if (change.offset >= 0) {
                EXPECT_EQ(change.offset, step.offset);
                EXPECT_EQ(change.length, step.word.size());
                box.replace(change.offset, change.length, change.replacement);
            }
        }
        speller.EndCheck();
        EXPECT_LT(guard, 1000) << "the check ends";
        EXPECT_EQ(box, speller.Text()) << "the speller's text follows the box";
        return seen;
    }

    spell::Change ignore()
    {
        speller.Ignore();
        return {-1, 0, {}};
    }

    SpellFolder folder;
    Speller speller;
    QString box;
};

QStringList wordsOf(const std::vector<Seen>& seen)
{
    QStringList words;
    for (const auto& s : seen) words << s.word;
    return words;
}

} // namespace

// Unknown words are reported in order with their offsets; a word that is
// right in another case is reported with that form offered; the check
// ends with the finished status and its counts.
TEST_F(SpellCheck, StatusesAndCounts)
{
    const QString text = QStringLiteral("the quikc brown fox on monday jumps ovr the lazy dog");
    const auto seen = run(text, [&](const Step& step) {
        if (step.word == "monday") {
            EXPECT_EQ(step.replacement, "Monday");
        }
        return ignore();
    });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(wordsOf(seen), (QStringList{"quikc", "on", "monday", "ovr"}));
    EXPECT_EQ(seen[0].status, spell::StatusMisspelled);
    EXPECT_EQ(seen[0].offset, 4);
    EXPECT_EQ(seen[1].status, spell::StatusMisspelled);
    EXPECT_EQ(seen[2].status, spell::StatusOffered);
    EXPECT_EQ(seen[2].offset, text.indexOf("monday"));
    EXPECT_EQ(seen[3].status, spell::StatusMisspelled);
    EXPECT_EQ(speller.WordsChecked(), 11);
    EXPECT_EQ(speller.ErrorsFound(), 4);
    EXPECT_EQ(speller.WordsReplaced(), 0);
    EXPECT_EQ(speller.Next().status, spell::StatusFinished) << "finished stays finished";

    // A clean text finishes at once with its words counted.
    EXPECT_TRUE(run(QStringLiteral("hello world"), [&](const Step&) { return ignore(); }).empty());
    EXPECT_EQ(speller.WordsChecked(), 2);
    EXPECT_EQ(speller.ErrorsFound(), 0);
}

// Offsets are QString indices of the text as given: CR LF pairs, accented
// letters, letters outside the basic plane and apostrophes all count as the
// box counts them.
TEST_F(SpellCheck, OffsetsOverLineBreaksAndNonAscii)
{
    const QString text = QStringLiteral("café\r\nnaïve wrold\r\n\r\n\U0001D49Cbc 😀 it's dgo’s 3rd B52 ’tis\ttehm--x");
    const auto seen = run(text, [&](const Step&) { return ignore(); });
    EXPECT_EQ(wordsOf(seen), (QStringList{"wrold", "\U0001D49Cbc", "dgo’s", "tis", "tehm", "x"}));
    for (const auto& s : seen) EXPECT_EQ(text.mid(s.offset, s.word.size()), s.word) << s.word.toStdString();
    EXPECT_EQ(seen[0].offset, 12);
    // café naïve wrold 𝒜bc it's dgo’s 3rd B52 tis tehm x
    EXPECT_EQ(speller.WordsChecked(), 11) << "words with digits are counted but never reported";

    const auto split = spell::splitWords(QStringLiteral("  ’a'' b-c\r\n"));
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0], (std::pair<qsizetype, qsizetype>{3, 1}));
    EXPECT_EQ(split[1], (std::pair<qsizetype, qsizetype>{7, 1}));
    EXPECT_EQ(split[2], (std::pair<qsizetype, qsizetype>{9, 1}));
}

// Each Replace is one change at the word's own offset; replacements longer
// and shorter than the word move the later offsets, and the replacement's
// own words are not checked again.
TEST_F(SpellCheck, ReplaceMovesTheLaterOffsets)
{
    const QString text = QStringLiteral("teh quikc\r\nbrwn fox jumsp ovr");
    const std::map<QString, QString> answers = {
        {"teh", "the"}, {"quikc", "very quick"}, {"brwn", "brown"}, {"jumsp", "a"}, {"ovr", "over"}};
    const auto seen = run(text, [&](const Step& step) { return speller.Replace(answers.at(step.word)); });
    EXPECT_EQ(wordsOf(seen), (QStringList{"teh", "quikc", "brwn", "jumsp", "ovr"}));
    EXPECT_EQ(box, "the very quick\r\nbrown fox a over");
    EXPECT_EQ(speller.WordsReplaced(), 5);
    EXPECT_EQ(speller.WordsChecked(), 6);
    EXPECT_EQ(speller.Replace(QStringLiteral("x")).offset, -1) << "nothing pending: nothing changes";
    EXPECT_EQ(speller.Text(), box);
}

// Replace All changes this word and hands every later one to the caller as
// a change at its own offset, without asking; Ignore All skips the later
// ones. Both lists last for one check only.
TEST_F(SpellCheck, ReplaceAllAndIgnoreAll)
{
    const QString text = QStringLiteral("teh fox, zork teh dog\r\nteh zork sun tehx teh");
    const auto seen = run(text, [&](const Step& step) {
        if (step.word == "teh") return speller.ReplaceAll(QStringLiteral("the"));
        speller.IgnoreAll();
        return spell::Change{-1, 0, {}};
    });
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(wordsOf(seen), (QStringList{"teh", "zork", "teh", "teh", "tehx", "teh"}));
    EXPECT_EQ(seen[1].status, spell::StatusMisspelled);
    EXPECT_EQ(seen[2].status, spell::StatusChange);
    EXPECT_EQ(seen[3].status, spell::StatusChange);
    EXPECT_EQ(seen[4].status, spell::StatusMisspelled) << "only the same word is replaced";
    EXPECT_EQ(seen[5].status, spell::StatusChange);
    EXPECT_EQ(box, "the fox, zork the dog\r\nthe zork sun tehx the");
    EXPECT_EQ(speller.WordsReplaced(), 4);
    EXPECT_TRUE(speller.IsIgnoredAll(QStringLiteral("zork")));
    EXPECT_EQ(speller.ReplaceAllFor(QStringLiteral("teh")), "the");

    // The next check starts with empty lists.
    const auto again = run(QStringLiteral("teh zork"), [&](const Step&) { return ignore(); });
    EXPECT_EQ(wordsOf(again), (QStringList{"teh", "zork"}));
    EXPECT_EQ(again[0].status, spell::StatusMisspelled);
}

// Replace All with a longer word keeps every later offset right, also when
// the word follows straight after the one replaced.
TEST_F(SpellCheck, ReplaceAllWithLongerAndEmptyReplacements)
{
    auto seen = run(QStringLiteral("xx xx,xx\r\nxx"), [&](const Step&) { return speller.ReplaceAll(QStringLiteral("hello world")); });
    EXPECT_EQ(box, "hello world hello world,hello world\r\nhello world");
    EXPECT_EQ(seen.size(), 4u);
    seen = run(QStringLiteral("a zz the zz"), [&](const Step&) { return speller.ReplaceAll(QString()); });
    EXPECT_EQ(box, "a  the ");
    EXPECT_EQ(speller.WordsReplaced(), 2);
}

// Add accepts the word for the rest of the check and keeps it in the
// custom list, so a new speller loading that list accepts it too.
TEST_F(SpellCheck, AddAcceptsTheWordFromThenOn)
{
    const QString list = folder.file(QStringLiteral("custom.dic"));
    ASSERT_TRUE(speller.LoadCustomList(list));
    const auto seen = run(QStringLiteral("Quillory is bright; QUILLORY Quillory"), [&](const Step&) {
        EXPECT_TRUE(speller.Add());
        return spell::Change{-1, 0, {}};
    });
    EXPECT_EQ(wordsOf(seen), QStringList{"Quillory"}) << "the added word is right from then on";
    EXPECT_EQ(folder.read(QStringLiteral("custom.dic")), "Quillory\n");
    EXPECT_FALSE(speller.Add()) << "nothing pending";

    Speller restarted;
    ASSERT_TRUE(restarted.LoadMainDictionary(folder.path(), QStringLiteral("en_TEST")));
    ASSERT_TRUE(restarted.LoadCustomList(list));
    EXPECT_TRUE(restarted.IsCorrect(QStringLiteral("Quillory")));
    restarted.StartCheck(QStringLiteral("Quillory"));
    EXPECT_EQ(restarted.Next().status, spell::StatusFinished);
}

// Asking for the next word without an answer passes over the reported one.
TEST_F(SpellCheck, NextWithoutAnAnswerIgnores)
{
    speller.StartCheck(QStringLiteral("zork the zork"));
    Step first = speller.Next();
    EXPECT_EQ(first.word, "zork");
    EXPECT_TRUE(speller.HasPending());
    EXPECT_EQ(speller.Current().offset, 0);
    Step second = speller.Next();
    EXPECT_EQ(second.word, "zork");
    EXPECT_EQ(second.offset, 9);
    EXPECT_EQ(speller.Next().status, spell::StatusFinished);
    EXPECT_FALSE(speller.HasPending());
    EXPECT_EQ(speller.ErrorsFound(), 2);
}
