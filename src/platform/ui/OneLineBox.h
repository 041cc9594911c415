#pragma once

class QLineEdit;

namespace ui {

// Makes `box` take text as a one-line box of the platform does: whatever is
// pasted, dropped or set into it is taken up to its first line break, and
// the rest of that text is dropped.
void keepToOneLine(QLineEdit* box);

// Makes `box` hold at most `units` UTF-16 units (the length a field of the
// database takes), in place of QLineEdit's own maximum length, which cuts a
// pasted text inside a letter. What is typed, pasted, dropped or set past
// the length is dropped from the end of what came in, between two letters
// (os::cutToLength); what the box held stays as it was, the text before
// what came in as well as the text behind the cursor: a mark, a skin tone
// or a joiner that comes into a full box after a letter is left out, and
// the letter stays.
void keepToLength(QLineEdit* box, int units);

// Both rules are served by the box's validator, which replaces any other;
// a box may have both. What the user types, pastes, drops or commits with
// an input method is cut to them before the box takes it in, so the box's
// undo and redo stay a plain box's: one Ctrl+Z takes back a cut paste
// whole, and a text of which nothing is taken adds no step and takes none
// away. A text the program sets empties the undo, as it does in any box.

} // namespace ui
