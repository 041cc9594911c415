#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class QLineEdit;

namespace ui {

// What a box takes of `incoming` when it goes in between `before` and
// `after`: the box's text on either side of the place where it goes in,
// without the selection it replaces. `incoming` itself when all of it is
// taken.
using IntakeRule = std::function<QString(QStringView before, const QString& incoming, QStringView after)>;

// Hands `box` only what `rule` takes of each text the user brings into it
// (typed, pasted with the keys, the menu or the middle button, dropped, or
// committed by an input method) before the box takes it in, so that the
// box's undo and redo stay as a plain box keeps them: a text the rule cuts
// goes in as one step, a paste as a step of its own as every paste does;
// a text the rule takes nothing of adds no step and takes none away. A text
// the rule takes whole goes in as the box itself puts it in. A dragged
// text the rule cuts is taken as a copy, and one it takes nothing of is
// refused, so that a drag that would move it takes nothing from where it
// came; the pointer shows so while the text is dragged over the box.
void filterIntake(QLineEdit* box, IntakeRule rule);

// Pastes the clipboard into `box` as its paste keys do (QLineEdit::paste,
// through the box's intake filter when it has one): for a command that
// pastes into the box with the focus.
void pasteClipboard(QLineEdit* box);

} // namespace ui
