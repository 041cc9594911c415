#include "editor/clsSpellbot.h"

#include "accounts/clsLatchkeep.h"
#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsProgramInfo.h"
#include "core/clsSpellOptions.h"
#include "core/modGen.h"
#include "editor/frmSpellPopup.h"
#include "platform/spell/Thesaurus.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

namespace {

void logged(const char* source, const std::function<void()>& statement) { ErrorSteps::Logged(source, statement); }

[[noreturn]] void missing(const QString& what)
{
    throw NumberedError(53, QStringLiteral("File not found: ") + what);
}

// The language dictionaries the options can turn on, in the order they open.
struct Language {
    bool (clsSpellOptions::*chosen)() const;
    const char* dictionary;
};
const Language kLanguages[] = {
    {&clsSpellOptions::DictionaryLoadBritish, "en_GB"}, {&clsSpellOptions::DictionaryLoadDanish, "da_DK"},
    {&clsSpellOptions::DictionaryLoadDutch, "nl_NL"},   {&clsSpellOptions::DictionaryLoadFrench, "fr_FR"},
    {&clsSpellOptions::DictionaryLoadGerman, "de_DE"},  {&clsSpellOptions::DictionaryLoadItalian, "it_IT"},
};

} // namespace

clsSpellbot::~clsSpellbot()
{
    ErrorSteps::Quietly([this] {
        QObject::disconnect(thesaurusChanged_);
        speller_ = nullptr;
        thesaurus_ = nullptr;
        target_ = nullptr;
    });
}

void clsSpellbot::moThesOCX(spell::Thesaurus* thesaurus)
{
    QObject::disconnect(thesaurusChanged_);
    thesaurus_ = thesaurus;
    if (thesaurus)
        thesaurusChanged_ =
            QObject::connect(thesaurus, &spell::Thesaurus::Changed, thesaurus, [this] { moThesOCX_Changed(); });
}

// ---- set-up ----

void clsSpellbot::MyInitialize()
{
    QString folder;
    logged("clsSpellBot.MyInitialize", [&] { folder = gProgramInfo->SpellPath(); });
    logged("clsSpellBot.MyInitialize", [&] {
        if (!speller_) throw NumberedError(91, QStringLiteral("The speller is not there."));
        if (!speller_->LoadMainDictionary(folder)) missing(QStringLiteral("the main dictionary en_US"));
    });
    // The account decides whether its own word list is in use; without it
    // the dialog's Add tells why it cannot add a word.
    noCustomList_ = QStringLiteral("Your own word list is not in use: the spelling options do not include the "
                                   "custom dictionary.");
    logged("clsSpellBot.MyInitialize", [&] {
        if (!gSpellOptions || !gSpellOptions->DictionaryLoadCustom()) return;
        // The folder is the program's own: the first added word creates the list there.
        QDir().mkpath(folder);
        const QString path = folder + CustomListFileName();
        noCustomList_ = QStringLiteral("The custom word list cannot be read: ") + QDir::toNativeSeparators(path);
        if (!speller_->LoadCustomList(path)) throw NumberedError(75, noCustomList_);
        noCustomList_.clear();
    });
    OpenCustomDictionaries(folder);
    logged("clsSpellBot.MyInitialize", [&] {
        if (!thesaurus_) throw NumberedError(91, QStringLiteral("The thesaurus is not there."));
        if (!thesaurus_->Open(folder)) missing(QStringLiteral("the thesaurus th_en_US_v2"));
    });
}

void clsSpellbot::OpenCustomDictionaries(const QString& folder)
{
    for (const Language& language : kLanguages) {
        logged("clsSpellBot.OpenCustomDictionaries", [&] {
            if (!(gSpellOptions.get()->*language.chosen)()) return;
            const QString name = QString::fromLatin1(language.dictionary);
            if (!speller_->AddDictionary(name, folder)) missing(QStringLiteral("the dictionary ") + name);
        });
    }
}

// ---- the check ----

