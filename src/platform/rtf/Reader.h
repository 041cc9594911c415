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
// the string itself) becomes a Unicode escape in RTF, so that it reads back
// as it is; in a text that is not RTF, which is read in the code page, '?'.
QByteArray bytesOf(const QString& text);
// Replaces the whole content of `document`; the undo history is cleared.
void read(const QByteArray& input, QTextDocument& document);
// Inserts at the cursor (replacing its selection); the cursor ends after the
// inserted content.
void insert(const QByteArray& input, QTextCursor& cursor);
// The plain text of `input`, the same as plainText() of the document read().
QString plainText(const QByteArray& input);

} // namespace rtf
