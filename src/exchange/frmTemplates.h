#pragma once

#include "core/StoredRow.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;
class clsEditBot;

namespace ui {
class CommandBar;
class ListView;
class RichTextBox;
} // namespace ui

// The Template Manager: a modal window in which the logged-in account lists,
// creates, renames, edits, saves and deletes its templates. The editor below
// the list is driven by the shared editing controller, so every editor's
// formatting commands work on a template too. Closing the window reads the
// caption list again, so the editors' Templates menus see the changes.
class frmTemplates : public ui::Form {
    Q_OBJECT
public:
    frmTemplates();
    ~frmTemplates() override;

    QLabel* lblCaptions = nullptr;
    ui::ListView* lvwTemplates = nullptr;
    ui::ImageList imglstLarge;
    // 0 New, 1 Delete, 2 Save.
    std::array<QPushButton*, 3> cmdAction{};
    QWidget* picRTF = nullptr;
    ui::RichTextBox* rtfEdit = nullptr;
    ui::CommandBar* abEdit = nullptr;

    // The TemplateID of the template shown in the editor, as decimal text;
    // empty when none is open.
    QString OpenTemplateID() const { return openID_; }
    // The editor's controller (for its modified flag).
    clsEditBot* EditBot() const { return editBot_.get(); }

protected:
    void Form_Load() override;
    void Form_Resize() override;
    // Offers to save a modified template; a save that fails keeps the
    // window open.
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
    void Form_Unload(bool& cancel) override;
    // The program ends with nobody to answer: a modified template is saved
    // as the close would save it on Yes, asking nothing; one that could not
    // be saved goes to a recovery file. The window's unload then asks
    // nothing.
    void Form_KeepTypedTextForEnd() override;

private:
    void SetupListView();
    void LoadTemplateNames();
    void LoadToolbar(bool templateOpen);
    void SetEnabledStates(bool enabled);
    void LayOut();

    // Saves the open template's caption, text and background into its row
    // as StoredRow saves (only what was changed here is written); true when
    // there was nothing to save or the row was stored. A failure is shown
    // and leaves the editor and its modified flag as they were.
    bool SaveOpenTemplate();
    // The same save, whose failure is the caller's to handle: it throws with
    // nothing written; false when a question about another copy's text
    // could not keep a version aside (the user was told).
    bool StoreOpenTemplate();
    // When the open template was modified: asks whether to save it and saves
    // on Yes. False when a wanted save failed.
    bool OfferToSave(int icon);
    // The list item of the open template, or none.
    QString OpenItemText() const;
    static QString IDOfKey(const QString& key);

    void cmdAction_Click(int index);
    void NewTemplate();
    void DeleteTemplate();
    void SaveTemplate();
    void lvwTemplates_DblClick();
    void lvwTemplates_KeyUp(int keyCode, int shift);
    void lvwTemplates_AfterLabelEdit(int& cancel, QString& newString);

    // A stored template as the window edits it.
    static const StoredRow::Table& StoredTemplate();

    std::unique_ptr<clsEditBot> editBot_;
    QString openID_;
    // The open template as read or last saved.
    std::optional<StoredRow> open_;
    // The program's end has kept the template: nothing is left to ask about.
    bool keptForEnd_ = false;
};
