#pragma once

#include <QString>

class QTextDocument;

// The plain text of a document as the rich text box's Text shows it:
// paragraphs (table cells among them) joined by CR LF (two characters), line
// breaks as LF, pictures and objects as one blank each. Every other character counts once, so an
// offset into the text and a document position differ by the number of
// paragraph breaks before them.
namespace rtf {

QString plainText(const QTextDocument& document);
// The text between document positions `from` and `to`.
QString plainText(const QTextDocument& document, int from, int to);
// Text as it comes from a document or a cursor selection, converted.
QString toPlainText(QString raw);

} // namespace rtf
