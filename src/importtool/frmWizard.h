#pragma once

#include "platform/ui/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

// "Quillory Upgrade Wizard": asks for one old database, backs quilry.dat
// up, picks the reader for the file's edition and runs it.
class frmWizard : public ui::Form {
    Q_OBJECT
public:
    frmWizard();

    // The click of the button array: 0 Browse, 1 Start.
    void cmdAction_Click(int index);

    QLabel* lblWelcome;
    QLabel* lblInstructions;
    QLineEdit* txtPath;
    std::array<QPushButton*, 2> cmdAction{};
    // Shown while the old file is being checked; stops the check.
    QPushButton* cmdCancel;

    // True while an import runs.
    bool Importing() const { return importing_; }

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
    void Form_Unload(bool& cancel) override;

private:
    void Browse();
    void Start();

    // The open dialog keeps the file name of its last use.
    QString cdlgImportFileName_;
    bool importing_ = false;
};
