#pragma once

#include "editor/clsAutoCorrect.h"
#include "platform/ui/Form.h"

#include <array>
#include <vector>

class QLineEdit;
class QPushButton;

namespace ui {
class FlexGrid;
}

// The auto-correct editor: the account's word list in a grid, a pair to add
// or change in two boxes below it. Every change, deletion and new pair is
// held here and reaches the list only on OK; Cancel or the close box drops
// them all. Nothing is written to auto.dat here: the log-out writes the list.
// Each opening is a fresh window.
class frmAutoCorrect : public ui::Form {
    Q_OBJECT
public:
    frmAutoCorrect();

    // The pairs added during this opening, shaped like the word list.
    clsAutoCorrect::WordTable NewWordsArray() const { return NewWords; }

    // 0 OK, 1 Cancel.
    void cmdAction_Click(int index);
    void cmdAddAutoCorrect_Click();
    void cmdClear_Click();
    void grdAutoCorrect_Click();

    ui::FlexGrid* grdAutoCorrect = nullptr;
    // 0 the typed word, 1 its replacement.
    std::array<QLineEdit*, 2> txtNewAutoCorrect{};
    QPushButton* cmdAddAutoCorrect = nullptr;
    QPushButton* cmdClear = nullptr;
    std::array<QPushButton*, 2> cmdAction{};

    static constexpr long kHelpContext = 170;

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a grid row below the heading shows: a pair of the list (by its
    // number there), a pair added in this opening (by its place in
    // NewWords), or nothing.
    struct RowPair {
        enum class Kind { Listed, Added, Empty };
        Kind kind = Kind::Empty;
        qsizetype index = -1;
    };

    void PopulateAutoCorrect();
    void ClearEntry();
    void DoDelete();
    void grdAutoCorrect_KeyDown(int& keyCode, int shift);
    void txtNewAutoCorrect_KeyUp(int index, int key);
    // Takes spaces and ";" out of the typed word, wherever the user typed
    // or pasted them.
    void RefuseSeparators();
    void AddGridRow(const QString& typed, const QString& replacement);
    RowPair CurrentRowPair() const;
    void ApplyChanges();

    clsAutoCorrect::WordTable NewWords;
    bool mbEditing = false;
    // The list as it was opened, and as OK will leave it.
    clsAutoCorrect::WordTable original_;
    clsAutoCorrect::WordTable staged_;
    // One per grid row below the heading.
    std::vector<RowPair> rows_;
};
