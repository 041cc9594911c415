#pragma once

#include "platform/spell/Speller.h"
#include "platform/spell/Thesaurus.h"
#include "platform/ui/RichTextBox.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <optional>


// The program's one spelling and thesaurus service, created with the main
// window. It opens the dictionaries and the thesaurus once after the log-in,
// checks a rich text box word by word with the misspelled-word dialog, and
// puts the word chosen in the thesaurus in place of the box's selection.
class clsSpellbot {
public:
    clsSpellbot() = default;
    ~clsSpellbot();
    clsSpellbot(const clsSpellbot&) = delete;
    clsSpellbot& operator=(const clsSpellbot&) = delete;

    // The box the next check, or the next thesaurus answer, works on.
    ui::RichTextBox* moTargetBox() const { return target_; }
    void moTargetBox(ui::RichTextBox* box) { target_ = box; }
    // Set as a check starts: every reported word goes to the dialog.
    bool mbShowPopup() const { return showPopup_; }
    void mbShowPopup(bool show) { showPopup_ = show; }
    // The thesaurus; its answers reach this service through it.
    spell::Thesaurus* moThesOCX() const { return thesaurus_; }
    void moThesOCX(spell::Thesaurus* thesaurus);
    // The speller.
    spell::Speller* moSpellOCX() const { return speller_; }
    void moSpellOCX(spell::Speller* speller) { speller_ = speller; }

    // Opens the main dictionary, the custom word list (when the account's
    // options ask for it), the language dictionaries of the options and the
    // thesaurus. A missing file is logged and the set-up goes on.
    void MyInitialize();
    // Checks the whole text of the target box.
    void DoSpellCheck();

    // The user's answer to the word reported last, as the dialog gives it:
    // the check's status after the dialog (0 go on, the reported status
    // when untouched, the speller's verdict on a tested replacement,
    // StatusCancelled for Cancel, above 0 when the speller cannot go on)
    // and the change to make in the box, if any.
    struct ReportAnswer {
        int status = spell::StatusFinished;
        std::optional<spell::Change> change;
    };
    ReportAnswer& Answer() { return answer_; }

    // Why the speller has no custom word list, when it has none after
    // MyInitialize: the options leave it out, or it could not be read.
    QString NoCustomListReason() const { return noCustomList_; }

    // The custom word list's file name in the spelling folder.
    static QString CustomListFileName() { return QStringLiteral("Custom97.dic"); }

private:
    void OpenCustomDictionaries(const QString& folder);
    void moThesOCX_Changed();
    void FillSuggest(const QString& word);
    void Popup(const spell::Step& report);
    // Puts `replacement` in place of exactly `length` characters at
    // `offset`, which must still read `word`.
    void ApplyChange(qsizetype offset, qsizetype length, const QString& word, const QString& replacement);
    void ShowClosingMessage();

    QPointer<ui::RichTextBox> target_;
    QPointer<spell::Thesaurus> thesaurus_;
    QMetaObject::Connection thesaurusChanged_;
    spell::Speller* speller_ = nullptr;
    bool showPopup_ = false;
    bool checking_ = false;
    ReportAnswer answer_;
    QString noCustomList_;
};
