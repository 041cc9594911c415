#pragma once

// The program's end as a running copy meets it. The running copy is this
// test program run again as a child process on the test's folder, with the
// program's own event loop; the test reads its exit status and the
// database it leaves.
#include "support/ChildCopy.h"
#include "support/ChildRun.h"
#include "support/FreshAccountFixture.h"
#include "support/OwnDisplay.h"

#include "platform/ui/UnansweredHook.h"

#include <QFile>
#include <chrono>
#include <thread>
#include <unistd.h>
#include <QTimer>
#include <csignal>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <string>

// What the child is to do, in its environment.
inline const char* const kBySession = "QUILLORY_END_BY_SESSION";  // the session manager ends it
inline const char* const kReady = "[ typed, waiting for the end ]";

inline const QString kSaved = QStringLiteral("Saved before.");
inline const QString kTyped = QStringLiteral(" Typed before the end.");

// The window's width that no log-out writes: the log-out's mark.
inline constexpr int kUnwrittenWidth = 1;

// A signal sent to a running copy, with the pause before it.
struct Sent {
    int number;
    int pauseMs;
};

// A way the desktop ends a running copy, and the status it ends with.
struct DesktopEndCase {
    const char* name;
    int signal; // 0: the display goes away
    int status;
};

inline const DesktopEndCase kDesktopEnds[] = {
    {"SIGTERM", SIGTERM, 0},
    {"SIGHUP", SIGHUP, 0},
    {"SIGINT", SIGINT, 0},
    {"TheDisplayGoingAway", 0, 1},
};

inline void PrintTo(const DesktopEndCase& end, std::ostream* out) { *out << end.name; }
inline std::string desktopEndName(const testing::TestParamInfo<DesktopEndCase>& info) { return info.param.name; }

class ProgramEnd : public FreshAccount {
protected:
    // The child's environment for `end`: a display of its own when the end
    // is that display going away. False when there is no Xvfb to give it.
    static bool prepareFor(const DesktopEndCase& end, std::optional<OwnDisplay>& display,
                           std::map<QString, QString>& values)
    {
        if (end.signal != 0) return true;
        display.emplace();
        if (display->Name().isEmpty()) return false;
        values = {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}, {QStringLiteral("DISPLAY"), display->Name()}};
        return true;
    }
    // Ends the child as `end` does.
    static void endBy(const DesktopEndCase& end, const QProcess& child, std::optional<OwnDisplay>& display)
    {
        if (end.signal == 0)
            display->End();
        else
            send(child, {{end.signal, 0}});
    }

    // Logs in again, as the user comes back: how many times the boxes it
    // shows say `words` (a recovery file's name). None of them says that a
    // text is still in an editor or in the main window: the program had ended.
    int toldAtTheNextLogIn(const QString& words)
    {
        hook.messages.clear();
        logIn();
        if (HasFatalFailure()) return -1;
        int told = 0;
        for (const auto& message : hook.messages) {
            told += static_cast<int>(message.prompt.count(words));
            EXPECT_FALSE(message.prompt.contains(QLatin1String("still in the editor"))) << message.prompt.toStdString();
            EXPECT_FALSE(message.prompt.contains(QLatin1String("still in the main window"))) << message.prompt.toStdString();
        }
        return told;
    }

    // Sends the signals one after another.
    static void send(const QProcess& child, const std::vector<Sent>& sent)
    {
        const auto pid = static_cast<pid_t>(child.processId());
        for (const Sent& s : sent) {
            std::this_thread::sleep_for(std::chrono::milliseconds(s.pauseMs));
            ::kill(pid, s.number);
        }
    }

    // A child started with SIGHUP ignored (nohup) keeps running when its
    // terminal closes; then SIGTERM is sent. Its end is the caller's to judge.
    static void hangUpThenTerminate(QProcess& child)
    {
        const auto pid = static_cast<pid_t>(child.processId());
        ::kill(pid, SIGHUP);
        EXPECT_FALSE(child.waitForFinished(3000)) << "the hang-up ended it";
        ::kill(pid, SIGTERM);
    }
    static void ignoreHangUp() { ::signal(SIGHUP, SIG_IGN); }

    // The account, nobody logged in: the child logs in to it.
    void SetUp() override
    {
        makeAccount();
        if (HasFatalFailure()) return;
        // The account's rows, as this copy reads them.
        gUserOptions->UserID(static_cast<long>(
            database().scalar(QStringLiteral("SELECT UserID FROM USERS WHERE UserName = 'newcomer'")).toLong()));
        database().execute(QStringLiteral("UPDATE OPTIONS SET AutoBackup = 1"));
        // A normal window, whose width the log-out writes.
        database().execute(QStringLiteral("UPDATE PROG_INFO SET WinWidth = ?, WindowState = 0"), {kUnwrittenWidth});
        // The backup program beside the program, as the options ask for it at every exit.
        QFile backup(path(QStringLiteral("backup")));
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
        backup.write("#!/bin/sh\nexit 0\n");
        backup.close();
        backup.setPermissions(backup.permissions() | QFile::ExeOwner);
    }

    // Starts the child's part `test` on this folder.
    // `inChild` runs in the child process before the test program starts
    // (a signal it is started with ignored).
    void start(QProcess& child, const QString& test, const std::map<QString, QString>& values = {},
               const std::function<void()>& inChild = {})
    {
        if (inChild) child.setChildProcessModifier(inChild);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildCopy::kFolder), folder_);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const auto& [name, value] : values) environment.insert(name, value);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), {QStringLiteral("--gtest_filter=") + test});
    }

    // Waits until the child has typed; false when it ended first.
    static bool waitUntilTyped(QProcess& child, QString& output) { return waitForOutput(child, output, kReady); }

    // The child's end: its status, and whether its part passed.
    static ChildCopy::Run waitForEnd(QProcess& child, const QString& output)
    {
        return ChildCopy::WaitForEnd(child, output);
    }

    int storedWidth()
    {
        return static_cast<int>(database().scalar(QStringLiteral("SELECT WinWidth FROM PROG_INFO")).toLong());
    }
    // The log-out writes the window's state, and its width when it was a
    // normal window (a locked program's is the state the unlock would give
    // back; without a window manager it may come up maximized).
    bool logOutWritten()
    {
        const long state = database().scalar(QStringLiteral("SELECT WindowState FROM PROG_INFO")).toLong();
        return state != 0 || storedWidth() != kUnwrittenWidth;
    }
    QString integrity() { return database().scalar(QStringLiteral("PRAGMA integrity_check")).asText(); }
};

