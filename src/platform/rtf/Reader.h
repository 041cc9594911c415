#pragma once

#include <QByteArray>
#include <QString>

class QTextCursor;
class QTextDocument;

// Reading RTF into documents. Input that is not RTF is read as plain text in
// the Windows code page, each line a paragraph.
namespace rtf {

bool isRtf(const QByteArray& input);
// Rich text as the program holds it in a string (each byte of the RTF one
// character, as the Windows code page reads it) as the bytes it was made of,
// for the functions below. A character that no byte stands for (put into
// the string itself) becomes a Unicode escape, so that it reads back as it
// is. A value held as rich text that is no RTF at all (a rich field's row
// from before its text was first written by the editor) is the plain text
// it reads as: it is written as RTF by the writer, every character kept.
// Never a way to tell whether some text is rich: the caller knows that.
QByteArray bytesOf(const QString& text);
// A plain text as rich text, as the program holds it: written by the
// writer, each line a paragraph, every character kept (those outside the
// code page as Unicode escapes). The only way plain text becomes rich.
QString richTextOf(const QString& plain);
// Replaces the whole content of `document`; the undo history is cleared.
void read(const QByteArray& input, QTextDocument& document);
// Inserts at the cursor (replacing its selection); the cursor ends after the
// inserted content.
void insert(const QByteArray& input, QTextCursor& cursor);
// The plain text of `input`, the same as plainText() of the document read().
QString plainText(const QByteArray& input);

} // namespace rtf
