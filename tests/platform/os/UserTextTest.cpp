#include "platform/os/UserText.h"

#include <gtest/gtest.h>

namespace {

// Every kind of line break becomes one LF; nothing else changes.
TEST(UserTextTest, LineBreaksBecomeLfAndTheTextIsUtf8)
{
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
    const struct {
        const char* what;
        QByteArray bytes;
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

} // namespace
