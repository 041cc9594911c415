#include "platform/ui/WindowHold.h"

#include "support/SelectingBox.h"
#include "support/ControlStates.h"
#include "support/DialogTyping.h"
#include "support/Drops.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// A window with a text field that has the focus, shown and active.
struct TypingWindow {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);

    void showWithTheFocus()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
};

// The windows there are when the hold begins, and the windows over them
// whenever they come, take no input and stay off the screen whoever shows
// them, and nothing in them has the focus; a window that stays, and one
// that comes later on its own, answer. The hold's end gives each window
// back with the focus where it was, hidden until shown.
TEST(WindowHold, HoldsTheWindowsThereAreAndTheWindowsOverThemUntilItEnds)
{
    TypingWindow held;
    held.showWithTheFocus();
    if (testing::Test::HasFatalFailure()) return;
    TypingWindow stays;
    {
        ui::WindowHold hold([&](const QWidget& window) { return &window == &stays.window; });
        EXPECT_FALSE(held.window.isVisible());
        EXPECT_EQ(held.window.focusWidget(), nullptr);
        EXPECT_NE(QApplication::focusWidget(), held.field);

        QTest::keyClicks(held.field, QStringLiteral("typed"));
        EXPECT_TRUE(held.field->text().isEmpty()) << "a held field took keys";

        // Code shows the held window, and a box over it.
        held.window.show();
        QDialog over(&held.window);
        over.show();
        // What showing them sets off, and the hold's answer to it.
        for (int i = 0; i < 2; ++i) QCoreApplication::processEvents();
        EXPECT_FALSE(held.window.isVisible()) << "the held window stayed on the screen";
        EXPECT_FALSE(over.isVisible()) << "the box over the held window stayed on the screen";
        EXPECT_EQ(held.window.focusWidget(), nullptr) << "the held window shown by code took the focus";
        QTest::keyClicks(held.field, QStringLiteral("typed"));
        EXPECT_TRUE(held.field->text().isEmpty()) << "a held field shown by code took keys";

        // The window that stays, and one that comes on its own, answer.
        stays.showWithTheFocus();
        QTest::keyClicks(stays.field, QStringLiteral("answer"));
        EXPECT_EQ(stays.field->text(), QStringLiteral("answer"));
        TypingWindow later;
        later.showWithTheFocus();
        QTest::keyClicks(later.field, QStringLiteral("answer"));
        EXPECT_EQ(later.field->text(), QStringLiteral("answer"));
        EXPECT_TRUE(later.window.isVisible());
    }
    EXPECT_FALSE(held.window.isVisible());

    held.window.show();
    held.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&held.window));
    ASSERT_EQ(QApplication::focusWidget(), held.field);
    QTest::keyClicks(held.field, QStringLiteral("back"));
    EXPECT_EQ(held.field->text(), QStringLiteral("back"));
}

struct SelectingBoxCase {
    const char* name;
    std::function<QWidget*(QWidget&)> make;
    std::function<QString(QWidget&)> text;
};

void PrintTo(const SelectingBoxCase& c, std::ostream* out) { *out << c.name; }

const SelectingBoxCase kSelectingBoxes[] = {
    {"OneLine", [](QWidget& window) -> QWidget* { return new SelectingBox<QLineEdit>(&window); },
     [](QWidget& box) { return static_cast<QLineEdit&>(box).text(); }},
    {"Text", [](QWidget& window) -> QWidget* { return new SelectingBox<QTextEdit>(&window); },
     [](QWidget& box) { return static_cast<QTextEdit&>(box).toPlainText(); }},
};

class HoldOfASelectingBox : public testing::TestWithParam<SelectingBoxCase> {};

// The user types in the box and moves the caret back with the keys, the
// last letters selected; the hold begins and ends; the window is shown
// again. The caret and the selection are where they were, not all the box
// selected by its taking the focus: one more Shift+Left takes one more
// letter, and what is typed next takes the selection's place.
TEST_P(HoldOfASelectingBox, GivesTheCaretAndTheSelectionBack)
{
    const QString typed = QStringLiteral("Ключ 鍵 🔑 секрет");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit(&window));
    QWidget* box = GetParam().make(window);
    layout->addWidget(box);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The first box has the focus; Tab takes it to the next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), box);
    typeText(box, typed);
    ASSERT_EQ(GetParam().text(*box), typed);
    for (int i = 0; i < 3; ++i) QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);

    { ui::WindowHold hold([](const QWidget&) { return false; }); }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    typeText(QApplication::focusWidget(), QStringLiteral("鍵й"));
    EXPECT_EQ(GetParam().text(*box), typed.left(typed.size() - 4) + QStringLiteral("鍵й"));
}

// What code does while the window is held, after the user selected the
// last letters; and the box's text once the user types after the hold.
struct WhileHeldCase {
    const char* name;
    std::function<void(QWidget& window, QWidget& box)> code;
    std::function<QString(const QString& typed, const QString& more)> after;
};

