// The desktop ends the program (a shutdown, a log-out, a closed terminal)
// while a window with typed text is open over the main window. Nobody is
// there to answer: a window whose close saves (a sticky note, the templates)
// saves; a dialog confirmed with OK (a contact, an entry of the safe, a goal,
// the options) stores nothing unconfirmed and writes what was changed in it
// to a recovery file; and the next log-in of the account says where that
// file is, and why the text was not stored.
#include "periphery/frmOptions.h"
#include "platform/ui/TabStrip.h"
#include "support/EndWindowsFixture.h"
#include "support/Unchangeable.h"
#include "support/WriteLockHeld.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QTabBar>
#include <functional>
#include <optional>

namespace {

using namespace endwindows;

class EndWithAWindowOpen : public EndWindowsSeeded {
protected:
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

// An OK dialog whose OK (or the options' Apply) could not store what it
// holds, the database's files being marked unchangeable: the box tells the
// failure and the dialog keeps the text; then the desktop ends the program.
// The next log-in's notice says that the save failed, and why, as the box
// said it. Where nothing was pressed, or the text was typed after a
// confirmation that stored what came before, it says that the text had not
// been confirmed with OK.
namespace okfailed {

enum class Dialog { NewContact, ContactProperties, NewGoal, GoalProperties, NewSafeEntry, SafeEntry, Options };

enum class Pressed {
    Nothing,         // typed, nothing pressed
    FailingOk,       // typed; the database made unwritable; OK
    FailingApply,    // the same with the options' Apply
    StoredThenTyped, // typed and stored (OK adding several contacts, the options' Apply), then typed again
};

struct Case {
    Dialog dialog;
    Pressed pressed;
    const char* name;
    // What is typed first; none: a word of the dialog's own.
    QString typed = {};
};

const Case kCases[] = {
    {Dialog::NewContact, Pressed::FailingOk, "NewContactOkFailed"},
    {Dialog::ContactProperties, Pressed::FailingOk, "ContactPropertiesOkFailed"},
    {Dialog::NewGoal, Pressed::FailingOk, "NewGoalOkFailed"},
    {Dialog::GoalProperties, Pressed::FailingOk, "GoalPropertiesOkFailed"},
    {Dialog::NewSafeEntry, Pressed::FailingOk, "NewSafeEntryOkFailed"},
    {Dialog::SafeEntry, Pressed::FailingOk, "SafeEntryOkFailed"},
    {Dialog::Options, Pressed::FailingOk, "OptionsOkFailed"},
    {Dialog::Options, Pressed::FailingApply, "OptionsApplyFailed"},
    {Dialog::ContactProperties, Pressed::Nothing, "ContactPropertiesNothingPressed"},
    {Dialog::NewGoal, Pressed::Nothing, "NewGoalNothingPressed"},
    {Dialog::Options, Pressed::Nothing, "OptionsNothingPressed"},
    {Dialog::NewContact, Pressed::StoredThenTyped, "NewContactsStoredThenTyped"},
    {Dialog::Options, Pressed::StoredThenTyped, "OptionsAppliedThenTyped"},
    // Typed in any script, kept as typed.
    {Dialog::NewContact, Pressed::Nothing, "NewContactCyrillicNothingPressed", QStringLiteral("zqlk Ольга termmark")},
    {Dialog::NewGoal, Pressed::FailingOk, "NewGoalCjkOkFailed", QStringLiteral("毎日走る 달리기")},
    {Dialog::ContactProperties, Pressed::Nothing, "ContactPropertiesGreekAndEmojiNothingPressed",
     QStringLiteral(" Γειά 📞")},
    {Dialog::NewSafeEntry, Pressed::FailingOk, "NewSafeEntryRtfLikeOkFailed", QStringLiteral("{\\rtf1 Банк} 🔐")},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// How the notice names the text typed in the dialog.
QString subjectOf(Dialog dialog)
{
    switch (dialog) {
    case Dialog::NewContact: return QStringLiteral("The new contact you were typing");
    case Dialog::ContactProperties: return QStringLiteral("Your changes to the contact \"Ann\"");
    case Dialog::NewGoal: return QStringLiteral("The new goal you were typing");
    case Dialog::GoalProperties: return QStringLiteral("Your changes to the goal \"Run\"");
    case Dialog::NewSafeEntry: return QStringLiteral("The new Hoardbox entry you were typing");
    case Dialog::SafeEntry: return QStringLiteral("Your changes to the Hoardbox entry \"Bank\"");
    case Dialog::Options: return QStringLiteral("Your changes to the options");
    }
    return {};
}

const char* formOf(Dialog dialog)
{
    switch (dialog) {
    case Dialog::NewContact:
    case Dialog::ContactProperties: return "frmContact";
    case Dialog::NewGoal:
    case Dialog::GoalProperties: return "frmNewGoal";
    case Dialog::NewSafeEntry:
    case Dialog::SafeEntry: return "frmNewSafe";
    case Dialog::Options: return "frmOptions";
    }
    return "";
}

void retype(QWidget* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    typeText(box, text);
}

// Types `typed` where the user types in the dialog (the options take a
// number: the idle lock's delay, with the pass-back ticked or unticked, which
// lets Apply store them).
void typeIn(Dialog dialog, ui::Form& form, const QString& typed)
{
    switch (dialog) {
    case Dialog::NewContact: retype(static_cast<frmContact&>(form).txtContact[0], typed); break;
    case Dialog::ContactProperties: typeAtEnd(static_cast<frmContact&>(form).txtContact[2], typed); break;
    case Dialog::NewGoal:
        typeAtEnd(static_cast<frmNewGoal&>(form).txtGoalName, typed);
        typeAtEnd(static_cast<frmNewGoal&>(form).txtDescription, QStringLiteral("x"));
        break;
    case Dialog::GoalProperties: typeAtEnd(static_cast<frmNewGoal&>(form).txtGoalName, typed); break;
    case Dialog::NewSafeEntry:
        typeAtEnd(static_cast<frmNewSafe&>(form).cboWhat->lineEdit(), typed);
        typeAtEnd(static_cast<frmNewSafe&>(form).txtData, QStringLiteral("x"));
        break;
    case Dialog::SafeEntry: typeAtEnd(static_cast<frmNewSafe&>(form).cboWhat->lineEdit(), typed); break;
    case Dialog::Options: {
        auto& options = static_cast<frmOptions&>(form);
        QTabBar* tabs = options.tbsOptions->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        ASSERT_TRUE(options.cboLatchDelay->isEnabled());
        retype(options.cboLatchDelay->lineEdit(), typed);
        QTest::mouseClick(options.chkLatchPassback, Qt::LeftButton);
        break;
    }
    }
}

// The button that confirms what the dialog holds: OK, or the options' Apply.
QAbstractButton* confirmOf(Dialog dialog, ui::Form& form, bool apply)
{
    switch (dialog) {
    case Dialog::NewContact:
    case Dialog::ContactProperties: return static_cast<frmContact&>(form).cmdAction[0];
    case Dialog::NewGoal:
    case Dialog::GoalProperties: return static_cast<frmNewGoal&>(form).cmdOK;
    case Dialog::NewSafeEntry:
    case Dialog::SafeEntry: return static_cast<frmNewSafe&>(form).cmdOK;
    case Dialog::Options: return apply ? static_cast<frmOptions&>(form).cmdApply : static_cast<frmOptions&>(form).cmdOK;
    }
    return nullptr;
}

} // namespace okfailed

class EndAfterOk : public EndWithAWindowOpen, public testing::WithParamInterface<okfailed::Case> {
protected:
    // Opens the dialog as the user does.
    void open(okfailed::Dialog dialog)
    {
        using okfailed::Dialog;
        switch (dialog) {
        case Dialog::NewContact:
            show(kContactsPanel);
            EXPECT_TRUE(clickBarTool(main->abContacts, QStringLiteral("mnuNew")));
            break;
        case Dialog::ContactProperties: openFirstItem(kContactsPanel, main->lvwContacts); break;
        case Dialog::NewGoal:
            show(kGoalsPanel);
            EXPECT_TRUE(clickBarTool(main->abGoals, QStringLiteral("mnuNew")));
            break;
        case Dialog::GoalProperties: openFirstItem(kGoalsPanel, main->lvUse); break;
        case Dialog::NewSafeEntry:
            show(kSafePanel);
            EXPECT_TRUE(clickBarTool(main->abSafe, QStringLiteral("mnuNew")));
            break;
        case Dialog::SafeEntry: openFirstItem(kSafePanel, main->lvwSafe); break;
        case Dialog::Options: EXPECT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuOptions"))); break;
        }
    }
};

TEST_P(EndAfterOk, TheNoticeSaysWhyTheTextWasNotSaved)
{
    using namespace okfailed;
    const Case& c = GetParam();
    const QString typed = !c.typed.isEmpty()                ? c.typed
                          : c.dialog == Dialog::Options ? QStringLiteral("37")
                                                        : QStringLiteral("Zephyr");
    const QString typedAfter = c.dialog == Dialog::Options ? QStringLiteral("43") : QStringLiteral("Quince");
    const bool fails = c.pressed == Pressed::FailingOk || c.pressed == Pressed::FailingApply;
    std::optional<Unchangeable> base;
    std::optional<Unchangeable> journal;
    QString box;
    bool ended = false;
    hook.modalScripts[QString::fromLatin1(formOf(c.dialog))] = [&](ui::Form& form) {
        activateDialog(form);
        if (c.pressed == Pressed::StoredThenTyped) {
            // Kept open after OK: the next contact is typed at once.
            if (c.dialog == Dialog::NewContact) QTest::mouseClick(static_cast<frmContact&>(form).chkMultiple, Qt::LeftButton);
            typeIn(c.dialog, form, typed);
            ASSERT_TRUE(confirmOf(c.dialog, form, true)->isEnabled());
            QTest::mouseClick(confirmOf(c.dialog, form, true), Qt::LeftButton);
            EXPECT_TRUE(hook.messages.empty()) << "told: " << lastMessages().toStdString();
            EXPECT_EQ(scalar(c.dialog == Dialog::Options
                                 ? QStringLiteral("SELECT LatchTimeout FROM OPTIONS")
                                 : QStringLiteral("SELECT FullName FROM CONTACTS WHERE FullName = 'Zephyr'")),
                      typed)
                << "stored";
            typeIn(c.dialog, form, typedAfter);
        } else {
            typeIn(c.dialog, form, typed);
        }
        if (fails) {
            base.emplace(folder_ + QStringLiteral("/quilry.dat"));
            journal.emplace(folder_ + QStringLiteral("/quilry.dat-wal"));
            ASSERT_TRUE(base->marked() && journal->marked());
            ASSERT_TRUE(confirmOf(c.dialog, form, c.pressed == Pressed::FailingApply)->isEnabled());
            QTest::mouseClick(confirmOf(c.dialog, form, c.pressed == Pressed::FailingApply), Qt::LeftButton);
            ASSERT_EQ(hook.messages.size(), 1u) << "the failure's box: " << lastMessages().toStdString();
            box = hook.messages.back().prompt;
            EXPECT_TRUE(form.IsModalShown()) << "the dialog stays with the text";
        }
        endWhileShown(form);
        ended = true;
        base.reset();
        journal.reset();
    };
    open(c.dialog);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ended);
    finishTheEnd();
    if (HasFatalFailure()) return;
    const QString aside = recovered();
    EXPECT_TRUE(aside.contains(c.pressed == Pressed::StoredThenTyped ? typedAfter : typed)) << aside.toStdString();

    logInAgain();
    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    const QString notice = hook.messages.front().prompt;
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(recoveryFiles().value(0)))) << notice.toStdString();
    const QString subject = subjectOf(c.dialog);
    if (fails) {
        expectTheFailedSaveTold(notice, subject, box);
    } else {
        EXPECT_TRUE(notice.contains(subject + QLatin1Char(' ') + kNotConfirmed)) << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("could not be saved"))) << notice.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(OkDialogs, EndAfterOk, testing::ValuesIn(okfailed::kCases),
                         [](const testing::TestParamInfo<okfailed::Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
