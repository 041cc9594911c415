// The lock hides the diary and holds until it is lifted, by each way into
// it: the main menu's Latchkeep, the idle timer, a minimize, a minimize
// right after an unlock. A loop that shows one window after another (the
// spelling check, word by word) stops at the lock as if cancelled: nothing
// more is shown over the lock, and nothing is changed behind it. Nothing the
// user copied of the safe stays readable on the clipboard or in the primary
// selection, however it was copied. The main window behind the lock takes
// no input and shows nothing.
#include "accounts/frmHidden.h"
#include "core/Globals.h"
#include "core/clsSecurityOptions.h"
#include "editor/frmSpellPopup.h"
#include "panels/frmNewSafe.h"
#include "platform/os/Clock.h"
#include "support/ChildRun.h"
#include "support/EndWindowsFixture.h"
#include "support/LockWays.h"
#include "support/OwnDisplay.h"

#include <QApplication>
#include <QClipboard>
#include <algorithm>
#include <QProcess>
#include <QPushButton>

namespace {

using namespace endwindows;
using lockways::Way;
using lockways::WayCase;

class LockHidesAndHolds : public EndWindowsAtALock {
protected:
    static bool locked() { return ui::loadedInstance<frmHidden>() != nullptr; }

    // In the entry's window: its details selected from the keyboard, and
    // copied with Ctrl+C when `copied`.
    static void selectTheDetails(ui::Form& form, bool copied)
    {
        auto& entry = static_cast<frmNewSafe&>(form);
        activateDialog(form);
        entry.txtData->setFocus();
        QTest::keyClick(entry.txtData, Qt::Key_A, Qt::ControlModifier);
        if (copied) QTest::keyClick(entry.txtData, Qt::Key_C, Qt::ControlModifier);
    }

