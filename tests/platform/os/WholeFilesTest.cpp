/*
 * Checks files and folders that are built under a temporary name and take their real name only
 * when finished. Such an object makes its entry when constructed, is filled by copying, and then
 * either finishes under the real name or removes its entry when destroyed. The tests also cover
 * writing a whole file in one call, and clearing what an ended process left behind without
 * touching what a living object still holds. Listing the whole folder after each step shows that
 * nothing stays behind unnoticed.
 */
#include "platform/os/WholeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so existence has to be
// checked through entries() or modeOf().
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Uses lstat, so a link reports its own mode and not that of its target. The mask 07777 leaves out
// the file type; -1, which no mode can equal, means there is no such entry.
int modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Gives each test a temporary folder of its own that holds just one file, "source", so the
// complete list of entries can be compared. The folder and its content go when the fixture is
// destroyed.
class WholeFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        source_ = path(QStringLiteral("source"));
        putBytes(source_, QByteArray(300000, 's'));
    }
    QString path(const QString& name) const { return temp_.path() + QLatin1Char('/') + name; }
    // Hidden entries are listed because the temporary names begin with a dot, and system ones
    // because a FIFO would otherwise be left out. Sorting by name gives the comparisons a fixed
    // order.
    QStringList entries() const
    {
        return QDir(temp_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
    }

    QTemporaryDir temp_;
    QString source_;
};

} // namespace

// A file is whole under its name once finished, the owner's alone; never
// over an entry that has the name already; and gone when left unfinished.
TEST_F(WholeFilesTest, AFileTakesItsNameOnlyWhenFinished)
{
    {
        os::UnfinishedFile copy(path(QStringLiteral(".copy.saving")));
        ASSERT_TRUE(copy.made()) << copy.failure().toStdString();
        ASSERT_TRUE(copy.copyFrom(source_)) << copy.failure().toStdString();
        // All the bytes are copied by now, yet the real name must not appear before finish() is
        // called.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("copy"))));
        ASSERT_TRUE(copy.finish(path(QStringLiteral("copy")))) << copy.failure().toStdString();
    }
    EXPECT_EQ(bytesOf(path(QStringLiteral("copy"))), bytesOf(source_));
    EXPECT_EQ(modeOf(path(QStringLiteral("copy"))), 0600);

    putBytes(path(QStringLiteral("taken")), "someone's");
    {
        os::UnfinishedFile copy(path(QStringLiteral(".taken.saving")));
        ASSERT_TRUE(copy.copyFrom(source_));
        // finish() has to refuse here. A plain rename would silently replace the file that is
        // already there.
        EXPECT_FALSE(copy.finish(path(QStringLiteral("taken"))));
        EXPECT_TRUE(copy.failure().contains(QStringLiteral("taken"))) << copy.failure().toStdString();
    }
    EXPECT_EQ(bytesOf(path(QStringLiteral("taken"))), "someone's");
    {
        os::UnfinishedFile copy(path(QStringLiteral(".left.saving")));
        ASSERT_TRUE(copy.copyFrom(source_));
    }
    // Neither .taken.saving nor .left.saving is listed: the entry goes with its object, both after
    // a refused finish and when finish was never called.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("copy"), QStringLiteral("source"), QStringLiteral("taken")}));
}

// The same for a folder and the files copied into it.
TEST_F(WholeFilesTest, AFolderTakesItsNameOnlyWhenFinished)
{
    {
        os::UnfinishedFolder folder(path(QStringLiteral(".7.building")));
        ASSERT_TRUE(folder.made()) << folder.failure().toStdString();
        ASSERT_TRUE(folder.copyIn(source_, QStringLiteral("main.tb")));
        // A file that cannot be copied in is reported, but the folder can still be finished with
        // what it has.
        EXPECT_FALSE(folder.copyIn(path(QStringLiteral("missing")), QStringLiteral("other.tb")));
        ASSERT_TRUE(folder.finish(path(QStringLiteral("7")))) << folder.failure().toStdString();
    }
    EXPECT_EQ(bytesOf(path(QStringLiteral("7/main.tb"))), bytesOf(source_));
    EXPECT_EQ(modeOf(path(QStringLiteral("7"))), 0700);
    EXPECT_EQ(modeOf(path(QStringLiteral("7/main.tb"))), 0600);
    {
        os::UnfinishedFolder folder(path(QStringLiteral(".7.again")));
        ASSERT_TRUE(folder.copyIn(source_, QStringLiteral("main.tb")));
        // The name belongs to the folder finished above, so this second one is refused and
        // vanishes at the end of the block.
        EXPECT_FALSE(folder.finish(path(QStringLiteral("7"))));
    }
    EXPECT_EQ(QDir(path(QStringLiteral("7"))).entryList(QDir::Files), QStringList{QStringLiteral("main.tb")});
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("7"), QStringLiteral("source")}));
}

