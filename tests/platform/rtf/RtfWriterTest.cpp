/*
 * Builds documents, writes them as RTF and checks what the reader makes of the output, with direct
 * checks on the bytes where their exact form matters. Comparisons of whole documents go through
 * the dump, which turns formatting into text. Reading is half of each round trip, so a failed one
 * can come from either side, and the checks on the written bytes help to tell which. The font
 * tests also read the output as a reader without Unicode escapes would, and look into the font
 * table itself.
 */
#include "DocumentDump.h"

#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>
#include <string_view>

using namespace std::string_view_literals;

namespace {

QString roundTrip(const QTextDocument& doc)
{
    QTextDocument back;
    rtf::read(rtf::Writer(doc).write(), back);
    return rtftest::dump(back);
}

// A document with every kind of content the writer handles.
void build(QTextDocument& doc)
{
    QTextCursor c(&doc);
    QTextCharFormat title;
    // A semicolon ends an entry in the font table and braces mark groups, so this name comes back
    // whole only if these characters are escaped.
    title.setFontFamilies({QStringLiteral("Odd; {Font}")});
    title.setFontPointSize(16);
    title.setFontWeight(QFont::Bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText(QStringLiteral("Title {with} \\braces\\"), title);

    QTextBlockFormat indented;
    // The document's margins are in its own units, RTF's in twips. Dividing by kTwipsPerUnit lets
    // the expected dump show 720, 300 and -360.
    indented.setLeftMargin(720 / rtf::kTwipsPerUnit);
    indented.setRightMargin(300 / rtf::kTwipsPerUnit);
    indented.setTextIndent(-360 / rtf::kTwipsPerUnit);
    c.insertBlock(indented);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontItalic(true);
    c.insertText(QStringLiteral("caf\u00e9 \u20ac "), red);
    QTextCharFormat mixed;
    mixed.setFontUnderline(true);
    mixed.setFontStrikeOut(true);
    mixed.setFontPointSize(10.5);
    // The emoji lies outside the 16-bit range and needs two Unicode escapes, a surrogate pair.
    // U+2028 is a line break within the paragraph, so it must not start a new one.
    c.insertText(QStringLiteral("\u03b1\u03b2\U0001F600\ttab\u2028line"), mixed);
    QTextCharFormat plain;
    c.insertText(QStringLiteral(" plain "), plain);
    QTextCharFormat locked;
    locked.setProperty(rtf::kProtected, true);
    c.insertText(QStringLiteral("locked"), locked);

    c.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // The current paragraph becomes the first item. insertBlock() without a format takes over the
    // paragraph's format, so the second item stays in the list; the
    // insertBlock(QTextBlockFormat()) after it leaves the list.
    c.createList(bullets);
    c.insertText(QStringLiteral("first item"), plain);
    c.insertBlock();
    c.insertText(QStringLiteral("second item"), plain);

    c.insertBlock(QTextBlockFormat());
    QTextCharFormat link;
    link.setAnchor(true);
    // Quotation marks also delimit the address in the HYPERLINK field. They come back as %22: the
    // expected dump has ?q=%22x%22&y, not the characters given here.
    link.setAnchorHref(QStringLiteral("http://example.invalid/?q=\"x\"&y"));
    link.setFontUnderline(true);
    c.insertText(QStringLiteral("go "), plain);
    c.insertText(QStringLiteral("there"), link);
    c.insertText(QStringLiteral(" now"), plain);

    c.insertBlock(QTextBlockFormat());
    c.insertBlock(QTextBlockFormat());
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.setBlockFormat(right);
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    c.insertText(QStringLiteral("pic "), plain);
    c.insertImage(image);
}

TEST(RtfWriter, WrittenDocumentReadsBackTheSame)
{
    QTextDocument doc;
    build(doc);
    const QByteArray rtf = rtf::Writer(doc).write();
    QTextDocument back;
    rtf::read(rtf, back);
    // The picture of 3 by 2 pixels shows as 45 by 30 twips, 15 for each pixel, which is 1440 twips
    // to the inch at 96 pixels. Runs that set no font or size show none, so the document's
    // defaults must not come back as formats of their own.
    const QString expected = QString::fromUtf8(
        "[centre]\"Title {with} \\braces\\\"{f=Odd; {Font},pt=16,b}\n"
        "[li=720,ri=300,fi=-360]\"caf\u00e9 \u20ac \"{c=#ff0000,i}\"\u03b1\u03b2\U0001F600\\ttab\\nline\"{pt=10.5,u,s}\" plain \"\"locked\"{p}\n"
        "[bullet]\"first item\"\n"
        "[bullet]\"second item\"\n"
        "[]\"go \"\"there\"{u,href=http://example.invalid/?q=%22x%22&y}\" now\"\n"
        "[]\n"
        "[right]\"pic \"\"<obj>\"{img=rtfpicture,w=45,h=30}");
    EXPECT_EQ(rtftest::dump(back).toStdString(), expected.toStdString());
    // Reading and writing again changes nothing more.
    EXPECT_EQ(rtf::Writer(back).write(), rtf::Writer(back).write());
    QTextDocument again;
    rtf::read(rtf::Writer(back).write(), again);
    EXPECT_EQ(rtftest::dump(again), rtftest::dump(back));
    // After one round trip the document must have settled: writing it, reading that and writing
    // again gives the same bytes, so repeated saving does not let a text drift.
    EXPECT_EQ(rtf::Writer(again).write(), rtf::Writer(back).write());
}

TEST(RtfWriter, OutputIsSevenBitWithCodePageAndUnicodeEscapes)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("\u00e9\u20ac\u0416"));
    const QByteArray rtf = rtf::Writer(doc).write();
    for (const char ch : rtf) EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    // é and € have bytes in code page 1252, named in the header. Ж has none and becomes the
    // decimal escape of U+0416, 1046, with ? as its fallback.
    EXPECT_TRUE(rtf.contains("\\'e9\\'80\\u1046?")) << rtf.toStdString();
}

