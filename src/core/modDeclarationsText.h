#pragma once

#include "platform/db/Value.h"

#include <QString>

// Text, date and path helpers. Each is a function of its argument; names,
// table names and stored texts elsewhere depend on their exact results.
namespace modDeclarations {

// The text without its blanks (code 32); tabs and other white space stay.
QString RemoveBlanks(const QString& text);
// The text without its leading and trailing blanks (code 32); line breaks,
// tabs and other white space stay.
QString TrimBlanks(const QString& text);

// Paths: both "\" and "/" separate folders.
// The folder part, up to and with the last separator; "" when there is none.
QString StripOffFilename(const QString& path);
// The file-name part after the last separator; the whole text when there is none.
QString StripOffPath(const QString& path);
// The name before its last "."; a name without "." gives "" and a silent
// error record.
QString StripOffExtension(const QString& fileName);

// The plain text of a rich text, paragraphs joined by CR LF; "" when it
// cannot be read (logged silently).
QString StripRTF(const QString& richText);
// The same of a rich text given in the system's code page.
QString StripAnsiRTF(const QByteArray& richText);
// The rich text itself, or "" when its plain text is empty (only formatting).
// A text of blanks counts as not empty.
QString CheckEmptyRTF(const QString& richText);

// The text without double and single quotes. Shapes names and search words;
// it is no escaping: values reach SQL as bound parameters.
QString StripQuotes(const QString& text);

// The date of a value as a bound SQL parameter (stored form, midnight), or
// Null when the value is no date. A text with "." separators ("12.31.2010")
// is read as the same text with "/".
db::Value DateToSQLText(const db::Value& value);
// "7/4/2010" for 4 July 2010 (no leading zeros), or "" when the value is
// neither a date nor a text that reads as one.
QString DateToMDY(const db::Value& value);
// The general date form of a date, or of a text that reads as a date; any
// other value as it is (Null gives "").
QString FormatGeneralDate(const db::Value& value);

// "" when the text is acceptable as a name, else its first character out
// of , ! # & ( ) * / ? + =
QString IsTextOK(const QString& text);
// The text without . , ' ! # $ % & blank * ( ) + = " tab -
QString CleanUnwantedChars(const QString& text);

// One-line previews: a line break becomes "|" (CR LF counts once; a break
// at the very end leaves at most one "|").
QString LineBreaksToBars(const QString& text);
// A CR, or a line feed not after a CR, becomes a blank; the line feed of
// CR LF and tabs disappear.
QString LineBreaksToBlanks(const QString& text);

} // namespace modDeclarations
