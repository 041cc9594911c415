#pragma once

#include "platform/ui/RichTextBox.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

namespace ui {
class CommandBar;
class CommandBarBand;
class CommandBarTool;
} // namespace ui

// The editing controller of one rich-text editor: it answers the editor's
// tool bar and the events of its rich text box, carries out the formatting
// commands on the box, keeps the bar's check marks and combos in step with
// the selection and tells its host whether the text changed. Each editor
// (host) owns one; the host hands it the box and the bar it shows.
class clsEditBot : public QObject {
public:
    clsEditBot();
    // Lets go of the box and the bar.
    ~clsEditBot() override;
    clsEditBot(const clsEditBot&) = delete;
    clsEditBot& operator=(const clsEditBot&) = delete;

    // The host's rich text box; its events reach the controller from now on.
    ui::RichTextBox* rtfEdit() const { return rtf_; }
    void rtfEdit(ui::RichTextBox* box);
    // The host's editing bar; its events reach the controller from now on.
    ui::CommandBar* abEdit() const { return bar_; }
    void abEdit(ui::CommandBar* bar);
    // Allows or forbids editing: the box is enabled and gets the window
    // background, or is disabled and greyed like a button face.
    void CanEdit(bool pbCanEdit);
    // Clears the busy flag.
    QVariant OverrideDefaults();
    // Whether the text may have changed since the host loaded or saved it.
    // The controller only ever sets it; the host clears it.
    void IsDirty(bool value) { dirty_ = value; }
    bool IsDirty() const { return dirty_; }
    // Applies a named text style to the selection.
    void UpdateNewTextStyle(const QString& psNewStyleName);
    // Copies the selection, or the whole entry, to the public diary.
    void CopyToPublicDiary(const QVariant& date = {});
    // Refills the bar's combos and brings every tool up to date.
    void RefreshDropDowns();
    // First set-up once the box and the bar are bound: fills the combos and
    // gives the box the account's starting format.
    void MyInitialize();
    // The bar's tools from the selection: cut and copy, alignment, the
    // character attributes, bullets, protection, font and size.
    void UpdateTools(const QVariant& unused = {});
    // Inserts a file at the selection.
    void LoadTextFile(const QString& FileName);
    // Inserts a picture or a sound.
    void CreateOEObject(bool Graphics);
    // Inserts a web link.
    void DoNetShortcut();
    // The thesaurus for the selected word.
    void DoThesaurus();
    // The box's font, the format of the text typed next and the combos from
    // the style "Normal"; the background from the account's default.
    void SetupEditBox();

    // What the host tells its controller: the bar layout file it edits with
    // ("bio.tb"), which a reset of the bar restores, and whether it is the
    // daily diary, whose insert strip follows CanEdit.
    void HostLayoutFile(const QString& fileName) { hostLayout_ = fileName; }
    QString HostLayoutFile() const { return hostLayout_; }
    void DailyDiaryHost(bool value) { dailyDiaryHost_ = value; }
    // Forgets the undo snapshot: the host calls it whenever it shows another
    // entry, so that Undo never brings back another entry's text.
    void DropUndoSnapshot() { undo_.reset(); }
    bool HasUndoSnapshot() const { return undo_.has_value(); }

    // The layout file a reset restores for a function code ("" for none).
    static QString LayoutFileForFunction(long functionCode);

private:
    // Bar events.
    void abEditClick(ui::CommandBarTool* tool);
    void abEdit_BandOpen(ui::CommandBarBand* band);
    void ResetToolbar(const QString& text);
    void abEdit_ToolEnter(ui::CommandBarTool* tool);
    void abEdit_ToolLeave(ui::CommandBarTool* tool);

    // Box events.
    void rtfEdit_GotFocus();
    void rtfEdit_Click();
    void rtfEdit_KeyDown(int& keyCode, int shift);
    void rtfEdit_KeyUp(int& keyCode, int shift);
    void rtfEdit_MouseMove(int button, int shift, double x, double y);
    void rtfEdit_MouseUp(int button, int shift, double x, double y);
    void rtfEdit_SelChange();
    // A double-clicked embedded file: opened on the user's word, a web link
    // file by its address.
    void rtfEdit_ObjectDblClick(const QString& fileName, const QByteArray& data);

