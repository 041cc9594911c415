#pragma once

#include <QString>

class QUrl;

namespace ui {
class RichTextBox;
}

// Web and mail links written as plain words in rich text: the word under
// the mouse, the hand pointer over a link and the click that opens it.
namespace modRTFHyperLinks {

// The word found under the mouse by the last mouse move over any box with
// links; the click opens it. Empty at start.
extern QString WordUnderMouse;

// Whether a word is a link: it begins with "http:", "https:", "www." or
// "mailto:" (exactly so, case and all), or holds an "@" anywhere.
bool IsLinkWord(const QString& word);

// What a link word opens: "http:", "https:" and "mailto:" words as they
// are, "www." words as web pages, other words with an "@" as mail; only
// web pages (with a host) and mail links. An invalid URL for anything else.
QUrl LinkTarget(const QString& word);

// The word at a point of the box, the point in twips as the box's mouse
// events give it; "" on the first character of a word, over a paragraph's
// end or when there is no word. Over a link the box shows the hand
// pointer, over anything else its own pointer. Throws when the box cannot
// be read.
QString GetLinkUnderMouse(ui::RichTextBox* box, double x, double y);

// A box's mouse move: WordUnderMouse becomes the word under the mouse, or
// "" when the look-up fails, so that a click never opens an older word.
void TrackWordUnderMouse(ui::RichTextBox* box, double x, double y);

// Opens WordUnderMouse when it is a link; anything else opens nothing.
void OpenLinkUnderMouse();

// The link word that ends just before a Text offset (the typed space or
// break at `end`), with its start; no start (-1) when the word there is no
// link. Reads only around the offset.
struct LinkWord {
    int start = -1;
    QString word;
};
LinkWord LinkWordBefore(const ui::RichTextBox& box, int end);

// Marks the link word just typed: `typed` characters (the space, or a
// paragraph break) stand before the caret, and the word before them turns
// blue and underlined when it is a link. Only the word: what follows keeps
// its own look. The caret goes back where it was, with nothing selected,
// whatever the box refuses.
void MarkLinkBeforeCaret(ui::RichTextBox& box, int typed);

} // namespace modRTFHyperLinks
