/*
 * Runs each row of a table of RTF sources through the reader and compares the dumped document with
 * the expected text. The same source also goes through rtf::plainText, which must agree with the
 * document, and then through the writer and the reader again, which must give the same dump. The
 * rows share no state: each builds its own documents.
 */
#include "DocumentDump.h"

#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    // Held as a C string, so a source cannot contain a zero byte. Sources with raw bytes or a line
    // ending use ordinary literals, where \x and \r\n work; the others are raw literals, so the
    // RTF backslashes need no doubling.
    const char* rtf;
    // Compared as UTF-8. Bytes that do not decode show as U+FFFD: the cut-off pair \'e6\'97 gives
    // one, while each of \'a9, \'ff, \'c0 and \'af gives its own.
    const char* expected;   // the document's dump
};

// Text in code pages other than Windows-1252: chosen for the whole document,
// for each font by its character set, and for the names in the font table.
const Case kCases[] = {
    {"Greek document", R"({\rtf1\ansi\ansicpg1253 \'ca\'e1\'eb\'e7\'ec\'dd\'f1\'e1})", "[]\"Καλημέρα\""},
    {"Central European document", R"({\rtf1\ansi\ansicpg1250 \'8elu\'9dou\'e8k\'fd k\'f9\'f2, \'a3\'f3d\'9f})",
     "[]\"Žluťoučký kůň, Łódź\""},
    {"Cyrillic document, bytes not escaped", "{\\rtf1\\ansi\\ansicpg1251 \xa8\xeb\xea\xe0}", "[]\"Ёлка\""},
    {"Mac document", R"({\rtf1\mac caf\'8e\'aa})", "[]\"café™\""},
    {"PC document", R"({\rtf1\pc \'9b\'9d})", "[]\"¢¥\""},
    {"PC-850 document", R"({\rtf1\pca \'9b\'9d})", "[]\"øØ\""},
    {"Mac Central European and Cyrillic fonts",
     R"({\rtf1\mac{\fonttbl{\f0\fcharset88 Geneva CE;}{\f1\fcharset89 Geneva Cyr;}}\f0\'fc\'97d\'90\f1\'e4\'ee\'ec})",
     "[]\"Łódź\"{f=Geneva CE}\"дом\"{f=Geneva Cyr}"},
    {"Korean document", R"({\rtf1\ansi\ansicpg949 \'c7\'d1\'b1\'b9\'be\'ee})", "[]\"한국어\""},
    {"Hebrew font in a Western document", R"({\rtf1\ansi{\fonttbl{\f0\fcharset177 David;}}\f0 \'f9\'ec\'e5\'ed})",
     "[]\"שלום\"{f=David}"},
    {"Traditional Chinese font", R"({\rtf1\ansi{\fonttbl{\f0\fcharset136 MingLiU;}}\f0\'a4\'a4\'a4\'e5})",
     "[]\"中文\"{f=MingLiU}"},
    {"Thai font", R"({\rtf1\ansi{\fonttbl{\f0\fcharset222 Tahoma;}}\f0\'a1\'d2\'c3})", "[]\"การ\"{f=Tahoma}"},
    {"Turkish and Baltic fonts",
     R"({\rtf1\ansi{\fonttbl{\f0\fcharset162 Arial TUR;}{\f1\fcharset186 Arial Baltic;}}\f0\'dd\'fe\f1\'e0\'f0})",
     "[]\"İş\"{f=Arial TUR}\"ąš\"{f=Arial Baltic}"},
    {"Western font in a Cyrillic document",
     R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset204 Arial;}{\f2\fcharset1 Arial;}}\f0\'e9\f1\'e9\f2\'e9})",
     "[]\"éйй\"{f=Arial}"},
    {"text in the default font takes its character set",
     R"({\rtf1\ansi\deff0{\fonttbl{\f0\fcharset204 Arial Cyr;}}\'e4\'ee\'ec})", "[]\"дом\""},
    {"font names in their own character set",
     R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 \'82\'6c\'82\'72 \'96\'be\'92\'a9;}{\f1\fcharset134 \'cb\'ce\'cc\'e5;}}\f0 a\f1 b})",
     "[]\"a\"{f=ＭＳ 明朝}\"b\"{f=宋体}"},
    {"font names in Unicode with fallbacks",
     R"({\rtf1\ansi{\fonttbl{\f0\fcharset128\uc2\u-211\'82\'6c\u-205\'82\'72 \u26126\'96\'be\u26397\'92\'a9;}{\f1 \uc1\u23435?\u20307?;}}\f0 a\f1 b})",
     "[]\"a\"{f=ＭＳ 明朝}\"b\"{f=宋体}"},
    {"double-byte characters escaped, or an escape and a byte",
     R"({\rtf1\ansi\ansicpg932 \'93\'fa\'96\'7b\'83e\'83L\'83X\'83g \'95\'5c})", "[]\"日本テキスト 表\""},
    {"double-byte characters as bytes, and across a line break",
     "{\\rtf1\\ansi\\ansicpg932 \x93\xfa\x8c\xea \\'96\r\n\\'7b}", "[]\"日語 本\""},
    {"Unicode with double-byte fallbacks",
     R"({\rtf1\ansi\ansicpg936\uc2\u20013\'d6\'d0{\uc1\u25991?}\u27979\'b2\'e2})", "[]\"中文测\""},
    {"Mac Japanese document", R"({\rtf1\mac\ansicpg10001 \'83\'56\'83\'93\'83\'5a\'83\'54})", "[]\"シンセサ\""},
    {"Mac traditional Chinese document", R"({\rtf1\mac\ansicpg10002 \'a4\'a4\'a4\'e5})", "[]\"中文\""},
    {"Mac Korean document", R"({\rtf1\mac\ansicpg10003 \'c7\'d1\'b1\'b9\'be\'ee})", "[]\"한국어\""},
    {"Mac simplified Chinese document", R"({\rtf1\mac\ansicpg10008 \'d6\'d0\'ce\'c4})", "[]\"中文\""},
    {"Mac Cyrillic document", R"({\rtf1\mac\ansicpg10007 \'e4\'ee\'ec \'fd\'df})", "[]\"дом эя\""},
    {"Mac Greek document", R"({\rtf1\mac\ansicpg10006 \'ba\'e1\'ec\'e8\'ed\'db\'f2\'e1})", "[]\"Καλημέρα\""},
    {"Mac Central European document", R"({\rtf1\mac\ansicpg10029 \'fc\'97d\'90})", "[]\"Łódź\""},
    {"Mac fonts' character sets",
     R"({\rtf1\mac{\fonttbl{\f0\fcharset78 Osaka;}{\f1\fcharset79 AppleGothic;}{\f2\fcharset80 STSong;}{\f3\fcharset81 LiSung;}{\f4\fcharset85 Helvetica Greek;}{\f5\fcharset86 Geneva Turkish;}{\f6\fcharset77 Geneva;}}
\f0\'93\'fa\f1\'c7\'d1\f2\'d6\'d0\f3\'a4\'e5\f4\'e1\f5\'dc\f6\'8e})",
     "[]\"日\"{f=Osaka}\"한\"{f=AppleGothic}\"中\"{f=STSong}\"文\"{f=LiSung}\"α\"{f=Helvetica Greek}"
     "\"İ\"{f=Geneva Turkish}\"é\"{f=Geneva}"},
    {"UTF-8 document, escaped and not",
     "{\\rtf1\\ansi\\ansicpg65001 caf\\'c3\\'a9 \\'e6\\'97\\'a5 \xe6\x9c\xac \xf0\x9f\x98\x80}", "[]\"café 日 本 😀\""},
    {"UTF-8 sequences cut short or out of place",
     R"({\rtf1\ansi\ansicpg65001 a\'c3b\'e6\'97\par \'a9\'ff\'c0\'af c})", "[]\"a\uFFFDb\uFFFD\"\n[]\"\uFFFD\uFFFD\uFFFD\uFFFD c\""},
    {"font code pages given by number",
     R"({\rtf1\ansi{\fonttbl{\f0\cpg1251 Arial;}{\f1\fcharset204\cpg1253 Arial;}{\f2\cpg1253\fcharset204 Arial;}}\f0\'e4\f1\'e1\f2\'e2})",
     "[]\"дαβ\"{f=Arial}"},
    {"the Symbol font given other character sets after its name",
     R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;\fcharset0\cpg1251}}\f1\u-3976\'78\'61})", "[]\"ξα\"{f=Symbol}"},
    {"a font named Symbol and then otherwise",
     R"({\rtf1{\fonttbl{\f1\fcharset204 Symbol;Arial;}}\f1\'e4})", "[]\"д\"{f=Arial}"},
    {"the Symbol font given another character set by an entry whose name does not end",
     R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;}{\f1\fcharset0 Ari}}\f1\u-3976\'78})", "[]\"ξ\"{f=Symbol}"},
    {"a lead byte without its trail byte",
     R"({\rtf1\ansi\ansicpg932 \'93\par x\'93})", "[]\"\uFFFD\"\n[]\"x\uFFFD\""},
};

