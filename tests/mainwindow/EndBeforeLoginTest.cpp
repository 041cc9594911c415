// The desktop ending the program before an account's main window is up:
// at the log-in window, in the New Account Wizard and behind the splash.
// Signals alone, together, one the program was started with ignored, and
// the display server going away. Each in a running copy: this test program
// run again as a child, which starts as the program starts (the desktop's
// own dialogs, a real modal log-in window) and ends however the desktop
// ends it.
#include "accounts/frmLogin.h"
#include "accounts/frmNewAccount.h"
#include "accounts/frmPassword.h"
#include "accounts/frmSplash.h"
#include "periphery/frmOptions.h"
#include "core/NoticeForNextLogin.h"
#include "core/ProgramFolder.h"
#include "platform/os/FileHold.h"
#include "platform/ui/ListView.h"
#include "support/OwnDisplay.h"
#include "support/ProgramEndFixture.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QWindow>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

// What the child is to do, in its environment: where it waits for the end.
const char* const kMoment = "QUILLORY_END_MOMENT";
const char* const kAtTheWindow = "[ at the window, waiting for the end ]";
// Part of the text of the failed start's box to wait at.
const char* const kAtBox = "QUILLORY_END_AT_BOX";

// The window's list of accounts, as the user sees it.
bool shown(QWidget* window)
{
    return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// Double-clicks the log-in window's item with this text, with the mouse.
void doubleClickItem(frmLogin& login, const QString& text)
{
    QAbstractItemView* pane = login.lvwLogin->ActivePane();
    const QModelIndexList found =
        pane->model()->match(pane->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    const QPoint at = pane->visualRect(found.front()).center();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, at);
}

// The child: the program started on the parent's folder, as its main()
// starts it, with the desktop's own dialogs.
class BeforeLoginCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ChildCopy::IsChild()) GTEST_SKIP() << "runs only as the running copy of a test below";
        const QString folder = ChildCopy::Folder();
        qputenv("QUILLORY_HOME", folder.toUtf8());
        qputenv("TMPDIR", QFileInfo(folder).path().toUtf8());
        ui::setHook(nullptr);
    }

    // Runs the program's start; `watch` runs every few moments meanwhile,
    // inside whatever window is shown modally.
    int startWatching(const QString& commandLine, const std::function<void()>& watch)
    {
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, watch);
        watcher.start(10);
        const int code = modGen::Main(commandLine);
        return code == modGen::kKeepRunning ? QApplication::exec() : code;
    }
};

// Waits at the log-in window (or, with kMoment "wizard", in the New Account
// Wizard opened from it with the mouse) until the desktop ends the program.
// Ending it is the only way this part ends: returning from the start means
// the window went away without the program ending.
TEST_F(BeforeLoginCopy, WaitsForTheDesktopToEndIt)
{
    const bool wizard = qEnvironmentVariable(kMoment) == QLatin1String("wizard");
    bool told = false;
    bool opened = false;
    startWatching(QString(), [&] {
        if (told) return;
        frmLogin* login = ui::loadedInstance<frmLogin>();
        if (wizard && !opened && shown(login)) {
            opened = true;
            // From the loop, not from inside this watch: the wizard's modal
            // show runs until the end.
            QTimer::singleShot(0, login, [login] { doubleClickItem(*login, QStringLiteral("New Account...")); });
            return;
        }
        QWidget* waiting = wizard ? static_cast<QWidget*>(ui::loadedInstance<frmNewAccount>()) : login;
        if (!shown(waiting)) return;
        told = true;
        std::cout << kAtTheWindow << std::endl;
        // The session manager's quit, as it sends it at a log-out.
        if (qEnvironmentVariableIsSet(kBySession))
            QTimer::singleShot(0, qApp, [] {
                QEvent quit(QEvent::Quit);
                QCoreApplication::sendEvent(qApp, &quit);
            });
    });
    ADD_FAILURE() << "the program's start returned: the window went away without the program ending";
}

// Logs in to the account by its name on the command line, and sends itself
// SIGHUP and SIGTERM while the splash builds the main window. The end waits
// for the main window and ends the program as File > Exit does.
TEST_F(BeforeLoginCopy, EndsBehindTheSplash)
{
    bool sent = false;
    const int code = startWatching(QStringLiteral("newcomer"), [&] {
        if (sent || !ui::loadedInstance<frmSplash>()) return;
        sent = true;
        ::raise(SIGHUP);
        ::raise(SIGTERM);
    });
    EXPECT_TRUE(sent) << "the splash was never seen";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
    EXPECT_FALSE(gDBC) << "the globals were released";
}

