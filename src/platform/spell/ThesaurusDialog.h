#pragma once

#include "platform/spell/Thesaurus.h"
#include "platform/ui/Form.h"

#include <QList>
#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace spell {

// The thesaurus's look-up dialog: the word looked up, its meanings, the
// synonyms of the chosen meaning and a replacement field. Replace hides
// the dialog with the replacement taken; Look Up looks up the replacement's
// text in place; Cancel (or the close box) hides it with nothing taken.
class ThesaurusDialog : public ui::Form {
    Q_OBJECT
public:
    // `lookUp` gives the meanings of a word (the thesaurus's LookUp).
    explicit ThesaurusDialog(std::function<QList<Meaning>(const QString&)> lookUp);

    // Fills the dialog for `word`.
    void ShowWord(const QString& word);
    // True after Replace; the text to put in place of the word.
    bool Replaced() const { return replaced_; }
    QString Replacement() const { return replacement_; }

    QLineEdit* txtWord = nullptr;
    QListWidget* lstMeanings = nullptr;
    QListWidget* lstSynonyms = nullptr;
    QLineEdit* txtReplace = nullptr;
    QPushButton* cmdReplace = nullptr;
    QPushButton* cmdLookUp = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    // The close box cancels: the dialog is hidden for its caller to read.
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;

private:
    void showMeaning(int row);
    void enableReplace();
    void cmdReplace_Click();
    void cmdLookUp_Click();
    void cmdCancel_Click();

    std::function<QList<Meaning>(const QString&)> lookUp_;
    QList<Meaning> meanings_;
    bool replaced_ = false;
    QString replacement_;
};

} // namespace spell
