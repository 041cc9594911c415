#pragma once

#include "platform/rtf/CodePage.h"
#include "platform/rtf/Sink.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace rtf {

// Reads RTF and hands what it finds to a Sink. One pass over the input:
// skipped groups, pictures and objects are jumped over by a brace scan, so
// the work stays linear in the input. Malformed input (unbalanced braces,
// truncation, huge numbers, deep nesting) ends or degrades the reading but
// never fails.
//
// Bytes of text are characters of a code page: the one of the current font's
// character set, else the document's (\ansicpg, \mac, \pc, \pca). A lead
// byte of a double-byte page and the byte after it, escaped or not, are one
// character; so are the bytes of a UTF-8 character in a UTF-8 document. A
// byte that cannot be read stands as U+FFFD. Text in the Symbol font reads
// as the characters the font shows; in other symbol fonts as the private-use
// characters of their glyphs.
class Parser {
public:
    // With `dropFinalParagraph`, a paragraph mark that ends the input is the
    // document's last paragraph mark and starts no new paragraph.
    Parser(Sink& sink, bool dropFinalParagraph);
    void parse(const QByteArray& input);

private:
    enum class Destination { Text, FontTable, ColorTable, FieldInstruction, Numbering };

    struct CharacterState {
        int font = -1;
        int halfPoints = -1;
        int color = 0;
        int background = 0;
        Script script = Script::Normal;
        bool bold = false, italic = false, underline = false, strike = false, protect = false;
        int field = -1;        // the field whose result this text is
        bool inResult = false;
        QString href;
    };

    struct Group {
        Destination destination = Destination::Text;
        CharacterState chars;
        ParagraphStyle para;
        int unicodeSkip = 1;
        qsizetype start = 0;   // offset of the opening brace
        bool starred = false;  // "\*" seen and no control word after it yet
        bool fresh = true;     // no control word or text yet in this group
        bool numbering = false;
    };

    void openGroup(qsizetype at);
    void closeGroup();
    void controlWord(const QByteArray& word, bool hasParam, int param, qsizetype after);
    void controlSymbol(char symbol);
    void character(char16_t c);
    // Whether plain ASCII bytes now go straight into the text, each as
    // character() would put it there.
    bool takesPlainRun();
    // A byte of text, written as it stands or as an escape.
    void codeByte(unsigned char byte, bool escaped);
    // A byte of a UTF-8 document.
    void utf8Byte(unsigned char byte, bool escaped);
    // A character read from the bytes of the text.
    void codeCharacter(char32_t c, bool escaped);
    // A lead byte that no trail byte followed.
    void strayLead();
    // Sets the code page of the font being read in the font table.
    void setTableCodePage();
    const CodePage& codePage();
    void tableText(char16_t c);
    void flushText();
    void beginContent();
    void paragraphMark();
    void captureGroup(qsizetype from, bool object);
    CharacterStyle resolve(const CharacterState& state) const;

    // Index just after the brace that closes the group open at `from`
    // (depth 1), and the number of braces left open when the input ends first.
    qsizetype groupEnd(qsizetype from, int* unclosed) const;

    Sink& sink_;
    bool dropFinal_;
    const bool styled_;               // whether the sink reads character styles
    const QByteArray* in_ = nullptr;
    qsizetype pos_ = 0;
    std::vector<Group> groups_;
    int overflowDepth_ = 0;   // groups beyond the nesting limit, not tracked
    int pendingSkip_ = 0;     // fallback characters still to drop after \u

    QHash<int, QString> fonts_;
    QHash<int, int> fontCodePages_;   // fonts whose character set has its own code page
    bool symbolFonts_ = false;        // whether any of them is a symbol font, whose bytes are not ASCII
    int documentCodePage_ = 1252;
    int defaultFont_ = -1;
    int tableCodePage_ = 0;           // of the font being read in the font table; 0: the document's
    int tableCharsetPage_ = 0;        // … as its character set says
    int tableCpg_ = 0;                // … as its own code page says, which comes first
    const CodePage* codePage_ = nullptr;
    bool codePageDirty_ = true;
    int pendingLead_ = -1;            // a lead byte, or the first byte of a UTF-8 character
    char32_t utf8Code_ = 0;           // the bits of the UTF-8 character read so far
    char32_t utf8Least_ = 0;          // the least character its length may write
    int utf8Needed_ = 0;              // its bytes still to come
    int tableFont_ = -1;
    QString tableName_;
    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorGiven_ = false;
    std::vector<QString> fieldInstructions_;

    QString text_;
    CharacterStyle textStyle_;
    bool styleDirty_ = true;
    bool pendingParagraph_ = false;
    ParagraphStyle pendingStyle_;
};

} // namespace rtf
