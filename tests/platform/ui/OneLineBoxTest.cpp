#include "platform/ui/OneLineBox.h"
#include "support/DialogTyping.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct Paste {
    const char* what;
    QString before;    // in the box, the cursor at `cursor`
    int cursor;
    QString pasted;    // on the clipboard
    QString after;     // in the box after Ctrl+V
    int cursorAfter;
};

// Ctrl+V into `box` holding the case's text, the cursor where it says: the
// box holds what the case says after it.
void expectPaste(QLineEdit& box, const Paste& c)
{
    box.show();
    box.setFocus();
    box.setText(c.before);
    box.setCursorPosition(c.cursor);
    QApplication::clipboard()->setText(c.pasted);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), c.after);
    EXPECT_EQ(box.cursorPosition(), c.cursorAfter);
}

// Text dragged from elsewhere and dropped on the box, in its middle unless
// the drop is at another place.
void drop(QLineEdit& box, const QString& text, std::optional<QPoint> place = std::nullopt)
{
    box.resize(200, 30);
    box.show();
    QMimeData data;
    data.setText(text);
    const QPoint at = place.value_or(box.rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &dropped);
}

// The ways a text comes into the box at its cursor.
enum class Way { Typed, Pasted, Dropped };

struct WayIn {
    Way way;
    const char* name;
};

const WayIn kWaysIn[] = {{Way::Typed, "typed"}, {Way::Pasted, "pasted"}, {Way::Dropped, "dropped"}};

// `text` brought in where the box's cursor stands: typed a key for each
// character, copied elsewhere and pasted with Ctrl+V, or dragged from
// elsewhere and dropped on the place of the cursor.
void bringIn(QLineEdit& box, const QString& text, Way way)
{
    switch (way) {
    case Way::Typed:
        typeText(&box, text);
        return;
    case Way::Pasted:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        return;
    case Way::Dropped:
        drop(box, text, box.inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
        return;
    }
}

// A box kept to a length and to one line, as the windows' boxes are, shown
// in front with the focus in it.
void showInFront(QLineEdit& box, int length)
{
    ui::keepToLength(&box, length);
    ui::keepToOneLine(&box);
    box.resize(200, 30);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.setFocus();
}

} // namespace

// Ctrl+V into a masked one-line box with text on the clipboard: what is
// pasted is taken up to its first line break, whatever the break is, and
// the text behind the cursor stays.
TEST(OneLineBox, APasteIsTakenUpToItsFirstLineBreak)
{
    const Paste cases[] = {
        {"a line copied with its break", "", 0, QStringLiteral("ab12cd34\n"), QStringLiteral("ab12cd34"), 8},
        {"a line from a file of another system", "", 0, QStringLiteral("ab12cd34\r\n"), QStringLiteral("ab12cd34"), 8},
        {"an old-style break", "", 0, QStringLiteral("ab12cd34\r"), QStringLiteral("ab12cd34"), 8},
        {"a rich text's separators", "", 0, QStringLiteral("ab") + QChar::ParagraphSeparator + QStringLiteral("cd"),
         QStringLiteral("ab"), 2},
        {"several lines", "", 0, QStringLiteral("first\nsecond\nthird"), QStringLiteral("first"), 5},
        {"into the middle of a text", "xyz", 2, QStringLiteral("ab\ncd"), QStringLiteral("xyabz"), 4},
        {"a break alone", "xyz", 1, QStringLiteral("\n"), QStringLiteral("xyz"), 1},
        {"a line without a break", "xyz", 3, QStringLiteral("ab"), QStringLiteral("xyzab"), 5},
    };
    for (const Paste& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit box;
        box.setEchoMode(QLineEdit::Password);
        ui::keepToOneLine(&box);
        expectPaste(box, c);
        // Typing goes on where the paste ended.
        QTest::keyClicks(&box, QStringLiteral("!"));
        EXPECT_EQ(box.text(), QString(c.after).insert(c.cursorAfter, QLatin1Char('!')));
    }
}

