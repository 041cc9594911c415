#pragma once

#include "platform/rtf/Sink.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextList;

namespace rtf {

// Builds document content at a cursor from what the parser reads. For a
// whole document every paragraph takes the style read for it, and the
// document's default font takes the family of the one read; when text is
// inserted into a paragraph, that paragraph's remainder keeps its own style,
// and inserted text in another default font than the document's keeps it.
class DocumentBuilder : public Sink {
public:
    DocumentBuilder(const QTextCursor& cursor, bool wholeDocument);

    void text(const QString& run, const CharacterStyle& style) override;
    void embedded(const Embedded& item, const CharacterStyle& style) override;
    void paragraph(const ParagraphStyle& style) override;
    void finish(const ParagraphStyle& style) override;

    const QTextCursor& cursor() const { return cursor_; }

private:
    // The character format that stands for `style`: text in the document's
    // default font has no font of its own.
    QTextCharFormat charFormat(const CharacterStyle& style);
    const QTextCharFormat& cachedFormat(const CharacterStyle& style);
    void applyParagraph(const ParagraphStyle& style);

    QTextCursor cursor_;
    bool whole_;
    QTextBlockFormat hostFormat_;
    QTextList* list_ = nullptr;
    ListKind listKind_ = ListKind::None;
    CharacterStyle lastStyle_;
    QTextCharFormat lastFormat_;
    bool haveLast_ = false;
    bool defaultFamilySet_ = false;
};

} // namespace rtf
