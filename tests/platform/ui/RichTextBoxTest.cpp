/*
 * Drives a RichTextBox through its setters, simulated keys and mouse clicks, the clipboard and
 * files, and checks what reads back. Content goes in as RTF, plain text, HTML or typing; a
 * selection is set, formatting is written or read, and the result is compared as text, as a
 * property or as RTF. Offsets index the string Text returns, in which a paragraph break takes two
 * characters. Several tests load the TextRTF of one box into a second one to show that nothing is
 * lost on the way. The last tests cover undo, edit points and edit steps, whose outcome depends on
 * the exact order of edits.
 */
#include "platform/os/AnsiText.h"
#include "platform/rtf/Properties.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/VbInput.h"
#include "support/ControlErrors.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using ui::RichTextBox;

// The start goes first because a new start collapses the selection to a caret; in the other order
// the length would be lost.
void select(RichTextBox& box, int start, int length)
{
    box.SetSelStart(start);
    box.SetSelLength(length);
}

// A \par reads as CR LF and a \line as a lone LF, and the closing \par adds no empty paragraph.
// The text is therefore 17 characters long: "one" at 0, CR LF at 3, "two" at 5, LF at 8, "2" at 9,
// CR LF at 10 and "three" at 12.
TEST(RichTextBox, TextAndOffsetsCountParagraphBreaksAsTwo)
{
    RichTextBox box;
    box.SetTextRTF(QStringLiteral("{\\rtf1 one\\par two\\line 2\\par three\\par}"));
    EXPECT_EQ(box.Text(), QStringLiteral("one\r\ntwo\n2\r\nthree"));
    select(box, 5, 3);
    EXPECT_EQ(box.SelText(), QStringLiteral("two"));
    // Six characters from offset 1 are n, e, CR, LF, t and w: a selection across a paragraph break
    // spends two of its length on the break.
    select(box, 1, 6);
    EXPECT_EQ(box.SelText(), QStringLiteral("ne\r\ntw"));
    EXPECT_EQ(box.SelStart(), 1);
    EXPECT_EQ(box.SelLength(), 6);
    // Every offset outside a CR LF pair maps to a position and back.
    const QString text = box.Text();
    for (int i = 0; i <= text.size(); ++i) {
        // Offsets 4 and 11 fall between a CR and its LF. The break is a single step in the
        // document, so these two have no position of their own to come back from.
        if (i > 0 && text.at(i - 1) == QLatin1Char('\r')) continue;
        EXPECT_EQ(box.textOffset(box.documentPosition(i)), i) << i;
    }
    // A start past the end is clamped: 27 is asked for and 17, the length of the text, reads back.
    box.SetSelStart(static_cast<int>(text.size()) + 10);
    EXPECT_EQ(box.SelStart(), text.size());
    box.SetText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(box.Text(), QStringLiteral("a\r\nb"));
    // The block count shows that CR LF became one real paragraph break, which the text alone would
    // not prove.
    EXPECT_EQ(box.document()->blockCount(), 2);
}

// The text has "Hello" at 0, "big" at 7, "World" at 11 and "world" at 18, and ends at 23. Find
// returns an offset into Text, or -1 without a match, and selects what it found unless told not
// to.
TEST(RichTextBox, FindIsCaseInsensitiveWithinARange)
{
    RichTextBox box;
    box.SetTextRTF(QStringLiteral("{\\rtf1 Hello\\par big World\\par world}"));
    EXPECT_EQ(box.Find(QStringLiteral("WORLD")), 11);
    EXPECT_EQ(box.SelStart(), 11);
    EXPECT_EQ(box.SelText(), QStringLiteral("World"));
    // Starting at 12 passes over the match at 11, although 12 lies inside it. With an end of 20
    // the match at 18 is refused as well, because it would run on to 23.
    EXPECT_EQ(box.Find(QStringLiteral("world"), 12), 18);
    EXPECT_EQ(box.Find(QStringLiteral("world"), 12, 20), -1);
    EXPECT_EQ(box.Find(QStringLiteral("missing")), -1);
    // An end of -1 sets no limit. Matching case rules out "World" at 11 and leaves the one at 18.
    EXPECT_EQ(box.Find(QStringLiteral("world"), 0, -1, RichTextBox::rtfMatchCase), 18);
    // The search text uses the same CR LF as Text and so can match across a paragraph break, here
    // from the last letter of "Hello". The hit at 4 also shows that a search without a start does
    // not continue from the previous match at 18.
    EXPECT_EQ(box.Find(QStringLiteral("o\r\nbig")), 4);
    // "wor" occurs only as the beginning of longer words, so a whole-word search finds nothing.
    EXPECT_EQ(box.Find(QStringLiteral("wor"), 0, -1, RichTextBox::rtfWholeWord), -1);
    // The caret is put at 0 first: if it is still there after a hit at 7, the search left the
    // selection alone.
    box.SetSelStart(0);
    EXPECT_EQ(box.Find(QStringLiteral("big"), 0, -1, RichTextBox::rtfNoHighlight), 7);
    EXPECT_EQ(box.SelStart(), 0);
    EXPECT_EQ(box.SelLength(), 0);
}

