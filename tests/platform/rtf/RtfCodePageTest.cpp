#include "DocumentDump.h"

#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* rtf;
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
    {"a lead byte without its trail byte",
     R"({\rtf1\ansi\ansicpg932 \'93\par x\'93})", "[]\"\uFFFD\"\n[]\"x\uFFFD\""},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RtfCodePages : public ::testing::TestWithParam<Case> {};

TEST_P(RtfCodePages, ReadAsExpectedAndSurviveARoundTrip)
{
    const Case& c = GetParam();
    QTextDocument doc;
    rtf::read(c.rtf, doc);
    EXPECT_EQ(rtftest::dump(doc).toStdString(), c.expected);

    QString text = doc.toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    EXPECT_EQ(rtf::plainText(QByteArray(c.rtf)).toStdString(), text.toStdString());

    const QByteArray written = rtf::Writer(doc).write();
    for (const char ch : written) ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << written.toStdString();
    QTextDocument back;
    rtf::read(written, back);
    EXPECT_EQ(rtftest::dump(back).toStdString(), c.expected) << written.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reader, RtfCodePages, ::testing::ValuesIn(kCases));

} // namespace
