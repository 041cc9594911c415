// The lock engages while an entry of the safe is open with details typed in
// it, by each way into it, adding or editing, with an unlock that asks the
// password or not. The lock keeps the details only sealed: the recovery
// file never holds them in the clear. The unlock opens the entry again, in
// the mode it was in, with exactly what was typed, not yet saved; its OK
// stores it. The unlock says so, and not that the details must be typed
// again. A program ended while locked never gives the entry back: the next
// log-in's words say the details are in the file only sealed.
#include "accounts/SafeKey.h"
#include "accounts/clsLatchkeep.h"
#include "accounts/frmHidden.h"
#include "accounts/frmPassword.h"
#include "core/Globals.h"
#include "core/clsSecurityOptions.h"
#include "platform/os/Clock.h"
#include "support/EndWindowsFixture.h"
#include "support/LockWays.h"
#include "support/ProgramEndFixture.h"

#include <QLineEdit>
#include <functional>
#include <iostream>

namespace {

using lockways::Way;
using lockways::WayCase;

const QDateTime kStart(QDate(2026, 3, 4), QTime(9, 0, 0));
const QString kPassword = QStringLiteral("open sesame");

// What the user types: a caption in the clear, as the safe stores it, and
// details in several scripts, with text that reads like rich text and like
// a format string.
const QString kCaption = QStringLiteral("Почта 🔐");
const QString kDetails = QStringLiteral("Пароль 日本 👩‍💻 {\\rtf1 x} %s");
// Pieces of the details that must never be found in a file in the clear.
const QStringList kClearPieces = {QStringLiteral("Пароль"), QStringLiteral("日本"), QStringLiteral("👩‍💻"),
                                  QStringLiteral("{\\rtf1 x}"), QStringLiteral("%s")};

// What the words at an unlock that gives the entry back say, and what only
// the words of a program ended while locked say.
const QString kGivenBack = QStringLiteral("The entry is open again with what you typed in it");
const QString kTypeAgain = QStringLiteral("To keep them, type them again in the entry.");
const QString kOnlySealed = QStringLiteral("only sealed");

enum class Mode { Add, Edit };

struct SafeCase {
    WayCase way;
    Mode mode;
    bool passwordAsked;
};

std::vector<SafeCase> everyCase()
{
    std::vector<SafeCase> cases;
    for (const WayCase& way : lockways::kWays)
        for (Mode mode : {Mode::Add, Mode::Edit})
            for (bool asked : {false, true}) cases.push_back({way, mode, asked});
    return cases;
}

std::string caseName(const testing::TestParamInfo<SafeCase>& info)
{
    return std::string(info.param.way.name) + (info.param.mode == Mode::Add ? "_Add" : "_Edit") +
           (info.param.passwordAsked ? "_PasswordAsked" : "_NoPassword");
}

// What the entry's window held when it was shown.
struct Shown {
    int mode = 0;
    QString caption;
    QString details;
};

// Types the entry's caption and details in the window with the keyboard:
// a new entry's in its empty boxes, an edit's in place of the entry's.
void typeTheEntry(frmNewSafe& dialog)
{
    activateDialog(dialog);
    QLineEdit* caption = dialog.cboWhat->lineEdit();
    caption->setFocus();
    QTest::keyClick(caption, Qt::Key_A, Qt::ControlModifier);
    typeText(caption, kCaption);
    // The details box selects its text as it takes the focus, as a click
    // into it gives it.
    QTest::mouseClick(dialog.txtData->viewport(), Qt::LeftButton);
    QTest::keyClick(dialog.txtData, Qt::Key_A, Qt::ControlModifier);
    typeText(dialog.txtData, kDetails);
}

// The entry's window as the user meets it: at its first show the entry is
// typed and the program locked by `way`; at each show after that (the
// unlock gave it back) `givenBack` runs with it. `shows` counts the shows.
std::function<void(ui::Form&)> typedThenLocked(Way way, frmContainer& main, int& shows,
                                               std::function<void(frmNewSafe&)> givenBack)
{
    return [way, &main, &shows, givenBack = std::move(givenBack)](ui::Form& form) {
        auto& dialog = static_cast<frmNewSafe&>(form);
        if (++shows == 1) {
            typeTheEntry(dialog);
            lockways::lockBy(way, main);
            return;
        }
        givenBack(dialog);
    };
}

void expectNoDetailsInTheClear(const QString& text)
{
    for (const QString& piece : kClearPieces) {
        EXPECT_FALSE(text.contains(piece)) << "in the clear: " << piece.toStdString() << "\n" << text.toStdString();
    }
}

// The details a text (a recovery file) holds sealed, opened with the
// account's key.
QString sealedIn(const QString& text, long user)
{
    const QRegularExpressionMatch sealed = QRegularExpression(QStringLiteral("v1:[A-Za-z0-9+/=]+")).match(text);
    if (!sealed.hasMatch()) return {};
    return SafeKey::Read(static_cast<qint32>(user), db::Value(sealed.captured(0))).text;
}

class LockSafeEntry : public EndWindowsAtALock, public testing::WithParamInterface<SafeCase> {
protected:
    void SetUp() override
    {
        EndWindowsAtALock::SetUp();
        if (HasFatalFailure()) return;
        if (!GetParam().passwordAsked) return;
        askThePasswordAtTheUnlock(kPassword);
    }

