#include "platform/ui/OneLineBox.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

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

// Text dragged from elsewhere and dropped in the middle of the box.
void drop(QLineEdit& box, const QString& text)
{
    box.resize(200, 30);
    box.show();
    QMimeData data;
    data.setText(text);
    const QPoint at = box.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &dropped);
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
// out whole, and the text behind the cursor stays.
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
