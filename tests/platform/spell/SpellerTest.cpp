#include "SpellFixtures.h"
#include "platform/spell/Speller.h"

#include <QFileInfo>

using spell::Speller;

namespace {

bool systemHas(const QString& file) { return QFileInfo::exists(file); }

} // namespace

// A dictionary in the caller's folder is used before the system one of
// the same name; without one there, the system folder is searched.
TEST(SpellerDictionaries, CallerFolderFirstThenSystemFolder)
{
    if (!systemHas(QStringLiteral("/usr/share/hunspell/en_US.dic"))) GTEST_SKIP() << "hunspell-en-us not installed";
    SpellFolder folder;
    // A tiny "en_US" of our own in the caller's folder shadows the system one.
    QFile::copy(folder.file(QStringLiteral("en_TEST.aff")), folder.file(QStringLiteral("en_US.aff")));
    QFile::copy(folder.file(QStringLiteral("en_TEST.dic")), folder.file(QStringLiteral("en_US.dic")));
    Speller own;
    ASSERT_TRUE(own.LoadMainDictionary(folder.path()));
    EXPECT_EQ(Speller::FindDictionary(QStringLiteral("en_US"), folder.path()), folder.file(QStringLiteral("en_US.aff")));
    EXPECT_TRUE(own.IsCorrect(QStringLiteral("fox")));
    EXPECT_FALSE(own.IsCorrect(QStringLiteral("elephant"))) << "the system dictionary is not the one loaded";

    QTemporaryDir empty;
    Speller system;
    ASSERT_TRUE(system.LoadMainDictionary(empty.path()));
    EXPECT_EQ(system.LoadedDictionaries(), QStringList{QStringLiteral("en_US")});
    EXPECT_TRUE(system.IsCorrect(QStringLiteral("elephant")));
    EXPECT_FALSE(system.IsCorrect(QStringLiteral("elepant")));
}

// A dictionary whose files are missing is reported and never loaded: the
// speller goes on with the others (a missing file loaded into hunspell
// would reject every word).
TEST(SpellerDictionaries, MissingDictionaryIsReportedAndNotLoaded)
{
    SpellFolder folder;
    // Only half of a dictionary: the .aff without its .dic.
    QFile::copy(folder.file(QStringLiteral("en_TEST.aff")), folder.file(QStringLiteral("xx_HALF.aff")));

    Speller speller;
    ASSERT_TRUE(speller.LoadMainDictionary(folder.path(), QStringLiteral("en_TEST")));
    const QStringList missing = speller.AddDictionaries(
        {QStringLiteral("xx_NONE"), QStringLiteral("fr_TEST"), QStringLiteral("xx_HALF"), QStringLiteral("../fr_TEST")},
        folder.path());
    EXPECT_EQ(missing, (QStringList{QStringLiteral("xx_NONE"), QStringLiteral("xx_HALF"), QStringLiteral("../fr_TEST")}));
    EXPECT_EQ(speller.LoadedDictionaries(), (QStringList{QStringLiteral("en_TEST"), QStringLiteral("fr_TEST")}));
    EXPECT_TRUE(speller.IsCorrect(QStringLiteral("fox"))) << "the loaded ones still accept their words";
    EXPECT_TRUE(speller.IsCorrect(QStringLiteral("jardin")));

    Speller none;
    EXPECT_FALSE(none.LoadMainDictionary(folder.path(), QStringLiteral("xx_NONE")));
    EXPECT_FALSE(none.HasDictionary());
    EXPECT_TRUE(none.LoadedDictionaries().isEmpty());
}

// With no dictionary at all a check stops at once instead of reporting
// every word, and a test of a replacement says so too.
TEST(SpellerDictionaries, NoDictionaryStopsTheCheck)
{
    Speller speller;
    speller.StartCheck(QStringLiteral("the quick fox"));
    const spell::Step step = speller.Next();
    EXPECT_GT(step.status, 0);
    EXPECT_EQ(step.status, spell::StatusNoDictionary);
    EXPECT_EQ(speller.TestWord(QStringLiteral("fox")), spell::StatusNoDictionary);
    EXPECT_EQ(speller.WordsChecked(), 0);
}

// A word is right when any loaded dictionary accepts it.
TEST(SpellerDictionaries, AnyLoadedDictionaryAccepts)
{
    SpellFolder folder;
    Speller main;
    ASSERT_TRUE(main.LoadMainDictionary(folder.path(), QStringLiteral("en_TEST")));
    Speller both;
    ASSERT_TRUE(both.LoadMainDictionary(folder.path(), QStringLiteral("en_TEST")));
    ASSERT_TRUE(both.AddDictionary(QStringLiteral("fr_TEST"), folder.path()));

    const struct {
        const char* word;
        bool mainOnly;
        bool withFrench;
    } cases[] = {
        {"garden", true, true},     {"jardin", false, true},   {"château", false, true},
        {"élève", false, true},     {"café", true, true},      {"gardin", false, false},
        {"Jardin", false, true},    {"JARDIN", false, true},   {"Garden", true, true},
        {"żółw", false, false},  // a character ISO8859-1 lacks: never right in fr_TEST
    };
    for (const auto& c : cases) {
        const QString word = QString::fromUtf8(c.word);
        EXPECT_EQ(main.IsCorrect(word), c.mainOnly) << c.word;
        EXPECT_EQ(both.IsCorrect(word), c.withFrench) << c.word;
    }
}

