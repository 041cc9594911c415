#include "panels/ContactCustomFields.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using ContactCustomFields::CustomField;
using Items = std::vector<CustomField>;

struct ReadCase {
    const char* name;
    QString text;
    Items items;
    // The text the items write back; the same text when it is empty.
    QString written;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const QString kCrLf = QStringLiteral("\r\n");

QString lines(std::initializer_list<const char*> parts)
{
    QString text;
    for (const char* part : parts) text += QString::fromUtf8(part) + kCrLf;
    return text;
}

class CustomFieldsText : public testing::TestWithParam<ReadCase> {};

// Reading a stored text, then writing the items read: every text the item
// dialog can produce comes back unchanged; damaged texts lose only their
// damaged lines.
TEST_P(CustomFieldsText, ReadsItemsAndWritesThemBack)
{
    const ReadCase& c = GetParam();
    const Items items = ContactCustomFields::LoadCustomFields(c.text);
    EXPECT_EQ(items, c.items);
    const QString expected = c.written.isNull() ? c.text : c.written;
    EXPECT_EQ(ContactCustomFields::GetCustomFields(items), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CustomFieldsText,
    testing::Values(
        ReadCase{"Empty", QString(""), {}, QString("")},
        ReadCase{"BlanksOnly", QString("    "), {}, QString("")},
        ReadCase{"TwoItems", lines({"A|x", "B|y"}), {{"A", "x"}, {"B", "y"}}, QString()},
        ReadCase{"LastLineWithoutLineEnd", QString("A|x\r\nB|y"), {{"A", "x"}, {"B", "y"}},
                 lines({"A|x", "B|y"})},
        ReadCase{"LastLineWithoutSeparatorIgnored", QString("A|x\r\nB|y\r\nnothing here"),
                 {{"A", "x"}, {"B", "y"}}, lines({"A|x", "B|y"})},
        ReadCase{"BarInDefinitionKept", lines({"A|x|y"}), {{"A", "x|y"}}, QString()},
        ReadCase{"EmptyCaption", lines({"|only a definition"}), {{"", "only a definition"}}, QString()},
        ReadCase{"EmptyDefinition", lines({"A|"}), {{"A", ""}}, QString()},
        ReadCase{"BlanksKept", lines({" A | x "}), {{" A ", " x "}}, QString()},
        // Leading blanks must not shorten the walk: every line is read.
        ReadCase{"LeadingBlanksDoNotCutTheLastLine", QString("          A|x\r\nB|y"),
                 {{"          A", "x"}, {"B", "y"}}, lines({"          A|x", "B|y"})},
        // A line without "|" in the middle is skipped; the lines after it load.
        ReadCase{"LineWithoutSeparatorInTheMiddle", lines({"A|x", "broken", "B|y"}), {{"A", "x"}, {"B", "y"}},
                 lines({"A|x", "B|y"})},
        ReadCase{"EmptyLineInTheMiddle", lines({"A|x", "", "B|y"}), {{"A", "x"}, {"B", "y"}},
                 lines({"A|x", "B|y"})},
        // A lone carriage return ends a line without eating the next character.
        ReadCase{"LoneCarriageReturn", QString("A|x\rB|y\r\n"), {{"A", "x"}, {"B", "y"}},
                 lines({"A|x", "B|y"})},
        ReadCase{"NonAscii", lines({"Geburtstag|Über 30 €"}), {{"Geburtstag", "Über 30 €"}}, QString()}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(CustomFieldsWriter, EmptyListIsTheEmptyText)
{
    EXPECT_EQ(ContactCustomFields::GetCustomFields({}), QString());
}

// An item carrying a line break (which no stored text can hold) is written
// with a blank in its place, so it reads back as one item.
TEST(CustomFieldsWriter, LineBreaksInsideAnItemBecomeBlanks)
{
    const Items items{{"Cap", "first\r\nsecond\nthird\rfourth"}, {"B", "y"}};
    const QString text = ContactCustomFields::GetCustomFields(items);
    EXPECT_EQ(text, lines({"Cap|first second third fourth", "B|y"}));
    const Items back = ContactCustomFields::LoadCustomFields(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1], (CustomField{"B", "y"}));
}

struct LineCase {
    const char* name;
    QString caption;
    QString definition;
    QString line;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CustomFieldLine : public testing::TestWithParam<LineCase> {};

// The line the item dialog saves: blanks trimmed, line breaks of the
// definition stored as blanks, and it reads back as the same item.
TEST_P(CustomFieldLine, IsStoredSoThatItReadsBack)
{
    const LineCase& c = GetParam();
    const QString line = ContactCustomFields::CustomFieldLine(c.caption, c.definition);
    EXPECT_EQ(line, c.line);
    const Items back = ContactCustomFields::LoadCustomFields(line);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Caption + "|" + back[0].Definition + kCrLf, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CustomFieldLine,
    testing::Values(LineCase{"Plain", "Pet", "Rex", "Pet|Rex\r\n"},
                    LineCase{"Trimmed", "  Pet ", "  Rex  ", "Pet|Rex\r\n"},
                    LineCase{"ParagraphsOfTheBox", "Hobbies", "chess\nsailing\nbooks", "Hobbies|chess sailing books\r\n"},
                    LineCase{"WindowsLineEnds", "Hobbies", "chess\r\nsailing", "Hobbies|chess sailing\r\n"},
                    LineCase{"ParagraphSeparator", "Hobbies", QString("chess") + QChar::ParagraphSeparator + "sailing",
                             "Hobbies|chess sailing\r\n"},
                    LineCase{"TrailingBreakTrimmed", "Pet", "Rex\n", "Pet|Rex\r\n"},
                    LineCase{"BarInDefinition", "Ratio", "1|2", "Ratio|1|2\r\n"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(CustomFieldCaption, RefusesEmptyAndBarAcceptsBlanks)
{
    struct Case {
        QString caption;
        bool allowed;
    };
    const Case cases[] = {{"", false}, {"|", false}, {"a|b", false}, {"Name|", false},
                          {" ", true},  {"Name", true}, {"x/y\\z", true}};
    for (const Case& c : cases)
        EXPECT_EQ(ContactCustomFields::CaptionAllowed(c.caption), c.allowed) << c.caption.toStdString();
}

} // namespace
