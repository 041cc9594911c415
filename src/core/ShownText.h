#pragma once

#include "core/StoredVersion.h"

namespace ui {
class RichTextBox;
}

// What an editor's box gave back when it last showed its row as stored (just
// read, or just saved). The box gives stored rich text back in its own form,
// and every key pressed in it marks the editor changed: a save whose box
// still gives back what it showed has nothing changed here to write.
class ShownText {
public:
    // The box now shows its row as stored.
    void Take(const ui::RichTextBox& box);
    // The box shows something that is not stored yet (a template): changed.
    void Forget() { version_ = StoredVersion(); }
    // True when the editor counts as changed (`dirty`) and the box gives back
    // something else than it showed, or shows what was never stored.
    bool Changed(const ui::RichTextBox& box, bool dirty) const;

private:
    StoredVersion version_;
};
