// The programs started as a user starts them, where they cannot draw: over
// ssh without a forwarded display (DISPLAY unset, or naming no server), and
// on a display that does not answer (a stopped server, a stalled forwarded
// display), which a user then ends with Ctrl+C or the desktop with SIGTERM.
#include "ProgramStarts.h"
#include "support/OwnDisplay.h"

#include <QLibraryInfo>
#include <QThread>
#include <csignal>
#include <optional>
#include <tuple>

namespace {

// How a display is named that cannot be used.
enum class Named {
    Unset,          // DISPLAY not set
    NoServer,       // a display number with no server
    MissingScreen,  // a screen number the server does not have
};

struct DisplayCase {
    const char* name;
    Named display;
    std::map<QString, QString> environment;
    bool onTheCommandLine;  // -display and -platform instead of the environment
};

void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

// The program ends with status 1 and one line on standard error, led by
// its name; `errors` gets what it wrote there.
void endsWithOneLine(QProcess& program, const Program& p, QString* errors)
{
    ASSERT_TRUE(program.waitForFinished(120000));
    *errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors->toStdString();
    EXPECT_EQ(program.exitCode(), 1) << errors->toStdString();
    const QStringList lines = errors->trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 1) << errors->toStdString();
    EXPECT_TRUE(lines.front().startsWith(QLatin1String(p.name) + QLatin1String(": "))) << errors->toStdString();
}

const DisplayCase kDisplayCases[] = {
    {"NoServer", Named::NoServer, {}, false},
    {"Unset", Named::Unset, {}, false},
    {"XcbInCapitals", Named::NoServer, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("XCB")}}, false},
    {"WaylandThenXcbWithNoServer",
     Named::NoServer,
     {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland;xcb")}},
     false},
    {"AWaylandSessionWithoutDisplay",
     Named::Unset,
     {{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0")},
      {QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")}},
     false},
    {"AScreenTheServerDoesNotHave", Named::MissingScreen, {}, false},
    {"OnTheCommandLine", Named::NoServer, {}, true},
};

class NamedDisplay : public ProgramStart,
                     public testing::WithParamInterface<std::tuple<Program, DisplayCase>> {};

// Each program says in one line which display it could not open, and ends
// with status 1: no abort, no core, no program folder.
TEST_P(NamedDisplay, EachProgramSaysSoInOneLineAndEndsWithStatusOne)
{
    const auto& [p, c] = GetParam();
    std::optional<OwnDisplay> server;
    QString display;
    switch (c.display) {
    case Named::Unset: break;
    case Named::NoServer: display = displayWithNoServer(); break;
    case Named::MissingScreen:
        server.emplace();
        if (server->Name().isEmpty()) GTEST_SKIP() << "no Xvfb to name a screen of";
        display = server->Name() + QStringLiteral(".7");
        break;
    }
    QProcess program;
    if (c.onTheCommandLine)
        start(program, p.path, QString(), c.environment,
              {QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("-display"), display});
    else
        start(program, p.path, display, c.environment);
    QString errors;
    endsWithOneLine(program, p, &errors);
    if (HasFatalFailure()) return;
    const QString line = errors.trimmed();
    EXPECT_TRUE(display.isEmpty() ? line.contains(QLatin1String("DISPLAY is not set"))
                                  : line.contains(QLatin1Char('"') + display + QLatin1Char('"')))
        << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder())) << "a program folder was made";
}

INSTANTIATE_TEST_SUITE_P(Names, NamedDisplay, testing::Combine(testing::ValuesIn(kPrograms), testing::ValuesIn(kDisplayCases)),
                         [](const testing::TestParamInfo<std::tuple<Program, DisplayCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// How a platform plugin is named that the toolkit does not have or cannot
// start, on a display that works.
struct PluginCase {
    const char* name;
    std::map<QString, QString> environment;
    QStringList arguments;
    const char* plugin;
};

void PrintTo(const PluginCase& c, std::ostream* out) { *out << c.name; }

const PluginCase kPluginCases[] = {
    {"NoSuchPluginInTheEnvironment", {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nonesuch")}}, {}, "nonesuch"},
    {"NoSuchPluginOnTheCommandLine", {}, {QStringLiteral("-platform"), QStringLiteral("nonesuch")}, "nonesuch"},
    {"WaylandWithoutACompositor", {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland")}}, {}, "wayland"},
};

// Whether the toolkit has a platform plugin for Wayland here.
bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("*wayland*")}, QDir::Files).isEmpty();
}

class NamedPlugin : public ProgramStart, public testing::WithParamInterface<std::tuple<Program, PluginCase>> {};

// With a display that works, a platform plugin that cannot be used is told
// as the toolkit tells it, in one line that names the plugin, and never as
// a display that could not be opened: status 1, no abort, no core, no
// program folder. A Wayland plugin, where the toolkit has one, fails on the
// Wayland display (no compositor runs), and its line says so.
TEST_P(NamedPlugin, EachProgramNamesThePluginInOneLineAndEndsWithStatusOne)
{
    const auto& [p, c] = GetParam();
    OwnDisplay server;
    if (server.Name().isEmpty()) GTEST_SKIP() << "no Xvfb to give the programs a display that works";
    QProcess program;
    start(program, p.path, server.Name(), c.environment, c.arguments);
    QString errors;
    endsWithOneLine(program, p, &errors);
    if (HasFatalFailure()) return;
    const QString line = errors.trimmed();
    EXPECT_FALSE(line.contains(server.Name())) << errors.toStdString();
    const bool waylandDisplay = QLatin1String(c.plugin) == QLatin1String("wayland") && waylandPluginInstalled();
    if (waylandDisplay) {
        EXPECT_TRUE(line.contains(QLatin1String("cannot open the Wayland display"))) << errors.toStdString();
    } else {
        EXPECT_TRUE(line.contains(QLatin1String("the platform plugin \"") + QLatin1String(c.plugin) +
                                  QLatin1String("\" could not be found")))
            << errors.toStdString();
        EXPECT_TRUE(line.contains(QLatin1String("(available: ")) && line.contains(QLatin1String("xcb")))
            << errors.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("cannot open"))) << errors.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder())) << "a program folder was made";
}

INSTANTIATE_TEST_SUITE_P(Plugins, NamedPlugin, testing::Combine(testing::ValuesIn(kPrograms), testing::ValuesIn(kPluginCases)),
                         [](const testing::TestParamInfo<std::tuple<Program, PluginCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

class ScreenlessPlugin : public ProgramStart, public testing::WithParamInterface<Program> {};

// A platform plugin that starts but finds no screen (linuxfb on a machine
// without a framebuffer; here one named that is not there) would abort at
// the first window: each program says so in one line that names the plugin,
// and ends with status 1, with no program folder made.
TEST_P(ScreenlessPlugin, EachProgramSaysSoInOneLineAndEndsWithStatusOne)
{
    const Program& p = GetParam();
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    if (platforms.entryList({QStringLiteral("*linuxfb*")}, QDir::Files).isEmpty())
        GTEST_SKIP() << "the toolkit has no linuxfb plugin here";
    QProcess program;
    start(program, p.path, QString(),
          {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("linuxfb:fb=") + folder() + QStringLiteral("-fb0")}});
    QString errors;
    endsWithOneLine(program, p, &errors);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(errors.contains(QLatin1String("the platform plugin \"linuxfb\" has no screen"))) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder())) << "a program folder was made";
}

INSTANTIATE_TEST_SUITE_P(Plugins, ScreenlessPlugin, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

class StalledDisplay : public ProgramStart, public testing::WithParamInterface<int> {};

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
