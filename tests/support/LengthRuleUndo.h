#pragma once

#include "support/DialogTyping.h"
#include "support/Drops.h"
#include "support/PasteFromElsewhere.h"
#include "support/UnitLetters.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>
#include <vector>

// A box held to a length keeps its undo and redo as a plain box keeps them:
// a text that comes into a full box and is refused adds no step and takes
// none away, and a text cut to the length goes in as one step that one
// Ctrl+Z takes back whole, whichever way the text comes in.
namespace lengthRuleUndo {

enum class Way { Typed, CtrlV, ShiftInsert, MenuPaste, Dropped, InputMethod };

// What the user does with the keys just before the text comes in.
enum class Before { Nothing, SelectAll, CutAll };

struct Case {
    const char* what;
    QString typed;       // typed into the emptied box
    QString pasted;      // then, when there is one, pasted over all the box holds
    int at;              // then the cursor after the `at`th letter (Home, Right), or left at the end (-1)
    Before before;
    Way way;             // how the text comes in
    QString comes;
    QString typedAfter;  // typed after it
    // What the box holds then, and after each Ctrl+Z; redone with the
    // platform's Redo key, it holds them again the other way round
    // (Ctrl+Shift+Z, Redo on every desktop, redoes too).
    std::vector<QString> held;
};

// The cases for a box of `length` units, at least 20.
inline std::vector<Case> cases(int length)
{
    const QString old = QStringLiteral("old;keys");
    const QString full = unitLetters(length);
    const QString many = unitLetters(300, 5);
    const QString cutMany = unitLetters(length, 5);
    const QString manyAfterOld = old + unitLetters(length - old.size(), 5);
    const QString roomForOne = unitLetters(length - old.size() - 1, 5);
    using enum Before;
    using enum Way;
    return {
        {"an accent typed after the last letter of a full box", old, full, -1, Nothing, Typed,
         QStringLiteral("\u0301"), {}, {full, old}},
        {"a skin tone typed after letter 6 of a full box", old, full, 6, Nothing, Typed,
         QStringLiteral("\U0001F3FD"), {}, {full, old}},
        {"a letter typed into a full box", old, full, -1, Nothing, Typed, QStringLiteral("ж"), {}, {full, old}},
        {"a joiner pasted after letter 6 of a full box", old, full, 6, Nothing, CtrlV, QStringLiteral("\u200d"), {},
         {full, old}},
        {"an accent from an input method after the last letter of a full box", old, full, -1, Nothing, InputMethod,
         QStringLiteral("\u0301"), {}, {full, old}},
        {"a joiner dropped after the last letter of a full box", old, full, -1, Nothing, Dropped,
         QStringLiteral("\u200d"), {}, {full, old}},
        {"300 letters pasted over what was typed", old, {}, -1, SelectAll, CtrlV, many, {}, {cutMany, old}},
        {"300 letters pasted after what was typed", old, {}, -1, Nothing, CtrlV, many, {}, {manyAfterOld, old}},
        {"300 letters pasted into the box just emptied with Ctrl+X", old, {}, -1, CutAll, CtrlV, many, {},
         {cutMany, QString(), old}},
        {"300 letters pasted with Shift+Insert over what was typed", old, {}, -1, SelectAll, ShiftInsert, many, {},
         {cutMany, old}},
        {"300 letters pasted with the menu over what was typed", old, {}, -1, SelectAll, MenuPaste, many, {},
         {cutMany, old}},
        {"300 letters dropped after letter 3 of what was typed", old, {}, 3, Nothing, Dropped, many, {},
         {old.first(3) + unitLetters(length - old.size(), 5) + old.sliced(3), old}},
        {"300 letters from an input method over what was typed", old, {}, -1, SelectAll, InputMethod, many, {},
         {cutMany, old}},
        {"an emoji across the length pasted, then a letter typed into the room left", old, {}, -1, Nothing, CtrlV,
         roomForOne + QStringLiteral("\U0001F600 tail"), QStringLiteral("ж"),
         {old + roomForOne + QStringLiteral("ж"), old + roomForOne, old}},
    };
}

// A right click on the middle of `box`, through the window system as the
// display server delivers it.
inline void rightClick(QLineEdit* box)
{
    QWindow* window = box->window()->windowHandle();
    const QPoint centre = box->rect().center();
    const QPointF local = box->mapTo(box->window(), centre);
    const QPointF global = box->mapToGlobal(centre);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, local, global, Qt::RightButton, Qt::RightButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, local, global, Qt::NoButton, Qt::RightButton, QEvent::MouseButtonRelease);
}

// `text` brought in at the cursor of `box`, which has the focus, the way
// the case says.
inline void bringIn(QLineEdit* box, Way way, const QString& text)
{
    switch (way) {
    case Way::Typed:
        typeText(box, text);
        return;
    case Way::CtrlV:
        copyElsewhere(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return;
    case Way::ShiftInsert:
        copyElsewhere(text);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        return;
    case Way::MenuPaste: {
        copyElsewhere(text);
        rightClick(box);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu";
        QAction* paste = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QLatin1String("&Paste"))) paste = action;
        ASSERT_NE(paste, nullptr) << "no Paste in the menu";
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        return;
    }
    case Way::Dropped: {
        QMimeData data;
        data.setText(text);
        dragAndDrop(*box, box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center(), data);
        return;
    }
    case Way::InputMethod: {
        QInputMethodEvent committed;
        committed.setCommitString(text);
        QApplication::sendEvent(box, &committed);
        return;
    }
    }
}

// The case played on `box`, which has the focus, with the keys: the box
// emptied (Ctrl+A, Delete), the case's steps, then undone and redone.
inline void play(QLineEdit* box, const Case& c)
{
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, c.typed);
    if (!c.pasted.isEmpty()) {
        copyElsewhere(c.pasted);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    if (c.at >= 0) {
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < c.at; ++i) QTest::keyClick(box, Qt::Key_Right);
    }
    if (c.before != Before::Nothing) QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (c.before == Before::CutAll) QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    bringIn(box, c.way, c.comes);
    typeText(box, c.typedAfter);

    ASSERT_EQ(box->text(), c.held.front());
    for (size_t i = 1; i < c.held.size(); ++i) {
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box->text(), c.held[i]) << "after Ctrl+Z number " << i;
    }
    for (size_t i = c.held.size() - 1; i > 0; --i) {
        QTest::keySequence(box, QKeySequence::Redo);
        EXPECT_EQ(box->text(), c.held[i - 1]) << "after Redo back to step " << i - 1;
    }
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), c.held[1]) << "after Ctrl+Z once more";
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box->text(), c.held[0]) << "after Ctrl+Shift+Z";
}

} // namespace lengthRuleUndo