// What an ended process left is removed; what is being built, a link, and
// anything that is neither a file nor a folder stay.
TEST_F(WholeFilesTest, OnlyWhatNobodyHoldsIsRemoved)
{
    // Written without an UnfinishedFile or UnfinishedFolder, so nobody holds these entries, just
    // as after a process has ended.
    putBytes(path(QStringLiteral(".left.saving")), "half");
    QDir().mkpath(path(QStringLiteral(".left.building/inner")));
    putBytes(path(QStringLiteral(".left.building/inner/file")), "half");
    // These two objects live to the end of the test, so their entries are still held while removal
    // is tried below.
    os::UnfinishedFile file(path(QStringLiteral(".running.saving")));
    os::UnfinishedFolder folder(path(QStringLiteral(".running.building")));
    ASSERT_TRUE(file.made() && folder.made());
    ASSERT_TRUE(QFile::link(source_, path(QStringLiteral(".link.saving"))));
    // Opening a FIFO for reading normally waits for a writer, so code that simply opened this
    // entry would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral(".fifo.saving"))).constData(), 0600), 0);

    EXPECT_TRUE(os::removeUnlessHeld(path(QStringLiteral(".left.saving"))));
    EXPECT_TRUE(os::removeUnlessHeld(path(QStringLiteral(".left.building"))));
    // The last name has no entry at all: with nothing removed, the answer is false as well.
    for (const char* kept : {".running.saving", ".running.building", ".link.saving", ".fifo.saving", "nothing"})
        EXPECT_FALSE(os::removeUnlessHeld(path(QLatin1String(kept)))) << kept;

    EXPECT_EQ(entries(), (QStringList{QStringLiteral(".fifo.saving"), QStringLiteral(".link.saving"),
                                      QStringLiteral(".running.building"), QStringLiteral(".running.saving"),
                                      QStringLiteral("source")}));
    // The link to this file was passed to the removal too; neither the link nor its target may
    // suffer.
    EXPECT_EQ(bytesOf(source_).size(), 300000);
}

// A whole file is written under its name with all its bytes, the owner's
// alone; in the place of one of that name only when asked, and never half:
// a write that fails leaves the name as it was and no temporary file.
TEST_F(WholeFilesTest, AWholeFileIsWrittenAllAtOnce)
{
    struct Case {
        const char* label;
        QByteArray before;   // what the name holds first; null: nothing
        os::Existing existing;
        bool written;
    };
    const Case cases[] = {
        {"new, kept", {}, os::Existing::Kept, true},
        {"new, replaced", {}, os::Existing::Replaced, true},
        {"there, kept", "before", os::Existing::Kept, false},
        {"there, replaced", "before", os::Existing::Replaced, true},
    };
    // 200002 bytes, the last two of them one letter in UTF-8.
    const QByteArray bytes = QByteArray(200000, 'w') + "\xd0\xb6";
    for (const Case& c : cases) {
        const QString name = path(QStringLiteral("notice.txt"));
        // The case before may have left the file, and each case has to start from its own state.
        QFile::remove(name);
        if (!c.before.isNull()) {
            putBytes(name, c.before);
            // The old file can be read by others, so the mode 0600 found afterwards shows that the
            // new file does not take over the old one's mode.
            ASSERT_TRUE(QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        }
        QString failure;
        EXPECT_EQ(os::writeWholeFile(name, bytes, c.existing, &failure), c.written) << c.label;
        EXPECT_EQ(bytesOf(name), c.written ? bytes : c.before) << c.label;
        if (c.written) {
            EXPECT_EQ(modeOf(name), 0600) << c.label;
        } else {
            // The message is the real name, a colon and the system's own words for the error; the
            // temporary name does not appear in it.
            EXPECT_EQ(failure, name + QStringLiteral(": File exists")) << c.label;
        }
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("notice.txt"), QStringLiteral("source")})) << c.label;
    }
    // A folder that is not there.
    QString failure;
    EXPECT_FALSE(os::writeWholeFile(path(QStringLiteral("gone/notice.txt")), bytes, os::Existing::Replaced, &failure));
    EXPECT_TRUE(failure.startsWith(path(QStringLiteral("gone/notice.txt: ")))) << failure.toStdString();
}

// What a write that was ended left under its temporary name goes, for the
// names asked for only; one a running write holds stays.
TEST_F(WholeFilesTest, UnfinishedWritesAreClearedByTheirNames)
{
    // A temporary name is a dot, the real name, a dash, eight hexadecimal digits and
    // ".unfinished". The third name has "mine" in place of the digits, so it is no such name and
    // stays.
    const QString left = QStringLiteral(".notice.txt-1234abcd.unfinished");
    const QString otherName = QStringLiteral(".other.txt-1234abcd.unfinished");
    const QString notOurs = QStringLiteral(".notice.txt-mine.unfinished");
    const QString longer = QStringLiteral(".notice.txt.bak-1234abcd.unfinished");
    for (const QString& name : {left, otherName, notOurs, longer}) putBytes(path(name), "half");
    const QString running = QStringLiteral(".notice.txt-9876fedc.unfinished");
    const os::UnfinishedFile held(path(running));
    ASSERT_TRUE(held.made());

    // The pattern must fit the whole real name: "notice.txt" is also the start of
    // "notice.txt.bak", whose file has to stay.
    os::clearUnfinishedWrites(temp_.path(), QRegularExpression(QStringLiteral("notice\\.txt")));
    // Of the five temporary names only the first is gone. The running one fits the pattern as
    // well, but is kept because it is held.
    EXPECT_EQ(entries(), (QStringList{running, notOurs, longer, otherName, QStringLiteral("source")}));
}