// A formatting getter gives a value only when the whole selection agrees, and an empty optional
// when it is mixed. The text is "boldplain", CR LF, "item", with the bold run at 0 to 3, the plain
// run at 4 to 8, the break at 9 and 10 and "item" from 11. The first paragraph is centred, and the
// \pard before the second takes that back.
TEST(RichTextBox, MixedSelectionsReadNoValue)
{
    RichTextBox box;
    box.SetTextRTF(QStringLiteral(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;}"
        "\\pard\\qc\\f0\\fs20{\\b\\i\\ul\\strike\\protect\\cf1 bold}\\f1\\fs28 plain\\par"
        "\\pard{\\*\\pn\\pnlvlblt}\\fi-360\\li360 item\\par}"));
    select(box, 0, 4);   // "bold"
    EXPECT_EQ(box.SelBold(), true);
    EXPECT_EQ(box.SelItalic(), true);
    EXPECT_EQ(box.SelUnderline(), true);
    EXPECT_EQ(box.SelStrikeThru(), true);
    EXPECT_EQ(box.SelProtected(), true);
    // Red is the lowest byte of a colour, so full red reads as 0x0000FF and, in a later test, blue
    // as 0xFF0000.
    EXPECT_EQ(box.SelColor(), 0x0000FF);
    EXPECT_EQ(box.SelFontName(), QStringLiteral("Arial"));
    // \fs counts half-points: \fs20 reads as 10 points and \fs28, further down, as 14.
    EXPECT_EQ(box.SelFontSize(), 10.0);
    EXPECT_EQ(box.SelAlignment(), RichTextBox::rtfCenter);
    EXPECT_EQ(box.SelBullet(), false);

    select(box, 4, 5);   // "plain"
    EXPECT_EQ(box.SelBold(), false);
    // Text outside any \cf reads as colour 0, which is a value and not the empty result of a mixed
    // selection.
    EXPECT_EQ(box.SelColor(), 0);
    EXPECT_EQ(box.SelFontName(), QStringLiteral("Courier New"));
    EXPECT_EQ(box.SelFontSize(), 14.0);

    select(box, 2, 5);   // "ld" + "pla"
    for (const auto& value : {box.SelBold(), box.SelItalic(), box.SelUnderline(), box.SelStrikeThru(), box.SelProtected()})
        EXPECT_FALSE(value.has_value());
    EXPECT_FALSE(box.SelColor().has_value());
    EXPECT_FALSE(box.SelFontName().has_value());
    EXPECT_FALSE(box.SelFontSize().has_value());
    // Alignment belongs to the paragraph, so a selection that mixes character formats inside one
    // paragraph still has a single alignment.
    EXPECT_EQ(box.SelAlignment(), RichTextBox::rtfCenter);

    select(box, 5, 8);   // into the bulleted paragraph
    EXPECT_FALSE(box.SelAlignment().has_value());
    EXPECT_FALSE(box.SelBullet().has_value());
    EXPECT_FALSE(box.SelHangingIndent().has_value());
    EXPECT_EQ(box.SelIndent(), 0);   // both first lines start at the left edge

    select(box, 12, 2);
    EXPECT_EQ(box.SelBullet(), true);
    // SelIndent is where the first line starts, \li plus \fi, here 360 - 360 = 0. SelHangingIndent
    // is how much further in the following lines start, here 360.
    EXPECT_EQ(box.SelIndent(), 0);
    EXPECT_EQ(box.SelHangingIndent(), 360);
}

