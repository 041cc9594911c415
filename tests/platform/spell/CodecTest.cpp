#include "platform/spell/Codec.h"

#include <gtest/gtest.h>

using spell::Codec;

// Text goes to a file's encoding and back; characters the encoding lacks
// make the conversion fail rather than turn into something else.
TEST(SpellCodec, EncodingsByTheirFileNames)
{
    const struct {
        const char* name;
        const char* text;
        std::string bytes;  // empty: cannot be converted
    } cases[] = {
        {"UTF-8", "œuvre €", "\xC5\x93uvre \xE2\x82\xAC"},
        {"", "élève", "\xC3\xA9l\xC3\xA8ve"},
        {"ISO8859-1", "élève", "\xE9l\xE8ve"},
        {"ISO8859-1", "œuvre", ""},
        {"ISO8859-15", "œuvre €", "\xBDuvre \xA4"},
        {"iso8859-15", "œ", "\xBD"},
        {"microsoft-cp1251", "Жук", "\xC6\xF3\xEA"},
        {"KOI8-R", "Жук", "\xF6\xD5\xCB"},
        {"ISO8859-2", "żółw", "\xBF\xF3\xB3w"},
        {"ISO8859-2", "€", ""},
    };
    for (const auto& c : cases) {
        const Codec codec(QString::fromLatin1(c.name));
        ASSERT_TRUE(codec.IsValid()) << c.name;
        std::string out;
        const bool ok = codec.Encode(QString::fromUtf8(c.text), out);
        EXPECT_EQ(ok, !c.bytes.empty()) << c.name << " " << c.text;
        if (c.bytes.empty()) continue;
        EXPECT_EQ(out, c.bytes) << c.name << " " << c.text;
        EXPECT_EQ(codec.Decode(c.bytes), QString::fromUtf8(c.text)) << c.name;
    }
    const Codec unknown(QStringLiteral("XYZ-999"));
    EXPECT_FALSE(unknown.IsValid());
    std::string out;
    EXPECT_FALSE(unknown.Encode(QStringLiteral("a"), out));
    // Bytes that are not valid UTF-8 never stop the decoding.
    EXPECT_EQ(Codec(QStringLiteral("UTF-8")).Decode(std::string("a\xFF" "b")), QStringLiteral("a\uFFFDb"));
}
