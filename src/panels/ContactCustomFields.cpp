/*
 * Converts between a contact's custom items and the single text that holds them. Reading cuts the
 * text at carriage returns and each line at its first "|"; writing joins the parts again, with
 * line breaks inside a value turned to blanks so that one item can't spread over two lines. No
 * state is kept between calls.
 */
#include "panels/ContactCustomFields.h"

#include "core/modDeclarationsText.h"

namespace ContactCustomFields {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
constexpr QChar kSeparator = u'|';

QString blanksForBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            // Steps over the line feed of a CR LF pair, so the pair gives one blank and not two.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            out += u' ';
        } else if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::vector<CustomField> LoadCustomFields(const QString& text)
{
    std::vector<CustomField> items;
    if (modDeclarations::TrimBlanks(text).isEmpty()) return items;
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length) {
        qsizetype lineEnd = text.indexOf(u'\r', i);
        if (lineEnd < 0) lineEnd = length;
        const qsizetype separator = text.indexOf(kSeparator, i);
        // The search runs past the line end, so a miss means that no later line holds an item
        // either.
        if (separator < 0) break;
        // A separator beyond lineEnd belongs to a later line. In "ab\r\nc|d" the first pass has
        // lineEnd 2 and separator 5, so "ab" is skipped and the next pass starts at 4.
        if (separator < lineEnd)
            items.push_back({text.mid(i, separator - i), text.mid(separator + 1, lineEnd - separator - 1)});
        i = lineEnd + 1;
        if (i < length && text.at(i) == u'\n') ++i;
    }
    return items;
}

QString GetCustomFields(const std::vector<CustomField>& items)
{
    QString text;
    for (const CustomField& item : items)
        text += blanksForBreaks(item.Caption) + kSeparator + blanksForBreaks(item.Definition) + kLineEnd;
    return text;
}

QString StoredDefinition(const QString& definition) { return blanksForBreaks(definition); }

bool CaptionAllowed(const QString& caption) { return !caption.isEmpty() && !caption.contains(kSeparator); }

QString CustomFieldLine(const QString& caption, const QString& definition)
{
    return modDeclarations::TrimBlanks(caption) + kSeparator + modDeclarations::TrimBlanks(StoredDefinition(definition)) + kLineEnd;
}

} // namespace ContactCustomFields