// GoogleTest finds this through the argument's namespace, so it must stay beside Case. Without it
// a failing row would be shown as the bytes of its pointers.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RtfCodePages : public ::testing::TestWithParam<Case> {};

TEST_P(RtfCodePages, ReadAsExpectedAndSurviveARoundTrip)
{
    const Case& c = GetParam();
    QTextDocument doc;
    rtf::read(c.rtf, doc);
    EXPECT_EQ(rtftest::dump(doc).toStdString(), c.expected);

    // toRawText keeps non-breaking spaces, which toPlainText would turn into ordinary ones.
    // Paragraphs are parted there by a separator character, while plainText uses \r\n, so one is
    // changed into the other before comparing.
    QString text = doc.toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    EXPECT_EQ(rtf::plainText(QByteArray(c.rtf)).toStdString(), text.toStdString());

    const QByteArray written = rtf::Writer(doc).write();
    // The writer must escape everything outside ASCII, so that its output reads the same under any
    // code page. The cast matters where char is signed: the byte 0xe9 would be negative there and
    // pass as less than 0x80.
    for (const char ch : written) ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << written.toStdString();
    // A new document, so that nothing from the first reading can hide something the writer left
    // out.
    QTextDocument back;
    rtf::read(written, back);
    // The round trip has to keep text and fonts, not the code page: the dump does not mention
    // which one the bytes were in.
    EXPECT_EQ(rtftest::dump(back).toStdString(), c.expected) << written.toStdString();
}

// The rows' names contain spaces and commas, which test names do not allow, so the tests are
// numbered by position instead, as in ReadAsExpectedAndSurviveARoundTrip/0. A row put in the
// middle shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(Reader, RtfCodePages, ::testing::ValuesIn(kCases));

} // namespace
