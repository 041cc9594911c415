// A window the lock closes ends as its Cancel ends it: what Cancel leaves in
// the day behind the window (the caret, a selection), the lock leaves too,
// and the unlock gives that back. Each window that selects in the day is met
// at its selection by Cancel and by each way into the lock; the letters the
// user types next go where they go after Cancel, in the day as shown and as
// stored.
#include "editor/frmSpellPopup.h"
#include "exchange/frmFind.h"
#include "platform/spell/ThesaurusDialog.h"
#include "support/DialogTyping.h"
#include "support/EndWindowsFixture.h"
#include "support/LockWays.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <ostream>
#include <string>

namespace {

using lockways::Way;
using lockways::WayCase;

// The day, its one misspelled word after two good ones.
const QString kDay = QStringLiteral("Dear diary wrongg today");
// What the user types after the window has ended: Latin and Cyrillic
// letters and a digit.
const QString kMore = QStringLiteral("zz9ёж");

// The windows that select in the day behind them, each brought to its
// selection as the user brings it.
enum class Window {
    // The spelling check from the editor's bar, and from F7: stopped at the
    // misspelled word, which is selected.
    SpellCheckFromTheBar,
    SpellCheckFromF7,
    // The thesaurus from Shift+F7 for the word the user selected.
    Thesaurus,
    // Find after Find Next: the word found is selected.
    FindAfterFindNext,
    // Find/Replace after Replace: the word put in is selected.
    ReplaceAfterReplace,
};

struct WindowCase {
    Window window;
    const char* name;
    // The day after the window's Cancel and the letters typed then.
    QString afterCancel;
};

// The spelling check's caller puts the caret at the end of the day; the
// thesaurus and Find leave the selection, which the letters take the place of.
const WindowCase kWindows[] = {
    {Window::SpellCheckFromTheBar, "SpellCheckFromTheBar", kDay + kMore},
    {Window::SpellCheckFromF7, "SpellCheckFromF7", kDay + kMore},
    {Window::Thesaurus, "Thesaurus", kMore + QStringLiteral(" diary wrongg today")},
    {Window::FindAfterFindNext, "FindAfterFindNext", QStringLiteral("Dear ") + kMore + QStringLiteral(" wrongg today")},
    {Window::ReplaceAfterReplace, "FindReplaceAfterReplace",
     QStringLiteral("Dear ") + kMore + QStringLiteral(" wrongg today")},
};

// How the window ends: its Cancel, or the lock by one of its ways.
struct Ending {
    std::optional<WayCase> lock;
    const char* name;
};

std::vector<Ending> endings()
{
    std::vector<Ending> all{{std::nullopt, "Cancel"}};
    for (const WayCase& way : lockways::kWays) all.push_back({way, way.name});
    return all;
}

using Case = std::tuple<WindowCase, Ending>;

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const Ending& e, std::ostream* out) { *out << e.name; }

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

class LockEndsWindowsAsCancel : public EndWindowsAtALock, public testing::WithParamInterface<Case> {
protected:
    const WindowCase& window() const { return std::get<0>(GetParam()); }
    const Ending& ending() const { return std::get<1>(GetParam()); }

    static bool locked() { return ui::loadedInstance<frmHidden>() != nullptr; }

    // Ends the window shown: its Cancel clicked, or the lock.
    void endIt(QAbstractButton* cancel)
    {
        if (ending().lock) {
            lockways::lockBy(ending().lock->way, *main);
            return;
        }
        QTest::mouseClick(cancel, Qt::LeftButton);
    }

    // The caret at the start of the day, from the keyboard.
    void caretToTheStart() { QTest::keyClick(main->txtDiary, Qt::Key_Home, Qt::ControlModifier); }

    // Opens the window as the user does, brings it to its selection in the
    // day and ends it there.
    void openAndEnd()
    {
        switch (window().window) {
        case Window::SpellCheckFromTheBar:
        case Window::SpellCheckFromF7: spellCheck(); break;
        case Window::Thesaurus: thesaurus(); break;
        case Window::FindAfterFindNext: find(false); break;
        case Window::ReplaceAfterReplace: find(true); break;
        }
    }

