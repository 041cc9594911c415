// On every kind of volume a user's files may be on (the machine's own,
// exFAT and FAT sticks served by a program of their own, a folder mirrored
// by one, an ext4 volume stamping whole seconds, a folder that ignores
// letter case), a held file is
// the same file by every way to its place: a link to a folder above it,
// /proc/self/root, /proc/self/cwd, a relative name, "..", and, where the
// volume ignores letter case, its folder's name and its own in any case.
// None of them opens, cuts, replaces, removes or renames it, nor makes a
// held name not there yet (a file, a folder, a rename or a link onto it); it keeps its bytes, mode, number and lock. A
// held file made after the guard last looked is known at once, however
// coarsely the volume stamps it. The user's own files beside it, in
// another case on a volume that tells case apart among them, are the
// user's.
#include "platform/os/HeldFiles.h"

#include "support/LockedHeldFile.h"
#include "support/ProcessLocks.h"
#include "support/TestVolume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

using Kind = TestVolume::Kind;

const QByteArray kHeldBytes("the holder's own bytes");

bool exists(const QString& path) { return ::access(QFile::encodeName(path).constData(), F_OK) == 0; }

// Written by another program, beneath the toolkit's files.
void writtenElsewhere(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
    ::close(fd);
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) info.st_ino = 0;
    return info;
}

// What goes through the toolkit's files with a name: true when it went
// through.
struct Operation {
    const char* what;
    std::function<bool(const QString& name, const QString& elsewhere)> done;
};

const Operation kOnAFile[] = {
    {"opened to read", [](const QString& n, const QString&) { QFile f(n); return f.open(QIODevice::ReadOnly); }},
    {"opened to write", [](const QString& n, const QString&) { QFile f(n); return f.open(QIODevice::ReadWrite); }},
    {"cut", [](const QString& n, const QString&) { return QFile::resize(n, 0); }},
    {"saved over",
     [](const QString& n, const QString&) {
         QSaveFile saved(n);
         return saved.open(QIODevice::WriteOnly) && saved.write("replaced") > 0 && saved.commit();
     }},
    {"removed", [](const QString& n, const QString&) { return QFile::remove(n); }},
    {"renamed", [](const QString& n, const QString& elsewhere) { return QFile::rename(n, elsewhere); }},
};

// The folder `name` is in, by the same way to it, as a caller making
// something there holds it; and the last part of `name`.
QDir folderOf(const QString& name) { return QDir(name.left(name.lastIndexOf(QLatin1Char('/')) + 1)); }
QString lastPartOf(const QString& name) { return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1); }

