#pragma once

#include "platform/ui/Form.h"

#include <QDialog>
#include <QPageLayout>
#include <QPointer>

namespace print {

// A printer or page-setup dialog shown as a window of the program, so that
// it is shown modally through the interaction hook like every other window.
// The dialog's own OK and Cancel end the modal show.
class PrinterDialogForm : public ui::Form {
    Q_OBJECT
public:
    // Takes ownership of `dialog`.
    PrinterDialogForm(const QString& name, QDialog* dialog);

    QDialog* Dialog() const { return dialog_; }
    // Makes a printer dialog open on its entry that prints to a PDF file
    // rather than on the system's default printer; called before it is shown.
    void OpenOnFileEntry() { fileEntry_ = true; }
    // True when the dialog ended with its OK.
    bool Accepted() const { return accepted_; }
    // The page layout shown in a page-setup dialog (paper, orientation,
    // margins), read from its controls: a page-setup dialog hands its
    // choices to the printer only when it runs its own modal loop. False
    // when the dialog has no such controls.
    bool ChosenPageLayout(QPageLayout& layout) const;

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;

private:
    QPointer<QDialog> dialog_;
    bool accepted_ = false;
    bool fileEntry_ = false;
};

} // namespace print
