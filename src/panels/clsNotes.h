#pragma once

#include "core/StoredRow.h"
#include "panels/ListPanel.h"

#include <QString>
#include <array>

namespace ui {
class CommandBar;
class ListView;
} // namespace ui

// The sticky-notes panel: the account's notes listed under the panel's bar,
// written and changed in the note window. One program-wide instance,
// created when its panel is first shown (or earlier by the recycle bin);
// the main window hands it its controls.
class clsNotes : public ListPanel {
    Q_OBJECT
public:
    clsNotes();

    // What the shared list mechanism needs to know of the notes' list.
    static ListPanelDescription ListDescription();

    // The panel's list, whose events the class handles.
    ui::ListView* lvwNotes = nullptr;
    // The panel's tool bar.
    ui::CommandBar* abNotes = nullptr;

    // First set-up of the panel with the controls set above.
    void MyInitialize();

    // The colour of a note made of pasted or dropped data.
    static constexpr qint32 kPastedNoteColor = 0xC0FFFF;

protected:
    void DoNew() override;
    void DoProps() override;
    bool OwnTool(const QString& key) override;
    bool NewRow(db::Recordset& rows, const QString& text) override;

private:
    // The selected notes as notes for an organiser.
    void DoOutlookExport();
    // Shows the note window modally until its note is stored or given up;
    // `store` writes the results and gives what came of it, or throws when
    // it could not (see SaveOutcome). The note is shown again after a save
    // that did not store it, so that nothing typed is lost; once the
    // program is ending it goes to a recovery file instead.
    void EditInWindow(const char* procedure, const std::function<StoredRow::Saved(const std::array<QString, 2>&)>& store);
    // A stored note as its window edits it.
    static const StoredRow::Table& StoredNote();
};
