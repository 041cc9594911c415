#pragma once

#include "panels/PanelDialog.h"
#include "platform/ui/ImageList.h"

#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
namespace print {
class PrintEngine;
}
namespace ui {
class ImageCombo;
}

// The "Print Setup" dialog: printer, copies, quality, orientation, borders,
// header and footer, what to print and the layout. Every print job reads its
// controls back, so the dialog is loaded on first use and only hidden after
// each showing; its controls keep the choices for the rest of the run. Its
// hidden printing engine holds the printer and the page set-up.
class frmPrintSetup : public PanelDialog {
    Q_OBJECT
public:
    frmPrintSetup();
    ~frmPrintSetup() override;

    // The last showing ended with "&Cancel" or with the close box.
    bool CancelledIs() const { return cancelled_; }

    // Index numbers of the control arrays, as the print job reads them.
    enum Frame { FramePrinter, FrameBorders, FrameOrientation, FrameHeaders, FrameOutput, FrameStyle };
    enum Other { OtherPrinter = 0, OtherPageSetup = 1 };
    enum Action { ActionOK = 0, ActionCancel = 1, ActionHelp = 2 };

    std::array<QGroupBox*, 6> fraPrintSetup{};
    ui::ImageList imglstPrinters;
    ui::ImageCombo* cboPrinters = nullptr;
    std::array<QPushButton*, 2> cmdOther{};
    QLineEdit* txtCopies = nullptr;
    QScrollBar* vscCopies = nullptr;
    QCheckBox* chkCollate = nullptr;
    QComboBox* cboPrintQuality = nullptr;
    QCheckBox* chkPagePerEntry = nullptr;
    std::array<QRadioButton*, 2> optOrientation{};
    std::array<QLabel*, 3> imgOrientation{};
    std::array<QComboBox*, 2> cboBorders{};
    std::array<QComboBox*, 2> cboHeaders{};
    QCheckBox* chkAutoPageNumbers = nullptr;
    std::array<QRadioButton*, 3> optOutput{};
    // The memo layout, and the table layout where the panel offers it.
    std::array<QRadioButton*, 2> optStyle{};
    std::array<QPushButton*, 3> cmdAction{};
    // Holds the printer and page set-up; never shown.
    print::PrintEngine* vsPrinter = nullptr;

    // The copies the spin stands for (1 to 999).
    int SpinCopies() const;

protected:
    void Form_Load() override;
    void CloseBoxClicked() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The choices of the dialog's controls and its engine, taken when it is
    // shown and put back when the user cancels.
    struct Choices {
        int printer = -1;
        QString copies;
        int spin = 1;
        bool collate = false;
        int quality = -1;
        bool pagePerEntry = false;
        bool landscape = false;
        int border = -1;
        int penStyle = -1;
        QString header;
        QString footer;
        bool pageNumbers = true;
        int output = 0;
        int style = 0;
        QString enginePrinter;
        int engineOrientation = 0;
        std::array<double, 4> margins{};
        qint32 paperSize = -1;
        qint32 paperBin = -1;
    };

    void BuildControls();
    void FillCombos();
    void EnumeratePrinters();
    void Activate();
    void cmdAction_Click(int index);
    void cmdOther_Click(int index);
    void cboBorders_Click();
    void vscCopies_Change();
    // Hides the dialog as "&OK" or "&Cancel" does.
    void CloseDialog(bool cancelled);
    Choices TakeChoices() const;
    void PutChoicesBack(const Choices& choices);

    Choices shown_;
    bool cancelled_ = false;
    long lastFunctionCode_ = 0;
};
