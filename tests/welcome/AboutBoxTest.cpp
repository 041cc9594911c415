/*
 * Checks the About box, from the wording of its version line to the tool its System Info button
 * starts. Some tests show the box modally through showAbout and click in it from a script, while
 * others call its methods directly. A recording hook collects the started programs, opened URLs,
 * sounds and messages, and the tests read those lists afterwards. The search for a tool is steered
 * by a registry kept in a file of the test folder and by a PATH that names one folder there. Both
 * outlast a single showing, so a test that shows the box in a loop clears what the last pass left.
 */
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "periphery/frmAbout.h"
#include "platform/os/Registry.h"
#include "WelcomeFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The first location: its PATH value holds the full path of the tool itself, file name included.
const QString kToolKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
// The second location: its MSINFO value holds a folder, in which the tool must be found as
// MSINFO32.EXE.
const QString kFolderKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
constexpr quint32 kLocalMachine = 0x80000002u;

class AboutBoxTest : public WelcomeFixture {
protected:
    void SetUp() override
    {
        WelcomeFixture::SetUp();
        // PATH belongs to the whole process, so its value is kept here for TearDown to put back;
        // otherwise later tests would search this test's folder.
        savedPath_ = qgetenv("PATH");
        // No tool on the executable path unless a test puts one there.
        QDir().mkpath(path(QStringLiteral("bin")));
        qputenv("PATH", path(QStringLiteral("bin")).toUtf8());
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath_);
        WelcomeFixture::TearDown();
    }

    // Builds a new object on the same file at each call, so none is still open when a case deletes
    // registry.ini.
    os::Registry registry() const { return os::Registry(path(QStringLiteral("registry.ini"))); }
    // An executable file (never run: the hook records the start).
    QString program(const QString& name)
    {
        writeFile(name, "#!/bin/sh\nexit 0\n");
        // setPermissions replaces the whole mode, so read and write are named again beside the
        // execute right that a search of PATH needs.
        QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path(name);
    }

    // Shows the box as the About command does; `act` runs while it is up.
    void showAbout(const std::function<void(frmAbout&)>& act)
    {
        // Set by the script and checked at the end: if the box never came up, the expectations
        // inside `act` would be skipped and the test would pass without them.
        bool ran = false;
        // The script refers to this call's `ran` and `act`, so it is good for this showing only;
        // the next call replaces it under the same name. Every `act` here ends by closing the box,
        // with OK or Escape.
        hook_.modalScripts[QStringLiteral("frmAbout")] = [&](ui::Form& form) {
            auto& box = static_cast<frmAbout&>(form);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            act(box);
            ran = true;
        };
        ui::defaultInstance<frmAbout>().Show(ui::vbModal);
        // Objects given to deleteLater normally wait for the event loop. Running those deletions
        // now means a closed box is gone before a test asks for the loaded instance or shows the
        // box again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ran);
    }
    std::vector<QString> started() const
    {
        std::vector<QString> programs;
        for (const auto& s : hook_.started) {
            // Tools are started bare, so the arguments are checked here once and the callers
            // compare program paths alone.
            EXPECT_TRUE(s.arguments.isEmpty());
            programs.push_back(s.program);
        }
        return programs;
    }

    QByteArray savedPath_;
};

