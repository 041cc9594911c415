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
        box.show();
        box.setFocus();
        box.setText(c.before);
        box.setCursorPosition(c.cursor);
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.text(), c.after);
        EXPECT_EQ(box.cursorPosition(), c.cursorAfter);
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

    box.resize(200, 30);
    box.show();
    QMimeData data;
    data.setText(QStringLiteral("dropped\nline"));
    const QPoint at = box.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &drop);
    EXPECT_FALSE(box.text().contains(QLatin1Char('\n')));
    EXPECT_TRUE(box.text().contains(QStringLiteral("dropped"))) << box.text().toStdString();
    EXPECT_FALSE(box.text().contains(QStringLiteral("line"))) << box.text().toStdString();
}
