/*
 * Reads stored RTF documents and compares what comes out with written expectations. Each table row
 * names a file and gives its content twice, once as a dump with formatting and once as bare text.
 * The one test walks the table: it loads the bytes, reads them into a document, compares the dump,
 * compares the plain text taken straight from the same bytes, then writes the document and reads
 * it back. The rows share no state, so one can be added without touching the others.
 */
#include "DocumentDump.h"

#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

struct Fixture {
    const char* file;
    // A paragraph is a line that starts with its format in square brackets, empty for a plain one.
    // Its runs follow in quotes, each with its format in braces when it has one. Indents are in
    // twips and sizes in points: [li=720,fi=-360,bullet]"Swim"{f=Calibri,pt=11} is a bulleted
    // paragraph indented by 720 twips whose first line starts 360 further left. Line breaks and
    // tabs inside a run are spelled \n and \t.
    const char* expected;   // the document's dump
    // Paragraphs are joined by \r\n, a line break within one is a lone \n, and nothing follows the
    // last paragraph. A picture or object counts as one space, so "A picture ", the picture and "
    // and a metafile " put three spaces between "picture" and "and".
    const char* text;       // its plain text
};

const Fixture kFixtures[] = {
    {"wordprocessor.rtf",
     "[]\"Summer holiday\"{f=Arial,pt=16,b}\n"
     "[justify]\"We drove to the caf\u00e9 by the lake and met \"{f=Calibri,pt=11}"
     "\"Ren\u00e9e\"{f=Calibri,pt=11,c=#c00000,i}\". Her site is \"{f=Calibri,pt=11}"
     "\"her pages\"{f=Calibri,pt=11,c=#0000ff,u,href=http://example.invalid/renee}\".\"{f=Calibri,pt=11}\n"
     "[li=720,fi=-360,bullet]\"Swim\"{f=Calibri,pt=11}\n"
     "[li=720,fi=-360,bullet]\"Read\"{f=Calibri,pt=11,s}\n"
     "[right]\"4 July\\n2010\"{f=Calibri,pt=9}",
     "Summer holiday\r\nWe drove to the caf\u00e9 by the lake and met Ren\u00e9e. Her site is her pages.\r\n"
     "Swim\r\nRead\r\n4 July\n2010"},
    {"richbox.rtf",
     "[centre]\"Shopping\"{f=Arial,pt=14,b}\n"
     "[li=360,fi=-360,bullet]\"Bread\"{f=Arial,pt=10}\n"
     "[li=360,fi=-360,bullet]\"Milk and \"{f=Arial,pt=10}\"eggs\"{f=Arial,pt=10,c=#ff0000}\n"
     "[li=720,ri=360]\"Indented\\ttext with a tab\"{f=Arial,pt=10}\n"
     "[]\"Do not change\"{f=Arial,pt=10,p}\" but this is free\"{f=Arial,pt=10}\n"
     "[]\"A picture \"{f=Arial,pt=10}\"<obj>\"{f=Arial,pt=10,img=rtfpicture,w=300,h=300}"
     "\" and a metafile \"{f=Arial,pt=10}\"<obj>\"{f=Arial,pt=10,img=rtfkept,w=600,h=600}\n"
     "[]\"Last line\"{f=Arial,pt=10,c=#008000,i,u}",
     "Shopping\r\nBread\r\nMilk and eggs\r\nIndented\ttext with a tab\r\nDo not change but this is free\r\n"
     "A picture   and a metafile  \r\nLast line"},
    {"codepage.rtf",
     "[]\"Price: \u20ac 12, \u201cquoted\u201d \u00e0 la carte, na\u00efve \u2013 ok\"{f=Times New Roman,pt=12}\n"
     "[]\"Greek: \u03b1\u03b2\u03b3 and Cyrillic: \u0416\u0436\"{f=Times New Roman,pt=12}\n"
     "[]\"Smiley: \U0001F60A done\"{f=Times New Roman,pt=12}\n"
     "[]\"Hex case \u00c4\u00d6\u00dc escapes { } \\ end\"{f=Times New Roman,pt=12}",
     "Price: \u20ac 12, \u201cquoted\u201d \u00e0 la carte, na\u00efve \u2013 ok\r\n"
     "Greek: \u03b1\u03b2\u03b3 and Cyrillic: \u0416\u0436\r\nSmiley: \U0001F60A done\r\n"
     "Hex case \u00c4\u00d6\u00dc escapes { } \\ end"},
    // Documents of word processors set up for other languages.
    {"japanese-932.rtf",
     "[]\"日本語のテキスト\"{f=ＭＳ 明朝,pt=10.5}\"ABC\"{f=Arial,pt=10.5}\n"
     "[]\"表と①©\"{f=ＭＳ 明朝,pt=10.5}",
     "日本語のテキストABC\r\n表と①©"},
    {"chinese-936.rtf",
     "[]\"中文测试 \"{f=宋体,pt=12}\"(test)\"{f=Times New Roman,pt=12}\"，结束。\"{f=宋体,pt=12}",
     "中文测试 (test)，结束。"},
    {"cyrillic-1251.rtf",
     "[]\"Привет, мир!\"{f=Arial CYR,pt=10}\n"
     "[]\"Это текст\"{f=Times New Roman Cyr,pt=10,i}\n"
     "[]\"Ёлка\"{f=Arial CYR,pt=10}",
     "Привет, мир!\r\nЭто текст\r\nЁлка"},
    {"mixed-charsets.rtf",
     "[]\"café \"{f=Arial,pt=10}\"дом\"{f=Times New Roman Cyr,pt=10}\" \"{f=Arial,pt=10}"
     "\"σήμερα\"{f=Arial Greek,pt=10}\" \"{f=Arial,pt=10}\"Łódź\"{f=Arial CE,pt=10}\" énd\"{f=Arial,pt=10}",
     "café дом σήμερα Łódź énd"},
    // A mail message written as HTML, saved as rich text: the HTML is kept in
    // groups of its own (some writers leave out their star), the text and
    // its rich-text-only parts read as usual.
    {"mail-html.rtf",
     "[]\"Dear diary, we met at the café\u00a0by the lake.\"{f=Calibri,pt=11,c=#000000}\n"
     "[]\"Bold\"{f=Calibri,pt=11,c=#000000,b}\" and \"{f=Calibri,pt=11,c=#000000}"
     "\"a link\"{f=Calibri,pt=11,c=#0563c1,u,href=http://example.invalid/}",
     "Dear diary, we met at the café\u00a0by the lake.\r\nBold and a link"},
    // A Mac file with Japanese and Western runs, by the fonts' character sets
    // and by the document's.
    {"textedit-mac.rtf",
     "[]\"シンセサイザー\"{f=HiraKakuPro-W3,pt=12}\n"
     "[]\"A café visit “at last” ™\"{f=Helvetica,pt=12}\n"
     "[]\"日本\"{f=Osaka,pt=12}",
     "シンセサイザー\r\nA café visit “at last” ™\r\n日本"},
    {"utf8.rtf",
     "[]\"Café, naïve — “quotes” 日本語 😀\"{f=Helvetica}\n"
     "[]\"дом\"{f=Arial Cyr}\" and \"{f=Helvetica}\"日本\"{f=MS Gothic}\" \"{f=Helvetica}\"かな\"{f=Hiragino 角ゴ}",
     "Café, naïve — “quotes” 日本語 😀\r\nдом and 日本 かな"},
    // Symbol's letters as the characters they show; Wingdings' kept as they are.
    {"symbol-formula.rtf",
     "[]\"α\"{f=Symbol,pt=12}\" + \"{f=Times New Roman,pt=12}\"β\"{f=Symbol,pt=12}\" \"{f=Times New Roman,pt=12}"
     "\"≥\"{f=Symbol,pt=12}\" \"{f=Times New Roman,pt=12}\"γ\"{f=Symbol,pt=12}\", \"{f=Times New Roman,pt=12}"
     "\"∑\"{f=Symbol,pt=12}\" x\"{f=Times New Roman,pt=12}\"≤∞\"{f=Symbol,pt=12}\", \"{f=Times New Roman,pt=12}"
     "\"∀\"{f=Symbol,pt=12}\"x\"{f=Times New Roman,pt=12}\"∈\"{f=Symbol,pt=12}\"X \"{f=Times New Roman,pt=12}"
     "\"⇒\"{f=Symbol,pt=12}\" \"{f=Times New Roman,pt=12}\"π\"{f=Symbol,pt=12}\"r\"{f=Times New Roman,pt=12}"
     "\"ξ\"{f=Symbol,pt=12}\n"
     "[]\"Mood: \"{f=Times New Roman,pt=12}\"\uF04A\uF0E8\"{f=Wingdings,pt=12}\", \"{f=Times New Roman,pt=12}"
     "\"Δ\"{f=Symbol,pt=12}\"t\"{f=Times New Roman,pt=12}",
     "α + β ≥ γ, ∑ x≤∞, ∀x∈X ⇒ πrξ\r\nMood: \uF04A\uF0E8, Δt"},
    // A list definition outside the list table is no text.
    {"stray-list.rtf",
     "[]\"Shopping list\"{f=Arial,pt=10}\n"
     "[li=720,fi=-360,bullet]\"Bread\"{f=Arial,pt=10}",
     "Shopping list\r\nBread"},
};

TEST(RtfFixtures, ReadCorrectlyAndSurviveARoundTrip)
{
    for (const Fixture& f : kFixtures) {
        const QByteArray rtf = rtftest::fixture(f.file);
        // An empty fixture would only give confusing mismatches further down, so the test stops
        // here and leaves the later rows unread.
        ASSERT_FALSE(rtf.isEmpty()) << f.file;
        QTextDocument doc;
        rtf::read(rtf, doc);
        EXPECT_EQ(rtftest::dump(doc).toStdString(), QString::fromUtf8(f.expected).toStdString()) << f.file;
        EXPECT_EQ(rtf::plainText(rtf).toStdString(), QString::fromUtf8(f.text).toStdString()) << f.file;
        QTextDocument back;
        rtf::read(rtf::Writer(doc).write(), back);
        // The second reading is measured against the first, not against the table, so this line
        // fails only for what writing or reading back changes. What the dump leaves out is not
        // compared.
        EXPECT_EQ(rtftest::dump(back).toStdString(), rtftest::dump(doc).toStdString()) << f.file;
    }
}

} // namespace