// The text is "alpha beta" at 0 to 9, the break at 10 and 11, and "gamma" from 12.
TEST(RichTextBox, SettingFormattingAndReadingItBack)
{
    RichTextBox box;
    box.SetTextRTF(QStringLiteral("{\\rtf1 alpha beta\\par gamma\\par}"));
    select(box, 0, 5);
    box.SetSelBold(true);
    box.SetSelColor(0xFF0000);   // blue
    box.SetSelFontName(QStringLiteral("Arial"));
    box.SetSelFontSize(18);
    EXPECT_EQ(box.SelBold(), true);
    EXPECT_EQ(box.SelColor(), 0xFF0000);
    EXPECT_EQ(box.SelFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(box.SelFontSize(), 18.0);
    // Only "alpha" is bold among these ten characters, so the value is mixed. Writing either true
    // or false makes the selection uniform, and it reads as a value again.
    select(box, 0, 10);
    EXPECT_FALSE(box.SelBold().has_value());
    box.SetSelBold(true);
    EXPECT_EQ(box.SelBold(), true);
    box.SetSelBold(false);
    EXPECT_EQ(box.SelBold(), false);

    // Offsets 3 to 12 cover only part of each paragraph, but paragraph settings apply to whole
    // paragraphs, so touching both is enough.
    select(box, 3, 10);   // both paragraphs
    box.SetSelAlignment(RichTextBox::rtfRight);
    box.SetSelIndent(700);
    box.SetSelBullet(true);
    EXPECT_EQ(box.SelAlignment(), RichTextBox::rtfRight);
    EXPECT_EQ(box.SelIndent(), 700);
    EXPECT_EQ(box.SelBullet(), true);
    // Changing the hanging indent must keep the first line where it is and move the later lines
    // instead: the first stays at 700 and the others start at 700 + 300 = 1000.
    box.SetSelHangingIndent(300);
    EXPECT_EQ(box.SelIndent(), 700);
    EXPECT_EQ(box.SelHangingIndent(), 300);
    box.SetSelRightIndent(200);
    EXPECT_EQ(box.SelRightIndent(), 200);

    // What the box holds survives its own rich text.
    RichTextBox copy;
    copy.SetTextRTF(box.TextRTF());
    // Comparing the whole RTF also catches losses in formatting that the getters below do not ask
    // about. It relies on equal content being written as equal text.
    EXPECT_EQ(copy.TextRTF(), box.TextRTF());
    // The colour is read over "alpha" alone, because the wider range at 3 would mix blue with the
    // default colour and give no value.
    select(copy, 0, 5);
    EXPECT_EQ(copy.SelColor(), 0xFF0000);
    select(copy, 3, 10);
    EXPECT_EQ(copy.SelIndent(), 700);
    EXPECT_EQ(copy.SelHangingIndent(), 300);
    EXPECT_EQ(copy.SelBullet(), true);

    box.SetSelBullet(false);
    EXPECT_EQ(box.SelBullet(), false);
}

// With an empty selection the setters change the format that the next typed characters take, and
// the getters report this pending format before anything is typed. The "ab" already in the box
// must stay as it was.
TEST(RichTextBox, CaretFormattingAppliesToTypedText)
{
    RichTextBox box;
    box.SetTextRTF(QStringLiteral("{\\rtf1 ab}"));
    box.SetSelStart(2);
    box.SetSelBold(true);
    box.SetSelItalic(true);
    EXPECT_EQ(box.SelBold(), true);
    QTest::keyClicks(&box, QStringLiteral("cd"));
    EXPECT_EQ(box.Text(), QStringLiteral("abcd"));
    select(box, 2, 2);
    EXPECT_EQ(box.SelBold(), true);
    EXPECT_EQ(box.SelItalic(), true);
    select(box, 0, 2);
    EXPECT_EQ(box.SelBold(), false);
}

// The text is "free locked end" with "locked" protected at 5 to 10. A selection that contains any
// protected text refuses the whole change: the setters raise error 32011, while keys, Cut and
// Clear are ignored without an error.
TEST(RichTextBox, ProtectedTextRefusesChanges)
{
    RichTextBox box;
    box.SetTextRTF(QStringLiteral("{\\rtf1 free \\protect locked\\protect0  end}"));
    const QString before = box.TextRTF();
    select(box, 3, 5);   // "e lo"
    EXPECT_EQ(errorNumber([&] { box.SetSelBold(true); }), 32011);
    EXPECT_EQ(errorNumber([&] { box.SetSelColor(255); }), 32011);
    // Alignment is a paragraph setting, but the selected characters still decide whether it may be
    // changed.
    EXPECT_EQ(errorNumber([&] { box.SetSelAlignment(2); }), 32011);
    EXPECT_EQ(errorNumber([&] { box.SetSelText(QStringLiteral("x")); }), 32011);
    EXPECT_EQ(errorNumber([&] { box.SetSelRTF(QStringLiteral("{\\rtf1 x}")); }), 32011);
    // Equal RTF shows that the refusal comes before any work is done: the unprotected start of the
    // selection has not become bold or coloured either.
    EXPECT_EQ(box.TextRTF(), before);
    EXPECT_FALSE(box.SelProtected().has_value());

    // Keys, cutting and clearing over protected text do nothing.
    QTest::keyClick(&box, Qt::Key_X);
    box.Cut();
    box.Clear();
    box.SetSelStart(8);   // inside "locked"
    // With the caret at 8 these keys would split the protected word, remove the character at 7 and
    // remove the one at 8, so all three have to be ignored.
    QTest::keyClick(&box, Qt::Key_X);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(box.Text(), QStringLiteral("free locked end"));

    // Typing right after protected text is allowed and is not protected.
    box.SetSelStart(11);
    QTest::keyClick(&box, Qt::Key_Y);
    EXPECT_EQ(box.Text(), QStringLiteral("free lockedy end"));
    select(box, 11, 1);
    EXPECT_EQ(box.SelProtected(), false);

    // Protection can always be switched off, and then changes go through.
    select(box, 0, 11);
    // Removing protection is exempt from the refusal, since protected text could otherwise never
    // be released. It has to come before the bold setting, which would still raise the error.
    box.SetSelProtected(false);
    box.SetSelBold(true);
    EXPECT_EQ(box.SelBold(), true);
    EXPECT_EQ(box.SelProtected(), false);
}

// The signals pass the key by reference, so what a handler writes is what the box goes on with.
// KeyDown gets the key code and KeyPress the character, and 0 in either stops the key. Of "aqzb",
// a becomes A in KeyPress, q stops in KeyDown, z stops in KeyPress and b passes, which leaves
// "Ab".
TEST(RichTextBox, KeyHandlersCanCancelOrChangeKeys)
{
    RichTextBox box;
    std::vector<std::pair<int, int>> downs, ups;
    QObject::connect(&box, &RichTextBox::KeyDown, [&](int& code, int shift) {
        downs.emplace_back(code, shift);
        // Codes name the key and not the character, so a typed lower-case q arrives as the code of
        // A plus 16.
        if (code == ui::vbKeyA + ('q' - 'a')) code = 0;   // Q is swallowed
    });
    QObject::connect(&box, &RichTextBox::KeyUp, [&](int& code, int shift) { ups.emplace_back(code, shift); });
    QObject::connect(&box, &RichTextBox::KeyPress, [&](int& ascii) {
        if (ascii == 'z') ascii = 0;
        if (ascii == 'a') ascii = 'A';
    });
    QTest::keyClicks(&box, QStringLiteral("aqzb"));
    EXPECT_EQ(box.Text(), QStringLiteral("Ab"));
    // With Ctrl held the code is still 66 for the B key; the modifier is reported separately, in
    // the shift argument.
    QTest::keyClick(&box, Qt::Key_B, Qt::ControlModifier);
    ASSERT_FALSE(downs.empty());
    EXPECT_EQ(downs.back(), std::make_pair(66, int(ui::vbCtrlMask)));
    ASSERT_FALSE(ups.empty());
    EXPECT_NE(std::find(ups.begin(), ups.end(), std::make_pair(66, int(ui::vbCtrlMask))), ups.end());
}

TEST(RichTextBox, MouseSelectionAndChangeEvents)
{
    RichTextBox box;
    box.resize(300, 200);
    box.SetTextRTF(QStringLiteral("{\\rtf1 some text}"));
    QSignalSpy downs(&box, &RichTextBox::MouseDown);
    QSignalSpy upsSpy(&box, &RichTextBox::MouseUp);
    QSignalSpy clicks(&box, &RichTextBox::Click);
    QSignalSpy selChanges(&box, &RichTextBox::SelChange);
    QSignalSpy changes(&box, &RichTextBox::Change);

    // Clicks go to the viewport, which is the widget that receives the mouse in a QTextEdit. The
    // right button raises MouseDown and MouseUp but no Click, which is kept for the left button.
    QTest::mouseClick(box.viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(30, 10));
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs.at(0).at(0).toInt(), ui::vbRightButton);
    EXPECT_EQ(downs.at(0).at(1).toInt(), ui::vbShiftMask);
    EXPECT_GT(downs.at(0).at(2).toDouble(), 0.0);
    EXPECT_EQ(upsSpy.count(), 1);
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    EXPECT_EQ(clicks.count(), 1);

    // The clicks above can have moved the caret, so counting starts again here.
    selChanges.clear();
    box.SetSelStart(3);
    EXPECT_EQ(selChanges.count(), 1);
    // Setting the caret to where it already stands raises no second SelChange.
    box.SetSelStart(3);
    EXPECT_EQ(selChanges.count(), 1);
    QTest::keyClick(&box, Qt::Key_X);
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(box.CharFromPos(QPoint(0, 0)), 0);
}