    // Opens the entry's window as the user does: the bar's New, or a
    // double click on the stored entry.
    void openTheEntry(Mode mode)
    {
        if (mode == Mode::Edit) {
            openFirstItem(endwindows::kSafePanel, main->lvwSafe);
            return;
        }
        show(endwindows::kSafePanel);
        EXPECT_TRUE(clickBarTool(main->abSafe, QStringLiteral("mnuNew")));
    }

    int entries(const QString& caption)
    {
        return static_cast<int>(
            database().scalar(QStringLiteral("SELECT COUNT(*) FROM HBox WHERE Caption = ?"), {caption}).toLong());
    }
    // The entry's details as stored, and opened.
    db::Value sealedDetails(const QString& caption)
    {
        return database().scalar(QStringLiteral("SELECT Info FROM HBox WHERE Caption = ?"), {caption});
    }
    QString storedDetails(const QString& caption)
    {
        return SafeKey::Read(static_cast<qint32>(user_), sealedDetails(caption)).text;
    }
};

TEST_P(LockSafeEntry, GivesTheTypedEntryBackAtTheUnlock)
{
    const SafeCase& c = GetParam();
    const bool edit = c.mode == Mode::Edit;
    os::Clock::set(kStart);
    lockways::beforeTheLock(c.way.way, *main);
    if (HasFatalFailure()) return;

    int shows = 0;
    std::optional<Shown> givenBack;
    hook.modalScripts[QStringLiteral("frmNewSafe")] = typedThenLocked(c.way.way, *main, shows, [&](frmNewSafe& dialog) {
        // The unlock gave it back: as it is shown, then confirmed.
        givenBack = Shown{dialog.Mode(), dialog.cboWhat->currentText(), dialog.txtData->Text()};
        activateDialog(dialog);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    openTheEntry(c.mode);
    if (HasFatalFailure()) return;
    QCoreApplication::processEvents();
    ASSERT_TRUE(clsLatchkeep::IsLocked()) << "the lock did not engage";
    ASSERT_EQ(shows, 1);
    EXPECT_EQ(ui::loadedInstance<frmNewSafe>() && ui::loadedInstance<frmNewSafe>()->isVisible(), false)
        << "the lock closes the entry's window";
    EXPECT_EQ(SafeKey::IsOpen(static_cast<qint32>(user_)), !c.passwordAsked) << "the key is wiped when asked for";

    // Nothing unconfirmed is stored, and the details are in the file only
    // sealed; the caption is in the clear there, as the safe stores it.
    EXPECT_EQ(entries(kCaption), 0);
    EXPECT_EQ(entries(QStringLiteral("Bank")), 1);
    const QStringList files = recoveryFiles();
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    const QString aside = recovered();
    expectNoDetailsInTheClear(aside);
    EXPECT_TRUE(aside.contains(kCaption)) << aside.toStdString();

    // The unlock: the notice, then the entry's window as it was.
    hook.messages.clear();
    lockways::unlockAndLetTheWindowSystemAnswer(*main);
    if (HasFatalFailure()) return;
    ASSERT_EQ(shows, 2) << "the entry was not given back";
    ASSERT_TRUE(givenBack);
    EXPECT_EQ(givenBack->mode, edit ? frmNewSafe::ModeEdit : frmNewSafe::ModeAdd);
    EXPECT_EQ(givenBack->caption, kCaption);
    EXPECT_EQ(givenBack->details, kDetails);

    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    const QString told = hook.messages.front().prompt;
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(files.front()))) << told.toStdString();
    EXPECT_TRUE(told.contains(kGivenBack)) << told.toStdString();
    EXPECT_FALSE(told.contains(kTypeAgain)) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("cannot open them"))) << told.toStdString();

    // What the file holds sealed is what was typed.
    EXPECT_EQ(sealedIn(aside, user_), kDetails);

    // Its OK stored what was typed, sealed as the safe stores it; an edit
    // changed the entry it was opened on.
    EXPECT_EQ(entries(kCaption), 1);
    EXPECT_EQ(storedDetails(kCaption), kDetails);
    expectNoDetailsInTheClear(sealedDetails(kCaption).asText());
    EXPECT_EQ(entries(QStringLiteral("Bank")), edit ? 0 : 1);

    // Given back once: a later lock and unlock opens nothing.
    os::Clock::set(kStart.addSecs(3600));
    lockways::lockBy(Way::Menu, *main);
    ASSERT_TRUE(clsLatchkeep::IsLocked());
    lockways::unlockAndLetTheWindowSystemAnswer(*main);
    EXPECT_EQ(shows, 2);
}