void clsSpellbot::DoSpellCheck()
{
    // The dialog lets events run between reports: a second check asked for
    // meanwhile would restart the speller under the first.
    if (checking_) return;
    checking_ = true;
    const char* source = "clsSpellBot.DoSpellCheck";
    ui::RichTextBox* box = target_;
    spell::Speller* speller = speller_;
    spell::Step report;
    // Anything above 0 stops the check; only a good reading of the speller
    // lets it go on, so a failing speller ends it.
    int status = spell::StatusNoDictionary;

    logged(source, [] { ui::setScreenPointer(ui::Pointer::Default); });
    showPopup_ = true;
    logged(source, [&] {
        if (!speller) throw NumberedError(91, QStringLiteral("The speller is not there."));
        if (!box) throw NumberedError(91, QStringLiteral("No box to check."));
        speller->StartCheck(box->Text());
        report = speller->Next();
        status = report.status;
    });

    // The lock closes the dialog and hides the text: the check ends there,
    // as cancelled, with nothing more shown or changed.
    const LockWatch lock;
    while (status <= spell::StatusFinished && !lock.Came()) {
        if (status == spell::StatusFinished) {
            logged(source, [this] { ShowClosingMessage(); });
            logged(source, [&] {
                box->SetSelStart(0);
                box->SetSelLength(0);
            });
            ErrorSteps::Quietly([&] { box->setFocus(); });
            break;
        }
        if (status == spell::StatusMisspelled || status == spell::StatusOffered) {
            // Exactly the word: a replacement takes its place, no more, no less.
            logged(source, [&] {
                box->SetSelStart(static_cast<int>(report.offset));
                box->SetSelLength(static_cast<int>(report.length));
            });
            answer_ = ReportAnswer{report.status, std::nullopt};
            if (showPopup_) Popup(report);
            const ReportAnswer answer = answer_;
            answer_ = ReportAnswer{};
            if (lock.Came()) break;
            if (answer.status > spell::StatusFinished) break;
            if (answer.status == spell::StatusCancelled) {
                logged(source, [] {
                    ui::MsgBox(QStringLiteral("Spell Check Cancelled"), ui::vbExclamation | ui::vbOKOnly,
                               QStringLiteral("Quillory"));
                });
                break;
            }
            if (answer.change)
                ApplyChange(answer.change->offset, answer.change->length, report.word, answer.change->replacement);
        } else if (status == spell::StatusChange) {
            // A later occurrence of a word the user chose to replace all.
            ApplyChange(report.offset, report.length, report.word, report.replacement);
        }
        ui::DoEvents();
        status = spell::StatusNoDictionary;
        logged(source, [&] {
            report = speller->Next();
            status = report.status;
        });
    }

    logged(source, [&] {
        if (speller) speller->EndCheck();
    });
    logged(source, [] { ui::setScreenPointer(ui::Pointer::Default); });
    checking_ = false;
}

void clsSpellbot::ApplyChange(qsizetype offset, qsizetype length, const QString& word, const QString& replacement)
{
    logged("clsSpellBot.DoSpellCheck", [&] {
        ui::RichTextBox* box = target_;
        if (!box) throw NumberedError(91, QStringLiteral("No box to check."));
        const int at = static_cast<int>(offset);
        const int count = static_cast<int>(length);
        // The box no longer holds the word where the speller expects it:
        // the text is left alone rather than changed in the wrong place.
        if (box->TextMid(at, count) != word)
            throw NumberedError(5, QStringLiteral("The word \"%1\" is no longer at %2.").arg(word).arg(at));
        box->SetSelStart(at);
        box->SetSelLength(count);
        box->SetSelText(replacement);
    });
}

void clsSpellbot::ShowClosingMessage()
{
    const int replaced = speller_->WordsReplaced();
    const int checked = speller_->WordsChecked();
    const QString message = QStringLiteral("Spellcheck complete!\r\n\r\n %1 Words Were Checked\n %2")
                                .arg(checked)
                                .arg(replaced) +
                            (replaced == 1 ? QStringLiteral(" word was replaced") : QStringLiteral(" words were replaced"));
    ui::MsgBox(message, ui::vbInformation | ui::vbOKOnly, QStringLiteral("Quillory Spell Check"));
}

// ---- the dialog ----

void clsSpellbot::Popup(const spell::Step& report)
{
    const char* source = "clsSpellBot.Popup";
    frmSpellPopup* dialog = nullptr;
    logged(source, [&] {
        dialog = &ui::defaultInstance<frmSpellPopup>();
        dialog->Misspell->setText(report.word);
        dialog->SuggestList->clear();
        dialog->ReplaceWith->clear();
    });
    if (!dialog) return;
    FillSuggest(report.word);
    logged(source, [&] {
        // A case slip comes with the speller's own replacement.
        if (report.status == spell::StatusOffered && !report.replacement.isEmpty())
            dialog->ReplaceWith->setText(report.replacement);
    });
    logged(source, [&] { dialog->Show(ui::vbModal); });
    logged(source, [] { modGen::ResetBarHooks(); });
}

void clsSpellbot::FillSuggest(const QString& word)
{
    logged("clsSpellBot.FillSuggest", [&] {
        frmSpellPopup& dialog = ui::defaultInstance<frmSpellPopup>();
        const QStringList suggestions = speller_->Suggest(word);
        QListWidget* list = dialog.SuggestList;
        list->clear();
        if (suggestions.isEmpty()) {
            list->setEnabled(false);
            list->addItem(QStringLiteral("[No suggestions]"));
            return;
        }
        list->addItems(suggestions);
        list->setEnabled(true);
        list->setCurrentRow(0);
        dialog.ReplaceWith->setText(list->currentItem()->text());
    });
}

// ---- the thesaurus ----

void clsSpellbot::moThesOCX_Changed()
{
    logged("clsSpellBot.moThesOCX_Changed", [this] {
        if (!target_) throw NumberedError(91, QStringLiteral("No box for the thesaurus."));
        target_->SetSelText(thesaurus_->Chosen());
    });
}