    int shown(const QString& form) const
    {
        return static_cast<int>(std::count(hook.modalForms.begin(), hook.modalForms.end(), form));
    }
};

// ---- a loop of windows: the spelling check ----

const QString kMisspelt = QStringLiteral("speling errror wrongg");

class SpellingAtALock : public LockHidesAndHolds, public testing::WithParamInterface<WayCase> {};

TEST_P(SpellingAtALock, StopsAsCancelledWithNothingMoreShownOrChanged)
{
    const Way way = GetParam().way;
    ASSERT_EQ(typeTodayAndSave(kMisspelt), kMisspelt);
    lockways::beforeTheLock(way, *main);
    if (HasFatalFailure()) return;
    openToday();
    hook.messages.clear();
    hook.modalForms.clear();

    // The lock comes while the dialog shows the first misspelled word. Any
    // dialog shown after it is answered as a user facing it would: Replace.
    hook.modalScripts[QStringLiteral("frmSpellPopup")] = [&](ui::Form& form) {
        if (!locked()) {
            lockways::lockBy(way, *main);
            return;
        }
        auto& dialog = static_cast<frmSpellPopup&>(form);
        QTest::mouseClick(dialog.Replace, Qt::LeftButton);
    };
    ASSERT_TRUE(clickBarTool(main->abEdit, QStringLiteral("mnuSpell"))) << "no spell check on the editor's bar";
    QCoreApplication::processEvents();

    ASSERT_TRUE(locked()) << "the lock did not engage";
    EXPECT_EQ(shown(QStringLiteral("frmSpellPopup")), 1) << "the spelling dialog came back over the lock";
    EXPECT_TRUE(hook.messages.empty()) << "shown over the lock: " << lastMessages().toStdString();
    EXPECT_EQ(storedToday(), kMisspelt) << "the day was changed behind the lock";

    lockways::unlockAndLetTheWindowSystemAnswer(*main);
    if (HasFatalFailure()) return;
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(QStringLiteral("frmSpellPopup")), 1) << "the check went on after the unlock";
    EXPECT_TRUE(hook.messages.empty()) << lastMessages().toStdString();
    EXPECT_EQ(main->txtDiary->Text().trimmed(), kMisspelt);
    EXPECT_EQ(storedToday(), kMisspelt);
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, SpellingAtALock, testing::ValuesIn(lockways::kWays),
                         [](const testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

// ---- the main window behind the lock ----

// The main window stays loaded behind the lock. Whatever reaches it while
// locked changes nothing, copies nothing and shows nothing: keys and clicks
// sent to the editor that had the focus, and the window shown by code.
// After the unlock the text, the focus and the cursor are as the user left
// them. (Another client of the display mapping its windows is tried in
// real windows: tests/wm.)
class MainWindowBehindTheLock : public LockHidesAndHolds, public testing::WithParamInterface<WayCase> {};

TEST_P(MainWindowBehindTheLock, TakesNoInputShowsNothingAndGivesNoCopy)
{
    const Way way = GetParam().way;
    const QString day = QStringLiteral("Dear diary, the key is under the mat");
    ASSERT_EQ(typeTodayAndSave(day), day);
    const QString ownCopy = QStringLiteral("copied elsewhere");
    QGuiApplication::clipboard()->setText(ownCopy);
    lockways::beforeTheLock(way, *main);
    if (HasFatalFailure()) return;
    openToday();
    QTest::keyClick(main->txtDiary, Qt::Key_End, Qt::ControlModifier);
    const int cursor = main->txtDiary->textCursor().position();
    lockways::lockBy(way, *main);
    QCoreApplication::processEvents();
    ASSERT_TRUE(locked()) << "the lock did not engage";

    const auto useTheEditor = [&] {
        QTest::mouseClick(main->txtDiary->viewport(), Qt::LeftButton);
        QTest::keyClick(main->txtDiary, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(main->txtDiary, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClicks(main->txtDiary, QStringLiteral("LEAKEDWORDS"));
        QTest::keyClick(main->txtDiary, Qt::Key_S, Qt::ControlModifier);
    };
    useTheEditor();
    // Code shows the window: it is taken off the screen again, and what is
    // typed then reaches nothing either.
    main->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->isVisible()) << "shown while locked";
    useTheEditor();
    QCoreApplication::processEvents();

    EXPECT_TRUE(locked());
    EXPECT_EQ(main->txtDiary->Text().trimmed(), day) << "typed into the day while locked";
    EXPECT_EQ(storedToday(), day) << "stored while locked";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ownCopy) << "copied while locked";

    lockways::unlockAndLetTheWindowSystemAnswer(*main);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    EXPECT_EQ(QApplication::focusWidget(), main->txtDiary);
    EXPECT_EQ(main->txtDiary->textCursor().position(), cursor);
    EXPECT_EQ(main->txtDiary->Text().trimmed(), day);
    // The user's keys reach the day again.
    if (QWidget* focus = QApplication::focusWidget()) QTest::keyClicks(focus, QStringLiteral("!"));
    EXPECT_EQ(main->txtDiary->Text().trimmed(), day + QStringLiteral("!"));
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, MainWindowBehindTheLock, testing::ValuesIn(lockways::kWays),
                         [](const testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

// ---- a copy of the safe ----

enum class Means { ListCopy, CtrlCInTheEntry, SelectedInTheEntry };

struct MeansCase {
    Means means;
    const char* name;
    // Where the copy is readable: the clipboard or the primary selection.
    QClipboard::Mode mode;
};

const MeansCase kMeans[] = {
    {Means::ListCopy, "ListCopy", QClipboard::Clipboard},
    {Means::CtrlCInTheEntry, "CtrlCInTheEntry", QClipboard::Clipboard},
    {Means::SelectedInTheEntry, "PrimarySelectionInTheEntry", QClipboard::Selection},
};

// The minimize right after an unlock needs a window manager's report, which
// the display of the primary selection's run has none to give; the ways
// into the lock differ here only in what leads to it.
const WayCase kCopyWays[] = {{Way::Menu, "Menu"}, {Way::Idle, "IdleTimer"}, {Way::Minimize, "Minimize"}};

void PrintTo(const MeansCase& c, std::ostream* out) { *out << c.name; }

class SafeCopyAtALock : public LockHidesAndHolds,
                        public testing::WithParamInterface<std::tuple<MeansCase, WayCase>> {
protected:
    static QString held(QClipboard::Mode mode) { return QGuiApplication::clipboard()->text(mode); }

    // Copies the safe's entry as `means` says; what is readable then.
    QString copy(Means means, QClipboard::Mode mode, Way way)
    {
        if (means == Means::ListCopy) {
            show(kSafePanel);
            main->lvwSafe->SetView(ui::lvwReport);
            QCoreApplication::processEvents();
            QAbstractItemView* pane = main->lvwSafe->ActivePane();
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                              pane->visualRect(pane->model()->index(0, 0)).center());
            EXPECT_TRUE(clickBarTool(main->abSafe, QStringLiteral("mnuCopy")));
            const QString copied = held(mode);
            lockways::lockBy(way, *main);
            return copied;
        }
        // In the entry's window: the details selected from the keyboard,
        // then copied with Ctrl+C, or left selected.
        QString copied;
        hook.modalScripts[QStringLiteral("frmNewSafe")] = [&](ui::Form& form) {
            selectTheDetails(form, means == Means::CtrlCInTheEntry);
            copied = held(mode);
            lockways::lockBy(way, *main);
        };
        openFirstItem(kSafePanel, main->lvwSafe);
        return copied;
    }
};

TEST_P(SafeCopyAtALock, LeavesNoSecretReadable)
{
    const MeansCase& c = std::get<0>(GetParam());
    const Way way = std::get<1>(GetParam()).way;
    if (c.mode == QClipboard::Selection && !QGuiApplication::clipboard()->supportsSelection()) {
        // The primary selection is the X11 display's: the test runs again
        // in a copy of this program on a display of its own.
        OwnDisplay display;
        if (display.Name().isEmpty()) GTEST_SKIP() << "no Xvfb for a display with a primary selection";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display.Name());
        const testing::TestInfo* self = testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        startThisTestProgram(child, QString::fromLatin1(self->test_suite_name()) + QLatin1Char('.') +
                                        QString::fromLatin1(self->name()),
                             environment);
        QString output;
        EXPECT_TRUE(passedInChild(child, &output)) << output.toStdString();
        return;
    }

    // What the user copied earlier, elsewhere, in the other place stays.
    const QClipboard::Mode other = c.mode == QClipboard::Clipboard ? QClipboard::Selection : QClipboard::Clipboard;
    const QString ownText = QStringLiteral("Привет мир 日本");
    const bool otherKept = QGuiApplication::clipboard()->supportsSelection();
    if (otherKept) QGuiApplication::clipboard()->setText(ownText, other);

    const QString copied = copy(c.means, c.mode, way);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(copied.contains(kSafeDetails)) << "the copy did not hold the details: " << copied.toStdString();
    QCoreApplication::processEvents();
    ASSERT_TRUE(locked()) << "the lock did not engage";
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection})
        EXPECT_FALSE(held(mode).contains(kSafeDetails)) << "a secret stayed readable in mode " << mode;
    if (otherKept) {
        EXPECT_EQ(held(other), ownText) << "the lock took what was not the safe's";
    }
}

