#pragma once

#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class ListView;
class RichTextBox;
}

// The find and replace window: finds text in the editor of the panel in
// front, or an item in its list, and in the editors replaces one occurrence
// or all of them. Modeless and above the other windows, so the user can go
// on working while it is open. The control it works on is taken from the
// function in front at each button press. The texts last used are kept for
// the rest of the run.
class frmFind : public ui::Form {
    Q_OBJECT
public:
    frmFind();

    // 1 find ("Find"), any other value find and replace ("Find/Replace").
    void FindMode(int piMode);

    // The dialog's height in twips (frame included) in each layout, and the
    // allowance for the frame and caption within it.
    static constexpr int kFindHeight = 1785;
    static constexpr int kReplaceHeight = 2360;
    static constexpr int kFrameAllowance = 390;
    static constexpr int kInnerWidth = 5295;

    std::array<QLabel*, 2> lblCaptions{};
    QLineEdit* txtFind = nullptr;
    QLineEdit* txtReplace = nullptr;
    std::array<QPushButton*, 4> cmdAction{};

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdAction_Click(int index);
    void DoFind();
    void DoReplace(bool replaceAll);
    void FindInTextBox(ui::RichTextBox& box);
    void ReplaceInTextBox(ui::RichTextBox& box, bool replaceAll);
    void FindInListView(ui::ListView& list);
    // Replaces every occurrence from `from` (a position of the document) to
    // the end in one edit; the number replaced.
    long ReplaceAllInTextBox(ui::RichTextBox& box, int from);
    // True when the box's selection is an occurrence of the find text that
    // this dialog did not put there itself.
    bool SelectionIsOccurrence(const ui::RichTextBox& box) const;
    // Notes the box's selection as the text this dialog put in.
    void RememberInserted(ui::RichTextBox& box);
    // Hides the dialog for a message and shows it again.
    void Report(const QString& prompt, const QString& title);

    long replacements_ = 0;
    // Pixels the window is wider than its layout for its labels.
    int extraWidth_ = 0;
    // The text the last Replace put in, left selected: not an occurrence to
    // replace again.
    QPointer<ui::RichTextBox> insertedIn_;
    int insertedStart_ = -1;
    int insertedEnd_ = -1;
    int insertedRevision_ = -1;  // the document's revision right after it
};
