/*
 * Embeds a Qt dialog in a form and carries its outcome back. Form_Load lays the dialog out and
 * ties its finish to the form; finishing it, or closing the form during a modal show, sets
 * accepted_ and hides the form. ChosenPageLayout reads the dialog's controls directly.
 */
#include "platform/print/PrinterDialogForm.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace print {

PrinterDialogForm::PrinterDialogForm(const QString& name, QDialog* dialog)
    : ui::Form(name), dialog_(dialog)
{
    // Qt::Widget clears the dialog's window flags, so it becomes a plain child of the form instead
    // of a window of its own.
    dialog_->setParent(this, Qt::Widget);
    SetCaption(dialog_->windowTitle());
}

void PrinterDialogForm::Form_Load()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialog_);
    dialog_->show();
    // The file entry joins the printer list when the dialog is shown, as its last.
    if (fileEntry_) {
        if (auto* printers = dialog_->findChild<QComboBox*>(QStringLiteral("printers")); printers && printers->count() > 0)
            printers->setCurrentIndex(printers->count() - 1);
    }
    connect(dialog_, &QDialog::finished, this, [this](int result) {
        // The result is stored before Hide, so it is already set once the form is hidden.
        accepted_ = result == QDialog::Accepted;
        Hide();
    });
    resize(dialog_->sizeHint());
}

void PrinterDialogForm::Form_QueryUnload(bool& cancel, ui::UnloadMode mode)
{
    // The close box cancels the dialog.
    if (mode == ui::UnloadMode::User && IsModalShown()) {
        cancel = true;
        accepted_ = false;
        Hide();
    }
}

bool PrinterDialogForm::ChosenPageLayout(QPageLayout& layout) const
{
    if (!dialog_) return false;
    auto* sizes = dialog_->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    auto* units = dialog_->findChild<QComboBox*>(QStringLiteral("unitCombo"));
    auto* landscape = dialog_->findChild<QRadioButton*>(QStringLiteral("landscape"));
    auto* reverseLandscape = dialog_->findChild<QRadioButton*>(QStringLiteral("reverseLandscape"));
    const char* marginNames[] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};
    QDoubleSpinBox* margins[4];
    for (int i = 0; i < 4; ++i) {
        margins[i] = dialog_->findChild<QDoubleSpinBox*>(QLatin1String(marginNames[i]));
        // Each required control is checked before `layout` is written, so a false return leaves
        // the caller's layout untouched.
        if (!margins[i]) return false;
    }
    if (!sizes || !units || !landscape) return false;
    const QPageSize size = sizes->currentData().value<QPageSize>();
    if (size.isValid()) layout.setPageSize(size);
    // QPageLayout knows only portrait and landscape, so reverse landscape counts as landscape; its
    // button may be missing.
    const bool turned = landscape->isChecked() || (reverseLandscape && reverseLandscape->isChecked());
    layout.setOrientation(turned ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QVariant unit = units->currentData();
    if (unit.isValid()) {
        layout.setUnits(unit.value<QPageLayout::Unit>());
        // The unit is set first because the spin box values are read in it, and the minimum is
        // zeroed because setMargins refuses values below it.
        layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
        layout.setMargins(QMarginsF(margins[0]->value(), margins[1]->value(), margins[2]->value(), margins[3]->value()));
    }
    return true;
}

} // namespace print
