#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

// What the parser hands on while it reads: runs of text with their resolved
// character style, paragraph ends with the paragraph's style, and pictures
// and embedded objects.
namespace rtf {

// Raised or lowered text.
enum class Script { Normal, Super, Sub };

struct CharacterStyle {
    QString family;        // empty: the document's default font
    bool defaultFamily = false;  // `family` is the document's default font: the text names none
    double points = 0;     // 0: the document's default size
    QColor color;          // invalid: automatic colour
    QColor background;     // invalid: none
    Script script = Script::Normal;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool protect = false;
    QString href;          // the target of the link field the text is in

    bool operator==(const CharacterStyle&) const = default;
};

// Bullet and numbering kinds of a paragraph.
enum class ListKind { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

struct ParagraphStyle {
    int align = 0;         // 0 left, 1 right, 2 centre, 3 justified
    int leftTwips = 0;
    int rightTwips = 0;
    int firstTwips = 0;    // first-line indent relative to the left indent
    ListKind list = ListKind::None;

    bool operator==(const ParagraphStyle&) const = default;
};

// A picture or an embedded object, with the RTF group it came from.
struct Embedded {
    enum Kind { Png, Jpeg, OtherPicture, Object };
    Kind kind = OtherPicture;
    QByteArray raw;        // the whole group, braces included
    QByteArray data;       // the image bytes of a PNG or JPEG picture
    int widthTwips = 0;
    int heightTwips = 0;
    QString objectClass;
    QString label;         // the file name of an embedded file
};

class Sink {
public:
    virtual ~Sink() = default;
    // Text without paragraph breaks; line breaks are U+2028, tabs '\t'.
    virtual void text(const QString& run, const CharacterStyle& style) = 0;
    virtual void embedded(const Embedded& item, const CharacterStyle& style) = 0;
    // Ends the current paragraph, which has `style`.
    virtual void paragraph(const ParagraphStyle& style) = 0;
    // The input ended; the last paragraph has `style`.
    virtual void finish(const ParagraphStyle& style) = 0;
    // Whether the sink reads the character styles of the text. One that
    // does not gets the text in runs that do not end where a style changes.
    virtual bool styled() const { return true; }
};

} // namespace rtf