    void spellCheck()
    {
        int shown = 0;
        hook.modalScripts[QStringLiteral("frmSpellPopup")] = [&](ui::Form& form) {
            auto& dialog = static_cast<frmSpellPopup&>(form);
            ++shown;
            EXPECT_EQ(main->txtDiary->SelText(), QStringLiteral("wrongg")) << "the check did not stop at the word";
            activateDialog(dialog);
            endIt(dialog.cmdCancel);
        };
        caretToTheStart();
        if (window().window == Window::SpellCheckFromF7)
            QTest::keyClick(main->txtDiary, Qt::Key_F7);
        else
            ASSERT_TRUE(clickBarTool(main->abEdit, QStringLiteral("mnuSpell"))) << "no spell check on the editor's bar";
        EXPECT_EQ(shown, 1);
    }

    void thesaurus()
    {
        int shown = 0;
        hook.modalScripts[QStringLiteral("ThesaurusDialog")] = [&](ui::Form& form) {
            auto& dialog = static_cast<spell::ThesaurusDialog&>(form);
            ++shown;
            activateDialog(dialog);
            endIt(dialog.cmdCancel);
        };
        caretToTheStart();
        for (int i = 0; i < 4; ++i) QTest::keyClick(main->txtDiary, Qt::Key_Right, Qt::ShiftModifier);
        ASSERT_EQ(main->txtDiary->SelText(), QStringLiteral("Dear"));
        QTest::keyClick(main->txtDiary, Qt::Key_F7, Qt::ShiftModifier);
        EXPECT_EQ(shown, 1);
    }

    // Find (or Find/Replace) from the main menu, "diary" looked for from
    // the start of the day: Find Next selects it, or Replace puts "journal"
    // in its place and selects that.
    void find(bool replace)
    {
        caretToTheStart();
        ASSERT_TRUE(clickBarTool(main->abMainCoolbar, replace ? QStringLiteral("mnuReplace") : QStringLiteral("mnuFind")));
        frmFind* dialog = ui::loadedInstance<frmFind>();
        ASSERT_NE(dialog, nullptr) << "the find window did not open";
        activateDialog(*dialog);
        QTest::keyClick(dialog->txtFind, Qt::Key_A, Qt::ControlModifier);
        typeText(dialog->txtFind, QStringLiteral("diary"));
        if (replace) {
            QTest::keyClick(dialog->txtFind, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), dialog->txtReplace);
            typeText(dialog->txtReplace, QStringLiteral("journal"));
            QTest::mouseClick(dialog->cmdAction[2], Qt::LeftButton);
            ASSERT_EQ(main->txtDiary->SelText(), QStringLiteral("journal"));
        } else {
            QTest::mouseClick(dialog->cmdAction[0], Qt::LeftButton);
            ASSERT_EQ(main->txtDiary->SelText(), QStringLiteral("diary"));
        }
        endIt(dialog->cmdAction[1]);
    }
};

TEST_P(LockEndsWindowsAsCancel, LettersTypedNextGoWhereTheyGoAfterCancel)
{
    ASSERT_EQ(typeTodayAndSave(kDay), kDay);
    if (ending().lock) {
        lockways::beforeTheLock(ending().lock->way, *main);
        if (HasFatalFailure()) return;
    }
    openToday();

    openAndEnd();
    if (HasFatalFailure()) return;
    QCoreApplication::processEvents();

    if (ending().lock) {
        ASSERT_TRUE(locked()) << "the lock did not engage";
        lockways::unlockAndLetTheWindowSystemAnswer(*main);
        if (HasFatalFailure()) return;
    } else {
        ASSERT_FALSE(locked());
        // The window gone, the user turns back to the main window.
        main->activateWindow();
    }
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    ASSERT_EQ(QApplication::focusWidget(), main->txtDiary) << "the keys do not go to the day";

    typeText(QApplication::focusWidget(), kMore);
    EXPECT_EQ(main->txtDiary->Text().trimmed(), window().afterCancel);
    QTest::keyClick(main->txtDiary, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(storedToday(), window().afterCancel);
}

INSTANTIATE_TEST_SUITE_P(EachWindowAndEachWayIn, LockEndsWindowsAsCancel,
                         testing::Combine(testing::ValuesIn(kWindows), testing::ValuesIn(endings())), caseName);

} // namespace