INSTANTIATE_TEST_SUITE_P(EachMeans, SafeCopyAtALock,
                         testing::Combine(testing::ValuesIn(kMeans), testing::ValuesIn(kCopyWays)),
                         [](const testing::TestParamInfo<std::tuple<MeansCase, WayCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// A copy made after the lock was lifted is the user's to keep: the lock
// takes only what the safe put there, and the next lock takes the next copy.
TEST_F(LockHidesAndHolds, ACopyMadeSinceIsLeftAndTheNextSecretGoesAtTheNextLock)
{
    // Each time the entry's window is shown: its details copied with Ctrl+C
    // and what the clipboard holds then, and the window cancelled.
    QStringList copies;
    hook.modalScripts[QStringLiteral("frmNewSafe")] = [&](ui::Form& form) {
        selectTheDetails(form, true);
        copies << QGuiApplication::clipboard()->text();
        QTest::mouseClick(static_cast<frmNewSafe&>(form).cmdCancel, Qt::LeftButton);
    };
    openFirstItem(kSafePanel, main->lvwSafe);
    ASSERT_EQ(copies, QStringList{kSafeDetails}) << "Ctrl+C in the entry did not copy its details";
    // Typed and copied in the diary after the safe's copy.
    openToday();
    typeAtEnd(main->txtDiary, QStringLiteral("Ωμέγα"));
    for (int i = 0; i < 5; ++i) QTest::keyClick(main->txtDiary, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(main->txtDiary, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ωμέγα"));
    lockways::lockBy(Way::Menu, *main);
    ASSERT_TRUE(locked());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ωμέγα"));

    lockways::unlockAndLetTheWindowSystemAnswer(*main);
    if (HasFatalFailure()) return;
    // The second copy of the details takes the place of the diary's, and
    // is still there once the entry's window is closed.
    openFirstItem(kSafePanel, main->lvwSafe);
    ASSERT_EQ(copies, (QStringList{kSafeDetails, kSafeDetails})) << "the second Ctrl+C did not copy the details";
    ASSERT_EQ(QGuiApplication::clipboard()->text(), kSafeDetails);
    lockways::lockBy(Way::Menu, *main);
    ASSERT_TRUE(locked());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

} // namespace
