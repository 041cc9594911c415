/*
 * Feeds broken, cut-off and very large input to the reader and the writer, to see that they
 * neither crash nor slow to a halt. The tests go through survive(), which reads the input, writes
 * the result, reads that back and requires both documents to dump the same, so even nonsense has
 * to settle into a document that can be stored.
 */
#include "DocumentDump.h"

#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"

#include <QElapsedTimer>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Reads `input` both ways and writes the result again; returns the text.
QString survive(const QByteArray& input)
{
    QTextDocument doc;
    rtf::read(input, doc);
    const QByteArray written = rtf::Writer(doc).write();
    QTextDocument again;
    rtf::read(written, again);
    // The message shows only the first 200 bytes, as some inputs here run to more than half a
    // million.
    EXPECT_EQ(rtftest::dump(again), rtftest::dump(doc)) << input.left(200).toStdString();
    // The result is not looked at; the call only has to return.
    rtf::plainText(input);
    return doc.toRawText();
}

TEST(RtfMalformed, BadInputsReadWithoutFailing)
{
    const char* inputs[] = {
        "{\\rtf1",
        "{\\rtf1 abc",
        "{\\rtf1 }}}}}} text",
        "{\\rtf1 \\",
        "{\\rtf1 \\'",
        "{\\rtf1 \\'4",
        "{\\rtf1 \\'zz ok}",
        "{\\rtf1 \\u",
        "{\\rtf1 \\u-",
        "{\\rtf1 \\u99999999999999999999 x}",
        "{\\rtf1 \\fs99999999999999 big \\fs-5 neg}",
        "{\\rtf1 \\li2147483647\\fi-2147483647 x\\par}",
        "{\\rtf1 \\bin99999999999 abc}",
        "{\\rtf1 \\bin-5 abc}",
        "{\\rtf1 \\uc99999999\\u65 abc}",
        "{\\rtf1 {\\pict\\pngblip 8950",
        "{\\rtf1 {\\pict\\pngblip\\picw99999999\\pich-4\\picscalex0 \\bin3 {{{}}",
        "{\\rtf1 {\\object{\\*\\objdata 01050000020000000800000050616b616765}",
        "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK}{\\fldrslt x}}}",
        "{\\rtf1 {\\field{\\fldrslt x}}{\\fldrslt y}}",
        "{\\rtf1 {\\fonttbl{\\f-1 A;}{\\f99999999999 B;}\\f C;}\\f-1 x\\f99999999999 y}",
        "{\\rtf1 {\\colortbl\\red999\\green-1;;;}\\cf-1 a\\cf2147483647 b}",
        "{\\rtf1 {\\*}{\\*\\}{\\*\\pn}\\pnlvlblt x\\par}",
        "{\\rtf1 \\pard{\\*\\pn\\pnlvlbody\\pndec x\\par",
        "{\\rtf1 \\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa123 x}",
        "\\rtf1 no brace",
        "",
        "{",
        "}",
        "{\\rtf1 \x00\x01\x02 ctl}",
    };
    for (const char* input : inputs) survive(QByteArray(input));
    SUCCEED();
}

TEST(RtfMalformed, KnownResultsOfBrokenInput)
{
    EXPECT_EQ(survive("{\\rtf1 abc").toStdString(), "abc");
    // The first closing brace ends the document group, so the further braces and the b lie outside
    // it and are ignored.
    EXPECT_EQ(survive("{\\rtf1 a}}} b").toStdString(), "a");
    EXPECT_EQ(survive("{\\rtf1 {\\b x").toStdString(), "x");
    // The escape has no hex digits: the \' is dropped and the two letters after it stay as text.
    EXPECT_EQ(survive("{\\rtf1 \\'zz ok}").toStdString(), "zz ok");
}

TEST(RtfMalformed, EveryPrefixOfAFixtureReads)
{
    const QByteArray full = rtftest::fixture("richbox.rtf");
    ASSERT_FALSE(full.isEmpty());
    for (qsizetype n = 0; n <= full.size(); n += 3) survive(full.left(n));
}

TEST(RtfMalformed, DeepNestingAndLongInputsStayFast)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray deep = "{\\rtf1 " + QByteArray(300000, '{') + "x" + QByteArray(300000, '}') + " y}";
    // The " y" is read as text of the document only if the reader kept count of the 300,000 groups
    // before it.
    EXPECT_EQ(survive(deep).toStdString(), "x y");
    const QByteArray open = "{\\rtf1 " + QByteArray(500000, '{') + "z";
    EXPECT_EQ(survive(open).toStdString(), "z");
    QByteArray words = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i) words += "\\b\\b0\\i\\i0\\fs20 ";
    survive(words + "}");
    QByteArray skips = "{\\rtf1 ";
    for (int i = 0; i < 50000; ++i) skips += "{\\*\\x{\\*\\y{{{{}}}}}}";
    survive(skips + "}");
    // One limit of 20 seconds covers the four inputs together. It leaves room for slow machines,
    // but little for work that grows with the square of the input's length.
    EXPECT_LT(timer.elapsed(), 20000);
}

} // namespace
