#pragma once

#include "platform/rtf/Sink.h"

namespace rtf {

// Collects the plain text of what the parser reads, as the rich text box's
// Text shows it: paragraphs joined by CR LF, line breaks as LF, pictures and
// objects as one blank each.
class PlainTextBuilder : public Sink {
public:
    void text(const QString& run, const CharacterStyle& style) override;
    void embedded(const Embedded& item, const CharacterStyle& style) override;
    void paragraph(const ParagraphStyle& style) override;
    void finish(const ParagraphStyle& style) override;
    bool styled() const override { return false; }

    const QString& result() const { return text_; }

private:
    QString text_;
};

} // namespace rtf
