// An entry of the safe, which the lock closes and the unlock opens again,
// comes back with the focus in the box the user left it in, and the caret
// and the selection where they stood, by each way into the lock: what the
// user types next goes where it went before the lock. The details are the
// secret; typed into the name they would be stored in the clear.
#include "accounts/SafeKey.h"
#include "accounts/clsLatchkeep.h"
#include "accounts/frmPassword.h"
#include "core/Globals.h"
#include "core/clsSecurityOptions.h"
#include "platform/os/Clock.h"
#include "support/EndWindowsFixture.h"
#include "support/LockWays.h"

#include <QApplication>
#include <optional>
#include <ostream>

namespace {

using lockways::Way;
using lockways::WayCase;

const QDateTime kStart(QDate(2026, 3, 4), QTime(9, 0, 0));
const QString kPassword = QStringLiteral("open sesame");

// What the user types in the new entry: the name, Tab, the details; then,
// after the unlock, more.
const QString kName = QStringLiteral("Почта 🔐 банк");
const QString kDetails = QStringLiteral("Пароль 日本 👩‍💻 секрет");
const QString kMore = QStringLiteral("鍵🔑й");

// Where the user is in the entry when the lock comes: the box, and the
// caret moved back from the end of its text with the keys (with Shift: the
// letters passed over are selected).
enum class Where { DetailsCaret, DetailsSelection, NameCaret };

struct EntryCase {
    WayCase way;
    Where where;
    bool passwordAsked = false;
    // The stored entry opened for editing, rather than a new one.
    bool edit = false;
};

void PrintTo(const EntryCase& c, std::ostream* out)
{
    *out << c.way.name << " " << static_cast<int>(c.where) << (c.passwordAsked ? " password asked" : "")
         << (c.edit ? " edit" : "");
}

std::vector<EntryCase> entryCases()
{
    std::vector<EntryCase> cases;
    for (const WayCase& way : lockways::kWays) {
        for (Where where : {Where::DetailsCaret, Where::DetailsSelection, Where::NameCaret})
            cases.push_back({way, where});
        cases.push_back({way, Where::DetailsCaret, true});
        cases.push_back({way, Where::DetailsSelection, false, true});
    }
    return cases;
}

std::string entryCaseName(const testing::TestParamInfo<EntryCase>& info)
{
    const char* where = info.param.where == Where::DetailsCaret       ? "_CaretInTheDetails"
                        : info.param.where == Where::DetailsSelection ? "_SelectionInTheDetails"
                                                                      : "_CaretInTheName";
    return std::string(info.param.way.name) + where + (info.param.passwordAsked ? "_PasswordAsked" : "") +
           (info.param.edit ? "_Editing" : "");
}

// The letters the caret is moved back over: three, Cyrillic ones.
constexpr int kBack = 3;

// A text as it is after `more` is typed with the caret `back` letters before
// its end, those letters selected when `selected`.
QString typedInto(const QString& text, int back, bool selected, const QString& more)
{
    const qsizetype at = text.size() - back;
    return text.left(at) + more + (selected ? QString() : text.mid(at));
}

// Moves the caret of the focused box back over `count` letters with the
// arrow key, selecting them with Shift when `selecting`.
void moveBack(int count, bool selecting)
{
    for (int i = 0; i < count; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, selecting ? Qt::ShiftModifier : Qt::NoModifier);
}

class UnlockGivesTheEntryBack : public EndWindowsAtALock, public testing::WithParamInterface<EntryCase> {
protected:
    void SetUp() override
    {
        EndWindowsAtALock::SetUp();
        if (HasFatalFailure()) return;
        if (!GetParam().passwordAsked) return;
        askThePasswordAtTheUnlock(kPassword);
    }

    // In the entry, from the keyboard: the name in the box the window gives
    // the focus to (in place of what it holds), Tab (the details box selects
    // what it holds as it takes the focus), the details; then the caret
    // moved back in the box of `where` (Shift+Tab back to the name for the
    // name's).
    static void typeTheEntry(frmNewSafe& dialog, Where where)
    {
        activateDialog(dialog);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QApplication::focusWidget(), kName);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dialog.txtData) << "Tab did not reach the details";
        typeText(QApplication::focusWidget(), kDetails);
        if (where == Where::NameCaret) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(QApplication::focusWidget(), dialog.cboWhat) << "Shift+Tab did not reach the name";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        }
        moveBack(kBack, where == Where::DetailsSelection);
    }
};

TEST_P(UnlockGivesTheEntryBack, WhatIsTypedNextGoesWhereItWentBeforeTheLock)
{
    const EntryCase& c = GetParam();
    os::Clock::set(kStart);
    lockways::beforeTheLock(c.way.way, *main);
    if (HasFatalFailure()) return;

    int shows = 0;
    std::optional<QString> nameBack;
    std::optional<QString> detailsBack;
    hook.modalScripts[QStringLiteral("frmNewSafe")] = [&](ui::Form& form) {
        auto& dialog = static_cast<frmNewSafe&>(form);
        if (++shows == 1) {
            typeTheEntry(dialog, c.where);
            if (testing::Test::HasFatalFailure()) return;
            lockways::lockBy(c.way.way, *main);
            return;
        }
        // Given back: the user goes on typing where the keys go, and
        // confirms the entry.
        activateDialog(dialog);
        typeText(QApplication::focusWidget(), kMore);
        nameBack = dialog.cboWhat->currentText();
        detailsBack = dialog.txtData->Text();
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    };
    if (c.edit) {
        openFirstItem(endwindows::kSafePanel, main->lvwSafe);
    } else {
        show(endwindows::kSafePanel);
        ASSERT_TRUE(clickBarTool(main->abSafe, QStringLiteral("mnuNew")));
    }
    if (HasFatalFailure()) return;
    QCoreApplication::processEvents();
    ASSERT_TRUE(clsLatchkeep::IsLocked()) << "the lock did not engage";

    // The unlock, its notice answered, then the entry as it was.
    lockways::unlockAndLetTheWindowSystemAnswer(*main);
    if (HasFatalFailure()) return;
    ASSERT_EQ(shows, 2) << "the entry was not given back";
    ASSERT_TRUE(nameBack && detailsBack);

    const bool inTheName = c.where == Where::NameCaret;
    const QString name = inTheName ? typedInto(kName, kBack, false, kMore) : kName;
    const QString details =
        inTheName ? kDetails : typedInto(kDetails, kBack, c.where == Where::DetailsSelection, kMore);
    EXPECT_EQ(*nameBack, name);
    EXPECT_EQ(*detailsBack, details);

    // Stored as typed: the name in the clear, the details only sealed.
    const auto count = [&](const QString& caption) {
        return database().scalar(QStringLiteral("SELECT COUNT(*) FROM HBox WHERE Caption = ?"), {caption}).toLong();
    };
    EXPECT_EQ(count(name), 1);
    EXPECT_EQ(count(QStringLiteral("Bank")), c.edit ? 0 : 1);
    const db::Value sealed = database().scalar(QStringLiteral("SELECT Info FROM HBox WHERE Caption = ?"), {name});
    EXPECT_EQ(SafeKey::Read(static_cast<qint32>(user_), sealed).text, details);
    EXPECT_FALSE(sealed.asText().contains(QStringLiteral("секрет")));
}

INSTANTIATE_TEST_SUITE_P(EachWayIn, UnlockGivesTheEntryBack, testing::ValuesIn(entryCases()), entryCaseName);

} // namespace
