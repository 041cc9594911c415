/*
 * Feeds small pieces of RTF to the reader and compares what it builds with an expected result. A
 * table of named fragments drives two tests: one compares the dump of the document, the other
 * requires the plain-text reading of the same fragment to agree with the document. Separate tests
 * cover inserting at a cursor, a font table without inner groups, RTF held in a string and turned
 * back into bytes, and plain text turned into rich text and back.
 */
#include "DocumentDump.h"

#include "platform/os/AnsiText.h"
#include "platform/rtf/Reader.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

QString read(const QByteArray& rtf)
{
    QTextDocument doc;
    rtf::read(rtf, doc);
    return rtftest::dump(doc);
}

// The plain-text test runs over the same rows, so a row added here is checked there too, without
// an expectation of its own.
struct Case {
    const char* name;
    const char* rtf;
    const char* expected;
};

// RTF fragments and the documents they read as.
const Case kCases[] = {
    {"plain text", R"({\rtf1\ansi Hello world})", R"([]"Hello world")"},
    {"final paragraph mark starts no paragraph", R"({\rtf1 Hello\par })", R"([]"Hello")"},
    {"empty paragraphs before the final mark", R"({\rtf1 a\par\par\par})", "[]\"a\"\n[]\n[]"},
    {"formatting only is empty", R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\pard\f0\fs20\par})", R"([])"},
    {"bold, italic, underline, strike",
     R"({\rtf1 {\b b}{\i i}{\ul u}{\strike s}\b bold\b0  \ulnone x\uldb y\ulnone z})",
     R"([]"b"{b}"i"{i}"u"{u}"s"{s}"bold"{b}" x""y"{u}"z")"},
    {"font, size and colour tables",
     R"({\rtf1{\fonttbl{\f0\fswiss Arial;}{\f1\froman{\*\panose 0}Times New Roman;}}{\colortbl ;\red255\green0\blue0;\red0\green0\blue128;}\f1\fs24\cf2 navy \cf1\f0\fs17 red\cf0  auto})",
     R"([]"navy "{f=Times New Roman,pt=12,c=#000080}"red"{f=Arial,pt=8.5,c=#ff0000}" auto"{f=Arial,pt=8.5})"},
    {"HTML of a mail message kept in groups, starred or not",
     R"({\rtf1\ansi\fromhtml1 {\*\htmltag19 <html>}{\htmltag84 <SPAN lang=EN-US>}Hi{\*\htmltag92 </SPAN>}{\mhtmltag84 <img src="cid:x">}\htmlrtf {\b \htmlrtf0  there\htmlrtf }\htmlrtf0 {\htmltag148 &lt;}\htmlrtf <\htmlrtf0 })",
     R"([]"Hi"" there"{b}"<")"},
    {"plain resets character formatting", R"({\rtf1\b\i\fs30 x\plain y})", R"([]"x"{pt=15,b,i}"y")"},
    {"groups restore formatting", R"({\rtf1 a{\b b{\i c}d}e})", R"([]"a""b"{b}"c"{b,i}"d"{b}"e")"},
    {"protected text", R"({\rtf1 \protect locked\protect0  free})", R"([]"locked"{p}" free")"},
    {"alignment and indents",
     "{\\rtf1\\pard\\qc c\\par\\pard\\qr\\li720\\ri360\\fi-360 r\\par\\pard\\qj j\\par\\pard l\\par}",
     "[centre]\"c\"\n[right,li=720,ri=360,fi=-360]\"r\"\n[justify]\"j\"\n[]\"l\""},
    {"paragraph format holds until pard", "{\\rtf1\\qc a\\par b\\par\\pard c}", "[centre]\"a\"\n[centre]\"b\"\n[]\"c\""},
    {"bullets as rich text boxes write them",
     R"({\rtf1\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-360\li360 one\par{\pntext\f1\'B7\tab}two\par\pard three\par})",
     "[li=360,fi=-360,bullet]\"one\"\n[li=360,fi=-360,bullet]\"two\"\n[]\"three\""},
    {"numbered paragraphs",
     R"({\rtf1\pard{\pntext 1.\tab}{\*\pn\pnlvlbody\pndec{\pntxta.}}a\par})", R"([numbered]"a")"},
    {"line breaks, tabs and special characters",
     R"({\rtf1 a\line b\tab c\~d\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})",
     "[]\"a\\nb\\tc\u00A0d\u2014\u2013\u2022\u2018\u2019\u201C\u201D\""},
    {"escaped braces and backslash", R"({\rtf1 \{x\}\\})", R"([]"{x}\")"},
    {"code page escapes", R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80\'85\'99})", "[]\"caf\u00e9 \u20ac\u2026\u2122\""},
    {"unicode with fallbacks", R"({\rtf1\uc1\u8364?\uc2\u945\'3f\'3f x\uc0\u946 y})", "[]\"\u20ac\u03b1 x\u03b2y\""},
    {"unicode fallback skipping ends with the group", R"({\rtf1{\uc3\u945 ?}b})", "[]\"\u03b1b\""},
    {"characters the document reserves", R"({\rtf1 a\u65532?b\u64976?\u64977?c\u8233?d})", "[]\"abc\"\n[]\"d\""},
    {"negative unicode values", R"({\rtf1\u-10179?\u-8694?})", "[]\"\U0001F60A\""},
    {"link field",
     R"({\rtf1 see {\field{\*\fldinst{HYPERLINK "http://example.invalid/a"}}{\fldrslt{\ul here}}} now})",
     R"([]"see ""here"{u,href=http://example.invalid/a}" now")"},
    {"other fields show their result", R"({\rtf1{\field{\*\fldinst DATE}{\fldrslt 7/4/2010}}})", R"([]"7/4/2010")"},
    {"unknown destinations are skipped",
     R"({\rtf1{\*\unknowndest hidden {nested} text}{\info{\title T}}{\stylesheet{Normal;}}{\*\generator g;}shown})",
     R"([]"shown")"},
    {"a star after other control words hides nothing", R"({\rtf1 a{\i0\*\cs7 shown}b})", R"([]"ashownb")"},
    {"a starred style inside a paragraph group",
     R"({\rtf1{\pard\plain\f0\*\cs15 the whole paragraph\par}{\*\cs16 hidden}after})",
     "[]\"the whole paragraph\"\n[]\"after\""},
    {"nested table cells end like cells", R"({\rtf1 a\cell b\nestcell c{\*\nesttableprops\nestrow}\row})",
     R"([]"a\tb\tc")"},
    {"highlight and shading colour the background",
     R"({\rtf1{\colortbl ;\red255\green255\blue0;\red0\green255\blue0;}{\highlight1 a}{\cb2 b}\highlight1 c\highlight0 d{\cb1 e\plain f}})",
     R"([]"a"{bg=#ffff00}"b"{bg=#00ff00}"c"{bg=#ffff00}"d""e"{bg=#ffff00}"f")"},
    {"superscript and subscript", R"({\rtf1 x{\super 2}H{\sub 2}O\super a\sub b\nosupersub c})",
     R"([]"x""2"{super}"H""2"{sub}"O""a"{super}"b"{sub}"c")"},
    {"text after the document group is ignored", "{\\rtf1 a\\par }\r\n\r\nafter", R"([]"a")"},
    {"binary data is skipped", "{\\rtf1 a\\bin4 {}\\b}", R"([]"a")"},
    {"png picture", R"({\rtf1 x{\pict\pngblip\picw2\pich2\picwgoal300\pichgoal150 89504e47}y})",
     R"([]"x""<obj>"{img=rtfpicture,w=300,h=150}"y")"},
    {"picture inside shppict, nonshppict skipped",
     R"({\rtf1{\*\shppict{\pict\jpegblip\picwgoal20\pichgoal20 ffd8}}{\nonshppict{\pict\wmetafile8 0100}}})",
     R"([]"<obj>"{img=rtfpicture,w=20,h=20})"},
    {"other pictures are kept", R"({\rtf1{\pict\wmetafile8\picwgoal600\pichgoal300 0100090000}})",
     R"([]"<obj>"{img=rtfkept,w=600,h=300})"},
    {"embedded object", R"({\rtf1{\object\objemb{\*\objclass Paint.Picture}\objw900\objh450{\*\objdata 0105}{\result{\pict\wmetafile8 01}}}})",
     R"([]"<obj>"{img=rtfobject,w=900,h=450,label=})"},
    {"not rtf is plain text", "first line\r\nsecond", "[]\"first line\"\n[]\"second\""},
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of Case. Without
// it a failure would show the raw bytes of the struct instead of the row's name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RtfFragments : public ::testing::TestWithParam<Case> {};

TEST_P(RtfFragments, ReadAsExpected)
{
    const Case& c = GetParam();
    EXPECT_EQ(read(c.rtf).toStdString(), QString::fromUtf8(c.expected).toStdString()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Reader, RtfFragments, ::testing::ValuesIn(kCases));

// Keeps the two ways of reading in step: what the document reading skips or shows, rtf::plainText
// must skip or show too.
TEST(RtfReader, PlainTextMatchesTheDocument)
{
    for (const Case& c : kCases) {
        QTextDocument doc;
        rtf::read(c.rtf, doc);
        // toRawText keeps the no-break space, which toPlainText would turn into an ordinary one,
        // and leaves breaks as U+2029 and U+2028. The replacements below turn those into the forms
        // plainText gives, and the U+FFFC of a picture or object into a space.
        QString expected = doc.toRawText();
        expected.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        expected.replace(QChar::LineSeparator, QStringLiteral("\n"));
        expected.replace(QChar::ObjectReplacementCharacter, QStringLiteral(" "));
        EXPECT_EQ(rtf::plainText(QByteArray(c.rtf)).toStdString(), expected.toStdString()) << c.name;
    }
}

TEST(RtfReader, InsertingKeepsParagraphBreaksAndTheHostParagraph)
{
    QTextDocument doc;
    rtf::read("{\\rtf1\\qc HelloWorld}", doc);
    QTextCursor cursor(&doc);
    cursor.setPosition(5);
    rtf::insert("{\\rtf1\\pard\\ql {\\b one}\\par two}", cursor);
    // The insertion splits the host paragraph between "Hello" and "World". The first half takes
    // the format of the first inserted paragraph, here left aligned, and the second, where "two"
    // runs into "World", stays centred like the host.
    EXPECT_EQ(rtftest::dump(doc).toStdString(), "[]\"Hello\"\"one\"{b}\n[centre]\"twoWorld\"");
    // The cursor ends behind what was inserted: three letters, one paragraph break and three
    // letters after position 5, which is 12.
    EXPECT_EQ(cursor.position(), 5 + 3 + 1 + 3);
}

TEST(RtfReader, FontTableWithoutInnerGroups)
{
    // With no braces around the entries, each \f in the table has to start a new font and the
    // semicolon has to end its name; otherwise \f1 would not find Courier New.
    EXPECT_EQ(read(R"({\rtf1{\fonttbl\f0\fnil Arial;\f1\fnil Courier New;}\f1 x})").toStdString(),
              R"([]"x"{f=Courier New})");
}

} // namespace

// Rich text held in a string goes back to the bytes it was made of, every
// byte of the code page too; a character the string holds that no byte
// stands for reads back as itself from RTF, in a font table and a link too,
// whatever the number of fallback bytes around it.
TEST(RtfReader, RichTextInAStringReadsBackAsItsBytes)
{
    QByteArray every = "{\\rtf1 ";
    // Zero is left out. Braces and backslashes go in unescaped, which does no harm because these
    // bytes are only converted and compared, not read as RTF.
    for (int b = 1; b < 256; ++b) every.append(static_cast<char>(b));
    const QString held = os::fromAnsi(every);
    EXPECT_EQ(rtf::bytesOf(held), every);

    struct Case {
        const char* name;
        QString text;
        QString plain;   // what it reads as
    };
    const Case cases[] = {
        {"Cyrillic", QStringLiteral("{\\rtf1\\ansi Ольга и \\'e9\\par}"), QStringLiteral("Ольга и é")},
        {"CJK and an emoji", QStringLiteral("{\\rtf1\\ansi 日本語😀\\par}"), QStringLiteral("日本語😀")},
        {"after a skip of two", QStringLiteral("{\\rtf1\\ansi\\uc2 Жук\\u1046 ab\\par}"), QStringLiteral("ЖукЖ")},
        {"a font's name", QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Шрифт;}}\\f0 x\\par}"), QStringLiteral("x")},
        // A value held as rich text that is no RTF reads as the text it is.
        {"not RTF", QStringLiteral("Ольга 日本 👩‍💻"), QStringLiteral("Ольга 日本 👩‍💻")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rtf::plainText(rtf::bytesOf(c.text)).trimmed(), c.plain) << c.name;
    }
    // Plain text shows no fonts, so the name in the font table is checked on a document.
    QTextDocument document;
    rtf::read(rtf::bytesOf(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Шрифт;}}\\f0 x\\par}")), document);
    // At the start of a paragraph that is not empty, the cursor gives the format of the character
    // after it, here the x.
    EXPECT_EQ(QTextCursor(document.firstBlock()).charFormat().font().family(),
              QStringLiteral("Шрифт"));
}