// SelRTF gives the four characters at 6 as RTF that can be loaded elsewhere. Inserting it adds no
// paragraph break and puts the caret after the insertion, 1 + 4 = 5. The bold must not spread to
// the brackets around it.
TEST(RichTextBox, SelRtfCarriesFormattingBetweenBoxes)
{
    RichTextBox from;
    from.SetTextRTF(QStringLiteral("{\\rtf1 plain {\\b bold} tail}"));
    select(from, 6, 4);
    const QString part = from.SelRTF();
    RichTextBox to;
    to.SetTextRTF(QStringLiteral("{\\rtf1 []}"));
    to.SetSelStart(1);
    to.SetSelRTF(part);
    EXPECT_EQ(to.Text(), QStringLiteral("[bold]"));
    EXPECT_EQ(to.SelStart(), 5);
    select(to, 1, 4);
    EXPECT_EQ(to.SelBold(), true);
    select(to, 0, 1);
    EXPECT_EQ(to.SelBold(), false);
}

TEST(RichTextBox, CopyPasteAndUndo)
{
    RichTextBox box;
    box.SetTextRTF(QStringLiteral("{\\rtf1 {\\b bold} x}"));
    select(box, 0, 4);
    box.Copy();
    box.SetSelStart(6);
    box.Paste();
    EXPECT_EQ(box.Text(), QStringLiteral("bold xbold"));
    select(box, 6, 4);
    EXPECT_EQ(box.SelBold(), true);
    // A paste is one step: a single Undo removes all four letters and leaves the loaded text in
    // place.
    box.Undo();
    EXPECT_EQ(box.Text(), QStringLiteral("bold x"));
}

