#pragma once

#include <QByteArray>
#include <QString>

class QTextCursor;
class QTextDocument;

// Reading RTF into documents. Input that is not RTF is read as plain text in
// the Windows code page, each line a paragraph.
namespace rtf {

bool isRtf(const QByteArray& input);
// Replaces the whole content of `document`; the undo history is cleared.
void read(const QByteArray& input, QTextDocument& document);
// Inserts at the cursor (replacing its selection); the cursor ends after the
// inserted content.
void insert(const QByteArray& input, QTextCursor& cursor);
// The plain text of `input`, the same as plainText() of the document read().
QString plainText(const QByteArray& input);

} // namespace rtf
