// Runs on a real X display (scripts/check-unlock-window): the program as it
// runs on a desktop whose theme plugin the toolkit loads into the process
// (GTK's, on GNOME, or named outright). The "…" beside the print dialog's
// output file shows the toolkit's own file dialog on the program folder,
// never the desktop's chooser, which reads every file it lists beneath the
// toolkit's files (the database's, and a link to it whose name tells no
// type). The program keeps its locks on the database, so a second copy's
// end leaves the log, and what it saves next survives its being killed.
// The programs as built, started as a user starts them on such a desktop,
// show only the toolkit's own windows on the way to a file dialog: quilry
// to its print dialog's "…", plumeimport to its wizard's Browse.
#include "dbfiles/PrintDialogBrowser.h"
#include "dbfiles/ProgramBeside.h"
#include "support/FreshAccountFixture.h"
#include "wm/OtherClient.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <string>
#include <tuple>

namespace {

using namespace programBeside;

// What tells the child it is the program of a test.
const char* const kChild = "QUILLORY_DESKTOP_CHILD";

// The desktop's theme plugin, as the toolkit finds it.
QString desktopThemePlugin()
{
    return QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes/libqgtk3.so");
}

// Whether the toolkit loaded the desktop's theme plugin into the process
// `pid` (this one by default).
bool desktopThemeLoaded(const QString& pid = QStringLiteral("self"))
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains(QFileInfo(desktopThemePlugin()).canonicalFilePath().toLocal8Bit());
}

// A desktop, as the environment names it to the toolkit.
struct Desktop {
    const char* name;
    std::map<QString, QString> environment;
};

void PrintTo(const Desktop& d, std::ostream* out) { *out << d.name; }

