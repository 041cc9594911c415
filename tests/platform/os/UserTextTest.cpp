/*
 * Checks how text passes between the program's strings and the bytes of files. One way, line
 * breaks are made alike and the text is written as UTF-8. The other way, bytes are read as UTF-8
 * or in the Windows code page, chosen either once for the whole text or separately for each place
 * in it. The tables keep the two ways of reading apart, since the same bytes can give different
 * texts.
 */
#include "platform/os/UserText.h"

#include <gtest/gtest.h>

namespace {

// Every kind of line break becomes one LF; nothing else changes.
TEST(UserTextTest, LineBreaksBecomeLfAndTheTextIsUtf8)
{
    // CR LF has to be matched before a lone CR, or it would give two breaks. "\r\r\n\n\r" is read
    // as CR, CR LF, LF, CR and so gives four LFs, not five.
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString(), QByteArray()},
        {QStringLiteral("no breaks"), "no breaks"},
        {QStringLiteral("a\r\nb"), "a\nb"},
        {QStringLiteral("a\rb\nc"), "a\nb\nc"},
        {QStringLiteral("\r\r\n\n\r"), "\n\n\n\n"},
        {QStringLiteral("end\r"), "end\n"},
        {QStringLiteral("\n\r\r\n"), "\n\n\n"},
        {QStringLiteral("caf\u00e9\r\n\u20ac \U0001F600\r"), "caf\xC3\xA9\n\xE2\x82\xAC \xF0\x9F\x98\x80\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(os::userTextBytes(c.text), c.bytes) << c.text.toStdString();
}

// A file's text: UTF-8 when the bytes are valid UTF-8 (a byte-order mark
// dropped), else the Windows code page, byte for byte.
TEST(UserTextTest, TextIsUtf8WhenValidElseTheCodePage)
{
    // A single bad byte decides for the whole text: C3 A9 alone would be one letter in UTF-8, but
    // with the stray E9 after it both bytes are read in the code page and give two letters.
    const struct {
        const char* what;
        QByteArray bytes;
        // Empty and plain ASCII bytes count as UTF-8.
        bool utf8;
        QString text;
    } cases[] = {
        {"empty", QByteArray(), true, QString()},
        {"ASCII", "plain\r\n", true, QStringLiteral("plain\r\n")},
        {"UTF-8", "\xD0\x9F\xD1\x80\xD0\xB8 \xE6\x97\xA5 \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB e\xCC\x81", true,
         QStringLiteral("При 日 👩\u200d💻 e\u0301")},
        {"UTF-8 with a mark", "\xEF\xBB\xBF\xCE\xA9", true, QStringLiteral("\u03A9")},
        {"code page", "Caf\xE9 \x80", false, QStringLiteral("Caf\u00E9 \u20AC")},
        {"one stray byte", "\xC3\xA9 \xE9", false, QStringLiteral("\u00C3\u00A9 \u00E9")},
        {"cut sequence", "\xE6\x97", false, QStringLiteral("\u00E6\u2014")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(os::isUtf8Text(c.bytes), c.utf8);
        EXPECT_EQ(os::userTextOf(c.bytes), c.text);
    }
}

// Bytes that are UTF-8 in places: every well-formed sequence as UTF-8, every
// other byte alone in the Windows code page, and nothing dropped.
TEST(UserTextTest, TextInPlacesTakesEachByteThatIsNoUtf8InTheCodePage)
{
    // In D0 9F D0 22 D0 9F the first two bytes are a letter. The next D0 has no continuation byte
    // after it, so it is read alone in the code page; the quote stays, and the last two are a
    // letter again. Overlong forms, surrogates and values above U+10FFFF are not well-formed, so
    // each of their bytes is read alone, and 90, which has no letter in the code page, comes out
    // as U+0090.
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"empty", QByteArray(), QString()},
        {"all UTF-8", "\xD0\x9F\xD1\x80\xD0\xB8 \xE6\x97\xA5 \xF0\x9F\x98\x80", QStringLiteral("При 日 😀")},
        {"all code page", "Caf\xE9 \x80 na\xEFve", QStringLiteral("Caf\u00E9 \u20AC na\u00EFve")},
        {"a letter cut before the next record", "\xD0\x9F\xD0\"\xD0\x9F", QStringLiteral("П\u00D0\"П")},
        {"a letter cut at the end", "\xD0\x9F\xF0\x9F\x98", QStringLiteral("П\u00F0\u0178\u02DC")},
        {"a code page letter between UTF-8 ones", "\xD0\x9F\xE9\xD0\x9F", QStringLiteral("П\u00E9П")},
        {"a code page pair that is UTF-8", "\xC3\xA9", QStringLiteral("\u00E9")},
        {"an overlong form", "\xC0\xAF\xE0\x80\xAF", QStringLiteral("\u00C0\u00AF\u00E0\u20AC\u00AF")},
        {"a surrogate", "\xED\xA0\x80", QStringLiteral("\u00ED\u00A0\u20AC")},
        {"above the last letter", "\xF4\x90\x80\x80", QStringLiteral("\u00F4\u0090\u20AC\u20AC")},
        {"a lone continuation byte", "a\x9F" "b", QStringLiteral("a\u0178b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(os::utf8TextInPlaces(c.bytes), c.text);
    }
}

} // namespace