    // The bar's commands: false when the command ends without the common
    // ending (the day tools and Save As).
    bool RunCommand(const QString& key, ui::CommandBarTool* tool);
    // The text field the user is in, in the bar's window, when it is neither
    // the box nor part of a bar: the bar's Cut, Copy, Paste and Undo act on
    // it, and its selection enables Cut and Copy.
    QWidget* OtherFieldInFocus() const;
    // Cut and Copy enabled over a selection, Paste while the clipboard holds
    // something to paste: for the box, or for the field the user is in.
    void UpdateCutCopy();
    // The day, saving, insert, spelling and public-diary commands.
    void RunOtherCommand(const QString& key, ui::CommandBarTool* tool);

    void FillDropDowns();
    void TakeUndoSnapshot();
    void FormatLinkBeforeCaret(int keyCode);
    void ToggleAttribute(long Which);
    void UpdateSelFont();
    // The name of the first text style whose character formatting (font,
    // size, colour, bold, italic, underline, strike-through) the whole
    // selection has; "" when none has it.
    QString StyleOfSelection() const;
    void UndoLastChange();
    void DoSpellCheck();

    // The bar's tool of that key; throws when the bar or the tool is missing.
    ui::CommandBarTool& Tool(const char* key) const;
    ui::RichTextBox& Box() const;
    // Runs one step of a member; a failure is written to the error log under
    // "clsEditBot." and the member's name, and the member goes on.
    static void Step(const char* member, const std::function<void()>& work);
    static void LatchFreshen();

    // A point of the box's edit history rather than a copy of the entry, so
    // that a key costs the same in a short entry and in a long one.
    struct UndoSnapshot {
        ui::RichTextBox::EditPoint point;
        int selStart = 0;
        int selLength = 0;
    };

    QPointer<ui::RichTextBox> rtf_;
    QPointer<ui::CommandBar> bar_;
    QString hostLayout_;
    bool dailyDiaryHost_ = false;
    bool dirty_ = false;
    bool mbBusy = false;
    QString msLastFontName;
    int miLastFontSize = 0;
    bool mbPaintBackColor = false;
    // A combo's list was dropped down: the next choice or typed value gives
    // the focus back to the box.
    bool mbComboDropped = false;
    // The last key pressed in the box and the shift keys held with it.
    std::pair<int, int> keyDown_{0, 0};
    // The one-level undo: the box before the last key or command.
    std::optional<UndoSnapshot> undo_;

    // Day, saving and insert commands
private:
    // Each runs its command and returns true when the key is one of its own.
    bool RunDayCommand(const QString& key);
    bool RunSaveCommand(const QString& key);
    bool RunInsertCommand(const QString& key);
    void InsertSymbol(const QString& key);

    // Style, font and size combos
private:
    // A combo's list drops down; the style list is repainted when styles
    // were added or removed since the last fill.
    void abEdit_ComboDropDown(ui::CommandBarTool* tool);
    // An entry was chosen in a combo: applied to the selection.
    void abEdit_ComboSelChange(ui::CommandBarTool* tool);
    // Text was typed into a combo: a size from 1 to 72, or the first font
    // whose name begins with it.
    void abEdit_TextChange(ui::CommandBarTool* tool);

    // Popups, templates, Save As and the public-diary copy
private:
    // Rebuilds a popup filled at run time (dates, user-defined strings,
    // templates) from the band's upper-cased name; other bands stay as they are.
    void FillRunTimePopup(ui::CommandBarBand& band, const QString& upperName);
    // A click on an item of those popups.
    void RunPopupItem(const QString& key, ui::CommandBarTool* tool);
    // Adds the account's template of that caption after the entry's text and
    // takes its background.
    void OpenTemplate(const QString& caption);
    // Saves the entry as a file, or as a new template.
    void DoSaveAs();
    // The public-diary copy dated with the daily diary's shown day, or today.
    void CopyShownDayToPublicDiary();
};