const Desktop kDesktops[] = {
    {"Gnome", {{QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME")}, {QStringLiteral("QT_QPA_PLATFORMTHEME"), {}}}},
    {"ThemeNamed", {{QStringLiteral("XDG_CURRENT_DESKTOP"), {}}, {QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3")}}},
};

// The program on that desktop, logged in (with a second account, bob's, for
// the second copy), browsing for the print dialog's output file in its own
// folder; then it saves a note when told to and waits to be killed.
class ProgramOnADesktop : public FreshAccount {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kChild)) GTEST_SKIP() << "runs only as the child of a test";
        FreshAccount::SetUp();
    }
};

class PrintDialogOnADesktop : public testing::TestWithParam<Desktop> {};

} // namespace

TEST_F(ProgramOnADesktop, ChildBrowsesForThePrintFile)
{
    addAccount({QStringLiteral("bob")});
    saveANote(QStringLiteral("one note"));
    tell(QStringLiteral("FOLDER=") + folder_);
    tell(desktopThemeLoaded() ? QStringLiteral("DESKTOP-THEME=loaded") : QStringLiteral("DESKTOP-THEME=absent"));
    // A link to the database whose name tells no type: only its bytes would.
    const QString link = QStringLiteral("my diary");
    ASSERT_TRUE(QFile::link(folder_ + QStringLiteral("/quilry.dat"), folder_ + QLatin1Char('/') + link));
    const bool shown =
        printDialog::inThePrintDialog(*main->abMainCoolbar, hook, [&](QPrintDialog& dialog, QDialogButtonBox&) {
            std::string seen;
            EXPECT_TRUE(printDialog::browseTheOutputFile(dialog, folder_ + QStringLiteral("/print.pdf"),
                                                         printDialog::kDatabaseFiles + QStringList{link}, seen))
                << seen;
        });
    EXPECT_TRUE(shown) << "the print dialog was not shown";
    saveWhenToldThenWaitForTheKill(HasFailure(), [] { saveANote(kProgramsNote); });
}

INSTANTIATE_TEST_SUITE_P(EveryWayToNameIt, PrintDialogOnADesktop, testing::ValuesIn(kDesktops),
                         [](const testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

TEST_P(PrintDialogOnADesktop, TheBrowserIsTheToolkitsAndTheProgramKeepsItsDatabase)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the desktop's theme plugin starts only on an X display";
    if (!QFileInfo::exists(desktopThemePlugin()))
        GTEST_SKIP() << "the desktop's theme plugin is not installed (" << desktopThemePlugin().toStdString()
                     << "; scripts/install-deps installs it)";
    std::map<QString, QString> environment = GetParam().environment;
    environment[QString::fromLatin1(kChild)] = QStringLiteral("1");
    ProgramChild program(QStringLiteral("ProgramOnADesktop.ChildBrowsesForThePrintFile"), childEnvironment(environment));
    ASSERT_TRUE(program.waitForTheWay()) << program.output.toStdString();
    ASSERT_TRUE(program.output.contains(QLatin1String("DESKTOP-THEME=loaded")))
        << "the toolkit did not load the desktop's theme plugin: " << program.output.toStdString();
    EXPECT_TRUE(program.wayDone()) << program.output.toStdString();
    expectTheProgramKeptItsDatabase(program.process, program.output, program.folder, {QStringLiteral("one note")});
}

namespace {

// A program as built, the title of the window a user starts from, and the
// keys that take them from there to a file dialog the toolkit has
// ready-made: each step's keys, pressed in the window that showed last,
// show a window of that title.
struct Step {
    QStringList keys;
    const char* shows;
};

struct BuiltProgram {
    const char* name;
    const char* path;
    QStringList arguments;
    const char* firstWindow;
    std::vector<Step> steps;
};

void PrintTo(const BuiltProgram& p, std::ostream* out) { *out << p.name; }

const BuiltProgram kBuiltPrograms[] = {
    // Logged in to the account named on the command line, at home: File ›
    // Print Setup… (the focus in its copies), the "…" before them, then in
    // the print dialog the printer that prints to a file, the last of
    // them, and the "…" three steps on, after its output file's box.
    {"quilry",
     QUILLORY_QUILRY,
     {QStringLiteral("newcomer")},
     "[HOME]",
     {{{QStringLiteral("alt+f"), QStringLiteral("u")}, "Print Setup"},
      {{QStringLiteral("shift+Tab"), QStringLiteral("space")}, "Print"},
      {{QStringLiteral("alt+n"), QStringLiteral("End"), QStringLiteral("Tab"), QStringLiteral("Tab"),
        QStringLiteral("Tab"), QStringLiteral("space")},
       "Print To File"}}},
#ifdef QUILLORY_PLUMEIMPORT
    // The wizard's Browse button, after the box for the old file's path.
    {"plumeimport",
     QUILLORY_PLUMEIMPORT,
     {},
     "Upgrade Wizard",
     {{{QStringLiteral("Tab"), QStringLiteral("space")}, "Open"}}},
#endif
};

// The account's folder laid out, nobody logged in, and the program as built
// started on it as a user starts it, on the desktop of the test.
class BuiltProgramOnADesktop : public FreshAccount,
                               public testing::WithParamInterface<std::tuple<BuiltProgram, Desktop>> {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "the desktop's theme plugin starts only on an X display";
        if (!QFileInfo::exists(desktopThemePlugin()))
            GTEST_SKIP() << "the desktop's theme plugin is not installed";
        makeAccount();
    }
    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(60000);
        }
        FreshAccount::TearDown();
    }

    void start()
    {
        const auto& [built, desktop] = GetParam();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : desktop.environment) {
            if (value.isEmpty()) environment.remove(name);
            else environment.insert(name, value);
        }
        environment.insert(QStringLiteral("QUILLORY_HOME"), folder_);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        program_.setProcessEnvironment(environment);
        program_.setProcessChannelMode(QProcess::MergedChannels);
        program_.start(QString::fromLatin1(built.path), built.arguments);
        ASSERT_TRUE(program_.waitForStarted());
    }

    // Waits until the program shows a window other than `before` whose title
    // has `title` in it; 0 when it does not.
    uint32_t windowShown(const char* title, const std::vector<uint32_t>& before = {})
    {
        uint32_t shown = 0;
        waitFor(
            [&] {
                for (const uint32_t window : other_.WindowsShownBy(program_.processId()))
                    if (std::find(before.begin(), before.end(), window) == before.end() &&
                        other_.Title(window).find(title) != std::string::npos)
                        shown = window;
                return shown != 0 || program_.state() == QProcess::NotRunning;
            },
            60000);
        return shown;
    }

    OtherClient other_;
    QProcess program_;
    QTemporaryDir runtime_;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(EveryProgramAndWayToNameIt, BuiltProgramOnADesktop,
                         testing::Combine(testing::ValuesIn(kBuiltPrograms), testing::ValuesIn(kDesktops)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Every window the program shows on the way, the file dialog too, is the
// toolkit's own: made by the toolkit's connection to the display, the one
// its first window came from, and not by the desktop's toolkit that its
// theme plugin loads into the process.
TEST_P(BuiltProgramOnADesktop, ShowsTheToolkitsOwnDialogs)
{
    ASSERT_TRUE(other_.Connected());
    const BuiltProgram& built = std::get<0>(GetParam());
    start();
    uint32_t shown = windowShown(built.firstWindow);
    ASSERT_NE(shown, 0u) << "no window \"" << built.firstWindow << "\": " << program_.readAll().toStdString();
    ASSERT_TRUE(desktopThemeLoaded(QString::number(program_.processId())))
        << "the toolkit did not load the desktop's theme plugin into the program";
    const uint32_t toolkit = other_.ClientOf(shown);
    for (const Step& step : built.steps) {
        const std::vector<uint32_t> before = other_.WindowsShownBy(program_.processId());
        ASSERT_TRUE(userinput::xdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(shown)}));
        ASSERT_TRUE(userinput::press(step.keys));
        shown = windowShown(step.shows, before);
        ASSERT_NE(shown, 0u) << "no window \"" << step.shows << "\" after "
                             << step.keys.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(other_.ClientOf(shown), toolkit)
            << "\"" << other_.Title(shown) << "\" was drawn by another toolkit in the program";
    }
}
