#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The misspelled-word dialog of a spelling check: the reported word, the
// replacement and the speller's suggestions. The spelling service fills it
// and shows it modally once per reported word; each button writes the
// user's answer into the speller and the service's record of the answer,
// and hides the dialog (Cancel unloads it). Replace and Replace All test
// the replacement first and keep the dialog open when the speller refuses it;
// Add keeps it open, and tells why, when the word could not be added to the
// custom word list.
class frmSpellPopup : public ui::Form {
    Q_OBJECT
public:
    frmSpellPopup();

    QLabel* Label2 = nullptr;
    QLineEdit* Misspell = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* ReplaceWith = nullptr;
    QListWidget* SuggestList = nullptr;
    QPushButton* Replace = nullptr;
    QPushButton* ReplaceAll = nullptr;
    QPushButton* Ignore = nullptr;
    QPushButton* IgnoreAll = nullptr;
    QPushButton* AddTo = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Replace_Click();
    void ReplaceAll_Click();
    void Ignore_Click();
    void IgnoreAll_Click();
    void AddTo_Click();
    void cmdCancel_Click();
    void SuggestList_Click();
    void SuggestList_DblClick();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Replace and Replace All: the typed replacement for this word, or for
    // every instance when the dictionaries know it.
    void ReplaceWord(const char* source, bool everyInstance);
    void ReplaceWith_GotFocus();
};