// A run of typing ends where the caret was moved: Ctrl+Z takes back the
// typing since the move alone, also in a box whose keys take no edit points
// (a day's notes), and the redo key brings it back.
TEST(RichTextBox, UndoTakesBackTheTypingSinceTheCaretLastMoved)
{
    RichTextBox box;
    box.show();
    QTest::keyClicks(&box, QStringLiteral("Buy bread."));
    // Home and then End bring the caret back to offset 10, where it was. The second run of typing
    // joins the first without a gap, so only the movement can separate the two undo steps.
    QTest::keyClick(&box, Qt::Key_Home);
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClicks(&box, QStringLiteral(" Also milk."));
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("Buy bread."));
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QString());
    QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("Buy bread."));
    QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(box.Text(), QStringLiteral("Buy bread. Also milk."));
}

// A text file keeps every character of any script, in UTF-8 with LF line
// breaks, and reads back the same; one an older program wrote in the
// Windows code page reads as it was written.
TEST(RichTextBox, TextFilesKeepEveryCharacter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString textPath = dir.filePath(QStringLiteral("entry.txt"));
    RichTextBox box;
    // The sample mixes several scripts with an emoji outside the 16-bit range, and contains markup
    // that looks like RTF but has to stay literal text.
    const QString typed = QStringLiteral("Ольга, Καλημέρα, 日本語 😀\n{\\rtf1 hello} world");
    box.SetText(typed);
    box.SaveFile(textPath, RichTextBox::rtfText);
    QFile text(textPath);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // The bytes match exactly, so the file has LF and not CR LF, and no byte order mark in front.
    EXPECT_EQ(text.readAll(), typed.toUtf8());
    text.close();

    RichTextBox loaded;
    loaded.LoadFile(textPath, RichTextBox::rtfText);
    EXPECT_EQ(loaded.Text(), QString(typed).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));

    ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // E9 followed by a space is not valid UTF-8, so the file has to be read in the Windows code
    // page, where E9 is é and 80 is the euro sign.
    text.write("caf\xe9 \x80 5");
    text.close();
    loaded.LoadFile(textPath, RichTextBox::rtfText);
    EXPECT_EQ(loaded.Text(), QStringLiteral("caf\u00e9 \u20ac 5"));
}

TEST(RichTextBox, FilesAndEmbeddedObjects)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RichTextBox box;
    box.SetTextRTF(QStringLiteral("{\\rtf1 caf\\'e9 {\\i one}\\par two}"));
    const QString rtfPath = dir.filePath(QStringLiteral("entry.rtf"));
    const QString textPath = dir.filePath(QStringLiteral("entry.txt"));
    box.SaveFile(rtfPath);
    box.SaveFile(textPath, RichTextBox::rtfText);
    QFile text(textPath);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // The RTF escape \'e9 comes out as the two UTF-8 bytes of é, the italics are dropped and the
    // paragraph break becomes LF.
    EXPECT_EQ(text.readAll(), QByteArray("caf\xc3\xa9 one\ntwo"));

    RichTextBox loaded;
    loaded.LoadFile(rtfPath);
    EXPECT_EQ(loaded.TextRTF(), box.TextRTF());
    EXPECT_EQ(loaded.FileName(), rtfPath);
    loaded.LoadFile(textPath, RichTextBox::rtfText);
    EXPECT_EQ(loaded.Text(), box.Text());
    EXPECT_EQ(errorNumber([&] { loaded.LoadFile(dir.filePath(QStringLiteral("none.rtf"))); }), 53);

    const QString attachment = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(attachment);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("attached contents");
    file.close();
    // An embedded object takes up one character, which Text shows as a space. Placed at 4, right
    // before the existing space, it makes two spaces in a row.
    box.SetSelStart(4);
    box.InsertFileObject(attachment);
    EXPECT_EQ(box.Text(), QStringLiteral("caf\u00e9  one\r\ntwo"));
    const QString rtf = box.TextRTF();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\objclass Package")));
    RichTextBox other;
    other.SetTextRTF(rtf);
    QTextCharFormat objectFormat;
    // The object is at offset 4 in the first paragraph, so the fragments of the first block are
    // enough. It stands in the document as an image whose format carries the label.
    for (auto it = other.document()->begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) objectFormat = it.fragment().charFormat();
    EXPECT_EQ(objectFormat.stringProperty(rtf::kObjectLabel), QStringLiteral("notes.txt"));
    EXPECT_EQ(other.TextRTF(), rtf);
    // A file dropped or pasted on the box is embedded too.
    auto* drop = new QMimeData;
    drop->setUrls({QUrl::fromLocalFile(attachment)});
    QGuiApplication::clipboard()->setMimeData(drop);
    other.SetSelStart(0);
    other.Paste();
    EXPECT_EQ(other.Text(), QStringLiteral(" caf\u00e9  one\r\ntwo"));
    EXPECT_EQ(other.TextRTF().count(QStringLiteral("\\objclass Package")), 2);
    // The box draws the object as an icon.
    const QVariant icon = other.document()->resource(QTextDocument::ImageResource,
                                                     QUrl(objectFormat.toImageFormat().name()));
    EXPECT_FALSE(icon.value<QImage>().isNull());
}