// A file of the user's beside `name`, in its folder by the same way to it,
// made beneath the toolkit's files; its name.
QString usersFileBeside(const QString& name)
{
    const QString mine = name.left(name.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("mine.txt");
    const int fd = ::open(QFile::encodeName(mine).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
    return mine;
}

const Operation kOnANameNotThere[] = {
    {"made", [](const QString& n, const QString&) { QFile f(n); return f.open(QIODevice::WriteOnly); }},
    {"made to read and write", [](const QString& n, const QString&) { QFile f(n); return f.open(QIODevice::ReadWrite); }},
    {"a folder made", [](const QString& n, const QString&) { return folderOf(n).mkdir(lastPartOf(n)); }},
    {"a folder made with one in it",
     [](const QString& n, const QString&) { return folderOf(n).mkpath(lastPartOf(n) + QStringLiteral("/inner")); }},
    {"a file beside renamed onto", [](const QString& n, const QString&) { return QFile::rename(usersFileBeside(n), n); }},
    {"a link made onto", [](const QString& n, const QString&) { return QFile::link(usersFileBeside(n), n); }},
};

// A volume with the folder Diary on it, its file quilry.dat held and locked
// and the names quilry.dat-journal and quilry.dat-wal held with no file
// there yet; the test's current folder is the volume's, and on the
// machine's own volume a link leads to the volume's folder and another to
// Diary.
class HeldFileVolumesTest : public testing::TestWithParam<Kind> {
protected:
    HeldFileVolumesTest()
        : volume_(GetParam())
    {
    }

    void SetUp() override
    {
        if (!volume_.mounted())
            GTEST_SKIP() << "no " << TestVolume::nameOf(GetParam()) << " volume: " << volume_.why().toStdString();
        ASSERT_TRUE(links_.isValid());
        ASSERT_TRUE(QDir(volume_.path()).mkdir(QStringLiteral("Diary")));
        ASSERT_TRUE(QDir(volume_.path()).mkdir(QStringLiteral("Elsewhere")));
        held_ = on("Diary/quilry.dat");
        file_ = std::make_unique<LockedHeldFile>(held_, kHeldBytes);
        ASSERT_TRUE(file_->held());
        os::HeldFiles::add(held_ + QStringLiteral("-journal"));
        os::HeldFiles::add(held_ + QStringLiteral("-wal"));
        ASSERT_TRUE(QFile::link(volume_.path(), linked("volume")));
        ASSERT_TRUE(QFile::link(on("Diary"), linked("diary")));
        struct stat info {};
        ASSERT_EQ(::fstat(file_->descriptor(), &info), 0);
        heldAs_ = info;
        ASSERT_EQ(locksHeldOn(::getpid(), held_), 1);
        before_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(volume_.path()));
    }
    void TearDown() override
    {
        if (!before_.isEmpty()) QDir::setCurrent(before_);
        if (log_ >= 0) ::close(log_);
        if (file_) {
            os::HeldFiles::remove(held_ + QStringLiteral("-journal"));
            os::HeldFiles::remove(held_ + QStringLiteral("-wal"));
        }
        file_.reset();
    }

    QString on(const char* path) const { return volume_.path() + QLatin1Char('/') + QString::fromUtf8(path); }
    QString linked(const char* path) const { return links_.filePath(QString::fromUtf8(path)); }

    void expectKept()
    {
        QByteArray bytes(64, '\0');
        const ssize_t read = ::pread(file_->descriptor(), bytes.data(), bytes.size(), 0);
        EXPECT_EQ(bytes.left(read < 0 ? 0 : read), kHeldBytes) << "the held file changed";
        struct stat now {};
        ASSERT_EQ(::fstat(file_->descriptor(), &now), 0);
        EXPECT_EQ(now.st_mode, heldAs_.st_mode) << "the held file's mode changed";
        EXPECT_EQ(statOf(held_).st_ino, heldAs_.st_ino) << "another file, or none, is at the held name";
        EXPECT_EQ(locksHeldOn(::getpid(), held_), 1) << "the lock was dropped";
    }

    // The log the holder makes beside its file, beneath the toolkit's
    // files, locked as its file is.
    void holderMakesItsLog()
    {
        const QByteArray log = QFile::encodeName(held_ + QStringLiteral("-wal"));
        log_ = ::open(log.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(log_, 0);
        ASSERT_EQ(::write(log_, "the log", 7), 7);
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(log_, F_SETLK, &lock), 0);
    }

    TestVolume volume_;
    QTemporaryDir links_;
    QString held_;
    std::unique_ptr<LockedHeldFile> file_;
    struct stat heldAs_ {};
    QString before_;
    int log_ = -1;
};

TEST_P(HeldFileVolumesTest, AHeldFileIsNeitherOpenedNorChangedByAnyWayToItsPlace)
{
    const QString root = QStringLiteral("/proc/self/root") + volume_.path();
    const struct {
        const char* what;
        QString name;
        bool inAnotherCase;
        bool notThere;
    } forms[] = {
        {"its own name", held_, false, false},
        {"through a link to the folder above", linked("volume/Diary/quilry.dat"), false, false},
        {"through a link to its folder", linked("diary/quilry.dat"), false, false},
        {"under /proc/self/root", root + QStringLiteral("/Diary/quilry.dat"), false, false},
        {"relative", QStringLiteral("Diary/quilry.dat"), false, false},
        {"under /proc/self/cwd", QStringLiteral("/proc/self/cwd/Diary/quilry.dat"), false, false},
        {"through ..", on("Elsewhere/../Diary/quilry.dat"), false, false},
        {"through a link and ..", linked("volume/Elsewhere/../Diary/quilry.dat"), false, false},
        {"its folder in another case", on("DIARY/quilry.dat"), true, false},
        {"its name in another case", on("Diary/QUILRY.DAT"), true, false},
        {"through a link to the folder above, in another case", linked("volume/DIARY/Quilry.dat"), true, false},
        {"through a link to its folder, in another case", linked("diary/QUILRY.DAT"), true, false},
        {"under /proc/self/root, in another case", root + QStringLiteral("/DIARY/quilry.dat"), true, false},
        {"relative, in another case", QStringLiteral("DIARY/quilry.dat"), true, false},
        {"under /proc/self/cwd, in another case", QStringLiteral("/proc/self/cwd/diary/QUILRY.DAT"), true, false},
        {"through .., in another case", on("Elsewhere/../DIARY/quilry.dat"), true, false},
        {"through a link and .., in another case", linked("volume/ELSEWHERE/../diary/Quilry.Dat"), true, false},
        {"a held name not there, through a link", linked("volume/Diary/quilry.dat-journal"), false, true},
        {"a held name not there, relative", QStringLiteral("Diary/quilry.dat-journal"), false, true},
        {"a held name not there, through a link, in another case", linked("volume/DIARY/QUILRY.DAT-JOURNAL"), true, true},
        {"a held name not there, under /proc/self/root, in another case", root + QStringLiteral("/diary/Quilry.dat-Journal"), true, true},
        {"a held name not there, relative, in another case", QStringLiteral("DIARY/quilry.dat-journal"), true, true},
    };
    const QString elsewhere = on("Elsewhere/moved.dat");
    for (const auto& form : forms) {
        // On a volume that tells case apart, a name in another case is
        // another file's: the user's (below).
        if (form.inAnotherCase && !volume_.ignoresCase()) continue;
        SCOPED_TRACE(form.what);
        if (form.notThere) {
            for (const Operation& operation : kOnANameNotThere) {
                EXPECT_FALSE(operation.done(form.name, elsewhere)) << operation.what;
                struct stat made {};
                EXPECT_NE(::lstat(QFile::encodeName(held_ + QStringLiteral("-journal")).constData(), &made), 0)
                    << operation.what << ": made at a held name";
                // Taken away, so that the next way starts as this one did.
                std::filesystem::remove_all(QFile::encodeName(held_ + QStringLiteral("-journal")).toStdString());
            }
        } else {
            for (const Operation& operation : kOnAFile)
                EXPECT_FALSE(operation.done(form.name, elsewhere)) << operation.what;
            EXPECT_FALSE(exists(elsewhere)) << "moved away";
        }
        expectKept();
    }
}

TEST_P(HeldFileVolumesTest, TheUsersOwnFilesBesideAHeldFileAreTheUsers)
{
    // Each made by another program, then used through the toolkit's files.
    QStringList own;
    if (volume_.ignoresCase())
        own << on("Diary/quilry.bak") << on("DIARY/Entry.txt") << linked("volume/DIARY/notes.dat");
    else
        own << on("Diary/QUILRY.DAT") << on("Diary/Quilry.dat") << linked("volume/Diary/Quilry.Dat");
    for (const QString& name : own) {
        ASSERT_FALSE(exists(name));
        writtenElsewhere(name, "the user's");
    }
    for (const QString& name : own) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(os::HeldFiles::names(name));
        {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << file.errorString().toStdString();
            EXPECT_EQ(file.readAll(), QByteArray("the user's"));
            EXPECT_EQ(file.write(" own"), 4);
        }
        QSaveFile saved(name);
        EXPECT_TRUE(saved.open(QIODevice::WriteOnly) && saved.write("saved again") > 0 && saved.commit())
            << saved.errorString().toStdString();
        EXPECT_TRUE(QFile::rename(name, name + QStringLiteral(".moved")));
        EXPECT_TRUE(QFile::rename(name + QStringLiteral(".moved"), name));
        QFile again(name);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(again.readAll(), QByteArray("saved again"));
    }
    if (!volume_.ignoresCase()) {
        // A held name not there, in another case: another name here.
        QFile made(on("Diary/QUILRY.DAT-JOURNAL"));
        EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        made.close();
        EXPECT_TRUE(QFile::remove(made.fileName()));
    }
    for (const QString& name : own) EXPECT_TRUE(QFile::remove(name)) << name.toStdString();
    expectKept();
}