TEST(RtfWriter, EveryReaderCaseSurvivesARoundTrip)
{
    const std::string_view samples[] = {
        R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl ;\red1\green2\blue3;}\f0\fs20\cf1 a{\b\i b}\plain c\par\pard\qc\li100 d\par})",
        R"({\rtf1\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-360\li360 one\par{\pntext\f1\'B7\tab}two\par\pard three\par})",
        R"({\rtf1\pard{\*\pn\pnlvlbody\pndec}a\par b\par\pard{\*\pn\pnlvlbody\pnucrm}c\par})",
        R"({\rtf1 x{\pict\pngblip\picw2\pich2 89504e47}{\object\objemb{\*\objclass X}\objw9\objh9{\*\objdata 01}}\protect y})",
        "{\\rtf1 \\par\\par}",
        "{\\rtf1 }",
        // A control character in a font's name, before the name of a symbol font.
        "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset0 \x03Symbol;}}\\f0 a{\\f1 D}t\\par}",
        // The first font written is a symbol font; text without a font of its own follows it.
        "{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}{\\f0 a}b\\u-3976?\\par}",
        // A second character set after the Symbol font's name, then stray bytes (a NUL among them).
        "{\\rtf1\\anf0{\\fonttbl{\\f Tim}{\\f1\\froman\\fcharset2 Symbol;s\\fcharset0\xff` \0\x01}}"
        "{\\f1\\u-3976\\'78}\n"sv,
    };
    for (const std::string_view s : samples) {
        QTextDocument doc;
        rtf::read(QByteArray(s.data(), static_cast<qsizetype>(s.size())), doc);
        EXPECT_EQ(roundTrip(doc).toStdString(), rtftest::dump(doc).toStdString()) << s;
    }
}

TEST(RtfWriter, KeptGroupsAreWrittenBackUnchanged)
{
    // The line break inside the group is among the bytes compared, so the group has to be kept as
    // it came, not put together again from its parsed parts.
    const QByteArray wmf = "{\\pict\\wmetafile8\\picw1000\\pich1000\\picwgoal600\\pichgoal600\n010009000003220000000000}";
    const QByteArray object = "{\\object\\objemb{\\*\\objclass Foo.Bar}\\objw10\\objh20{\\*\\objdata 0102}{\\result x}}";
    QTextDocument doc;
    rtf::read("{\\rtf1 a " + wmf + " b " + object + "}", doc);
    const QByteArray rtf = rtf::Writer(doc).write();
    EXPECT_TRUE(rtf.contains(wmf)) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(object)) << rtf.toStdString();
}

