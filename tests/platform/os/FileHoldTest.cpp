#include "platform/os/FileHold.h"
#include "platform/os/FrontRequest.h"
#include "support/ChildRun.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include <sys/stat.h>

namespace {

// The file the child process holds, in its environment.
constexpr const char* kHeldFile = "QUILLORY_HELD_FILE";

// Files beside the held one by which the child tells the parent how far it is.
QString note(const QString& held, const char* what) { return held + QLatin1Char('.') + QLatin1String(what); }

void writeNote(const QString& held, const char* what)
{
    QFile file(note(held, what));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Waits, with the event loop running, until `done` or the child ends.
bool waitFor(const std::function<bool()>& done, const QProcess* child = nullptr)
{
    return QTest::qWaitFor(
               [&] { return done() || (child && child->state() == QProcess::NotRunning); }, 60000) &&
           done();
}

// Whether the system lists a hold on the file at `path` that is waited for
// (a line "->" of /proc/locks, on its inode).
bool waitedFor(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return false;
    const QByteArray inode = ':' + QByteArray::number(qulonglong(info.st_ino)) + ' ';
    for (const QByteArray& line : locks.readAll().split('\n'))
        if (line.contains("->") && line.contains(inode)) return true;
    return false;
}

} // namespace

// The child's part: it holds the file, answers a request to come to the
// front, notes that it was asked, and keeps the file until it is killed.
TEST(FileHoldChild, HoldsTheFileUntilKilled)
{
    const QString held = qEnvironmentVariable(kHeldFile);
    if (held.isEmpty()) GTEST_SKIP() << "runs only as the child of FileHoldTest";
    os::FileHold hold(held);
    ASSERT_TRUE(hold.held()) << hold.failure().toStdString();
    bool asked = false;
    os::FrontRequests requests(held, [&] { asked = true; });
    ASSERT_TRUE(requests.listening());
    writeNote(held, "holding");
    ASSERT_TRUE(waitFor([&] { return asked; }));
    writeNote(held, "asked");
    // Held until the parent kills this process.
    waitFor([] { return false; });
}

TEST(FileHoldTest, OneHoldAtATimeAndTheFileIsTheOwnersAlone)
{
    QTemporaryDir temp;
    const QString path = temp.path() + QStringLiteral("/open.lock");
    {
        os::FileHold first(path);
        ASSERT_EQ(first.state(), os::FileHold::State::Held) << first.failure().toStdString();
        EXPECT_TRUE(first.failure().isEmpty());
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(0600));
        // A second hold, even in this process, finds it held.
        os::FileHold second(path);
        EXPECT_EQ(second.state(), os::FileHold::State::HeldElsewhere);
        EXPECT_FALSE(second.held());
    }
    // Given back with the hold; the file stays and means nothing.
    EXPECT_TRUE(QFileInfo::exists(path));
    os::FileHold again(path);
    EXPECT_EQ(again.state(), os::FileHold::State::Held);
}

TEST(FileHoldTest, AFileThatCannotBeMadeCannotBeHeldAndSaysWhy)
{
    QTemporaryDir temp;
    // Its folder is a file.
    const QString notAFolder = temp.path() + QStringLiteral("/Locks");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    os::FileHold hold(notAFolder + QStringLiteral("/1.lock"));
    EXPECT_EQ(hold.state(), os::FileHold::State::Unavailable);
    EXPECT_FALSE(hold.held());
    EXPECT_TRUE(hold.failure().contains(notAFolder + QStringLiteral("/1.lock"))) << hold.failure().toStdString();
}

// Another process holds the file: it is seen held, that process comes to
// the front when asked, and a kill -9 gives the file back at once.
TEST(FileHoldTest, AnotherProcessHoldsItAnswersAndGivesItBackWhenKilled)
{
    QTemporaryDir temp;
    const QString held = temp.path() + QStringLiteral("/open.lock");
    EXPECT_FALSE(os::askHolderToComeToFront(held)) << "nobody holds it yet";

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kHeldFile), held);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    startThisTestProgram(child, QStringLiteral("FileHoldChild.HoldsTheFileUntilKilled"), environment);
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(note(held, "holding")); }, &child))
        << QString::fromLocal8Bit(child.readAll()).toStdString();

    {
        os::FileHold here(held);
        EXPECT_EQ(here.state(), os::FileHold::State::HeldElsewhere);
    }
    EXPECT_TRUE(os::askHolderToComeToFront(held));
    EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(note(held, "asked")); }, &child))
        << QString::fromLocal8Bit(child.readAll()).toStdString();
    EXPECT_EQ(child.state(), QProcess::Running);

    child.kill();
    ASSERT_TRUE(child.waitForFinished(60000));
    os::FileHold after(held);
    EXPECT_EQ(after.state(), os::FileHold::State::Held);
    // Its listener is gone with it; the next holder listens in its place.
    EXPECT_FALSE(os::askHolderToComeToFront(held));
    os::FrontRequests next(held, [] {});
    EXPECT_TRUE(next.listening());
}

// A hold that is waited for is taken once its holder gives it back. A
// holder that removed the file before it let go (as a set-up removes its
// hold file) leaves the waiting hold on a file without a name: it is taken
// again on the file that has the name, so that any later hold of that name
// finds it held, and two never hold it at once.
TEST(FileHoldTest, AWaitedForHoldIsTakenOnTheFileThatHasTheName)
{
    QTemporaryDir temp;
    const QString path = temp.path() + QStringLiteral("/setup.hold");
    if (!QFile::exists(QStringLiteral("/proc/locks"))) GTEST_SKIP() << "the system lists no holds";
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "the holder removed the file" : "the file stayed");
        auto first = std::make_unique<os::FileHold>(path);
        ASSERT_TRUE(first->held()) << first->failure().toStdString();
        os::FileHold waiting(path);
        ASSERT_EQ(waiting.state(), os::FileHold::State::HeldElsewhere);
        std::atomic<bool> returned{false};
        std::thread waiter([&] {
            waiting.waitUntilHeld();
            returned = true;
        });
        // The holder lets go only once the other waits on its file.
        while (!waitedFor(path) && !returned) std::this_thread::yield();
        EXPECT_FALSE(returned) << "the wait ended while the file was held";
        if (removed) {
            ASSERT_TRUE(QFile::remove(path));
        }
        first.reset();
        waiter.join();
        ASSERT_EQ(waiting.state(), os::FileHold::State::Held) << waiting.failure().toStdString();
        EXPECT_TRUE(QFileInfo::exists(path));
        os::FileHold later(path);
        EXPECT_EQ(later.state(), os::FileHold::State::HeldElsewhere);
    }
}
