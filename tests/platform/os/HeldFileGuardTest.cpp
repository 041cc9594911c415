// Beneath the toolkit's files: a held file is never opened, removed,
// renamed, copied, cut or replaced through them, by any of its names, with
// an error that says why; what it is like (there, its kind, size and time,
// in its folder's listing) still shows; nothing is made at a held name that
// is not there, however its folder is named. Other files are as they were.
#include "platform/os/HeldFiles.h"
#include "platform/os/HeldFileScreen.h"

#include "support/LockedHeldFile.h"
#include "support/ProcessLocks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kHeldBytes("the holder's own bytes");

class HeldFileGuardTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        held_ = dir_.filePath(QStringLiteral("diary.dat"));
        file_ = std::make_unique<LockedHeldFile>(held_, kHeldBytes);
        ASSERT_TRUE(file_->held());
        fd_ = file_->descriptor();
        ASSERT_TRUE(file_->alsoNamed(path("picture.png"), false));
        ASSERT_TRUE(file_->alsoNamed(path("second name.txt"), true));
    }
    void TearDown() override { file_.reset(); }

    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

    void expectKept()
    {
        EXPECT_EQ(locksHeldOn(::getpid(), held_), 1) << "the lock was dropped";
        QByteArray bytes(64, '\0');
        const ssize_t read = ::pread(fd_, bytes.data(), bytes.size(), 0);
        EXPECT_EQ(bytes.left(read < 0 ? 0 : read), kHeldBytes) << "the file changed";
    }

    QTemporaryDir dir_;
    // Folders of the test's with other names of the held file in them,
    // removed once the file is no longer held.
    QTemporaryDir listed_;
    QTemporaryDir elsewhere_;
    QString held_;
    std::unique_ptr<LockedHeldFile> file_;
    int fd_ = -1;
};

TEST_F(HeldFileGuardTest, NothingOpensOrReplacesAHeldFileByAnyOfItsNames)
{
    const QString refusal = QStringLiteral(" is this program's own database, in use: it cannot be ");
    for (const QString& name : {held_, path("picture.png"), path("second name.txt"), dir_.path() + QStringLiteral("/./diary.dat")}) {
        SCOPED_TRACE(name.toStdString());
        const QIODevice::OpenMode modes[] = {QIODevice::ReadOnly, QIODevice::ReadWrite, QIODevice::Append,
                                             QIODevice::WriteOnly | QIODevice::Truncate};
        for (const QIODevice::OpenMode mode : modes) {
            QFile file(name);
            EXPECT_FALSE(file.open(mode));
            EXPECT_EQ(file.errorString(), name + refusal + QStringLiteral("opened."));
        }
        QFile file(name);
        EXPECT_FALSE(file.resize(0));
        EXPECT_FALSE(file.rename(path("renamed")));
        EXPECT_FALSE(file.copy(path("copied")));
        EXPECT_FALSE(QFileInfo::exists(path("copied")));
        QSaveFile saved(name);
        EXPECT_FALSE(saved.open(QIODevice::WriteOnly) && saved.write("replaced") > 0 && saved.commit());
        expectKept();
    }
    EXPECT_FALSE(QFile::remove(held_));
    EXPECT_TRUE(QFileInfo::exists(held_));
    expectKept();
}

TEST_F(HeldFileGuardTest, WhatAHeldFileIsLikeStillShows)
{
    const QFileInfo info(held_);
    EXPECT_TRUE(info.exists());
    EXPECT_TRUE(info.isFile());
    EXPECT_EQ(info.size(), kHeldBytes.size());
    EXPECT_TRUE(info.lastModified().isValid());
    EXPECT_FALSE(info.isReadable()) << "a reader that opens by name itself asks this first";
    EXPECT_FALSE(info.isWritable());
    EXPECT_TRUE(QFileInfo(path("picture.png")).isSymLink());
    EXPECT_EQ(QFileInfo(path("picture.png")).symLinkTarget(), held_);
    const QStringList listed = QDir(dir_.path()).entryList(QDir::Files);
    EXPECT_TRUE(listed.contains(QStringLiteral("diary.dat")));
    EXPECT_TRUE(listed.contains(QStringLiteral("picture.png")));
    expectKept();
}