// Pastes HTML with the keyboard, as a user pasting from a web page does.
void pasteHtml(RichTextBox& box, const QString& html)
{
    // The clipboard takes ownership of the data, so it is allocated here and not deleted.
    auto* data = new QMimeData;
    data->setHtml(html);
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
}

// The format of the characters of the match of `text` at or after `start`.
QTextCharFormat formatOf(RichTextBox& box, const QString& text, int start = 0)
{
    // Find leaves the match selected, and callers use that: SelFontSize after this call reads the
    // same match. A failed search is recorded but does not stop the test, and the format then
    // comes from wherever the cursor is.
    EXPECT_GE(box.Find(text, start), 0) << text.toStdString();
    return box.textCursor().charFormat();
}

TEST(RichTextBox, PastedFormattingSurvivesTextRtf)
{
    RichTextBox box;
    pasteHtml(box, QStringLiteral("<p>E = mc<sup>2</sup>, H<sub>2</sub>O, "
                                  "<span style=\"background-color:#ffff00\">marked</span> "
                                  "<span style=\"font-size:24px\">big</span></p>"));
    ASSERT_EQ(box.Text(), QStringLiteral("E = mc2, H2O, marked big"));
    // HTML gives the size in pixels and the box reports points. At 96 dots per inch 24 pixels are
    // 24 * 72 / 96 = 18 points; using the box's own resolution keeps the test valid on other
    // screens.
    const double bigPoints = 24 * 72.0 / box.logicalDpiY();
    formatOf(box, QStringLiteral("big"));
    EXPECT_EQ(box.SelFontSize(), bigPoints);

    RichTextBox copy;
    copy.SetTextRTF(box.TextRTF());
    EXPECT_EQ(copy.Text(), box.Text());
    EXPECT_EQ(formatOf(copy, QStringLiteral("2")).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // The first "2" is at offset 6, so a search from 7 reaches the one in H2O at 10.
    EXPECT_EQ(formatOf(copy, QStringLiteral("2"), 7).verticalAlignment(), QTextCharFormat::AlignSubScript);
    // The O checks that the subscript ends with its own character, as "big" does below for the
    // yellow background.
    EXPECT_EQ(formatOf(copy, QStringLiteral("O")).verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(formatOf(copy, QStringLiteral("marked")).background().color(), QColor(255, 255, 0));
    EXPECT_EQ(formatOf(copy, QStringLiteral("big")).background().style(), Qt::NoBrush);
    EXPECT_EQ(copy.SelFontSize(), bigPoints);
}

TEST(RichTextBox, PastedTablesGiveTextWithoutMarkers)
{
    RichTextBox box;
    pasteHtml(box, QStringLiteral("<p>before</p><table><tr><td>a1</td><td>b1</td></tr>"
                                  "<tr><td>a2</td><td>b2</td></tr></table><p>after</p>"));
    const QString text = box.Text();
    // QTextDocument marks structure with special characters, among them the Unicode line and
    // paragraph separators U+2028 and U+2029 and the object replacement character U+FFFC. None may
    // reach the caller.
    for (const char16_t marker : {0xFDD0, 0xFDD1, 0x2028, 0x2029, 0xFFFC})
        EXPECT_FALSE(text.contains(QChar(marker))) << std::hex << int(marker);
    EXPECT_TRUE(text.startsWith(QStringLiteral("before\r\na1\r\nb1\r\na2\r\nb2\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nafter"))) << text.toStdString();
    // Offsets into Text and the selection agree with it.
    for (int i = 0; i <= text.size(); ++i) {
        if (i > 0 && text.at(i - 1) == QLatin1Char('\r')) continue;
        EXPECT_EQ(box.textOffset(box.documentPosition(i)), i) << i;
    }
    // Table boundaries take up positions in the document but no characters in Text. A boundary
    // counted wrongly would shift the matches inside and after the table.
    EXPECT_EQ(box.Find(QStringLiteral("b2")), text.indexOf(QStringLiteral("b2")));
    EXPECT_EQ(box.SelText(), QStringLiteral("b2"));
    EXPECT_EQ(box.Find(QStringLiteral("after")), text.indexOf(QStringLiteral("after")));
    EXPECT_EQ(box.SelText(), QStringLiteral("after"));
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box.SelText(), text);
    EXPECT_EQ(box.SelLength(), text.size());
    // The cells are written as paragraphs of the same text.
    RichTextBox copy;
    copy.SetTextRTF(box.TextRTF());
    // The copy holds plain paragraphs where the box has a table, yet both give the same text and
    // so the same offsets.
    EXPECT_EQ(copy.Text(), text);
}

TEST(RichTextBox, FontNamesOfOtherScriptsSurviveTextRtf)
{
    RichTextBox box;
    box.SetText(QStringLiteral("one two three"));
    // The starts pick "one", "two" and the "thr" of "three". The first two names need characters
    // outside ASCII in the RTF font table; the last is plain ASCII and must keep its final word.
    const std::pair<int, QString> fonts[] = {
        {0, QStringLiteral("ＭＳ 明朝")}, {4, QStringLiteral("宋体")}, {8, QStringLiteral("Times New Roman Cyr")}};
    for (const auto& [start, name] : fonts) {
        select(box, start, 3);
        box.SetSelFontName(name);
    }
    RichTextBox copy;
    copy.SetTextRTF(box.TextRTF());
    for (const auto& [start, name] : fonts) {
        select(copy, start, 3);
        EXPECT_EQ(copy.SelFontName(), name);
    }
}

TEST(RichTextBox, BoxSettings)
{
    RichTextBox box;
    // BackColor returns the system colour value as it was set, while the palette gets the actual
    // colour it stands for.
    box.SetBackColor(ui::kSystemButtonFace);
    EXPECT_EQ(box.BackColor(), ui::kSystemButtonFace);
    EXPECT_EQ(box.palette().color(QPalette::Base), ui::oleColor(ui::kSystemButtonFace));
    box.SetFont(QFont(QStringLiteral("Times New Roman"), 10));
    EXPECT_EQ(box.Font().pointSize(), 10);
    box.SetTextRTF(QStringLiteral("{\\rtf1 x}"));
    box.SetSelStart(0);
    box.SetSelLength(1);
    // The RTF names no font size, so the text takes the size of the box's font.
    EXPECT_EQ(box.SelFontSize(), 10.0);
    box.SetLocked(true);
    QTest::keyClick(&box, Qt::Key_Y);
    EXPECT_EQ(box.Text(), QStringLiteral("x"));
    box.SetSelStart(0);
    // A locked box refuses typing but still lets the keyboard select. The selected x is then what
    // y replaces once the box is unlocked.
    QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(box.SelLength(), 1);
    box.SetLocked(false);
    QTest::keyClick(&box, Qt::Key_Y);
    EXPECT_EQ(box.Text(), QStringLiteral("y"));
    box.SetRightMargin(1440);
    EXPECT_EQ(box.RightMargin(), 1440);
    // Setting a right margin makes the text wrap at a fixed width instead of at the edge of the
    // box.
    EXPECT_EQ(box.lineWrapMode(), QTextEdit::FixedPixelWidth);
}

// Counts the resizes of the object it watches.
struct ResizeCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) ++count;
        // Returning false passes the event on, so the viewport still handles its resizes while
        // they are counted.
        return false;
    }
};