// Puts the caret at the end of the box, nothing selected, as the program
// does once a window it showed over the box has ended.
void caretToTheEnd(QWidget& box)
{
    if (auto* line = qobject_cast<QLineEdit*>(&box))
        line->end(false);
    else
        static_cast<QTextEdit&>(box).moveCursor(QTextCursor::End);
}

// Selects the first `count` letters of the box.
void selectTheFirst(QWidget& box, int count)
{
    if (auto* line = qobject_cast<QLineEdit*>(&box)) {
        line->setSelection(0, count);
        return;
    }
    auto& edit = static_cast<QTextEdit&>(box);
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(count, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

const WhileHeldCase kWhileHeld[] = {
    {"CodeMovesTheCaretToTheEnd", [](QWidget&, QWidget& box) { caretToTheEnd(box); },
     [](const QString& typed, const QString& more) { return typed + more; }},
    // Then the hold takes the window code shows off the screen again, and
    // the focus away from the box: the box's letting go of the selection
    // as it loses the focus is no move of the program's.
    {"CodeSelectsTheFirstWordAndShowsTheWindow",
     [](QWidget& window, QWidget& box) {
         selectTheFirst(box, 3);
         window.show();
         window.activateWindow();
         for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
     },
     [](const QString& typed, const QString& more) { return more + typed.mid(3); }},
};

void PrintTo(const WhileHeldCase& c, std::ostream* out) { *out << c.name; }

class CodeWhileHeld : public testing::TestWithParam<std::tuple<SelectingBoxCase, WhileHeldCase>> {};

// The caret comes back where code left it while the window was held, not
// where the user had it when the hold began; what the hold itself does to
// the box is not taken for the program's.
TEST_P(CodeWhileHeld, GivesTheCaretBackWhereCodeLeftIt)
{
    const auto& [boxCase, whileHeld] = GetParam();
    const QString typed = QStringLiteral("Жук 鍵 🔑 слово");
    const QString more = QStringLiteral("zz9ё");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QWidget* box = boxCase.make(window);
    layout->addWidget(box);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box);
    typeText(box, typed);
    for (int i = 0; i < 3; ++i) QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);

    {
        ui::WindowHold hold([](const QWidget&) { return false; });
        whileHeld.code(window, *box);
    }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), box);
    typeText(QApplication::focusWidget(), more);
    EXPECT_EQ(boxCase.text(*box), whileHeld.after(typed, more));
}

INSTANTIATE_TEST_SUITE_P(Each, CodeWhileHeld,
                         testing::Combine(testing::ValuesIn(kSelectingBoxes), testing::ValuesIn(kWhileHeld)),
                         [](const testing::TestParamInfo<std::tuple<SelectingBoxCase, WhileHeldCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(Each, HoldOfASelectingBox, testing::ValuesIn(kSelectingBoxes),
                         [](const testing::TestParamInfo<SelectingBoxCase>& info) {
                             return std::string(info.param.name);
                         });

// The hold takes input away without touching what the program set: every
// control keeps its enabled, checked and visible state and whether it
// paints, during the hold and after it, in held windows, in windows over
// them and in a window the program had disabled. A menu's button the
// program greyed stays grey (a window disabled and enabled again takes the
// menu's button along with the menu).
TEST(WindowHold, LeavesEveryControlAsTheProgramSetIt)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QToolBar(&window);
    layout->addWidget(bar);
    auto* insert = new QMenu(&window);
    insert->addAction(QStringLiteral("Date"));
    QAction* opener = bar->addAction(QStringLiteral("Insert"));
    opener->setMenu(insert);
    opener->setEnabled(false);
    QAction* bold = bar->addAction(QStringLiteral("Bold"));
    bold->setCheckable(true);
    bold->setChecked(true);
    bar->addAction(QStringLiteral("Hidden"))->setVisible(false);
    auto* greyed = new QPushButton(QStringLiteral("Greyed"), &window);
    greyed->setEnabled(false);
    layout->addWidget(greyed);
    auto* still = new QLineEdit(&window);
    still->setUpdatesEnabled(false);
    layout->addWidget(still);
    layout->addWidget(new QLineEdit(&window));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget disabled;
    disabled.setEnabled(false);
    disabled.show();
    QWidget notPainting;
    notPainting.setUpdatesEnabled(false);

    const auto read = [&] {
        return controlstates::of(window) + controlstates::of(disabled) + controlstates::of(notPainting);
    };
    const auto enabledOnly = [](QStringList states) {
        for (QString& line : states) line.remove(QStringLiteral(" updates+")).remove(QStringLiteral(" updates-"));
        return states;
    };
    const QStringList before = read();
    {
        ui::WindowHold hold([](const QWidget&) { return false; });
        const QStringList during = read();
        EXPECT_TRUE(enabledOnly(during) == enabledOnly(before))
            << controlstates::changes(enabledOnly(before), enabledOnly(during)).toStdString();
        EXPECT_FALSE(window.updatesEnabled()) << "a held window paints";
    }
    const QStringList after = read();
    EXPECT_TRUE(after == before) << controlstates::changes(before, after).toStdString();
}

// ---- input sent to held windows ----

// A window a user works in: a text field, a button, a number the wheel
// turns, and a command with a shortcut that works wherever the program has
// the keyboard.
struct WorkWindow {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Save"), &window);
    QSpinBox* number = new QSpinBox(&window);
    QAction* command = new QAction(QStringLiteral("Save"), &window);
    int clicks = 0;
    int commands = 0;
    int menus = 0;

    WorkWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* control : std::initializer_list<QWidget*>{field, button, number}) layout->addWidget(control);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        command->setShortcut(Qt::Key_F9);
        command->setShortcutContext(Qt::ApplicationShortcut);
        window.addAction(command);
        QObject::connect(command, &QAction::triggered, [this] { ++commands; });
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(field, &QWidget::customContextMenuRequested, [this] { ++menus; });
    }
};