// Text dropped or set into the box keeps to one line as well.
TEST(OneLineBox, DroppedOrSetTextKeepsToOneLine)
{
    QLineEdit box;
    ui::keepToOneLine(&box);
    box.setText(QStringLiteral("one\ntwo"));
    EXPECT_EQ(box.text(), QStringLiteral("one"));

    drop(box, QStringLiteral("dropped\nline"));
    EXPECT_FALSE(box.text().contains(QLatin1Char('\n')));
    EXPECT_TRUE(box.text().contains(QStringLiteral("dropped"))) << box.text().toStdString();
    EXPECT_FALSE(box.text().contains(QStringLiteral("line"))) << box.text().toStdString();
}

// A box kept to a length takes what comes in up to the length, between two
// letters: a letter of two or more characters across the length is left
// out whole, a mark that fits joins the letter before it, and the text
// behind the cursor stays.
TEST(OneLineBox, TextPastTheLengthIsCutBetweenLetters)
{
    const Paste cases[] = {
        {"a text that fits", "", 0, QStringLiteral("abc"), QStringLiteral("abc"), 3},
        {"an emoji across the length", "", 0, QStringLiteral("abcd\U0001F600x"), QStringLiteral("abcd"), 4},
        {"a joined emoji across the length", "", 0, QStringLiteral("abc👩\u200d💻"), QStringLiteral("abc"), 3},
        {"an accent across the length", "", 0, QStringLiteral("Cafée\u0301s"), QStringLiteral("Café"), 4},
        {"into the middle of a text", "xyz", 1, QStringLiteral("a\U0001F600"), QStringLiteral("xayz"), 2},
        {"an emoji that just fits", "ab", 2, QStringLiteral("c\U0001F600"), QStringLiteral("abc\U0001F600"), 5},
        {"a full box", "abcde", 5, QStringLiteral("f"), QStringLiteral("abcde"), 5},
        {"a mark with room for it", QStringLiteral("Прив"), 4, QStringLiteral("\u0301x"),
         QStringLiteral("Прив\u0301"), 5},
        {"a letter with its mark into the last place", QStringLiteral("Прив"), 4, QStringLiteral("e\u0301"),
         QStringLiteral("Прив"), 4},
        {"the letter behind the cursor again into a full box", QStringLiteral("ввввв"), 2, QStringLiteral("в"),
         QStringLiteral("ввввв"), 2},
    };
    for (const Paste& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit box;
        ui::keepToLength(&box, 5);
        ui::keepToOneLine(&box);
        expectPaste(box, c);
    }
}

// Typed, set or dropped past the length, and a line break with it: both
// rules hold.
TEST(OneLineBox, TypedSetOrDroppedTextKeepsToTheLengthAndOneLine)
{
    QLineEdit box;
    ui::keepToOneLine(&box);
    ui::keepToLength(&box, 5);
    box.setText(QStringLiteral("abcd\U0001F600\nnext"));
    EXPECT_EQ(box.text(), QStringLiteral("abcd"));

    box.show();
    box.setFocus();
    box.setCursorPosition(4);
    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QStringLiteral("\U0001F600"), Qt::NoModifier);
    EXPECT_EQ(box.text(), QStringLiteral("abcd")) << "an emoji typed into the last place";
    QTest::keyClick(&box, 'e');
    EXPECT_EQ(box.text(), QStringLiteral("abcde"));

    box.clear();
    drop(box, QStringLiteral("xy\U0001F600\U0001F600"));
    EXPECT_EQ(box.text(), QStringLiteral("xy\U0001F600"));
}