TEST(RtfWriter, HighlightScriptsAndPixelSizesSurvive)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat marked;
    marked.setBackground(QColor(255, 255, 0));
    c.insertText(QStringLiteral("marked"), marked);
    QTextCharFormat red = marked;
    red.setForeground(QColor(255, 0, 0));
    c.insertText(QStringLiteral(" red"), red);
    QTextCharFormat super;
    super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("2"), super);
    QTextCharFormat sub;
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    sub.setBackground(QColor(0, 255, 0));
    c.insertText(QStringLiteral("x"), sub);
    QTextCharFormat pixels;
    // At the default resolution 24 pixels are 24 * 72 / 96 = 18 points, so the expected dump shows
    // pt=18.
    pixels.setProperty(QTextFormat::FontPixelSize, 24);
    c.insertText(QStringLiteral("big"), pixels);
    c.insertText(QStringLiteral(" plain"), QTextCharFormat());

    const QByteArray rtf = rtf::Writer(doc).write();
    QTextDocument back;
    rtf::read(rtf, back);
    EXPECT_EQ(rtftest::dump(back).toStdString(),
              "[]\"marked\"{bg=#ffff00}\" red\"{c=#ff0000,bg=#ffff00}\"2\"{super}\"x\"{bg=#00ff00,sub}\"big\"{pt=18}"
              "\" plain\"")
        << rtf.toStdString();
    // The document read back holds 18 points where the first held 24 pixels, yet both must give
    // the same bytes.
    EXPECT_EQ(rtf::Writer(back).write(), rtf);
}

TEST(RtfWriter, PixelSizesAreConvertedAtTheGivenResolution)
{
    struct Size {
        double dpi;
        int pixels;
        double points;       // 0: none set
        // The space ends the control word and makes the match exact: without it, \fs29 would also
        // be found within \fs290.
        const char* written;
    };
    // The number counts half points: pixels * 72 / dpi * 2. At 120 dpi, 24 pixels are 14.4 points
    // or 28.8 half points, rounded to 29. In the last row a point size is set too and wins: 10
    // points give 20, where 40 pixels would give 60.
    const Size sizes[] = {
        {96, 24, 0, "\\fs36 "}, {120, 24, 0, "\\fs29 "}, {72, 13, 0, "\\fs26 "}, {96, 40, 10, "\\fs20 "},
    };
    for (const Size& size : sizes) {
        QTextDocument doc;
        QTextCharFormat f;
        f.setProperty(QTextFormat::FontPixelSize, size.pixels);
        if (size.points > 0) f.setFontPointSize(size.points);
        QTextCursor(&doc).insertText(QStringLiteral("x"), f);
        const QByteArray rtf = rtf::Writer(doc, size.dpi).write();
        EXPECT_TRUE(rtf.contains(size.written)) << size.dpi << " " << size.pixels << ": " << rtf.toStdString();
    }
}

TEST(RtfWriter, FontNamesOutsideTheWesternCodePageSurvive)
{
    const QStringList names = {QStringLiteral("ＭＳ 明朝"), QStringLiteral("宋体"), QStringLiteral("Times New Roman Cyr"),
                               QStringLiteral("Arial Ελληνικά"), QStringLiteral("Łódź; {x}")};
    QTextDocument doc;
    QTextCursor c(&doc);
    for (const QString& name : names) {
        QTextCharFormat f;
        f.setFontFamilies({name});
        c.insertText(QStringLiteral("x"), f);
    }
    const QByteArray rtf = rtf::Writer(doc).write();
    for (const char ch : rtf) ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << rtf.toStdString();
    QTextDocument back;
    rtf::read(rtf, back);
    QStringList read;
    for (auto it = back.begin().begin(); !it.atEnd(); ++it)
        read << it.fragment().charFormat().fontFamilies().toStringList().value(0);
    // One joined string compares number, order and spelling at once. A run that lost its font adds
    // an empty entry, as value(0) gives an empty string for an empty list.
    EXPECT_EQ(read.join(QLatin1Char('|')).toStdString(), names.join(QLatin1Char('|')).toStdString())
        << rtf.toStdString();
}

struct FontCase {
    const char* family;
    const char* text;
    const char* entry;      // the font's entry in the font table
    const char* fallback;   // how its first character outside ASCII is written
    // The x in the Symbol row is a ?, since the byte of x would show as ξ in that font. In the
    // Wingdings row the letter J also falls back to ?, byte 0x3F, which a symbol font reads as
    // U+F03F, while U+F04A comes back from its byte 0x4A.
    const char* older;      // the text a reader that knows no Unicode escapes shows
};