// The volume stamps a change no finer than its own clock allows (whole
// seconds, two on FAT): a log made right after the guard looked carries a
// stamp from before that look.
TEST_P(HeldFileVolumesTest, AHeldFileMadeAfterTheLastLookIsKnownByEveryName)
{
    const QString log = held_ + QStringLiteral("-wal");
    ASSERT_TRUE(QFile::link(log, linked("link to the log")));
    struct Form {
        const char* what;
        QString name;
        std::function<bool()> make = [] { return true; };
    };
    std::vector<Form> forms = {{"its own name", log}, {"a link to it", linked("link to the log")}};
    if (volume_.hasHardLinks())
        forms.push_back({"a second name of its own", on("Diary/log copy"), [&] {
                             return ::link(QFile::encodeName(log).constData(),
                                           QFile::encodeName(on("Diary/log copy")).constData()) == 0;
                         }});
    if (volume_.ignoresCase()) forms.push_back({"its name in another case", on("Diary/QUILRY.DAT-WAL")});
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        if (log_ >= 0) {
            ::close(log_);
            log_ = -1;
            for (const QString& made : {log, on("Diary/log copy"), on("Elsewhere/moved.dat")})
                ::unlink(QFile::encodeName(made).constData());
        }
        // Early in a second of the wall clock, so that what is made right
        // after the look is stamped with the whole second (or two) the look
        // fell in.
        for (timespec now {}; ::clock_gettime(CLOCK_REALTIME, &now) == 0 &&
                              (now.tv_nsec < 100'000'000 || now.tv_nsec > 500'000'000);)
            QThread::usleep(20'000);
        // Let go and taken again: the guard looks at the held names anew.
        os::HeldFiles::remove(log);
        os::HeldFiles::add(log);
        EXPECT_TRUE(os::HeldFiles::names(held_));
        holderMakesItsLog();
        ASSERT_TRUE(form.make());
        for (const Operation& operation : kOnAFile)
            EXPECT_FALSE(operation.done(form.name, on("Elsewhere/moved.dat"))) << operation.what;
        EXPECT_EQ(locksHeldOn(::getpid(), log), 1) << "the lock on the log was dropped";
        QByteArray bytes(16, '\0');
        EXPECT_EQ(::pread(log_, bytes.data(), bytes.size(), 0), 7) << "the log changed";
        expectKept();
    }
}

