// The programs started as a user starts them, where they cannot draw: over
// ssh without a forwarded display (DISPLAY unset, or naming no server), and
// on a display that does not answer (a stopped server, a stalled forwarded
// display), which a user then ends with Ctrl+C or the desktop with SIGTERM.
#include "support/OwnDisplay.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct Program {
    const char* name;
    const char* path;
};

const Program kPrograms[] = {
    {"quilry", QUILLORY_QUILRY},
#ifdef QUILLORY_PLUMEIMPORT
    {"plumeimport", QUILLORY_PLUMEIMPORT},
#endif
};

// A display number with no server: neither its socket nor its lock is there.
QString displayWithNoServer()
{
    for (int n = 700;; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
}

class StartWithoutDisplay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp_.isValid()); }

    // Started as from a terminal: the toolkit picks its window system
    // itself; `display` unset when empty.
    void start(QProcess& program, const char* path, const QString& display)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) environment.remove(QLatin1String(name));
        if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QUILLORY_HOME"), folder());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp_.path());
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(temp_.path());
        program.start(QString::fromLatin1(path), {});
        ASSERT_TRUE(program.waitForStarted());
    }

    // The program folder it would lay out; it must not.
    QString folder() const { return temp_.path() + QStringLiteral("/diary"); }

    QTemporaryDir temp_;
};

// Each program says in one line which display it could not open, and ends
// with status 1: no abort, no core, no program folder.
TEST_F(StartWithoutDisplay, EachProgramSaysSoInOneLineAndEndsWithStatusOne)
{
    const QString noServer = displayWithNoServer();
    for (const Program& p : kPrograms)
        for (const QString& display : {noServer, QString()}) {
            SCOPED_TRACE(std::string(p.name) + " DISPLAY=" + display.toStdString());
            QProcess program;
            start(program, p.path, display);
            ASSERT_TRUE(program.waitForFinished(120000));
            const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
            EXPECT_EQ(program.exitCode(), 1) << errors.toStdString();
            const QStringList lines = errors.trimmed().split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 1) << errors.toStdString();
            EXPECT_TRUE(lines.front().startsWith(QLatin1String(p.name) + QLatin1String(": "))) << errors.toStdString();
            EXPECT_TRUE(display.isEmpty() ? lines.front().contains(QLatin1String("DISPLAY is not set"))
                                          : lines.front().contains(QLatin1Char('"') + display + QLatin1Char('"')))
                << errors.toStdString();
            EXPECT_FALSE(QFileInfo::exists(folder())) << "a program folder was made";
        }
}

// Whether the process has a socket open: its connection to the display.
bool hasSocket(qint64 pid)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        if (::readlink(link.constData(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:", 7) == 0)
            return true;
    }
    return false;
}

class StalledDisplay : public StartWithoutDisplay, public testing::WithParamInterface<int> {};

// The program waits for a display that takes its connection and never
// answers; the end signal ends it at once, as at its first window: status
// 0, nothing made.
TEST_P(StalledDisplay, AnEndSignalEndsTheProgramAtOnce)
{
    OwnDisplay display;
    if (display.Name().isEmpty()) GTEST_SKIP() << "no Xvfb to give the program a display of its own";
    display.Freeze();
    QProcess program;
    start(program, QUILLORY_QUILRY, display.Name());
    // Once it waits on the connection (it never gets further).
    for (int tries = 0; tries < 3000 && !hasSocket(program.processId()); ++tries) QThread::msleep(20);
    ASSERT_TRUE(hasSocket(program.processId())) << "the program never connected";
    ASSERT_FALSE(program.waitForFinished(200)) << "the program ended without an answer from the display";
    ::kill(static_cast<pid_t>(program.processId()), GetParam());
    ASSERT_TRUE(program.waitForFinished(60000)) << "the signal did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder())) << "a program folder was made";
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledDisplay, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

} // namespace