// The viewport's width changes as the scroll bar comes and goes, and each
// change lays the whole text out again: a text read in place of another
// moves the bar only when the new text needs it moved, and the bar follows
// the text afterwards.
TEST(RichTextBox, AReadTextMovesTheScrollBarOnlyWhenItNeedsTo)
{
    QString longText = QStringLiteral("{\\rtf1 ");
    for (int i = 0; i < 200; ++i) longText += QStringLiteral("line %1\\par ").arg(i);
    longText += QLatin1Char('}');
    const QString shortText = QStringLiteral("{\\rtf1 one line}");
    const struct {
        const char* what;
        // The cases refer to the two strings above instead of copying them, so both must outlive
        // the table.
        const QString& before;
        const QString& after;
        bool barAfter;
        int widthChanges;
    } cases[] = {
        {"long after long", longText, longText, true, 0},
        {"short after short", shortText, shortText, false, 0},
        {"long after short", shortText, longText, true, 1},
        {"short after long", longText, shortText, false, 1},
    };
    for (const auto& c : cases) {
        RichTextBox box;
        box.resize(300, 200);
        box.show();
        box.SetTextRTF(c.before);
        // The first text has to settle, scroll bar included, before counting starts; otherwise its
        // own resizes would be added to those of the second text.
        QCoreApplication::processEvents();
        ResizeCounter resizes;
        box.viewport()->installEventFilter(&resizes);
        box.SetTextRTF(c.after);
        EXPECT_EQ(resizes.count, c.widthChanges) << c.what;
        // The policy must end as needed, or the bar could no longer follow later changes of the
        // text.
        EXPECT_EQ(box.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded) << c.what;
        EXPECT_EQ(box.verticalScrollBar()->isVisible(), c.barAfter) << c.what;
        EXPECT_EQ(box.Text(), rtf::plainText(c.after.toLatin1())) << c.what;
    }
}

} // namespace

