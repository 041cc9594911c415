/*
 * Checks the paths, texts and sounds that clsProgramInfo reports for a program folder prepared by
 * the fixture. Setup runs the base fixture and then makes an installation, and a test adds the
 * file, option or registry value it needs before asking info_. Several tests change that source
 * between two calls on the same object, so the answers have to follow the current state.
 */
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "platform/os/Registry.h"
#include "support/ServicesFixture.h"

#include <QDir>

namespace {

class ProgramInfoTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        // Its failures are read from the error log.
        makeAnInstallation();
    }
    void setMenuSound(const QString& file)
    {
        // The empty value name addresses the key's default value, which is where Windows sound
        // schemes keep the file of an event.
        os::Registry(path(QStringLiteral("registry.ini")))
            .setValue(os::Registry::Root::CurrentUser,
                      QStringLiteral("AppEvents\\Schemes\\Apps\\.Default\\MenuPopup\\.Current"), QString(), file);
    }
    clsProgramInfo info_;
};

} // namespace

TEST_F(ProgramInfoTest, FilesLieInTheProgramFolder)
{
    EXPECT_EQ(info_.Path(), folder_);
    EXPECT_EQ(info_.MainDatabase(), folder_ + "/quilry.dat");
    EXPECT_EQ(info_.WebcutsPath(), folder_ + "/Web/");
    EXPECT_EQ(info_.SpellPath(), folder_ + "/Spell/");
    EXPECT_EQ(info_.DefaultStartSound(), folder_ + "/def_st.wav");
    EXPECT_EQ(info_.DefaultDropDataSound(), folder_ + "/def_drop.wav");
    EXPECT_EQ(info_.DatabasePassword(), ";PWD=wemb_drako42");
    // Written after the first read, so the second expectation fails if info_ keeps the earlier
    // password.
    writeFile(QStringLiteral("quilry.ini"), "[Database]\nDatabasePassword=other_key99\n");
    EXPECT_EQ(info_.DatabasePassword(), ";PWD=other_key99");
    EXPECT_EQ(clsProgramInfo::Version(), "1.0");
    EXPECT_EQ(clsProgramInfo::Revision(), "0");
    EXPECT_EQ(clsProgramInfo::ProgramDescription(),
              "Quillory is a 32-bit diary program for Windows XP/2000/ME/98/95/NT");
}

TEST_F(ProgramInfoTest, MenuSoundComesFromTheSchemeOnlyWhenAsked)
{
    // Set while the option is still off, so the first expectation shows that the scheme entry is
    // ignored, not absent.
    setMenuSound(QStringLiteral("/usr/share/sounds/popup.wav"));
    EXPECT_EQ(info_.DefaultMenuSound(), folder_ + "/def_m.wav");
    gUserOptions->UseSystemSounds(true);
    EXPECT_EQ(info_.DefaultMenuSound(), "/usr/share/sounds/popup.wav");
    // No sound for the click event in the scheme: the program's own.
    EXPECT_EQ(info_.DefaultClickSound(), folder_ + "/def_c.wav");
    // An empty entry counts as no sound, even with the option on.
    setMenuSound(QString());
    EXPECT_EQ(info_.DefaultMenuSound(), folder_ + "/def_m.wav");
}

TEST_F(ProgramInfoTest, ContactTextSkipsCommentLines)
{
    writeFile(QStringLiteral("contact.dat"), "// about box\r\nThe Makers\r\n  // kept\r\nmail@x\n");
    // Only a line with the slashes in its first column is dropped; the indented one stays. The
    // last line ends in a bare \n in the file but comes back with \r\n.
    EXPECT_EQ(info_.CompanyContactInfo(), "The Makers\r\n  // kept\r\nmail@x\r\n");
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ProgramInfoTest, MissingContactTextIsEmptyAndLoggedSilently)
{
    EXPECT_EQ(info_.CompanyContactInfo(), "");
    EXPECT_TRUE(hook_.messages.empty());
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_EQ(log.count(QStringLiteral("Source: clsProgramInfo.CompanyContactInfo(Get)\r\n")), 1);
}