// Plain text becomes rich text through the writer: the rich text is RTF,
// and reads back as every character of the plain text, whatever its script
// and whatever it looks like; no letter becomes "?".
TEST(RtfReader, PlainTextBecomesRichTextKeepingEveryCharacter)
{
    // Some of these look like RTF, HTML or printf formats, and must come back as the text they
    // are.
    const QString texts[] = {
        QStringLiteral("Привет мир"),     QStringLiteral("Ωμέγα"),          QStringLiteral("日本語"),
        QStringLiteral("مرحبا بالعالم"), QStringLiteral("coder 👩‍💻"),       QStringLiteral("Cafe\u0301"),
        QStringLiteral("{\\rtf1 x} <b>y</b>"), QStringLiteral("%s %n \\par }{"), QStringLiteral("two\r\nlines\ttab"),
    };
    for (const QString& text : texts) {
        const QString rich = rtf::richTextOf(text);
        const QByteArray bytes = rtf::bytesOf(rich);
        EXPECT_TRUE(rtf::isRtf(bytes)) << text.toStdString();
        // Breaks at the end are removed, as the rich text may close with a paragraph mark. None of
        // the texts ends with a break itself, so this cannot hide a lost one.
        QString plain = rtf::plainText(bytes);
        while (plain.endsWith(QLatin1Char('\n')) || plain.endsWith(QLatin1Char('\r'))) plain.chop(1);
        EXPECT_EQ(plain, text) << text.toStdString();
        QTextDocument document;
        rtf::read(bytes, document);
        // toPlainText gives a paragraph break as \n, so the \r\n of the last text is converted
        // before comparing.
        EXPECT_EQ(document.toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
            << text.toStdString();
    }
}