// A box filled to its length with the keys, its cursor at the end or moved
// back with Left: a mark, a skin tone or a joiner (with the letter after
// it) typed, pasted or dropped after a letter does not fit, and the box
// holds exactly what it held, that letter too. With room for it, the same
// comes in whole at the cursor.
TEST(OneLineBox, WhatDoesNotFitIntoAFullBoxLeavesItsTextAsItWas)
{
    struct Case {
        const char* what;
        QString held;  // typed into the box
        int left;      // presses of Left from the end
        QString comes;
    };
    const Case cases[] = {
        {"a mark after a Cyrillic letter at the end", QStringLiteral("Привет"), 0, QStringLiteral("\u0301")},
        {"a mark after a CJK letter in the middle", QStringLiteral("日本語"), 1, QStringLiteral("\u0301")},
        {"a mark after an emoji in the middle", QStringLiteral("Ok😀ж"), 1, QStringLiteral("\u0301")},
        {"a skin tone after an emoji at the end", QStringLiteral("Hi👋"), 0, QStringLiteral("\U0001F3FD")},
        {"a skin tone after a Cyrillic letter in the middle", QStringLiteral("Жук🙂"), 1,
         QStringLiteral("\U0001F3FD")},
        {"a joiner and an emoji after an emoji at the end", QStringLiteral("Ok👩"), 0, QStringLiteral("\u200d💻")},
        {"a joiner and a letter after a CJK letter in the middle", QStringLiteral("Привет日本"), 1,
         QStringLiteral("\u200dж")},
    };
    for (const Case& c : cases)
        for (const WayIn& in : kWaysIn)
            for (const bool room : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.what << ", " << in.name << (room ? ", with room" : ""));
                QLineEdit box;
                showInFront(box, int(c.held.size() + (room ? c.comes.size() : 0)));
                typeText(&box, c.held);
                ASSERT_EQ(box.text(), c.held);
                for (int i = 0; i < c.left; ++i) QTest::keyClick(&box, Qt::Key_Left);
                const int cursor = box.cursorPosition();
                ASSERT_EQ(cursor < c.held.size(), c.left > 0);

                bringIn(box, c.comes, in.way);
                if (room) {
                    EXPECT_EQ(box.text(), QString(c.held).insert(cursor, c.comes));
                    EXPECT_EQ(box.cursorPosition(), cursor + c.comes.size());
                } else {
                    EXPECT_EQ(box.text(), c.held);
                    EXPECT_EQ(box.cursorPosition(), cursor);
                }
            }
}

// The box keeps what it holds however it came to hold it: set by the
// program, or typed, undone and done again. A selection pasted over goes,
// and what is pasted is cut between letters, never after half an emoji.
TEST(OneLineBox, AFullBoxKeepsWhatItHoldsHoweverItCameToHoldIt)
{
    QLineEdit box;
    showInFront(box, 6);
    box.setText(QStringLiteral("Привет"));
    typeText(&box, QStringLiteral("\u0301"));
    EXPECT_EQ(box.text(), QStringLiteral("Привет")) << "set by the program";

    box.setText(QStringLiteral("Приве"));
    typeText(&box, QStringLiteral("т"));
    QTest::keySequence(&box, QKeySequence::Undo);
    ASSERT_EQ(box.text(), QStringLiteral("Приве"));
    QTest::keySequence(&box, QKeySequence::Redo);
    ASSERT_EQ(box.text(), QStringLiteral("Привет"));
    typeText(&box, QStringLiteral("\U0001F3FD"));
    EXPECT_EQ(box.text(), QStringLiteral("Привет")) << "undone and done again";

    // "ив" selected with the keys, then pasted over.
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(box.selectedText(), QStringLiteral("ив"));
    bringIn(box, QStringLiteral("ИВ\u0301Й"), Way::Pasted);
    EXPECT_EQ(box.text(), QStringLiteral("ПрИет"));
    EXPECT_EQ(box.cursorPosition(), 3);

    // An emoji selected and pasted over by one that starts with the same
    // half and, with its mark, does not fit.
    box.setText(QStringLiteral("Прив😀"));
    QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(box.selectedText(), QStringLiteral("😀"));
    bringIn(box, QStringLiteral("😁\u0301"), Way::Pasted);
    EXPECT_EQ(box.text(), QStringLiteral("Прив"));
    EXPECT_EQ(box.cursorPosition(), 4);
}
