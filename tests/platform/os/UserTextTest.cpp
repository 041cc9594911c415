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

} // namespace