// Fonts are named with the character set of the script most written in them, and
// the fallbacks after Unicode escapes are that set's code-page bytes; symbol
// fonts keep their characters, even letters that would read as symbols.
const FontCase kFontCases[] = {
    {"MS Mincho", "日本語のテキスト", "{\\f0\\fnil\\fcharset128 MS Mincho;}", "\\uc2\\u26085\\'93\\'fa", "日本語のテキスト"},
    {"Batang", "한국어 漢字", "{\\f0\\fnil\\fcharset129 Batang;}", "\\uc2\\u-10916\\'c7\\'d1", "한국어 漢字"},
    {"SimSun", "中文测试", "{\\f0\\fnil\\fcharset134 SimSun;}", "\\uc2\\u20013\\'d6\\'d0", "中文测试"},
    {"Arial Cyr", "Ёлка и дом", "{\\f0\\fnil\\fcharset204 Arial Cyr;}", "\\u1025\\'a8", "Ёлка и дом"},
    {"Arial Greek", "Καλημέρα", "{\\f0\\fnil\\fcharset161 Arial Greek;}", "\\u922\\'ca", "Καλημέρα"},
    {"David", "שלום", "{\\f0\\fnil\\fcharset177 David;}", "\\u1513\\'f9", "שלום"},
    {"Tahoma", "café สวัสดี", "{\\f0\\fnil\\fcharset222 Tahoma;}", "\\u233?", "caf? สวัสดี"},
    {"Symbol", "α≤x", "{\\f0\\fnil\\fcharset2 Symbol;}", "\\u945\\'61", "α≤?"},
    {"Wingdings", "\uF04A J", "{\\f0\\fnil\\fcharset2 Wingdings;}", "\\u-4022\\'4a", "\uF04A \uF03F"},
    {"Arial", "café Ж", "{\\f0\\fnil\\fcharset0 Arial;}", "caf\\'e9", "café ?"},
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.family; }

class RtfWriterFonts : public ::testing::TestWithParam<FontCase> {};

TEST_P(RtfWriterFonts, NameTheirCharacterSetsAndSurviveARoundTrip)
{
    const FontCase& c = GetParam();
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat f;
    f.setFontFamilies({QString::fromUtf8(c.family)});
    cursor.insertText(QString::fromUtf8(c.text), f);

    const QByteArray rtf = rtf::Writer(doc).write();
    for (const char ch : rtf) ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(c.entry)) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(c.fallback)) << rtf.toStdString();
    EXPECT_EQ(roundTrip(doc).toStdString(), rtftest::dump(doc).toStdString()) << rtf.toStdString();

    // Without the Unicode escapes only the fallbacks and the named sets are left.
    const QByteArray older =
        QString::fromLatin1(rtf).remove(QRegularExpression(QStringLiteral("\\\\uc?-?[0-9]+ ?"))).toLatin1();
    QTextDocument olderDoc;
    rtf::read(older, olderDoc);
    EXPECT_EQ(olderDoc.toPlainText().toStdString(), QString::fromUtf8(c.older).toStdString())
        << older.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Writer, RtfWriterFonts, ::testing::ValuesIn(kFontCases));

