/*
 * Checks the settings store and the option classes by writing values and reading them back, often
 * in a different form from the one given. The fixture makes the program folder and a global error
 * object before each test body and drops that object afterwards. What one store object writes, the
 * shell folder lookup reads, so both work on the same stored values. The option classes use one
 * name for setting, with an argument, and for reading, without; reading may give a default or a
 * derived value.
 */
#include "core/CRegAPI.h"
#include "core/Globals.h"
#include "core/clsDateOptions.h"
#include "core/clsErrors.h"
#include "core/clsRegistryWrapper.h"
#include "core/clsSecurityOptions.h"
#include "core/clsUserOptions.h"
#include "platform/os/Clock.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// The base fixture is set up first and torn down last, so gErrors lives only while the program
// folder's fixture stands.
class RegistryTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        QDir().mkpath(folder_);
        gErrors = std::make_unique<clsErrors>();
    }
    void TearDown() override
    {
        // gErrors is global and would otherwise outlive the test that made it.
        gErrors.reset();
        ProgramFolderTest::TearDown();
    }
};

} // namespace

TEST_F(RegistryTest, KeyPathsJoinBaseApplicationAndSection)
{
    struct Case {
        const char* base;
        const char* app;
        const char* section;
        const char* path;
    };
    // The base is put in front as it stands and must bring its own trailing backslash. The
    // separator before the section appears only when there is a section: "Base\", "App" and ""
    // give "Base\App", with nothing after it.
    const Case cases[] = {
        {"AppEvents\\Schemes\\Apps\\", ".Default", "MenuPopup\\.Current", "AppEvents\\Schemes\\Apps\\.Default\\MenuPopup\\.Current"},
        {"", "App", "", "App"},
        {"", "App", "Sec", "App\\Sec"},
        {"Base\\", "App", "", "Base\\App"},
    };
    for (const Case& c : cases) {
        CRegAPI registry;
        registry.BaseKey = QString::fromLatin1(c.base);
        EXPECT_EQ(registry.BuildKeyPath(QString::fromLatin1(c.app), QString::fromLatin1(c.section)),
                  QString::fromLatin1(c.path));
    }
}

TEST_F(RegistryTest, SettingsAreStoredReadAndDeleted)
{
    CRegAPI registry;
    registry.SaveSetting(QStringLiteral("Quillory"), QStringLiteral("Window"), QStringLiteral("Width"), 640);
    registry.SaveSetting(QStringLiteral("Quillory"), QStringLiteral("Window"), QStringLiteral("Title"),
                         QStringLiteral("Main"));
    EXPECT_EQ(registry.GetSetting(QStringLiteral("Quillory"), QStringLiteral("Window"), QStringLiteral("Width")).toInt(),
              640);
    EXPECT_EQ(registry.GetAllSettings(QStringLiteral("Quillory"), QStringLiteral("Window")).size(), 2u);
    // An empty section lists the keys below the application, not their values: Window comes back
    // once, though it holds two values.
    EXPECT_EQ(registry.GetAllKeys(QStringLiteral("Quillory"), QString()), QStringList{QStringLiteral("Window")});
    EXPECT_EQ(registry.GetSetting(QStringLiteral("Quillory"), QStringLiteral("Window"), QStringLiteral("Missing"),
                                  QStringLiteral("fallback")),
              QVariant(QStringLiteral("fallback")));
    registry.DeleteSetting(QStringLiteral("Quillory"), QStringLiteral("Window"), QStringLiteral("Width"));
    // With no default given, a missing value reads as an invalid QVariant.
    EXPECT_FALSE(registry.GetSetting(QStringLiteral("Quillory"), QStringLiteral("Window"), QStringLiteral("Width")).isValid());
    // Without a value name the whole section goes, and with it Title, which the deletion of Width
    // had left.
    registry.DeleteSetting(QStringLiteral("Quillory"), QStringLiteral("Window"));
    EXPECT_TRUE(registry.GetAllSettings(QStringLiteral("Quillory"), QStringLiteral("Window")).empty());
}

