// Runs on a real X display (scripts/check-unlock-window): the program as it
// runs on a desktop whose theme plugin the toolkit loads into the process
// (GTK's, on GNOME, or named outright). The "…" beside the print dialog's
// output file shows the toolkit's own file dialog on the program folder,
// never the desktop's chooser, which reads every file it lists beneath the
// toolkit's files (the database's, and a link to it whose name tells no
// type). The program keeps its locks on the database, so a second copy's
// end leaves the log, and what it saves next survives its being killed.
#include "dbfiles/PrintDialogBrowser.h"
#include "dbfiles/ProgramBeside.h"
#include "support/FreshAccountFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <map>
#include <string>

namespace {

using namespace programBeside;

// What tells the child it is the program of a test.
const char* const kChild = "QUILLORY_DESKTOP_CHILD";

// The desktop's theme plugin, as the toolkit finds it.
QString desktopThemePlugin()
{
    return QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes/libqgtk3.so");
}

// Whether the toolkit loaded the desktop's theme plugin into this process.
bool desktopThemeLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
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
