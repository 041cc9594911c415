#pragma once

#include <QByteArray>
#include <QHash>
#include <QRgb>
#include <QStringList>
#include <vector>

class QColor;
class QTextBlock;
class QTextCharFormat;
class QTextDocument;
class QTextImageFormat;

namespace rtf {

// Writes a document, or a part of it, as RTF that the reader reads back to
// the same content: fonts, sizes, colours, highlight, bold, italic,
// underline, strike-through, superscript and subscript, protection, links,
// alignment, indents, bullets, tabs, line breaks, pictures and embedded
// objects. Characters outside the Windows code page, in the text and in font
// names, are written as Unicode escapes.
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
    void image(const QTextImageFormat& format);
    void setLink(const QString& href);
    void escape(QStringView text, QByteArray& out) const;

    const QTextDocument& doc_;
    double dpi_;
    QByteArray out_;
    QStringList fonts_;
    QHash<QString, int> fontIndex_;
    std::vector<QRgb> colors_;
    QHash<QRgb, int> colorIndex_;
    QHash<int, FormatInfo> formats_;
    int symbolFont_ = -1;
    CharProps current_;
    CharProps beforeLink_;
    QString link_;
    bool needSpace_ = false;
};

} // namespace rtf