TEST_F(AboutBoxTest, VersionLineShowsTheBuildOnlyAboveZero)
{
    // The build is added only when the revision reads as a number above zero, so an empty text,
    // \"abc\" and \"-4\" all leave it out. The revision is then shown as it was written, not as
    // the number read: \" 7 \" counts as 7 but keeps its blanks, which gives two spaces after
    // \"Build:\" and one at the end.
    const struct {
        const char* version;
        const char* revision;
        const char* line;
    } cases[] = {
        {"1.0", "0", "Version: 1.0"},
        {"1.0", "12", "Version: 1.0 Build: 12"},
        {"2.3", "", "Version: 2.3"},
        {"2.3", "abc", "Version: 2.3"},
        {"2.3", "-4", "Version: 2.3"},
        {"2.3", " 7 ", "Version: 2.3 Build:  7 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmAbout::VersionLine(QString::fromLatin1(c.version), QString::fromLatin1(c.revision)),
                  QString::fromLatin1(c.line))
            << c.revision;
}

TEST_F(AboutBoxTest, LoadingFillsTheLabelsAndOkCloses)
{
    showAbout([&](frmAbout& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("About Quillory"));
        EXPECT_EQ(box.lblInfo[frmAbout::InfoVersion]->text(),
                  frmAbout::VersionLine(clsProgramInfo::Version(), clsProgramInfo::Revision()));
        // The check above takes its expected text from VersionLine itself, so this one ties the
        // label to a literal prefix that does not pass through that method.
        EXPECT_TRUE(box.lblInfo[frmAbout::InfoVersion]->text().startsWith(QStringLiteral("Version: ") + clsProgramInfo::Version()));
        EXPECT_EQ(box.lblInfo[frmAbout::InfoDescription]->text(),
                  QStringLiteral("Description: ") + clsProgramInfo::ProgramDescription());
        EXPECT_EQ(box.lblInfo[frmAbout::InfoContact]->text(), clsProgramInfo().CompanyContactInfo());
        EXPECT_TRUE(box.lblInfo[frmAbout::InfoContact]->text().contains(QStringLiteral("support@quillory.example")));
        EXPECT_EQ(box.lblInfo[frmAbout::InfoLegal]->text(),
                  clsProgramInfo::LegalNotice() + QStringLiteral("\r\n\r\n") + clsProgramInfo::LegalNoticeSecond());
        EXPECT_EQ(box.lblWebSite->text(), clsProgramInfo::WebSiteRoot());
        EXPECT_EQ(box.cmdSysInfo->text(), QStringLiteral("&System Info..."));
        QTest::mouseClick(box.cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(ui::loadedInstance<frmAbout>(), nullptr);
}

TEST_F(AboutBoxTest, LinkLabelsOpenTheSiteAndPlayTheSoundWhenSoundsAreOn)
{
    for (bool sounds : {false, true}) {
        // Set before the box is shown, because opening it already plays a sound.
        gUserOptions->EnableSounds(sounds);
        hook_.sounds.clear();
        hook_.openedUrls.clear();
        showAbout([&](frmAbout& box) {
            QTest::mouseClick(box.lblSoundClip, Qt::LeftButton);
            QTest::mouseClick(box.lblWebSite, Qt::LeftButton);
            QTest::keyClick(&box, Qt::Key_Escape);
        });
        // Once on opening, once for the click.
        EXPECT_EQ(hook_.sounds.size(), sounds ? 2u : 0u);
        if (sounds) {
            EXPECT_EQ(hook_.sounds[0], clsProgramInfo().DefaultStartSound());
        }
        // The site opens exactly once in both passes, so the sound setting must not affect the
        // link. The size is asserted first because the next line reads element 0.
        ASSERT_EQ(hook_.openedUrls.size(), 1u);
        EXPECT_EQ(hook_.openedUrls[0], QUrl(clsProgramInfo::WebSiteRoot()));
    }
}

TEST_F(AboutBoxTest, SystemInfoStartsTheFirstToolTheRegistryNames)
{
    const QString own = program(QStringLiteral("tools/own-info"));
    const QString legacy = program(QStringLiteral("legacy/MSINFO32.EXE"));
    struct Case {
        const char* what;
        bool pathValue;            // the file sets the first location
        bool hardinfo, kinfocenter;  // on the executable path
        bool folderValue;          // the file sets the second location
        const char* legacyFolder;
        QString expected;
    };
    // The flags say what is present, and the expected tool shows the order: the registry's own
    // path, hardinfo, kinfocenter, then the registry's folder. In the second case both desktop
    // tools and the folder are there, and hardinfo wins. The \"tools\" folder does exist, holding
    // own-info, but it has no MSINFO32.EXE, so nothing is expected.
    const Case cases[] = {
        {"the file's first location", true, true, true, true, "legacy", own},
        {"hardinfo before kinfocenter", false, true, true, true, "legacy", path(QStringLiteral("bin/hardinfo"))},
        {"kinfocenter alone", false, false, true, false, "legacy", path(QStringLiteral("bin/kinfocenter"))},
        {"the second location", false, false, false, true, "legacy", legacy},
        {"a folder without the tool", false, false, false, true, "tools", QString()},
        {"nothing set, nothing found", false, false, false, false, "legacy", QString()},
    };
    for (const Case& c : cases) {
        // Each case starts with no registry and an empty bin folder. Without this, the path set in
        // the first case would win in all the later ones.
        QFile::remove(path(QStringLiteral("registry.ini")));
        QFile::remove(path(QStringLiteral("bin/hardinfo")));
        QFile::remove(path(QStringLiteral("bin/kinfocenter")));
        if (c.pathValue) registry().setValue(os::Registry::Root::LocalMachine, kToolKey, QStringLiteral("PATH"), own);
        if (c.folderValue)
            registry().setValue(os::Registry::Root::LocalMachine, kFolderKey, QStringLiteral("MSINFO"),
                                path(QString::fromLatin1(c.legacyFolder)));
        if (c.hardinfo) program(QStringLiteral("bin/hardinfo"));
        if (c.kinfocenter) program(QStringLiteral("bin/kinfocenter"));
        hook_.started.clear();
        showAbout([&](frmAbout& box) {
            QTest::mouseClick(box.cmdSysInfo, Qt::LeftButton);
            QTest::mouseClick(box.cmdOK, Qt::LeftButton);
        });
        // An empty expected path means that no program at all may be started.
        if (c.expected.isEmpty())
            EXPECT_TRUE(started().empty()) << c.what;
        else
            EXPECT_EQ(started(), std::vector<QString>{c.expected}) << c.what;
        // Finding no tool is silent: the last two cases must not bring up a message either.
        EXPECT_TRUE(hook_.messages.empty()) << c.what;
    }
}

TEST_F(AboutBoxTest, FirstLocationFoundIsTheOnlyOneUsed)
{
    // A first location that names no program starts nothing, even with a
    // usable second one.
    registry().setValue(os::Registry::Root::LocalMachine, kToolKey, QStringLiteral("PATH"), path(QStringLiteral("gone")));
    program(QStringLiteral("legacy/MSINFO32.EXE"));
    registry().setValue(os::Registry::Root::LocalMachine, kFolderKey, QStringLiteral("MSINFO"), path(QStringLiteral("legacy")));
    // The search runs on a box that is never shown. \"gone\" is never created, yet its registry
    // value still ends the search before the legacy folder is tried.
    frmAbout box;
    box.StartSysInfo();
    EXPECT_TRUE(hook_.started.empty());
}

TEST_F(AboutBoxTest, GetKeyValueReadsTextsAndNumbers)
{
    registry().setValue(os::Registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\Test"), QStringLiteral("Text"),
                        QStringLiteral("hello"));
    registry().setValue(os::Registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\Test"), QStringLiteral("Number"), 42);
    registry().setValue(os::Registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\Test"), QStringLiteral("Long"),
                        QString(1024, QLatin1Char('x')));
    registry().setValue(os::Registry::Root::LocalMachine, QStringLiteral("SOFTWARE\\Test"), QStringLiteral("Fits"),
                        QString(1023, QLatin1Char('y')));
    // The length limit lies between 1023 characters, which are read in full, and 1024, which count
    // as not found rather than being cut short. A number comes back as its decimal text.
    const struct {
        const char* key;
        const char* value;
        bool found;
        QString text;
    } cases[] = {
        {"SOFTWARE\\Test", "Text", true, QStringLiteral("hello")},
        {"SOFTWARE\\Test", "Number", true, QStringLiteral("42")},
        {"SOFTWARE\\Test", "Fits", true, QString(1023, QLatin1Char('y'))},
        {"SOFTWARE\\Test", "Long", false, QString()},
        {"SOFTWARE\\Test", "Missing", false, QString()},
        {"SOFTWARE\\NoSuchKey", "Text", false, QString()},
    };
    frmAbout box;
    for (const auto& c : cases) {
        // Starts with a text no case expects, which proves that a failed read empties the caller's
        // variable instead of leaving it alone.
        QString value = QStringLiteral("before");
        EXPECT_EQ(box.GetKeyValue(kLocalMachine, QString::fromLatin1(c.key), QString::fromLatin1(c.value), value), c.found)
            << c.value;
        EXPECT_EQ(value, c.text) << c.value;
    }
}

} // namespace
