/*
 * Finds the text box the user can type into behind a widget, and tells which edit commands apply
 * to a text box at the moment. The two steps fit together: editStateOf knows only the text boxes
 * themselves, so a combo or spin box goes through editableTextOf first.
 */
#include "platform/ui/TextFields.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace ui {

// Combo and spin boxes are resolved by a second call on their inner line edit, which must pass the
// same tests. Null means there is nothing to type into: hidden, disabled, read-only or another
// kind of widget.
QWidget* editableTextOf(QWidget* widget)
{
    if (!widget || !widget->isVisible() || !widget->isEnabled()) return nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->isEditable() ? editableTextOf(combo->lineEdit()) : nullptr;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->isReadOnly() ? nullptr : editableTextOf(spin->findChild<QLineEdit*>());
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->isReadOnly() ? nullptr : line;
    if (auto* edit = qobject_cast<QTextEdit*>(widget)) return edit->isReadOnly() ? nullptr : edit;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) return plain->isReadOnly() ? nullptr : plain;
    return nullptr;
}

namespace {

bool clipboardHoldsText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}

// A template because QTextEdit and QPlainTextEdit offer these methods without a common base class
// that declares them.
template <class Edit>
TextEditState stateOfDocumentEdit(const Edit& edit)
{
    TextEditState state;
    const bool editable = edit.isEnabled() && !edit.isReadOnly();
    state.copy = edit.textCursor().hasSelection();
    state.cut = state.copy && editable;
    // The box's own judgement of the clipboard: a rich text box takes
    // rich text and pictures as well as text.
    state.paste = editable && edit.canPaste();
    state.undo = editable && edit.document()->isUndoAvailable();
    return state;
}

} // namespace

TextEditState editStateOf(const QWidget* field)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(field)) {
        TextEditState state;
        const bool editable = line->isEnabled() && !line->isReadOnly();
        // Text shown as password dots may not be copied, and so not cut either. Copying from a
        // read-only field is allowed.
        state.copy = line->hasSelectedText() && line->echoMode() == QLineEdit::Normal;
        state.cut = state.copy && editable;
        state.paste = editable && clipboardHoldsText();
        state.undo = editable && line->isUndoAvailable();
        return state;
    }
    if (const auto* edit = qobject_cast<const QTextEdit*>(field)) return stateOfDocumentEdit(*edit);
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return stateOfDocumentEdit(*plain);
    // Null and other kinds of widget end here with a default state.
    return {};
}

// setEditable must come first: it creates the line edit together with a completer, which the last
// call then removes. NoInsert keeps typed text from being added to the list on Enter.
void makeTypedIn(QComboBox& combo)
{
    combo.setEditable(true);
    combo.setInsertPolicy(QComboBox::NoInsert);
    combo.setCompleter(nullptr);
}

} // namespace ui