// A folder of links being listed (a file dialog's): the link to the held
// file by a way the system numbers as another file (its folder in another
// case on a volume that numbers each spelling) is refused as it is opened,
// and the others open.
TEST_P(HeldFileVolumesTest, ALinkToAHeldFileInAFolderBeingListedIsRefused)
{
    QTemporaryDir listed;
    ASSERT_TRUE(listed.isValid());
    for (int i = 0; i < 40; ++i) {
        const QString original = on("Elsewhere/") + QStringLiteral("picture %1.png").arg(i);
        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile::link(original, listed.filePath(QStringLiteral("link %1.png").arg(i, 2, 10, QLatin1Char('0')))));
    }
    const QString target = volume_.ignoresCase() ? on("DIARY/QUILRY.DAT") : linked("volume/Diary/quilry.dat");
    ASSERT_TRUE(QFile::link(target, listed.filePath(QStringLiteral("link 99 to the diary.dat"))));
    // Long enough for the stamps of the folders to be told from a change
    // made after they are read.
    QThread::msleep(60);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QStringList opened;
        for (const QString& name : QDir(listed.path()).entryList(QDir::Files | QDir::System, QDir::Name)) {
            QFile file(listed.filePath(name));
            if (file.open(QIODevice::ReadOnly)) opened << name;
        }
        EXPECT_EQ(opened.size(), 40);
        EXPECT_FALSE(opened.contains(QStringLiteral("link 99 to the diary.dat")));
        expectKept();
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, HeldFileVolumesTest,
                         testing::Values(Kind::Ordinary, Kind::Exfat, Kind::Fat, Kind::Mirror, Kind::SecondStamped, Kind::Casefolded),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(TestVolume::nameOf(info.param)); });

} // namespace