INSTANTIATE_TEST_SUITE_P(EachWay, LockSafeEntry, testing::ValuesIn(everyCase()), caseName);

class GivenBackThenEnded : public EndWindowsAtALock, public testing::WithParamInterface<Mode> {};

// The entry the unlock gave back is still not saved when the desktop ends
// the program with it open. The next log-in's notice names one file, once,
// and that file holds the whole entry: the caption and the details
// (sealed), each once, as they were typed. Its words hold: the program
// ended, and the details are to be typed again.
TEST_P(GivenBackThenEnded, TheNextLogInNamesOneFileWithTheWholeEntry)
{
    int shows = 0;
    hook.modalScripts[QStringLiteral("frmNewSafe")] = typedThenLocked(Way::Menu, *main, shows, [&](frmNewSafe& dialog) {
        EXPECT_EQ(dialog.cboWhat->currentText(), kCaption);
        EXPECT_EQ(dialog.txtData->Text(), kDetails);
        activateDialog(dialog);
        endWhileShown(dialog);
    });
    if (GetParam() == Mode::Edit) {
        openFirstItem(endwindows::kSafePanel, main->lvwSafe);
    } else {
        show(endwindows::kSafePanel);
        ASSERT_TRUE(clickBarTool(main->abSafe, QStringLiteral("mnuNew")));
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(clsLatchkeep::IsLocked()) << "the lock did not engage";
    const QStringList atTheLock = recoveryFiles();
    ASSERT_EQ(atTheLock.size(), 1) << atTheLock.join(QLatin1Char(' ')).toStdString();

    // The unlock names the lock's file, and gives the entry back; the end
    // comes while it is open.
    hook.messages.clear();
    lockways::unlockWithTheTrayIcon();
    if (HasFatalFailure()) return;
    ASSERT_EQ(shows, 2) << "the entry was not given back";
    finishTheEnd();
    if (HasFatalFailure()) return;
    ASSERT_EQ(hook.messages.size(), 1u) << "only the unlock's notice: " << lastMessages().toStdString();
    EXPECT_EQ(recoveryFiles::namedIn(hook.messages.front().prompt), atTheLock);

    gDBC.reset();
    hook.messages.clear();
    logIn();
    if (HasFatalFailure()) return;
    QString told;
    for (const auto& message : hook.messages)
        if (!recoveryFiles::namedIn(message.prompt).isEmpty()) told += message.prompt;
    const QStringList named = recoveryFiles::namedIn(told);
    ASSERT_EQ(named.size(), 1) << told.toStdString();
    EXPECT_FALSE(atTheLock.contains(named.front())) << "the unlock named that file already";
    QFile file(named.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << named.front().toStdString();
    const QString aside = rtf::plainText(file.readAll());
    expectNoDetailsInTheClear(aside);
    EXPECT_EQ(aside.count(kCaption), 1) << aside.toStdString();
    EXPECT_EQ(aside.count(QRegularExpression(QStringLiteral("v1:[A-Za-z0-9+/=]+"))), 1) << aside.toStdString();
    EXPECT_EQ(sealedIn(aside, user_), kDetails);
    EXPECT_TRUE(told.contains(QStringLiteral("ended by your desktop"))) << told.toStdString();
    EXPECT_TRUE(told.contains(kOnlySealed)) << told.toStdString();
    EXPECT_TRUE(told.contains(kTypeAgain)) << told.toStdString();
    EXPECT_FALSE(told.contains(kGivenBack)) << told.toStdString();
}

INSTANTIATE_TEST_SUITE_P(AddingOrEditing, GivenBackThenEnded, testing::Values(Mode::Add, Mode::Edit),
                         [](const testing::TestParamInfo<Mode>& info) {
                             return info.param == Mode::Add ? "Adding" : "Editing";
                         });

// What another copy of the program does to the entry while this one is
// locked with the entry's window closed.
enum class Meanwhile { Removed, DetailsChanged };
const char* const kMeanwhile = "QUILLORY_SAFE_ENTRY_MEANWHILE";
const QString kTheirDetails = QStringLiteral("5678");

// The other copy, on the parent's folder with a connection of its own.
class SafeEntryOtherCopy : public FreshAccount {
protected:
    void SetUp() override
    {
        if (!ChildCopy::IsChild()) GTEST_SKIP() << "runs only as the other copy of a test";
        makeAccount();
        if (HasFatalFailure()) return;
        ChildCopy::WorkOnParentsFolder(folder_);
    }
};

TEST_F(SafeEntryOtherCopy, MeetsTheEntry)
{
    const auto user = static_cast<qint32>(
        database().scalar(QStringLiteral("SELECT UserID FROM USERS WHERE UserName = 'newcomer'")).toLong());
    ASSERT_TRUE(SafeKey::Open(database(), user, SafeKey::Secret::Password, QString()));
    if (qEnvironmentVariableIntValue(kMeanwhile) == static_cast<int>(Meanwhile::Removed)) {
        database().execute(QStringLiteral("DELETE FROM HBox WHERE Caption = 'Bank'"));
    } else {
        database().execute(QStringLiteral("UPDATE HBox SET Info = ? WHERE Caption = 'Bank'"),
                           {SafeKey::Seal(user, kTheirDetails)});
    }
}

class LockSafeEntryMeanwhile : public EndWindowsAtALock, public testing::WithParamInterface<Meanwhile> {};

// The entry given back is saved as any edit of it: a removed entry is added
// again with what was typed; details changed in both copies are asked
// about (this hook keeps the other copy's), and the ones not kept go to a
// recovery file only sealed, which the question says.
TEST_P(LockSafeEntryMeanwhile, SavesTheEntryGivenBackAsAnyEditOfIt)
{
    const bool removed = GetParam() == Meanwhile::Removed;
    int shows = 0;
    hook.modalScripts[QStringLiteral("frmNewSafe")] = typedThenLocked(Way::Menu, *main, shows, [](frmNewSafe& dialog) {
        activateDialog(dialog);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    openFirstItem(endwindows::kSafePanel, main->lvwSafe);
    ASSERT_TRUE(clsLatchkeep::IsLocked());
    const ChildCopy::Run other =
        ChildCopy::Start(QStringLiteral("SafeEntryOtherCopy.MeetsTheEntry"), folder_,
                         {{QString::fromLatin1(kMeanwhile), QString::number(static_cast<int>(GetParam()))}});
    ASSERT_TRUE(other.Passed()) << other.output.toStdString();
    const QStringList atTheLock = recoveryFiles();
    hook.messages.clear();

    lockways::unlockAndLetTheWindowSystemAnswer(*main);
    ASSERT_EQ(shows, 2) << "the entry was not given back";
    const auto caption = [&](const QString& name) {
        return database().scalar(QStringLiteral("SELECT COUNT(*) FROM HBox WHERE Caption = ?"), {name}).toLong();
    };
    const QString details = SafeKey::Read(
        static_cast<qint32>(user_),
        database().scalar(QStringLiteral("SELECT Info FROM HBox WHERE Caption = ?"), {kCaption})).text;
    EXPECT_EQ(caption(kCaption), 1);
    EXPECT_EQ(caption(QStringLiteral("Bank")), 0);
    if (removed) {
        EXPECT_EQ(details, kDetails);
        ASSERT_EQ(hook.messages.size(), 1u) << "only the unlock's notice: " << lastMessages().toStdString();
        EXPECT_EQ(recoveryFiles(), atTheLock);
        return;
    }
    // The unlock's notice, then the question.
    ASSERT_EQ(hook.messages.size(), 2u) << lastMessages().toStdString();
    const QString question = hook.messages.back().prompt;
    EXPECT_TRUE(question.contains(QStringLiteral("changed by another copy"))) << question.toStdString();
    EXPECT_TRUE(question.contains(kOnlySealed)) << question.toStdString();
    EXPECT_EQ(details, kTheirDetails);
    QStringList written = recoveryFiles();
    for (const QString& file : atTheLock) written.removeAll(file);
    ASSERT_EQ(written.size(), 1) << recoveryFiles().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(written.front()))) << question.toStdString();
    QFile file(written.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString aside = rtf::plainText(file.readAll());
    expectNoDetailsInTheClear(aside);
    EXPECT_EQ(sealedIn(aside, user_), kDetails);
}

INSTANTIATE_TEST_SUITE_P(AnotherCopy, LockSafeEntryMeanwhile, testing::Values(Meanwhile::Removed, Meanwhile::DetailsChanged),
                         [](const testing::TestParamInfo<Meanwhile>& info) {
                             return info.param == Meanwhile::Removed ? "RemovedTheEntry" : "ChangedItsDetails";
                         });

const char* const kLockedWithTheEntry = "[ locked with a new entry of the safe typed ]";

// The running copy: a new entry of the safe typed, then the lock from the
// menu, then the program's own loop until the desktop ends it.
class SafeEntryLockedCopy : public ProgramEnd {
protected:
    void SetUp() override { logInAsRunningCopy(); }
};

TEST_F(SafeEntryLockedCopy, LocksWithTheEntryTyped)
{
    hook.modalScripts[QStringLiteral("frmNewSafe")] = [this](ui::Form& form) {
        typeTheEntry(static_cast<frmNewSafe&>(form));
        lockways::lockBy(Way::Menu, *main);
    };
    show(endwindows::kSafePanel);
    ASSERT_TRUE(clickBarTool(main->abSafe, QStringLiteral("mnuNew")));
    ASSERT_TRUE(clsLatchkeep::IsLocked());
    std::cout << kLockedWithTheEntry << std::endl;
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
}

class SafeEntryEndWhileLocked : public ProgramEnd {};

TEST_F(SafeEntryEndWhileLocked, TheNextLogInSaysTheDetailsAreOnlySealedInTheFile)
{
    const ChildCopy::Run ended = [&] {
        QProcess child;
        start(child, QStringLiteral("SafeEntryLockedCopy.LocksWithTheEntryTyped"));
        QString output;
        EXPECT_TRUE(waitForOutput(child, output, kLockedWithTheEntry)) << output.toStdString();
        send(child, {{SIGTERM, 0}});
        return waitForEnd(child, output);
    }();
    ChildCopy::ExpectEndedWith(ended, 0);

    const QStringList files = recoveryFiles::in(folder_);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    const QString aside = recoveryFiles::textIn(folder_);
    expectNoDetailsInTheClear(aside);
    EXPECT_TRUE(aside.contains(kCaption)) << aside.toStdString();

    // No unlock came: the next log-in is told that the details are in the
    // file only sealed, to be typed again, and not that the entry is back.
    hook.messages.clear();
    logIn();
    if (HasFatalFailure()) return;
    QString told;
    for (const auto& message : hook.messages)
        if (message.prompt.contains(QDir::toNativeSeparators(files.front()))) told += message.prompt;
    ASSERT_FALSE(told.isEmpty()) << "the next log-in did not name the file: " << lastMessages().toStdString();
    EXPECT_TRUE(told.contains(kOnlySealed)) << told.toStdString();
    EXPECT_TRUE(told.contains(kTypeAgain)) << told.toStdString();
    EXPECT_FALSE(told.contains(kGivenBack)) << told.toStdString();
    // They are truly there, sealed under the account's key.
    EXPECT_EQ(sealedIn(aside, gUserOptions->UserID()), kDetails);
}

} // namespace
