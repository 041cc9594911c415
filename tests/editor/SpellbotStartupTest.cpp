/*
 * Logs a user in, runs the main window's MyInitialize and looks at what gSpellbot and the window's
 * speller then hold. SetUp stores the custom list option and writes a two-word en_US dictionary,
 * both before the window exists. The second fixture differs only in the option's value.
 */
#include "accounts/clsLoginClass.h"
#include "accounts/clsNewAccount.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsSpellOptions.h"
#include "diary/clsDiaryMgr.h"
#include "editor/clsSpellbot.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "support/AccountFixture.h"

#include <QCoreApplication>

namespace {

// The main window's start-up after a log-in sets the spelling service up
// on the window's speller and thesaurus; closing the window releases it.
class SpellbotStartupTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        gConductor = std::make_unique<clsConductor>();
        gDiaryMgr = std::make_unique<clsDiaryMgr>();
        const long user = addAccount({QStringLiteral("kim"), QStringLiteral("Kim"), QString()});
        clsNewAccount().CreateBinDir(static_cast<qint32>(user));
        // Stored before the log-in below, so that the options already hold this value when the
        // account is opened.
        gDBC->Database()->execute(QStringLiteral("UPDATE OPTIONS SET DictionaryLoadCustom = ? WHERE UserID = ?"),
                                  {customList, user});
        clsLoginClass(nullptr).Login(QStringLiteral("kim"), clsLoginClass::NoPassword);
        writeFile(QStringLiteral("Spell/en_US.aff"), "SET UTF-8\n");
        // The first line is the number of entries. "the" is left out on purpose: a speller that
        // accepts it has loaded some other dictionary.
        writeFile(QStringLiteral("Spell/en_US.dic"), "2\nkim\nwrites\n");
    }
    bool customList = false;
};

} // namespace

TEST_F(SpellbotStartupTest, StartUpSetsTheServiceUpOnTheWindowsControls)
{
    frmContainer& main = ui::defaultInstance<frmContainer>();
    main.MyInitialize();
    ASSERT_NE(gSpellbot, nullptr);
    EXPECT_EQ(gSpellbot->moSpellOCX(), &main.vsSpeller);
    EXPECT_EQ(gSpellbot->moThesOCX(), &main.mhThesaurus);
    EXPECT_EQ(main.mhThesaurus.Caption(), QStringLiteral("Quillory Thesaurus"));
    // The folder's own main dictionary, without the account's custom list.
    EXPECT_EQ(main.vsSpeller.LoadedDictionaries(), QStringList{QStringLiteral("en_US")});
    EXPECT_TRUE(main.vsSpeller.IsCorrect(QStringLiteral("writes")));
    EXPECT_FALSE(main.vsSpeller.IsCorrect(QStringLiteral("the")));
    EXPECT_FALSE(main.vsSpeller.HasCustomList());
    EXPECT_FALSE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsSpellBot")))
        << readFile(QStringLiteral("error.log")).toStdString();

    main.close();
    // Runs the deletions that wait for an event loop, before gSpellbot is checked; main must not
    // be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(gSpellbot, nullptr);
}

namespace {
class SpellbotStartupCustomTest : public SpellbotStartupTest {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, which reads the flag; setting it
    // after the base SetUp would be too late.
    SpellbotStartupCustomTest() { customList = true; }
};
} // namespace

// The account's option opens its own word list from the Spell folder.
TEST_F(SpellbotStartupCustomTest, TheAccountsOptionOpensItsWordList)
{
    // The word is missing from en_US.dic, so only this list can make it correct below.
    writeFile(QStringLiteral("Spell/Custom97.dic"), "quillory\n");
    frmContainer& main = ui::defaultInstance<frmContainer>();
    main.MyInitialize();
    EXPECT_TRUE(main.vsSpeller.HasCustomList());
    EXPECT_TRUE(main.vsSpeller.IsCorrect(QStringLiteral("quillory")));
}