struct InputCase {
    const char* name;
    // Sends the input to the window; the user's keyboard is in `elsewhere`,
    // another window of the program.
    void (*send)(WorkWindow& window, QLineEdit& elsewhere);
    // How many times an input has reached the window.
    int (*reached)(const WorkWindow& window);
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

int countIn(const QLineEdit* field, const char* text)
{
    return static_cast<int>(field->text().count(QString::fromLatin1(text)));
}

const InputCase kInputs[] = {
    {"Keys", [](WorkWindow& w, QLineEdit&) { QTest::keyClicks(w.field, QStringLiteral("typed")); },
     [](const WorkWindow& w) { return countIn(w.field, "typed"); }},
    {"Click", [](WorkWindow& w, QLineEdit&) { QTest::mouseClick(w.button, Qt::LeftButton); },
     [](const WorkWindow& w) { return w.clicks; }},
    {"ShortcutPressedElsewhere", [](WorkWindow&, QLineEdit& elsewhere) { QTest::keyClick(&elsewhere, Qt::Key_F9); },
     [](const WorkWindow& w) { return w.commands; }},
    {"ShortcutPressedInTheWindow", [](WorkWindow& w, QLineEdit&) { QTest::keyClick(w.field, Qt::Key_F9); },
     [](const WorkWindow& w) { return w.commands; }},
    {"Wheel",
     [](WorkWindow& w, QLineEdit&) {
         const QPointF at(w.number->rect().center());
         QWheelEvent wheel(at, w.number->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
         QApplication::sendEvent(w.number, &wheel);
     },
     [](const WorkWindow& w) { return w.number->value(); }},
    {"ContextMenu",
     [](WorkWindow& w, QLineEdit&) {
         const QPoint at = w.field->rect().center();
         QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w.field->mapToGlobal(at));
         QApplication::sendEvent(w.field, &menu);
     },
     [](const WorkWindow& w) { return w.menus; }},
    {"Drop",
     [](WorkWindow& w, QLineEdit&) {
         QMimeData data;
         data.setText(QStringLiteral("dropped"));
         dragAndDrop(*w.field, w.field->rect().center(), data);
     },
     [](const WorkWindow& w) { return countIn(w.field, "dropped"); }},
    {"InputMethod",
     [](WorkWindow& w, QLineEdit&) {
         QInputMethodEvent composed;
         composed.setCommitString(QStringLiteral("composed"));
         QApplication::sendEvent(w.field, &composed);
     },
     [](const WorkWindow& w) { return countIn(w.field, "composed"); }},
};

class InputToAHeldWindow : public testing::TestWithParam<InputCase> {};

// Keys, clicks, a shortcut of the window (pressed in it, or where the
// user's keyboard is), the wheel, a context menu, a drop and the input
// method's text reach nothing in a held window, hidden or shown by code
// for a moment; the same input reaches it once the hold has ended.
TEST_P(InputToAHeldWindow, ReachesNothingUntilTheHoldEnds)
{
    const InputCase& input = GetParam();
    WorkWindow held;
    TypingWindow stays;
    held.window.show();
    held.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&held.window));
    held.field->setFocus();
    {
        ui::WindowHold hold([&](const QWidget& window) { return &window == &stays.window; });
        stays.showWithTheFocus();
        if (HasFatalFailure()) return;
        input.send(held, *stays.field);
        QCoreApplication::processEvents();
        EXPECT_EQ(input.reached(held), 0) << "reached the hidden held window";
        // Code shows the window; the input comes before it is taken off.
        held.window.show();
        input.send(held, *stays.field);
        QCoreApplication::processEvents();
        EXPECT_EQ(input.reached(held), 0) << "reached the held window shown by code";
        EXPECT_FALSE(held.window.isVisible());
    }
    held.window.show();
    held.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&held.window));
    input.send(held, *stays.field);
    QCoreApplication::processEvents();
    EXPECT_EQ(input.reached(held), 1) << "did not reach the window after the hold";
}

INSTANTIATE_TEST_SUITE_P(Each, InputToAHeldWindow, testing::ValuesIn(kInputs),
                         [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

} // namespace
