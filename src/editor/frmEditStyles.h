#pragma once

#include "platform/ui/Form.h"

#include <QString>
#include <array>

class QFrame;
class QListWidget;
class QPushButton;

namespace ui {
class CommandBar;
class CommandBarTool;
class RichTextBox;
} // namespace ui

// The text style editor: a modal dialog that creates, formats and deletes
// the account's named text styles. One style at a time is shown on a sample
// sentence; the sample's own bar formats it, and the shown style is written
// back (row and collection entry) when the user leaves it or presses OK,
// once anything was changed; the close box writes nothing. Each opening
// builds a fresh dialog through the default instance.
class frmEditStyles : public ui::Form {
    Q_OBJECT
public:
    frmEditStyles();

    // Sets the bar's tools from the working sample and copies it to the
    // visible one.
    void UpdateTools();
    // True once any command ran; from then on leaving a style and OK write
    // the shown style back.
    bool StyleChangedIs() const { return styleChangedIs_; }
    void StyleChangedIs(bool changed) { styleChangedIs_ = changed; }

    // 0 New, 1 Delete.
    std::array<QPushButton*, 2> cmdEdit{};
    QPushButton* cmdAction = nullptr;
    QListWidget* lstStyles = nullptr;
    QFrame* picEdit = nullptr;
    // The sample the user sees, and the hidden working copy every command
    // and every write-back acts on.
    ui::RichTextBox* rtfSample = nullptr;
    ui::RichTextBox* rtfEdit = nullptr;
    ui::CommandBar* abEdit = nullptr;

    static constexpr int kMaxNameLength = 255;

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lstStyles_Click();
    void cmdEdit_Click(int index);
    void cmdAction_Click();
    void NewStyle();
    void DeleteStyle();
    void FillStyleList();
    // Resets the working sample to the style's formatting and sentence.
    void ShowStyle(const QString& name);
    // Replaces the sample's text, keeping its formatting.
    void SetSampleText(const QString& text);
    void AppendSampleText(const QString& text);
    // Selects the list entry at `row` as a click would (also when no entry
    // was selected before).
    void SelectListRow(int row);
    QString ListText() const;
    // "This is how the style '<name>' will appear in Quillory."
    static QString SampleSentence(const QString& name);
    void LayOut();

    // Stores the working sample under CurrentStyleName: a new row and
    // collection entry for a name the collection does not hold, else the
    // style's own row and entry.
    void UpdateStyles();

    // The sample's bar.
    void abEdit_Click(ui::CommandBarTool* tool);
    void abEdit_ComboSelChange(ui::CommandBarTool* tool);
    void abEdit_Reset();
    void FillFonts();
    void UpdateSelFont();
    void SelectSampleText();
    void DeselectSampleText();
    void rtfEdit_SelChange();

    bool styleChangedIs_ = false;
    bool addingStyleIs_ = false;
    QString currentStyleName_;
};