// Each dictionary's words are converted to and from its own encoding.
TEST(SpellerDictionaries, EncodingsOfTheDictionaries)
{
    SpellFolder folder;
    Speller speller;
    ASSERT_TRUE(speller.LoadMainDictionary(folder.path(), QStringLiteral("en_TEST")));
    ASSERT_TRUE(speller.AddDictionary(QStringLiteral("fr_TEST"), folder.path()));
    EXPECT_EQ(speller.DictionaryEncoding(QStringLiteral("en_TEST")), "UTF-8");
    EXPECT_EQ(speller.DictionaryEncoding(QStringLiteral("fr_TEST")), "ISO8859-1");
    EXPECT_EQ(speller.DictionaryEncoding(QStringLiteral("xx_NONE")), "");

    EXPECT_TRUE(speller.Suggest(QStringLiteral("garcon")).contains(QStringLiteral("garçon")))
        << speller.Suggest(QStringLiteral("garcon")).join(',').toStdString();
    EXPECT_TRUE(speller.Suggest(QStringLiteral("chateau")).contains(QStringLiteral("château")));
    EXPECT_TRUE(speller.Suggest(QStringLiteral("cafe")).contains(QStringLiteral("café")));
    EXPECT_TRUE(speller.Suggest(QStringLiteral("naive")).contains(QStringLiteral("naïve")));

    // An encoding converted through iconv (ISO8859-15 has œ, ISO8859-1 not).
    folder.write(QStringLiteral("fr_NEUF.aff"), "SET ISO8859-15\nTRY oeuvrOEUVR\xBD\n");
    folder.write(QStringLiteral("fr_NEUF.dic"), "2\n\xBDuvre\nc\xBDur\n");
    ASSERT_TRUE(speller.AddDictionary(QStringLiteral("fr_NEUF"), folder.path()));
    EXPECT_EQ(speller.DictionaryEncoding(QStringLiteral("fr_NEUF")), "ISO8859-15");
    EXPECT_TRUE(speller.IsCorrect(QStringLiteral("œuvre")));
    EXPECT_TRUE(speller.IsCorrect(QStringLiteral("Cœur")));
    EXPECT_TRUE(speller.Suggest(QStringLiteral("œuvr")).contains(QStringLiteral("œuvre")));

    // A dictionary in an encoding that cannot be converted is not loaded.
    folder.write(QStringLiteral("xx_ODD.aff"), "SET XYZ-999\n");
    folder.write(QStringLiteral("xx_ODD.dic"), "1\nodd\n");
    EXPECT_FALSE(speller.AddDictionary(QStringLiteral("xx_ODD"), folder.path()));
    EXPECT_FALSE(speller.LoadedDictionaries().contains(QStringLiteral("xx_ODD")));
}

// Suggestions come from every dictionary, without repeats; an empty word
// is never looked up.
TEST(SpellerWords, SuggestionsAndEmptyWords)
{
    SpellFolder folder;
    Speller speller;
    ASSERT_TRUE(speller.LoadMainDictionary(folder.path(), QStringLiteral("en_TEST")));
    ASSERT_TRUE(speller.AddDictionary(QStringLiteral("fr_TEST"), folder.path()));

    const QStringList helo = speller.Suggest(QStringLiteral("helo"));
    ASSERT_FALSE(helo.isEmpty());
    EXPECT_EQ(helo.front(), "hello");
    EXPECT_EQ(QStringList(helo).removeDuplicates(), 0);
    EXPECT_TRUE(speller.Suggest(QStringLiteral("wrld")).contains(QStringLiteral("world")));
    EXPECT_TRUE(speller.Suggest(QStringLiteral("soliel")).contains(QStringLiteral("soleil")));
    // Asking twice gives the same list (the second from memory).
    EXPECT_EQ(speller.Suggest(QStringLiteral("helo")), helo);
    EXPECT_TRUE(speller.Suggest(QStringLiteral("xqzxqzxqz")).isEmpty());

    EXPECT_TRUE(speller.Suggest(QString()).isEmpty());
    EXPECT_FALSE(speller.IsCorrect(QString()));
    speller.AddIgnoreAll(QString());
    speller.AddReplaceAll(QString(), QStringLiteral("x"));
    EXPECT_FALSE(speller.IsIgnoredAll(QString()));
    EXPECT_EQ(speller.ReplaceAllFor(QString()), "");
}

// A replacement is tested word by word: right only when every word in it is.
TEST(SpellerWords, TestingAReplacement)
{
    SpellFolder folder;
    Speller speller;
    ASSERT_TRUE(speller.LoadMainDictionary(folder.path(), QStringLiteral("en_TEST")));
    const struct {
        const char* text;
        int status;
    } cases[] = {
        {"hello", spell::StatusFinished},       {"helo", spell::StatusMisspelled},
        {"hello world", spell::StatusFinished}, {"hello wrld", spell::StatusMisspelled},
        {"", spell::StatusFinished},            {"   ", spell::StatusFinished},
        {"Hello, world!", spell::StatusFinished}, {"it's", spell::StatusFinished},
        {"it’s", spell::StatusFinished},        {"B52", spell::StatusFinished},
    };
    for (const auto& c : cases) EXPECT_EQ(speller.TestWord(QString::fromUtf8(c.text)), c.status) << c.text;
    speller.AddIgnoreAll(QStringLiteral("wrld"));
    EXPECT_EQ(speller.TestWord(QStringLiteral("hello wrld")), spell::StatusFinished);
}
