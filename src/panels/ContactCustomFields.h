#pragma once

#include <QString>
#include <vector>

// A contact's custom items as one text: one line per item, the caption, "|",
// the definition, then carriage return and line feed (the last line too).
// No items is the empty string. Only the first "|" of a line separates, so a
// definition may hold "|"; a caption may not, and neither may hold a line
// break (the item dialog refuses a "|" in a caption and stores line breaks
// of a definition as blanks).
namespace ContactCustomFields {

struct CustomField {
    QString Caption;
    QString Definition;
    bool operator==(const CustomField&) const = default;
};

// The items of a custom-fields text, in the text's order. A text of blanks
// only holds none. Each line is split at its first "|"; a line without one
// (an empty line, a damaged one, or a last line without "|") is skipped and
// the lines after it are still read. The last line needs no line end.
// Captions and definitions keep their blanks.
std::vector<CustomField> LoadCustomFields(const QString& text);

// The text of the items: caption, "|", definition, carriage return and line
// feed for each; "" for none. A line break inside an item is written as a
// blank, so the text reads back as the same items.
QString GetCustomFields(const std::vector<CustomField>& items);

// A definition as it is stored: each line break (CR LF, CR, LF or a
// paragraph separator) becomes one blank.
QString StoredDefinition(const QString& definition);

// A caption the item dialog accepts: at least one character (blanks count)
// and no "|".
bool CaptionAllowed(const QString& caption);

// One line as the item dialog saves it: the caption and the stored
// definition, each without leading and trailing blanks, joined by "|" and
// ended by carriage return and line feed.
QString CustomFieldLine(const QString& caption, const QString& definition);

} // namespace ContactCustomFields
