#pragma once

#include <QByteArray>
#include <QHash>
#include <QRgb>
#include <QStringList>
#include <array>
#include <vector>

class QColor;
class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextImageFormat;

namespace rtf {

class CodePage;

// Writes a document, or a part of it, as RTF that the reader reads back to
// the same content: fonts, sizes, colours, highlight, bold, italic,
// underline, strike-through, superscript and subscript, protection, links,
// alignment, indents, bullets, tabs, line breaks, pictures and embedded
// objects. Characters outside the Windows code page, in the text and in font
// names, are written as Unicode escapes. A font is named with the character
// set of the script most written in it (symbol fonts with the symbol set),
// and its characters outside ASCII fall back to that set's code-page bytes,
// for readers that know no Unicode escapes.
class Writer {
public:
    // Font sizes the document gives in pixels are converted to points at
    // `dpi` dots per inch.
    explicit Writer(const QTextDocument& document, double dpi = 96);

    // The whole document; every paragraph, the last one too, ends with \par.
    QByteArray write();
    // The text between two document positions; a \par for each paragraph
    // break inside the range.
    QByteArray write(int from, int to);

private:
    struct CharProps {
        int font = -1;
        int halfPoints = -1;
        int color = 0;
        int background = 0;
        int script = 0;    // 0 normal, 1 superscript, 2 subscript
        bool bold = false, italic = false, underline = false, strike = false, protect = false;
        bool operator==(const CharProps&) const = default;
    };

    // What the writer needs of one character format of the document.
    struct FormatInfo {
        CharProps props;
        QString href;
        bool image = false;
    };

    QByteArray run(int from, int to, bool whole);
    const FormatInfo& formatInfo(int index, const QTextCharFormat& format);
    void collect(int from, int to);
    int fontIndex(const QString& family);
    void addColor(const QColor& color);
    int halfPointsOf(const QTextCharFormat& format) const;
    CharProps propsOf(const QTextCharFormat& format) const;
    void paragraphStart(const QTextBlock& block);
    void setProps(const CharProps& props);
    void word(const char* controlWord);
    void word(const char* controlWord, int value);
    void text(QStringView text);
    // Counts the characters of `text` by script, for the character set of `font`.
    void countScripts(int font, QStringView text);
    // The character sets and code pages of the fonts, from what was counted.
    void chooseCharsets();
    void image(const QTextImageFormat& format);
    void setLink(const QString& href);
    // `page` is the code page of the font the text is in (null: Western);
    // `skip` the number of fallback bytes after a Unicode escape the reader
    // expects there, changed as the fallbacks need.
    void escape(QStringView text, QByteArray& out, const CodePage* page, int& skip) const;
    void escapeIn(char16_t c, QByteArray& out, const CodePage& page, int& skip) const;
    const CodePage* pageOfFont(int font) const;

    const QTextDocument& doc_;
    double dpi_;
    QByteArray out_;
    QStringList fonts_;
    QHash<QString, int> fontIndex_;
    std::vector<QRgb> colors_;
    QHash<QRgb, int> colorIndex_;
    QHash<int, FormatInfo> formats_;
    int symbolFont_ = -1;
    int defaultFont_ = 0;
    std::vector<std::array<int, 9>> scripts_;   // per font: characters counted by script
    std::vector<int> charsets_;                 // per font: its character set
    std::vector<const CodePage*> fontPages_;    // per font: its code page; null: Western
    int unicodeSkip_ = 1;
    int linkSkip_ = 1;
    CharProps current_;
    CharProps beforeLink_;
    QString link_;
    bool needSpace_ = false;
};

} // namespace rtf