TEST_F(HeldFileGuardTest, OtherFilesAreAsTheyWere)
{
    const QString other = path("notes.txt");
    {
        QSaveFile saved(other);
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
        saved.write("a note");
        ASSERT_TRUE(saved.commit());
    }
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Append));
    file.write(" more");
    file.close();
    ASSERT_TRUE(QFile::link(other, path("link to notes.txt")));
    QFile linked(path("link to notes.txt"));
    ASSERT_TRUE(linked.open(QIODevice::ReadOnly));
    EXPECT_EQ(linked.readAll(), QByteArray("a note more"));
    EXPECT_TRUE(QFile::copy(other, path("copied.txt")));
    EXPECT_TRUE(QFile::rename(path("copied.txt"), path("renamed.txt")));
    EXPECT_TRUE(QFile::remove(path("renamed.txt")));
    EXPECT_TRUE(QFileInfo(other).isReadable());
    expectKept();
}

// The screen in front of the exact question: a folder asked about name by
// name is read once, and what changes in it afterwards is still seen.
TEST_F(HeldFileGuardTest, TheScreenFindsEveryOtherNameOfAHeldFileInAFolderBeingListed)
{
    QTemporaryDir& listed = listed_;
    ASSERT_TRUE(listed.isValid());
    const auto in = [&](const QString& name) { return listed.filePath(name); };
    for (int i = 0; i < 200; ++i) {
        QFile file(in(QStringLiteral("entry %1.txt").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(held_, in(QStringLiteral("entry 150.png"))));
    ASSERT_EQ(::link(QFile::encodeName(held_).constData(), QFile::encodeName(in(QStringLiteral("entry 170.dat"))).constData()), 0);
    ASSERT_TRUE(QDir(listed.path()).mkdir(QStringLiteral("a folder")));
    QStringList suspects;
    for (const QString& name : QDir(listed.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name))
        if (os::HeldFileScreen::mayBeHeld(in(name))) suspects << name;
    EXPECT_EQ(suspects, (QStringList{QStringLiteral("entry 150.png"), QStringLiteral("entry 170.dat")}));

    // Made after the folder was read: a new link, a second name of the
    // held file, and its own name in another folder.
    ASSERT_TRUE(QFile::link(held_, in(QStringLiteral("late.png"))));
    ASSERT_EQ(::link(QFile::encodeName(held_).constData(), QFile::encodeName(in(QStringLiteral("late.dat"))).constData()), 0);
    EXPECT_TRUE(os::HeldFileScreen::mayBeHeld(in(QStringLiteral("late.png"))));
    EXPECT_TRUE(os::HeldFileScreen::mayBeHeld(in(QStringLiteral("late.dat"))));
    EXPECT_TRUE(os::HeldFileScreen::mayBeHeld(in(QStringLiteral("diary.dat"))));
    EXPECT_FALSE(os::HeldFileScreen::mayBeHeld(in(QStringLiteral("entry 3.txt"))));
    // The system's own links to open files.
    EXPECT_TRUE(os::HeldFileScreen::mayBeHeld(QStringLiteral("/proc/self/fd/%1").arg(fd_)));
    for (const char* name : {"late.png", "late.dat"}) {
        QFile file(in(QString::fromLatin1(name)));
        EXPECT_FALSE(file.open(QIODevice::ReadOnly)) << name;
    }
    QFile descriptor(QStringLiteral("/proc/self/fd/%1").arg(fd_));
    EXPECT_FALSE(descriptor.open(QIODevice::ReadOnly));

    // An entry of the reading put in its place by a link afterwards: seen
    // as soon as the reading is a twentieth of a second old, when the
    // folder is looked at again.
    const QString replaced = in(QStringLiteral("entry 3.txt"));
    for (const QString& name : QDir(listed.path()).entryList(QDir::Files)) os::HeldFileScreen::mayBeHeld(in(name));
    ASSERT_TRUE(QFile::link(held_, in(QStringLiteral("new link"))));
    ASSERT_EQ(::rename(QFile::encodeName(in(QStringLiteral("new link"))).constData(), QFile::encodeName(replaced).constData()), 0);
    QThread::msleep(120);
    EXPECT_TRUE(os::HeldFileScreen::mayBeHeld(replaced)) << "the reading was taken for the folder after it changed";
    QFile file(replaced);
    EXPECT_FALSE(file.open(QIODevice::ReadOnly));
    expectKept();
}

// A link of a folder being listed is answered from the reading while it
// leads straight to a file that is not held; once what it leads to changes
// (the file replaced in its folder, the folder replaced, the link made to
// lead through another link), it is looked at again.
TEST_F(HeldFileGuardTest, TheScreenSeesWhereALinkOfAFolderBeingListedLeadsOnceThatChanges)
{
    QTemporaryDir& listed = listed_;
    QTemporaryDir& elsewhere = elsewhere_;
    ASSERT_TRUE(listed.isValid());
    ASSERT_TRUE(elsewhere.isValid());
    const auto in = [&](const QString& name) { return listed.filePath(name); };
    const auto outside = [&](const QString& name) { return elsewhere.filePath(name); };
    ASSERT_TRUE(QDir(elsewhere.path()).mkdir(QStringLiteral("originals")));
    for (int i = 0; i < 40; ++i) {
        const QString original = outside(QStringLiteral("originals/picture %1.png").arg(i));
        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile::link(original, in(QStringLiteral("link %1.png").arg(i))));
    }
    // Long enough for the system's stamps of the folders to be told from
    // a change made after they are read.
    QThread::msleep(60);
    const auto listAll = [&] {
        QStringList suspects;
        for (const QString& name : QDir(listed.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (os::HeldFileScreen::mayBeHeld(in(name))) suspects << name;
        return suspects;
    };
    listAll();
    EXPECT_EQ(listAll(), QStringList()) << "links to plain files are looked at each time";

    // The file a link leads to replaced by another name of the held file.
    const QByteArray replaced = QFile::encodeName(outside(QStringLiteral("originals/picture 5.png")));
    ASSERT_EQ(::link(QFile::encodeName(held_).constData(), (replaced + ".new").constData()), 0);
    ASSERT_EQ(::rename((replaced + ".new").constData(), replaced.constData()), 0);
    // The folder the links lead into replaced by one where another of its
    // pictures is the held file.
    ASSERT_TRUE(QDir(elsewhere.path()).mkdir(QStringLiteral("swapped")));
    for (int i = 0; i < 40; ++i) {
        const QByteArray copy = QFile::encodeName(outside(QStringLiteral("swapped/picture %1.png").arg(i)));
        const QByteArray from = i == 7 ? QFile::encodeName(held_) : QFile::encodeName(outside(QStringLiteral("originals/picture %1.png").arg(i)));
        ASSERT_EQ(::link(from.constData(), copy.constData()), 0);
    }
    ASSERT_EQ(::rename(QFile::encodeName(outside(QStringLiteral("originals"))).constData(),
                       QFile::encodeName(outside(QStringLiteral("old originals"))).constData()),
              0);
    ASSERT_EQ(::rename(QFile::encodeName(outside(QStringLiteral("swapped"))).constData(),
                       QFile::encodeName(outside(QStringLiteral("originals"))).constData()),
              0);
    QThread::msleep(120);
    EXPECT_TRUE(os::HeldFileScreen::mayBeHeld(in(QStringLiteral("link 7.png")))) << "the folder it leads into was replaced";
    EXPECT_TRUE(os::HeldFileScreen::mayBeHeld(in(QStringLiteral("link 5.png")))) << "the file it leads to was replaced";
    for (const char* name : {"link 5.png", "link 7.png"}) {
        QFile file(in(QString::fromLatin1(name)));
        EXPECT_FALSE(file.open(QIODevice::ReadOnly)) << name;
    }

    // A link that leads through another link, and the system's links to a
    // process's open files, are looked at each time.
    ASSERT_TRUE(QFile::link(in(QStringLiteral("link 9.png")), in(QStringLiteral("link to a link.png"))));
    QThread::msleep(60);
    listAll();
    EXPECT_TRUE(listAll().contains(QStringLiteral("link to a link.png")));
    const QString descriptors = QStringLiteral("/proc/self/fd");
    for (const QString& fd : QDir(descriptors).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        os::HeldFileScreen::mayBeHeld(descriptors + QLatin1Char('/') + fd);
    EXPECT_TRUE(os::HeldFileScreen::mayBeHeld(QStringLiteral("/proc/self/fd/%1").arg(fd_)));
    expectKept();
}

// A held name with no file there yet, in the held file's folder, its folder
// named each way a caller may name it.
TEST_F(HeldFileGuardTest, NothingIsMadeAtAHeldNameThatIsNotThereByAnyNameOfItsFolder)
{
    const QString log = path("diary.dat-log");
    os::HeldFiles::add(log);
    auto letGo = qScopeGuard([&] { os::HeldFiles::remove(log); });
    ASSERT_TRUE(elsewhere_.isValid());
    const QString link = elsewhere_.filePath(QStringLiteral("to the folder"));
    ASSERT_TRUE(QFile::link(dir_.path(), link));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("a folder")));
    {
        QFile notes(path("notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    }
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(current); });

    const std::pair<const char*, QString> folders[] = {
        {"as held", dir_.path()},
        {"through a link to it", link},
        {"under /proc/self/root", QStringLiteral("/proc/self/root") + dir_.path()},
        {"with a step back", dir_.path() + QStringLiteral("/sub/..")},
        {"as the current folder", QStringLiteral(".")},
        {"as the current folder under /proc", QStringLiteral("/proc/self/cwd")},
    };
    const std::pair<const char*, std::function<bool(const QString&)>> makers[] = {
        {"a folder made", [](const QString& in) { return QDir(in).mkdir(QStringLiteral("diary.dat-log")); }},
        {"a folder made with a slash after it",
         [](const QString& in) { return QDir(in).mkdir(QStringLiteral("diary.dat-log/")); }},
        {"a folder made with one inside it",
         [](const QString& in) { return QDir(in).mkpath(QStringLiteral("diary.dat-log/inner")); }},
        {"a file renamed",
         [](const QString& in) {
             return QFile::rename(in + QStringLiteral("/notes.txt"), in + QStringLiteral("/diary.dat-log"));
         }},
        {"a folder renamed",
         [](const QString& in) { return QDir(in).rename(QStringLiteral("a folder"), QStringLiteral("diary.dat-log")); }},
        {"a link made",
         [](const QString& in) {
             return QFile::link(in + QStringLiteral("/notes.txt"), in + QStringLiteral("/diary.dat-log"));
         }},
    };
    for (const auto& [named, folder] : folders)
        for (const auto& [made, make] : makers) {
            SCOPED_TRACE(std::string(made) + ", the folder " + named);
            EXPECT_FALSE(make(folder));
            struct stat info {};
            EXPECT_NE(::lstat(QFile::encodeName(log).constData(), &info), 0) << "something was made there";
            // Taken away, so that the next way starts as this one did.
            std::filesystem::remove_all(QFile::encodeName(log).toStdString());
            EXPECT_TRUE(QFileInfo::exists(path("notes.txt")));
            EXPECT_TRUE(QFileInfo::exists(path("a folder")));
        }
    expectKept();
    // Let go of, the name is anybody's.
    letGo.dismiss();
    os::HeldFiles::remove(log);
    EXPECT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("diary.dat-log")));
}

} // namespace