TEST_F(RegistryTest, ShellFoldersAreTheUsersRealFolders)
{
    clsRegistryWrapper wrapper;
    // Nothing is stored yet, so folder 9 comes from the system's standard paths.
    EXPECT_EQ(wrapper.GetShellFolder(9), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(wrapper.GetShellFolder(10), "");
    EXPECT_EQ(wrapper.GetShellFolder(17), "");
    EXPECT_EQ(clsRegistryWrapper::ShellFolderName(110), "PrintHood");
    // A value written to the store wins.
    CRegAPI registry;
    registry.BaseKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\");
    registry.SaveSetting(QStringLiteral("Explorer"), QStringLiteral("Shell Folders"), QStringLiteral("Personal"),
                         QStringLiteral("/srv/docs"));
    // The same wrapper has already answered for folder 9, so this also shows that it doesn't hold
    // on to its first answer.
    EXPECT_EQ(wrapper.GetShellFolder(9), "/srv/docs");
}

TEST_F(RegistryTest, UserOptionsNormaliseTheirValues)
{
    clsUserOptions options;
    options.BackgroundPicture(QStringLiteral("n/a"));
    EXPECT_EQ(options.BackgroundPicture(), "");

    writeFile(QStringLiteral("Textures/paper.bmp"), "BM");
    // A bare file name is looked for in Textures under the program folder, and a picture that
    // doesn't exist reads as empty.
    options.BackgroundPicture(QStringLiteral("paper.bmp"));
    EXPECT_EQ(options.BackgroundPicture(), path(QStringLiteral("Textures/paper.bmp")));
    options.BackgroundPicture(QStringLiteral("gone.bmp"));
    EXPECT_EQ(options.BackgroundPicture(), "");
    options.BackgroundPicture(QStringLiteral("/nowhere/x.bmp"));
    EXPECT_EQ(options.BackgroundPicture(), "");

    options.UserID(7);
    EXPECT_EQ(options.ToolbarPath(), folder_ + "/Bin/7/");

    options.SplitDiaryH(0);
    EXPECT_EQ(options.SplitDiaryH(), 1500);
    options.SplitOutlookV(2400);
    // While the hold is on, a new split position is not taken: 2400 stays although 100 is set.
    options.SplitHoldIs(true);
    options.SplitOutlookV(100);
    EXPECT_EQ(options.SplitOutlookV(), 2400);
    options.SplitHoldIs(false);
    // These splits were never set, so they read as their default.
    EXPECT_EQ(options.SplitPublicV(), 1800);
    EXPECT_EQ(options.SplitFreeFormV(), 1800);

    EXPECT_EQ(options.LastPathOpen(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    options.LastPathOpen(QStringLiteral("/data/"));
    EXPECT_EQ(options.LastPathOpen(), "/data/");
}

TEST_F(RegistryTest, SecurityOptionsDerivePasswordRequirementAndLastLogin)
{
    clsSecurityOptions security;
    security.Password(QStringLiteral("secret"));
    EXPECT_TRUE(security.PasswordsRequired());
    security.Password(QString());
    EXPECT_FALSE(security.PasswordsRequired());

    // The clock is fixed because a login date that isn't set reads as the clock's day.
    os::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    EXPECT_EQ(security.LastDateSuccess(), QDate(2026, 12, 12));
    security.LastDateSuccess(QDate(2026, 1, 5));
    EXPECT_EQ(security.LastDateSuccess(), QDate(2026, 1, 5));
    // Setting no date clears 5 January, and the clock's day shows again.
    security.LastDateSuccess(std::nullopt);
    EXPECT_EQ(security.LastDateSuccess(), QDate(2026, 12, 12));

    clsDateOptions dates;
    dates.GoalsAheadDays(90);
    EXPECT_EQ(dates.GoalsAheadDays(), 90);
}