// A point of the edit history brings back the content of the moment it was
// taken, typing and formatting included; the next swap returns; replacing
// the content loses the point.
TEST(RichTextBox, EditPointsSwapTheContentBackAndForth)
{
    ui::RichTextBox box;
    box.show();
    box.SetTextRTF(QStringLiteral("{\\rtf1\\ansi Dear diary}"));
    box.SetSelStart(10);
    QTest::keyClicks(&box, ", hello");
    ui::RichTextBox::EditPoint point = box.MarkEditPoint();
    // Typed after the point: each key after a point of its own would be
    // merged with the earlier typing without one.
    QTest::keyClicks(&box, " world");
    box.SetSelStart(0);
    box.SetSelLength(4);
    box.SetSelBold(true);
    ASSERT_EQ(box.Text(), QStringLiteral("Dear diary, hello world"));

    // The swap takes back both the typing and the bold made since the point. The same point then
    // leads forward again, so it is used for both swaps.
    ASSERT_TRUE(box.SwapWithEditPoint(point));
    EXPECT_EQ(box.Text(), QStringLiteral("Dear diary, hello"));
    box.SetSelStart(0);
    box.SetSelLength(4);
    EXPECT_EQ(box.SelBold(), std::optional<bool>(false));

    ASSERT_TRUE(box.SwapWithEditPoint(point));
    EXPECT_EQ(box.Text(), QStringLiteral("Dear diary, hello world"));
    box.SetSelStart(0);
    box.SetSelLength(4);
    EXPECT_EQ(box.SelBold(), std::optional<bool>(true));

    // Nothing done since the point: the swap changes nothing.
    ui::RichTextBox::EditPoint now = box.MarkEditPoint();
    // A swap with nothing to do still returns true; false is for a point that is no longer kept,
    // as after the load below.
    EXPECT_TRUE(box.SwapWithEditPoint(now));
    EXPECT_EQ(box.Text(), QStringLiteral("Dear diary, hello world"));

    box.SetTextRTF(QStringLiteral("{\\rtf1\\ansi Another day}"));
    EXPECT_FALSE(point.IsKept());
    EXPECT_FALSE(box.SwapWithEditPoint(point));
    EXPECT_EQ(box.Text(), QStringLiteral("Another day"));
}

// Taking a point leaves Undo and Redo what they had to do, and keeps the
// change after it apart from the one before; a change made after undoing
// past a point loses that point, while the points below it stay.
TEST(RichTextBox, EditPointsKeepRedoAndAreLostOnlyWithTheStepsUndonePast)
{
    ui::RichTextBox box;
    box.SetText(QStringLiteral("Day"));
    box.SetSelStart(3);
    box.SetSelText(QStringLiteral(" one"));
    ui::RichTextBox::EditPoint afterOne = box.MarkEditPoint();
    box.SetSelText(QStringLiteral(" two"));
    box.Undo();
    ASSERT_EQ(box.Text(), QStringLiteral("Day one")) << "the second insert is a step of its own";

    // This point is taken while " two" waits to be redone. Its value is not needed, only the check
    // that taking it leaves the redo step alone.
    box.MarkEditPoint();
    box.Redo();
    ASSERT_EQ(box.Text(), QStringLiteral("Day one two")) << "the point left the redo step";
    ui::RichTextBox::EditPoint afterTwo = box.MarkEditPoint();
    box.Undo();
    box.Redo();
    box.Undo();
    EXPECT_TRUE(afterTwo.IsKept()) << "undoing and redoing lose nothing";

    box.SetSelStart(7);
    // A new change after an Undo discards the steps that could be redone, and afterTwo lies beyond
    // them. The point afterOne lies before the change and can still be reached.
    box.SetSelText(QStringLiteral(" three"));
    EXPECT_FALSE(afterTwo.IsKept());
    EXPECT_FALSE(box.SwapWithEditPoint(afterTwo));
    EXPECT_EQ(box.Text(), QStringLiteral("Day one three"));
    box.Redo();
    EXPECT_EQ(box.Text(), QStringLiteral("Day one three")) << "the new change ended the redo steps";
    ASSERT_TRUE(box.SwapWithEditPoint(afterOne));
    EXPECT_EQ(box.Text(), QStringLiteral("Day one"));
}

// The changes made while an EditStep lives are one step: one Undo takes
// them all back, one Redo does them all again.
TEST(RichTextBox, AnEditStepIsUndoneAndRedoneWhole)
{
    ui::RichTextBox box;
    box.SetTextRTF(QStringLiteral("{\\rtf1\\ansi Plain words}"));
    box.SetSelStart(0);
    box.SetSelLength(5);
    const QString before = box.TextRTF();
    {
        // The step ends with this block, so the RTF after the changes is read only once it is
        // closed.
        const ui::RichTextBox::EditStep step(box);
        box.SetSelBold(true);
        box.SetSelItalic(true);
        box.SetSelFontSize(20);
        box.SetSelAlignment(ui::RichTextBox::rtfCenter);
    }
    const QString after = box.TextRTF();
    ASSERT_NE(after, before);
    box.Undo();
    EXPECT_EQ(box.TextRTF(), before);
    box.Redo();
    EXPECT_EQ(box.TextRTF(), after);
    box.Undo();
    // This second Undo finds nothing to take back, because loading the text is not itself a step.
    box.Undo();
    EXPECT_EQ(box.TextRTF(), before) << "nothing before the loaded text";
}
