#pragma once

#include "platform/ui/Form.h"

#include <QString>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace ui {
class FlexGrid;
}

// The insert-symbol dialog: shown modally with the selection's font, it
// offers the upper half of a font's characters (codes 162 to 255) in a grid,
// previews the clicked one larger and hands back the character and the font
// the user chose. It stays loaded and hidden between uses, so its lists are
// built once; each show starts without a preview. The close box cancels.
class frmSymbols : public ui::Form {
    Q_OBJECT
public:
    frmSymbols();

    // The font in use: set by the caller before the show, changed by the
    // user's choice of font, read by the caller afterwards.
    QString CurrentFontName() const { return currentFontName_; }
    void CurrentFontName(const QString& name) { currentFontName_ = name; }
    // The previewed character; "" when none was clicked, the font changed
    // after the click, or the dialog was cancelled.
    QString Results() const;

    // 0 OK, 1 Cancel.
    void cmdAction_Click(int index);
    void cboFonts_Click();
    void grdTest_Click();

    QLabel* lblCaptions = nullptr;
    QComboBox* cboFonts = nullptr;
    ui::FlexGrid* grdTest = nullptr;
    // The preview of the clicked character.
    QLineEdit* lblTip = nullptr;
    std::array<QPushButton*, 2> cmdAction{};

    static constexpr int kFirstCode = 162;
    static constexpr int kLastCode = 255;
    static constexpr int kGridSize = 10;
    static constexpr auto kSeparator = "--------";

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MyInitialize();
    void SetUpGrid();
    void LayOut();
    void HidePreview();
    // Selects the current font's name in the list; -1 when it is not there.
    int SelectCurrentFont();

    QString currentFontName_;
};
