#include "SpellFixtures.h"
#include "platform/spell/Speller.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using spell::Speller;

namespace {

class CustomList : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(speller.LoadMainDictionary(folder.path(), QStringLiteral("en_TEST"))); }

    QString list() const { return folder.file(QStringLiteral("custom.dic")); }

    // The folder's file names other than the fixtures: what a write left behind.
    QStringList leftovers() const
    {
        QStringList names = QDir(folder.path()).entryList(QDir::Files);
        names.removeIf([](const QString& n) { return n.startsWith("en_TEST.") || n.startsWith("fr_TEST.") || n.startsWith("th_TEST."); });
        return names;
    }

    SpellFolder folder;
    Speller speller;
};

} // namespace

// The list is read as UTF-8, one word a line: a byte-order mark, CR LF,
// blank lines, surrounding spaces and repeats are taken in their stride.
TEST_F(CustomList, LoadsOneWordALine)
{
    folder.write(QStringLiteral("custom.dic"), "\xEF\xBB\xBFQuillory\r\n\r\n  Ærøskøbing \r\nzork\nQuillory\n   \nbröt");
    ASSERT_TRUE(speller.LoadCustomList(list()));
    EXPECT_TRUE(speller.HasCustomList());
    EXPECT_EQ(speller.CustomWords(), (QStringList{"Quillory", "Ærøskøbing", "zork", "bröt"}));
    for (const char* word : {"Quillory", "Ærøskøbing", "zork", "bröt"}) EXPECT_TRUE(speller.IsCorrect(QString::fromUtf8(word))) << word;
    EXPECT_FALSE(speller.IsCorrect(QStringLiteral("zorkk")));

    // A dictionary added after the list was loaded takes the list's words too.
    Speller late;
    ASSERT_TRUE(late.LoadCustomList(list()));
    ASSERT_TRUE(late.LoadMainDictionary(folder.path(), QStringLiteral("en_TEST")));
    late.StartCheck(QStringLiteral("zork ZORK"));
    EXPECT_EQ(late.Next().status, spell::StatusFinished);
}

// A missing list is an empty one that the first Add creates; each Add
// writes the whole list anew (through a temporary file, none left behind).
TEST_F(CustomList, AddWritesTheWholeList)
{
    ASSERT_TRUE(speller.LoadCustomList(list()));
    EXPECT_TRUE(speller.CustomWords().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(list()));

    EXPECT_TRUE(speller.AddToCustomList(QStringLiteral("Quillory")));
    EXPECT_EQ(folder.read(QStringLiteral("custom.dic")), "Quillory\n");
    EXPECT_TRUE(speller.AddToCustomList(QStringLiteral(" smørrebrød ")));
    EXPECT_TRUE(speller.AddToCustomList(QStringLiteral("Quillory"))) << "a word already there";
    EXPECT_EQ(folder.read(QStringLiteral("custom.dic")), "Quillory\nsmørrebrød\n");
    EXPECT_EQ(leftovers(), QStringList{"custom.dic"});
    EXPECT_TRUE(speller.IsCorrect(QStringLiteral("smørrebrød")));

    // Empty or blank words and words with line breaks are never added.
    for (const QString& word : {QString(), QStringLiteral("   "), QStringLiteral("a\nb"), QStringLiteral("a\rb")})
        EXPECT_FALSE(speller.AddToCustomList(word));
    EXPECT_EQ(folder.read(QStringLiteral("custom.dic")), "Quillory\nsmørrebrød\n");
}

// A write that fails keeps the old file whole and is reported with its
// reason; the word stays unknown, as the file says, and a reported word
// stays reported for another answer.
TEST_F(CustomList, FailedWriteKeepsTheOldFile)
{
    folder.write(QStringLiteral("custom.dic"), "Quillory\nzork\n");
    ASSERT_TRUE(speller.LoadCustomList(list()));
    QString failure;
    {
        const FileSizeLimit full(8);
        EXPECT_FALSE(speller.AddToCustomList(QStringLiteral("blorft"), &failure));
    }
    EXPECT_TRUE(failure.startsWith(QDir::toNativeSeparators(list()) + QStringLiteral(": "))) << failure.toStdString();
    EXPECT_GT(failure.size(), list().size() + 2) << "the failure's own reason";
    EXPECT_EQ(folder.read(QStringLiteral("custom.dic")), "Quillory\nzork\n");
    EXPECT_EQ(leftovers(), QStringList{"custom.dic"}) << "no temporary file is left";
    EXPECT_FALSE(speller.IsCorrect(QStringLiteral("blorft")));
    EXPECT_EQ(speller.CustomWords(), (QStringList{"Quillory", "zork"}));

    speller.StartCheck(QStringLiteral("blorft zork"));
    ASSERT_EQ(speller.Next().word, "blorft");
    {
        const FileSizeLimit full(8);
        EXPECT_FALSE(speller.Add());
    }
    EXPECT_TRUE(speller.HasPending());
    EXPECT_EQ(speller.Current().word, "blorft");
    speller.Ignore();
    EXPECT_EQ(speller.Next().status, spell::StatusFinished);

    // The next write that succeeds holds what was added, and only that.
    EXPECT_TRUE(speller.AddToCustomList(QStringLiteral("glimp")));
    EXPECT_EQ(folder.read(QStringLiteral("custom.dic")), "Quillory\nzork\nglimp\n");
    EXPECT_FALSE(speller.IsCorrect(QStringLiteral("blorft")));
}

// A folder that cannot be written keeps the old file and reports.
TEST_F(CustomList, ReadOnlyFolderKeepsTheOldFile)
{
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("custom.dic"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Quillory\n");
    }
    ASSERT_TRUE(speller.LoadCustomList(path));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(speller.AddToCustomList(QStringLiteral("blorft")));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "Quillory\n");
}

// A list that exists but cannot be read stays closed, so that adding can
// never overwrite it; without a list Add reports failure.
TEST_F(CustomList, UnreadableListStaysClosed)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("custom.dic")));
    EXPECT_FALSE(speller.LoadCustomList(list()));
    EXPECT_FALSE(speller.HasCustomList());
    EXPECT_FALSE(speller.AddToCustomList(QStringLiteral("blorft")));
    EXPECT_TRUE(QFileInfo(list()).isDir());

    Speller none;
    ASSERT_TRUE(none.LoadMainDictionary(folder.path(), QStringLiteral("en_TEST")));
    EXPECT_FALSE(none.AddToCustomList(QStringLiteral("blorft")));
    none.StartCheck(QStringLiteral("blorft"));
    EXPECT_EQ(none.Next().word, "blorft");
    EXPECT_FALSE(none.Add());
}
