#pragma once

#include "platform/ui/Form.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "New Diary": asks for a new diary's name, its type and its default
// template, and has the diary register create it. Shown modally; the
// caller reads IsDirty to learn whether a diary was made, then unloads it.
class frmNewDiary : public ui::Form {
    Q_OBJECT
public:
    frmNewDiary();

    // True once the dialog created a diary; Cancel sets it back.
    bool IsDirty() const { return dirty_; }

    // 0 Help, 1 Cancel, 2 Create.
    void cmdAction_Click(int index);

    std::array<QLabel*, 2> lblCaptions{};
    std::array<QGroupBox*, 3> fraNew{};
    QLineEdit* txtDiaryName = nullptr;
    // The diary's type: 0 daily, 1 free-form.
    std::array<QRadioButton*, 2> optType{};
    // The account's templates; each entry carries its template's ID.
    QComboBox* cboTemplates = nullptr;
    std::array<QPushButton*, 3> cmdAction{};
    QLabel* lblBevel = nullptr;
    QLabel* imgWizard = nullptr;

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadTemplates();
    // The template chosen in the combo; 0 when none is.
    long ChosenTemplateID() const;
    void DoCreate();

    bool dirty_ = false;
};