// The box shown, if any.
QMessageBox* shownBox()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && shown(box)) return box;
    return nullptr;
}

// Waits at the box of a start that failed (the program folder or the
// database cannot be used) until the desktop ends the program: at its
// first box, or at the one whose text has kAtBox in it, the boxes before it
// answered with Enter.
TEST_F(BeforeLoginCopy, WaitsAtTheFailedStartsBox)
{
    const QString wanted = qEnvironmentVariable(kAtBox);
    bool told = false;
    QPointer<QMessageBox> answered;
    startWatching(QString(), [&] {
        QMessageBox* box = shownBox();
        if (told || !box || box == answered) return;
        if (!wanted.isEmpty() && !box->text().contains(wanted)) {
            answered = box;
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        told = true;
        std::cout << kAtTheWindow << std::endl;
    });
    ADD_FAILURE() << "the program's start returned: the box went away without the program ending";
}

// Logs in to the account named on the command line, with a wrong password
// typed at the prompt, and waits at the "Login Failed!" box until the
// desktop ends the program.
TEST_F(BeforeLoginCopy, WaitsAtTheFailedLogInsBox)
{
    bool typed = false;
    bool told = false;
    startWatching(QStringLiteral("guarded"), [&] {
        if (told) return;
        frmPassword* prompt = ui::loadedInstance<frmPassword>();
        if (!typed && prompt && shown(prompt)) {
            typed = true;
            QTimer::singleShot(0, prompt, [prompt] {
                prompt->txtPassword[0]->setFocus();
                QTest::keyClicks(prompt->txtPassword[0], QStringLiteral("wrong"));
                QTest::keyClick(prompt->txtPassword[0], Qt::Key_Return);
            });
            return;
        }
        if (QMessageBox* box = shownBox(); box && box->text().startsWith(QLatin1String("Login Failed!"))) {
            told = true;
            std::cout << kAtTheWindow << std::endl;
        }
    });
    ADD_FAILURE() << "the program's start returned: the box went away without the program ending";
}

// Logs in to the account (by its name on the command line, or with the kMoment
// "window" by a double-click in the log-in window) and waits at the box
// titled kAtBox that the log-in shows before the main window is up ("While
// you were away", which shows what an earlier end kept, or the security
// alert of a failed attempt), until the desktop ends the program.
TEST_F(BeforeLoginCopy, WaitsAtABoxOfTheLogIn)
{
    const QString moment = qEnvironmentVariable(kMoment);
    const bool byWindow = moment == QLatin1String("window");
    const bool byFailsafe = moment == QLatin1String("failsafe");
    const QString title = qEnvironmentVariable(kAtBox);
    bool clicked = false;
    bool told = false;
    // The failsafe log-in: a wrong password, Yes to the failsafe question,
    // and its answer, each at its own prompt.
    int prompts = 0;
    QPointer<frmPassword> lastPrompt;
    QPointer<QMessageBox> answered;
    const QString commandLine = byWindow ? QString() : byFailsafe ? QStringLiteral("guarded") : QStringLiteral("newcomer");
    const int code = startWatching(commandLine, [&] {
        if (told) return;
        frmLogin* login = ui::loadedInstance<frmLogin>();
        if (byWindow && !clicked && shown(login)) {
            clicked = true;
            QTimer::singleShot(0, login, [login] { doubleClickItem(*login, QStringLiteral("newcomer")); });
            return;
        }
        frmPassword* prompt = ui::loadedInstance<frmPassword>();
        if (byFailsafe && prompt && prompt != lastPrompt && shown(prompt)) {
            lastPrompt = prompt;
            QLineEdit* box = prompt->txtPassword[prompts++ == 0 ? 0 : 1];
            const QString typed = prompts == 1 ? QStringLiteral("wrong") : QStringLiteral("Rex");
            QTimer::singleShot(0, prompt, [box, typed] {
                box->setFocus();
                QTest::keyClicks(box, typed);
                QTest::keyClick(box, Qt::Key_Return);
            });
            return;
        }
        QMessageBox* box = shownBox();
        // On the way: Yes to the failsafe question, OK to the boxes before
        // the one waited at (the alert of the failed attempt, the advice).
        if (byFailsafe && box && box != answered && box->windowTitle() != title) {
            answered = box;
            const bool question = box->text().contains(QLatin1String("FailSafe Question to login"));
            QAbstractButton* button = box->button(question ? QMessageBox::Yes : QMessageBox::Ok);
            if (!button) return;
            QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
            return;
        }
        const bool atTheOptions = title == QLatin1String("frmOptions") && shown(ui::loadedInstance<frmOptions>());
        if (atTheOptions || (box && box->windowTitle() == title)) {
            told = true;
            std::cout << kAtTheWindow << std::endl;
        }
    });
    EXPECT_TRUE(told) << "the box was never shown";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
    EXPECT_FALSE(gDBC) << "the globals were released";
}

// Logs in to the account by its name on the command line and, as soon as
// the main window shows, with the splash still up, runs File > Exit from
// the keyboard: the program ends as any exit ends it, with status 0. A
// window manager gives the splash no focus: the keys reach the main window.
TEST_F(BeforeLoginCopy, ExitsAsSoonAsTheMainWindowShows)
{
    bool exited = false;
    bool splashUp = false;
    const int code = startWatching(QStringLiteral("newcomer"), [&] {
        frmContainer* main = ui::loadedInstance<frmContainer>();
        if (exited || !main || !main->isVisible() || ui::loadedInstance<frmSplash>() == nullptr) return;
        exited = true;
        QTimer::singleShot(0, main, [main, &splashUp] {
            main->activateWindow();
            if (!QTest::qWaitForWindowActive(main)) return;
            splashUp = ui::loadedInstance<frmSplash>() != nullptr;
            const commandRoutes::Command exit{main->abMainCoolbar, QStringLiteral("POPUPFILE"),
                                              QStringLiteral("mnuExit"), QStringLiteral("File > Exit")};
            commandRoutes::run(*main, exit);
        });
    });
    EXPECT_TRUE(exited) << "the main window never showed behind the splash";
    EXPECT_TRUE(splashUp) << "the splash was gone before the exit";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
    EXPECT_FALSE(gDBC) << "the globals were released";
}

class EndBeforeLogin : public ProgramEnd {
protected:
    // Starts the child's part, waiting where `moment` says, on its own
    // display when one is given.
    void startWaiting(QProcess& child, const QString& moment, const QString& display = {},
                      const std::function<void()>& inChild = {})
    {
        std::map<QString, QString> values{{QString::fromLatin1(kMoment), moment}};
        if (!display.isEmpty()) {
            values[QStringLiteral("QT_QPA_PLATFORM")] = QStringLiteral("xcb");
            values[QStringLiteral("DISPLAY")] = display;
        }
        start(child, QStringLiteral("BeforeLoginCopy.WaitsForTheDesktopToEndIt"), values, inChild);
    }

    long accounts() { return database().scalar(QStringLiteral("SELECT COUNT(*) FROM USERS")).toLong(); }
};

struct SignalCase {
    const char* name;
    const char* moment;
    std::vector<Sent> sent;
};

const SignalCase kSignalCases[] = {
    {"HupAtTheLogin", "login", {{SIGHUP, 0}}},
    {"TermAtTheLogin", "login", {{SIGTERM, 0}}},
    {"TermAndHupAtOnceAtTheLogin", "login", {{SIGTERM, 0}, {SIGHUP, 0}}},
    {"HupAndTermAtOnceAtTheLogin", "login", {{SIGHUP, 0}, {SIGTERM, 0}}},
    {"InterruptAtTheLogin", "login", {{SIGINT, 0}}},
    {"TermInTheWizard", "wizard", {{SIGTERM, 0}}},
    {"TermAndHupAtOnceInTheWizard", "wizard", {{SIGTERM, 0}, {SIGHUP, 0}}},
};

class SignalsBeforeLogin : public EndBeforeLogin, public testing::WithParamInterface<SignalCase> {};

// One end, as closing the window would end the program: status 0, whatever
// follows the first signal, and no account made.
TEST_P(SignalsBeforeLogin, EndAsClosingTheWindowWould)
{
    const long before = accounts();
    QProcess child;
    startWaiting(child, QString::fromLatin1(GetParam().moment));
    QString output;
    ASSERT_TRUE(waitForOutput(child, output, kAtTheWindow)) << output.toStdString();
    send(child, GetParam().sent);
    ChildCopy::ExpectEndedWith(waitForEnd(child, output), 0);
    EXPECT_EQ(accounts(), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalsBeforeLogin, testing::ValuesIn(kSignalCases),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

struct FailedStart {
    const char* name;
    // Makes the program folder `folder` one the start cannot use.
    std::function<void(const QString& folder)> make;
    // Part of the text of the box the end comes at; empty: the first box.
    const char* atBox = "";
};

// An installation whose database is garbage: the start tells it is damaged
// and tries the compaction program, which is not there, before it gives up.
void layOutWithAGarbageDatabase(const QString& folder)
{
    QString failure;
    ASSERT_TRUE(layOutProgramFolder(folder, &failure)) << failure.toStdString();
    QFile database(folder + QStringLiteral("/quilry.dat"));
    ASSERT_TRUE(database.open(QIODevice::WriteOnly | QIODevice::Truncate));
    database.write(QByteArray(8192, '\x5a'));
}

void PrintTo(const FailedStart& start, std::ostream* out) { *out << start.name; }

const FailedStart kFailedStarts[] = {
    {"MissingDatabase",
     [](const QString& folder) {
         QDir().mkpath(folder);
         QFile mine(folder + QStringLiteral("/mine.txt"));
         ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
         mine.write("not a diary");
     }},
    {"AFileForTheFolder",
     [](const QString& folder) {
         QFile file(folder);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("not a folder");
     }},
    // The empty folder is held by another start's set-up.
    {"SetUpByAnotherStart", [](const QString& folder) { QDir().mkpath(folder); }},
    {"AGarbageDatabaseAtItsRepairMessage", layOutWithAGarbageDatabase, "The primary database is corrupted"},
    {"AGarbageDatabaseWithoutTheCompactionProgram", layOutWithAGarbageDatabase, "compact"},
};

class FailedStartEnd : public EndBeforeLogin, public testing::WithParamInterface<FailedStart> {};

// A start that failed ends with status 1, whatever ends it: SIGTERM at its
// box too.
TEST_P(FailedStartEnd, ASignalAtItsBoxEndsWithStatusOne)
{
    const QString folder = temp_.path() + QStringLiteral("/unusable");
    GetParam().make(folder);
    if (HasFatalFailure()) return;
    std::optional<os::FileHold> setUpElsewhere;
    if (QFileInfo(folder).isDir() && QDir(folder).isEmpty())
        setUpElsewhere.emplace(folder + QStringLiteral("/.quilry-setup.hold"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildCopy::kFolder), folder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QString::fromLatin1(kAtBox), QString::fromLatin1(GetParam().atBox));
    startThisTestProgram(child, QStringLiteral("BeforeLoginCopy.WaitsAtTheFailedStartsBox"), environment);
    QString output;
    ASSERT_TRUE(waitForOutput(child, output, kAtTheWindow)) << output.toStdString();
    send(child, {{SIGTERM, 0}});
    ChildCopy::ExpectEndedWith(waitForEnd(child, output), 1);
}

INSTANTIATE_TEST_SUITE_P(Unusable, FailedStartEnd, testing::ValuesIn(kFailedStarts),
                         [](const testing::TestParamInfo<FailedStart>& info) { return std::string(info.param.name); });

// A wrong password at the log-in ends the program with status 1, also when
// the desktop ends it at the "Login Failed!" box.
TEST_F(EndBeforeLogin, ASignalAtTheFailedLogInsBoxEndsWithStatusOne)
{
    clsNewAccount guarded;
    ASSERT_EQ(guarded.SetUserName(QStringLiteral("guarded")), QString());
    guarded.PasswordsRequired(true);
    ASSERT_EQ(guarded.SetPassword(QStringLiteral("the right one")), QString());
    ASSERT_EQ(guarded.CreateAccountNew(), QString());
    QProcess child;
    start(child, QStringLiteral("BeforeLoginCopy.WaitsAtTheFailedLogInsBox"));
    QString output;
    ASSERT_TRUE(waitForOutput(child, output, kAtTheWindow)) << output.toStdString();
    send(child, {{SIGTERM, 0}});
    ChildCopy::ExpectEndedWith(waitForEnd(child, output), 1);
}

const char* const kNoticeTitle = "While you were away";
const char* const kAlertTitle = "Security Alert!";
const char* const kAdviceTitle = "Change Password";
// Not a box: the options window that the advice opens.
const char* const kOptionsWindow = "frmOptions";

struct LogInBoxEnd {
    const char* name;
    // The box's title.
    const char* box;
    // How the child logs in: "command line" or "window".
    const char* login;
    std::vector<Sent> sent;  // none: the display goes away
    int status;
};

const LogInBoxEnd kLogInBoxEnds[] = {
    {"TermAtTheNotice", kNoticeTitle, "command line", {{SIGTERM, 0}}, 0},
    {"HupAtTheNotice", kNoticeTitle, "command line", {{SIGHUP, 0}}, 0},
    {"InterruptAtTheNotice", kNoticeTitle, "command line", {{SIGINT, 0}}, 0},
    {"TermThenInterruptAtTheNotice", kNoticeTitle, "command line", {{SIGTERM, 0}, {SIGINT, 100}}, 0},
    {"TermAtTheNoticeAfterALogInAtTheWindow", kNoticeTitle, "window", {{SIGTERM, 0}}, 0},
    {"TheDisplayGoingAwayAtTheNotice", kNoticeTitle, "command line", {}, 1},
    {"TermAtTheSecurityAlert", kAlertTitle, "command line", {{SIGTERM, 0}}, 0},
    {"TheDisplayGoingAwayAtTheSecurityAlert", kAlertTitle, "command line", {}, 1},
    {"TermAtTheNoticeAfterAFailsafeLogIn", kNoticeTitle, "failsafe", {{SIGTERM, 0}}, 0},
    {"TermAtTheFailsafesAdviceToChangeThePassword", kAdviceTitle, "failsafe", {{SIGTERM, 0}}, 0},
    {"TermAtTheOptionsAfterAFailsafeLogIn", kOptionsWindow, "failsafe", {{SIGTERM, 0}}, 0},
};

void PrintTo(const LogInBoxEnd& end, std::ostream* out) { *out << end.name; }

class LogInBoxEndTest : public EndBeforeLogin, public testing::WithParamInterface<LogInBoxEnd> {};

// The desktop ends the program while a box of the log-in is up, before the
// main window: it ends as everywhere else, with the end's status and no
// crash, and what nobody read (the notice of what an earlier end kept, the
// alert of a failed attempt) is shown at the next log-in.
TEST_P(LogInBoxEndTest, EndsWithItsStatusAndKeepsWhatWasNotRead)
{
    const LogInBoxEnd& end = GetParam();
    const bool failsafe = QLatin1String(end.login) == QLatin1String("failsafe");
    if (failsafe) {
        clsNewAccount guarded;
        ASSERT_EQ(guarded.SetUserName(QStringLiteral("guarded")), QString());
        guarded.PasswordsRequired(true);
        ASSERT_EQ(guarded.SetPassword(QStringLiteral("the right one")), QString());
        ASSERT_EQ(guarded.SetFailsafeQuestion(QStringLiteral("First dog?")), QString());
        ASSERT_EQ(guarded.SetFailsafeAnswer(QStringLiteral("Rex")), QString());
        guarded.FSUse(true);
        ASSERT_EQ(guarded.CreateAccountNew(), QString());
        gUserOptions->UserID(static_cast<long>(
            database().scalar(QStringLiteral("SELECT UserID FROM USERS WHERE UserName = 'guarded'")).toLong()));
    }
    const bool notice = end.box == kNoticeTitle;
    const bool alert = end.box == kAlertTitle;
    const QString kept = QStringLiteral("A text was kept aside in recovered-2026-12-01-090000-lists.rtf.");
    const NoticeForNextLogin notices(gUserOptions->UserID(), folder_);
    if (notice) {
        ASSERT_TRUE(notices.Keep(kept));
    } else if (alert) {
        database().execute(QStringLiteral("UPDATE LOGINS SET LastFailedIs = 1, LastFailedDate = '2026-12-01 08:00:00' "
                                          "WHERE UserID = ?"),
                           {static_cast<qint64>(gUserOptions->UserID())});
    }
    std::optional<OwnDisplay> display;
    std::map<QString, QString> values{{QString::fromLatin1(kAtBox), QString::fromLatin1(end.box)},
                                      {QString::fromLatin1(kMoment), QString::fromLatin1(end.login)}};
    if (end.sent.empty()) {
        display.emplace();
        if (display->Name().isEmpty()) GTEST_SKIP() << "no Xvfb to give the running copy a display of its own";
        values[QStringLiteral("QT_QPA_PLATFORM")] = QStringLiteral("xcb");
        values[QStringLiteral("DISPLAY")] = display->Name();
    }
    QProcess child;
    start(child, QStringLiteral("BeforeLoginCopy.WaitsAtABoxOfTheLogIn"), values);
    QString output;
    ASSERT_TRUE(waitForOutput(child, output, kAtTheWindow)) << output.toStdString();
    if (end.sent.empty())
        display->End();
    else
        send(child, end.sent);
    ChildCopy::ExpectEndedWith(waitForEnd(child, output), end.status);
    // The splash, shown again once the box is gone, asked nothing.
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_FALSE(log.contains(QStringLiteral("Not asked at the end: (window not shown)"))) << log.toStdString();
    if (notice) {
        ASSERT_TRUE(notices.Pending()) << "the notice nobody read is gone";
        QFile file(notices.Path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()).count(kept), 1);
    } else if (alert) {
        EXPECT_EQ(database().scalar(QStringLiteral("SELECT LastFailedIs FROM LOGINS WHERE UserID = ?"),
                                    {static_cast<qint64>(gUserOptions->UserID())})
                      .toLong(),
                  1)
            << "the alert nobody read is forgotten";
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, LogInBoxEndTest, testing::ValuesIn(kLogInBoxEnds),
                         [](const testing::TestParamInfo<LogInBoxEnd>& info) { return std::string(info.param.name); });

// File > Exit at once after the main window shows, while the splash is
// still up: status 0, and the log-out written.
TEST_F(EndBeforeLogin, AnExitAsSoonAsTheMainWindowShowsEndsWithStatusZero)
{
    QProcess child;
    start(child, QStringLiteral("BeforeLoginCopy.ExitsAsSoonAsTheMainWindowShows"));
    const ChildCopy::Run ended = waitForEnd(child, QString());
    EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();
    EXPECT_TRUE(logOutWritten()) << ended.output.toStdString();
}

// Started with SIGHUP ignored (nohup), the program stays at the log-in
// window when its terminal closes; SIGTERM still ends it.
TEST_F(EndBeforeLogin, ASignalIgnoredAtStartStaysIgnoredAtTheLogin)
{
    QProcess child;
    startWaiting(child, QStringLiteral("login"), {}, ignoreHangUp);
    QString output;
    ASSERT_TRUE(waitForOutput(child, output, kAtTheWindow)) << output.toStdString();
    hangUpThenTerminate(child);
    ChildCopy::ExpectEndedWith(waitForEnd(child, output), 0);
}

// The session manager's quit at a log-out ends the program at the log-in
// window as closing the window would.
TEST_F(EndBeforeLogin, TheSessionManagersQuitAtTheLoginEndsAsClosingItWould)
{
    QProcess child;
    start(child, QStringLiteral("BeforeLoginCopy.WaitsForTheDesktopToEndIt"),
          {{QString::fromLatin1(kMoment), QStringLiteral("login")}, {QString::fromLatin1(kBySession), QStringLiteral("1")}});
    ChildCopy::ExpectEndedWith(waitForEnd(child, QString()), 0);
}

// The display server ends under the program at the log-in window or in the
// wizard (a desktop log-out with the program started by the session and not
// yet logged in to): the toolkit's status 1, without a crash.
TEST_F(EndBeforeLogin, TheDisplayGoingAwayEndsWithoutACrash)
{
    for (const char* moment : {"login", "wizard"}) {
        SCOPED_TRACE(moment);
        OwnDisplay display;
        if (display.Name().isEmpty()) GTEST_SKIP() << "no Xvfb to give the running copy a display of its own";
        QProcess child;
        startWaiting(child, QString::fromLatin1(moment), display.Name());
        QString output;
        ASSERT_TRUE(waitForOutput(child, output, kAtTheWindow)) << output.toStdString();
        display.End();
        ChildCopy::ExpectEndedWith(waitForEnd(child, output), 1);
    }
}

// Signals heard while the splash builds the main window wait for it: the
// program then ends as File > Exit does, writing the log-out.
TEST_F(EndBeforeLogin, SignalsBehindTheSplashEndAsExitDoes)
{
    QProcess child;
    start(child, QStringLiteral("BeforeLoginCopy.EndsBehindTheSplash"));
    const ChildCopy::Run ended = waitForEnd(child, QString());
    EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();
    EXPECT_TRUE(logOutWritten()) << ended.output.toStdString();
}

} // namespace