// The fonts written are the ones the text asks for, by name, even where the
// machine has none of them and shows another in their place: the text typed
// in the box's own font, text in a font of its own, and a day as stored (its
// text in the document's default font), read into a box of another font.
TEST(RtfWriter, FontsAreNamedAsTheTextAsksForThemNotAsTheMachineShowsThem)
{
    const QString absent = QStringLiteral("Quillory Absent Sans");
    const QString arial = QStringLiteral("Arial");
    // The test means something only where this font is missing, so both conditions are asserted
    // first: the family is not listed, and Qt resolves it to another one.
    ASSERT_FALSE(QFontDatabase::families().contains(absent));
    ASSERT_NE(QFontInfo(QFont(absent)).family(), absent) << "the machine shows another font";
    const QFont boxFont(QStringLiteral("DejaVu Sans"), 10);
    // The font each run asks for: its own, else the document's default.
    const auto familiesOf = [](const QTextDocument& doc) {
        QStringList families;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                families << it.fragment().charFormat().fontFamilies().toStringList().value(0, doc.defaultFont().family());
        return families;
    };
    const auto fontTable = [](const QByteArray& rtf) {
        // Cuts out the group from its opening brace to the one that closes it. If there is none,
        // indexOf gives -1, the loop does not start and an empty array comes back. Escaped braces
        // would be counted like the others, so this suits only font names without them.
        const qsizetype from = rtf.indexOf("{\\fonttbl");
        int depth = 0;
        for (qsizetype i = from; i >= 0 && i < rtf.size(); ++i) {
            depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
            if (depth == 0) return rtf.mid(from, i + 1 - from);
        }
        return QByteArray();
    };

    QTextDocument typed;
    typed.setDefaultFont(QFont(absent, 12));
    QTextCursor c(&typed);
    QTextCharFormat own;
    own.setFontFamilies({arial});
    c.insertText(QStringLiteral("Arial first, "), own);
    // With an empty format the run names no font, so the writer has to take the name from the
    // document's default font.
    c.insertText(QStringLiteral("then the box's own font."), QTextCharFormat());

    const char* stored = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
                         "\\viewkind4\\uc1\\pard\\fs20 Dear diary, a day in Arial.\\par}";
    QTextDocument day;
    day.setDefaultFont(boxFont);
    rtf::read(stored, day);
    EXPECT_EQ(familiesOf(day), QStringList{arial});

    struct Case {
        const char* name;
        const QTextDocument& doc;
        QStringList families;
    };
    const Case cases[] = {{"typed", typed, {arial, absent}}, {"stored", day, {arial}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QByteArray rtf = rtf::Writer(k.doc).write();
        const QByteArray table = fontTable(rtf);
        // The space ends the control word before the name and the semicolon ends the entry, so a
        // longer name that begins with this one does not match.
        for (const QString& family : k.families)
            EXPECT_TRUE(table.contains(" " + family.toLatin1() + ";")) << rtf.toStdString();
        for (const QString& family : k.families) {
            // Where the machine has the font, both names are equal and there is nothing to rule
            // out. Otherwise the font shown in its place must not appear in the table.
            const QString shown = QFontInfo(QFont(family)).family();
            if (shown != family) {
                EXPECT_FALSE(table.contains(shown.toLatin1())) << rtf.toStdString();
            }
        }
        // For the stored day this is the document's default font, which none of its runs uses, so
        // it has no place in the table.
        EXPECT_FALSE(table.contains(boxFont.family().toLatin1())) << rtf.toStdString();

        // Read into a box of another font and written again: the same names.
        QTextDocument back;
        // This default differs from the font the first text was typed in, so the names found below
        // have to come from the RTF itself.
        back.setDefaultFont(boxFont);
        rtf::read(rtf, back);
        QStringList read = familiesOf(back);
        read.removeDuplicates();
        EXPECT_EQ(read, k.families) << rtf.toStdString();
        EXPECT_EQ(fontTable(rtf::Writer(back).write()), table);
    }
}

TEST(RtfWriter, RangeWritesOnlyTheSelectedPart)
{
    QTextDocument doc;
    // A paragraph break counts as one position: "one two" fills 0 to 6, the break is 7 and "three"
    // fills 8 to 12. The range from 2 up to, but not including, 13 therefore starts inside a word
    // and crosses the break.
    rtf::read("{\\rtf1 one {\\b two}\\par\\qc three four\\par}", doc);
    // "e two" + break + "three"
    const QByteArray part = rtf::Writer(doc).write(2, 13);
    QTextDocument back;
    QTextCursor cursor(&back);
    rtf::insert(part, cursor);
    // In the source "three" was centred. insert leaves the last paragraph in the host's format,
    // here that of an empty document, so no alignment shows.
    EXPECT_EQ(rtftest::dump(back).toStdString(), "[]\"e \"\"two\"{b}\n[]\"three\"");
    EXPECT_EQ(rtf::plainText(part).toStdString(), "e two\r\nthree");
}

} // namespace

// Text that took the format of a picture or a kept object beside it is
// written as text around the picture: nothing the document shows is lost.
TEST(RtfWriter, TextInAPicturesFormatIsWrittenAsText)
{
    const QByteArray object = "{\\object\\objemb{\\*\\objclass Foo.Bar}\\objw10\\objh20{\\*\\objdata 0102}{\\result x}}";
    QTextDocument kept;
    rtf::read("{\\rtf1 a " + object + "}", kept);
    QTextDocument drawn;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QTextCursor(&drawn).insertImage(image);
    for (QTextDocument* doc : {&kept, &drawn}) {
        QTextCharFormat picture;
        for (auto it = doc->begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) picture = it.fragment().charFormat();
        ASSERT_TRUE(picture.isImageFormat());
        QTextCursor c(doc);
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("after"), picture);
        c.insertBlock();
        c.insertText(QStringLiteral("next line"), picture);
        // With this, letters in the picture's format stand behind the picture, in a paragraph of
        // their own and at the very start, so both sides of the real picture are covered.
        c.movePosition(QTextCursor::Start);
        c.insertText(QStringLiteral("before "), picture);
        const QString shown = doc->toPlainText().remove(QChar::ObjectReplacementCharacter);

        QTextDocument back;
        rtf::read(rtf::Writer(*doc).write(), back);
        EXPECT_EQ(back.toPlainText().remove(QChar::ObjectReplacementCharacter), shown);
        // Exactly one object is left: the letters in the picture's format did not turn into
        // further pictures, and the real one was not lost.
        EXPECT_EQ(back.toPlainText().count(QChar::ObjectReplacementCharacter), 1);
    }
}