// The child's part: the program on the parent's folder, today's entry
// partly saved and partly typed, then the program's own loop until the end.
class ProgramEndCopy : public ProgramEnd {
protected:
    void SetUp() override
    {
        logInAsRunningCopy();
        if (IsSkipped() || HasFatalFailure()) return;
        openToday();
        QTest::keyClicks(main->txtDiary, kSaved);
        QTest::keyClick(main->txtDiary, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(storedToday(), kSaved);
        QTest::keyClicks(main->txtDiary, kTyped);
    }

    // File > Exit from the menu once the program's own loop runs, with the
    // desktop's own boxes, and `tick` run every few moments while the loop
    // lasts (to see a box and to answer it). The loop's status; `exited`
    // gets what the menu's run met.
    int exitWithTheDesktopsBoxes(const std::function<void()>& tick, commandRoutes::Outcome* exited = nullptr)
    {
        ui::setHook(nullptr);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, tick);
        watch.start(10);
        QTimer::singleShot(0, main, [this, exited] {
            const commandRoutes::Command exit{main->abMainCoolbar, QStringLiteral("POPUPFILE"),
                                              QStringLiteral("mnuExit"), QStringLiteral("File > Exit")};
            const commandRoutes::Outcome outcome = commandRoutes::run(*main, exit);
            if (exited) *exited = outcome;
        });
        return QApplication::exec();
    }

    // Whether the end itself had nothing to ask (code that runs under it may
    // go on to tell its own outcome, which nobody is shown).
    bool nothingLeftUnasked_ = true;

    // The program's own loop, as its main() runs it, to its end.
    void runToTheEnd()
    {
        std::cout << kReady << std::endl;
        // An end heard while the test itself let events run (its own wait for
        // a menu, outside the program's loop) may have finished there: the
        // quit it asked for came before the loop, which has nothing left.
        if (ui::loadedInstance<frmContainer>()) {
            EXPECT_EQ(QApplication::exec(), 0);
        }
        EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
        EXPECT_TRUE(ui::LoadedForms().empty());
        EXPECT_FALSE(gDBC) << "the globals were released";
        bool backup = false;
        for (const auto& started : hook.started)
            backup = backup || (started.program.endsWith(QLatin1String("/backup")) &&
                                started.arguments == QStringList{QStringLiteral("AUTO")});
        EXPECT_TRUE(backup) << "the automatic backup started";
        EXPECT_TRUE(hook.messages.empty()) << lastMessages().toStdString();
        if (nothingLeftUnasked_) {
            EXPECT_TRUE(ui::UnaskedQuestions().isEmpty())
                << "the end asked nobody: " << ui::UnaskedQuestions().join(QLatin1Char('\n')).toStdString();
        }
    }
};

