/*
 * Appends each piece the parser reports to one string in call order, so the text needs no
 * document.
 */
#include "platform/rtf/PlainTextBuilder.h"

namespace rtf {

void PlainTextBuilder::text(const QString& run, const CharacterStyle&)
{
    // Remembers the old end, so only the new run is scanned for separators.
    const qsizetype start = text_.size();
    text_.append(run);
    if (!run.contains(QChar::LineSeparator)) return;
    for (qsizetype i = start; i < text_.size(); ++i)
        if (text_.at(i) == QChar::LineSeparator) text_[i] = QLatin1Char('\n');
}

void PlainTextBuilder::embedded(const Embedded&, const CharacterStyle&) { text_.append(QLatin1Char(' ')); }

void PlainTextBuilder::paragraph(const ParagraphStyle&) { text_.append(QLatin1String("\r\n")); }

// Adds no CR LF, which stands only where a paragraph mark was reported.
void PlainTextBuilder::finish(const ParagraphStyle&) {}

} // namespace rtf
