// The desktop ends the program (a shutdown, a log-out, a closed terminal)
// while a window with typed text is open over the main window. Nobody is
// there to answer: a window whose close saves (a sticky note, the templates)
// saves; a dialog confirmed with OK (a contact, an entry of the safe, a goal)
// stores nothing unconfirmed and writes what was changed in it to a recovery
// file; and the next log-in of the account says where that file is.
#include "support/EndWindowsFixture.h"
#include "support/WriteLockHeld.h"

#include <QRegularExpression>
#include <functional>
#include <optional>

namespace {

using namespace endwindows;

class EndWithAWindowOpen : public EndWindows {
protected:
    void SetUp() override
    {
        EndWindows::SetUp();
        if (HasFatalFailure()) return;
        user_ = account();
        seedRows(user_, true);
    }

    // Opens the window as the user does, types `typed` in it, and the
    // desktop ends the program while it is shown. `beforeTheEnd` and
    // `afterTheKeep` run in the window's script around the end's part that
    // keeps the window's text.
    void openTypeAndEnd(Window window, const QString& typed, const std::function<void()>& beforeTheEnd = {},
                        const std::function<void()>& afterTheKeep = {})
    {
        openAndType(window, typed, [&](ui::Form& form) {
            if (beforeTheEnd) beforeTheEnd();
            endWhileShown(form);
            if (afterTheKeep) afterTheKeep();
        });
        if (HasFatalFailure()) return;
        finishTheEnd();
    }

    // The next log-in of the account, to its main window.
    void logInAgain()
    {
        gDBC.reset();
        hook.messages.clear();
        logIn();
    }
};

class EveryWindow : public EndWithAWindowOpen, public testing::WithParamInterface<WindowCase> {};

TEST_P(EveryWindow, KeepsWhatWasTypedAskingNothing)
{
    const WindowCase& c = GetParam();
    openTypeAndEnd(c.window, c.typed);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(hook.messages.empty()) << "asked: " << lastMessages().toStdString();

    if (savesOnClose(c.window)) {
        // Saved as its close saves it; nothing left aside, nothing to tell.
        EXPECT_EQ(stored(c.window), c.result);
        EXPECT_TRUE(recoveryFiles().isEmpty()) << recovered().toStdString();
        EXPECT_FALSE(QFileInfo::exists(noticeFile(user_)));
        logInAgain();
        EXPECT_TRUE(hook.messages.empty()) << lastMessages().toStdString();
        return;
    }

    // Not confirmed with OK: the row is as it was; the change is in the
    // recovery file, and only what was changed.
    QStringList files;
    expectOnlyTheChangeAside(c, files);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QFileInfo::exists(noticeFile(user_)));
    EXPECT_EQ(modeOf(noticeFile(user_)), 0600);

    // The next log-in says where, once.
    logInAgain();
    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    EXPECT_TRUE(hook.messages.front().prompt.contains(QDir::toNativeSeparators(files.front())))
        << hook.messages.front().prompt.toStdString();
    EXPECT_FALSE(QFileInfo::exists(noticeFile(user_)));
    EXPECT_NE(stored(c.window), c.result) << "nothing unconfirmed is stored";
    if (c.window == Window::SafeEntry) {
        // The details as typed, sealed under the account's key.
        const QString aside = recovered();
        const QRegularExpressionMatch sealed = QRegularExpression(QStringLiteral("v1:[A-Za-z0-9+/=]+")).match(aside);
        ASSERT_TRUE(sealed.hasMatch()) << aside.toStdString();
        EXPECT_EQ(SafeKey::Read(static_cast<qint32>(user_), db::Value(sealed.captured(0))).text, c.result);
    }
    exitThroughTheFileMenu();
    logInAgain();
    EXPECT_TRUE(hook.messages.empty()) << "told again: " << lastMessages().toStdString();
}

INSTANTIATE_TEST_SUITE_P(OverTheMainWindow, EveryWindow, testing::ValuesIn(kWindowCases),
                         [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// A window whose close saves but whose save fails at the end (another
// connection holds the database's write lock): the text goes to a recovery
// file, the end still asks nothing, and the next log-in says where.
class SaveFailsAtTheEnd : public EndWithAWindowOpen, public testing::WithParamInterface<Window> {};

TEST_P(SaveFailsAtTheEnd, TheTextGoesToARecoveryFile)
{
    const Window window = GetParam();
    std::optional<WriteLockHeld> held;
    openTypeAndEnd(window, QStringLiteral(" lost?"), [&] { held.emplace(); }, [&] { held.reset(); });
    if (HasFatalFailure()) return;
    EXPECT_TRUE(hook.messages.empty()) << "asked: " << lastMessages().toStdString();
    EXPECT_TRUE(recovered().contains(QStringLiteral(" lost?"))) << recovered().toStdString();
    EXPECT_FALSE(stored(window).contains(QStringLiteral(" lost?")));
    logInAgain();
    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    EXPECT_TRUE(hook.messages.front().prompt.contains(QDir::toNativeSeparators(recoveryFiles().value(0))))
        << hook.messages.front().prompt.toStdString();
}

INSTANTIATE_TEST_SUITE_P(WindowsThatSave, SaveFailsAtTheEnd, testing::Values(Window::Note, Window::Template),
                         [](const testing::TestParamInfo<Window>& info) {
                             return std::string(info.param == Window::Note ? "StickyNote" : "Template");
                         });

// A dialog opened and left as it was has nothing to keep: no file, no notice.
TEST_F(EndWithAWindowOpen, AnUnchangedDialogLeavesNothingAside)
{
    hook.modalScripts[QStringLiteral("frmContact")] = [&](ui::Form& form) {
        activateDialog(form);
        endWhileShown(form);
    };
    openFirstItem(kContactsPanel, main->lvwContacts);
    finishTheEnd();
    EXPECT_TRUE(hook.messages.empty()) << lastMessages().toStdString();
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(noticeFile(user_)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT PhoneHome FROM CONTACTS")), kContactPhone);
}

// A note edited and closed earlier was stored then; its window stays loaded,
// hidden, and the end keeps nothing of it again.
TEST_F(EndWithAWindowOpen, ANoteClosedEarlierIsNotKeptAgain)
{
    database().execute(QStringLiteral("INSERT INTO NOTES (UserID, Caption, NoteEntry, DateCreated, PendingDelete) "
                                      "VALUES (?, 'Milk', '{\\rtf1\\ansi Milk\\par}', '2026-01-05 00:00:00', 0)"),
                       {static_cast<qint64>(user_)});
    hook.modalScripts[QStringLiteral("frmNotes")] = [](ui::Form& form) {
        activateDialog(form);
        typeAtEnd(static_cast<frmNotes&>(form).rtfNotes, QStringLiteral(" and eggs"));
        form.close();
    };
    openFirstItem(kNotesPanel, main->lvwNotes);
    ASSERT_EQ(plain(QStringLiteral("SELECT NoteEntry FROM NOTES")), QStringLiteral("Milk and eggs"));
    ASSERT_NE(ui::loadedInstance<frmNotes>(), nullptr) << "the window stays loaded after a note's properties";
    main->EndForDesktop();
    finishTheEnd();
    EXPECT_TRUE(hook.messages.empty()) << lastMessages().toStdString();
    EXPECT_TRUE(recoveryFiles().isEmpty()) << recovered().toStdString();
    EXPECT_FALSE(QFileInfo::exists(noticeFile(user_)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NOTES")), QStringLiteral("1"));
}

} // namespace
