#pragma once

#include "EditBotFixture.h"

#include "core/clsProgramInfo.h"
#include "core/clsSpellOptions.h"
#include "editor/clsSpellbot.h"
#include "editor/frmSpellPopup.h"
#include "platform/spell/Speller.h"
#include "platform/spell/Thesaurus.h"
#include "platform/ui/Form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <deque>
#include <functional>

// An editor with the spelling service set up as the main window sets it up,
// over tiny dictionaries and a tiny thesaurus of our own in the program
// folder's Spell folder. The misspelled-word dialog is answered by a queue
// of scripts, one per reported word, acting with real clicks and typing;
// each report's word, replacement and suggestions are recorded.
class SpellbotFixture : public EditBotFixture {
protected:
    void SetUp() override
    {
        EditBotFixture::SetUp();
        gProgramInfo = std::make_unique<clsProgramInfo>();
        gSpellOptions = std::make_unique<clsSpellOptions>();
        gSpellOptions->DictionaryLoadCustom(true);
        QDir().mkpath(spellPath());
        writeSpell(QStringLiteral("en_US.aff"), affix());
        writeSpell(QStringLiteral("en_US.dic"), dictionary({"the", "cat", "sat", "on", "mat", "a", "word", "words", "bold",
                                                            "red", "end", "happy", "glad", "big", "large", "is",
                                                            "Monday", "dog", "and", "tiny", "text", "green"}));
        writeThesaurus({{"big", {"(adj)|large|great", "(adv)|boastfully"}}, {"happy", {"(adj)|glad|joyful"}}});
        hook_.modalScripts[QStringLiteral("frmSpellPopup")] = [this](ui::Form& form) {
            auto& d = static_cast<frmSpellPopup&>(form);
            Report r{d.Misspell->text(), d.ReplaceWith->text(), {}, d.SuggestList->isEnabled()};
            for (int i = 0; i < d.SuggestList->count(); ++i) r.suggestions << d.SuggestList->item(i)->text();
            reports.push_back(r);
            if (answers.empty()) {
                ADD_FAILURE() << "no answer for " << r.word.toStdString();
                QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
                return;
            }
            const auto answer = answers.front();
            answers.pop_front();
            answer(d);
        };
        startService();
    }

    void TearDown() override
    {
        ui::UnloadEveryForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gSpellbot.reset();
        thesaurus.reset();
        speller.reset();
        gSpellOptions.reset();
        gProgramInfo.reset();
        EditBotFixture::TearDown();
    }

    // A fresh speller and thesaurus set up as at a log-in.
    void startService()
    {
        gSpellbot.reset();
        thesaurus = std::make_unique<spell::Thesaurus>();
        speller = std::make_unique<spell::Speller>();
        gSpellbot = std::make_unique<clsSpellbot>();
        gSpellbot->moSpellOCX(speller.get());
        gSpellbot->moThesOCX(thesaurus.get());
        gSpellbot->MyInitialize();
    }

    static QByteArray affix()
    {
        // No n-gram guesses: a tiny dictionary would offer unrelated words.
        return "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ\nMAXNGRAMSUGS 0\nNOSPLITSUGS\n";
    }
    static QByteArray dictionary(std::initializer_list<const char*> words)
    {
        QByteArray out = QByteArray::number(static_cast<int>(words.size())) + '\n';
        for (const char* w : words) out += QByteArray(w) + '\n';
        return out;
    }

    QString spellPath() const { return path(QStringLiteral("Spell")); }
    void writeSpell(const QString& name, const QByteArray& bytes) const
    {
        writeFile(QStringLiteral("Spell/") + name, bytes);
    }

    // A thesaurus index and data pair: each word (in sorted order) with its
    // meanings, each meaning "(part)|synonym|synonym".
    void writeThesaurus(const std::vector<std::pair<const char*, std::vector<const char*>>>& entries) const
    {
        QByteArray data = "UTF-8\n";
        QByteArray index = "UTF-8\n" + QByteArray::number(static_cast<int>(entries.size())) + '\n';
        for (const auto& [word, meanings] : entries) {
            index += QByteArray(word) + '|' + QByteArray::number(data.size()) + '\n';
            data += QByteArray(word) + '|' + QByteArray::number(static_cast<int>(meanings.size())) + '\n';
            for (const char* meaning : meanings) data += QByteArray(meaning) + '\n';
        }
        writeSpell(QStringLiteral("th_en_US_v2.idx"), index);
        writeSpell(QStringLiteral("th_en_US_v2.dat"), data);
    }

    // ---- answers, as a user gives them in the dialog ----
    using Answer = std::function<void(frmSpellPopup&)>;
    static Answer press(QPushButton* frmSpellPopup::*button)
    {
        return [button](frmSpellPopup& d) { QTest::mouseClick(d.*button, Qt::LeftButton); };
    }
    // Types the replacement over the box's text, then presses the button.
    static Answer type(const QString& text, QPushButton* frmSpellPopup::*button)
    {
        return [text, button](frmSpellPopup& d) {
            d.ReplaceWith->selectAll();
            QTest::keyClick(d.ReplaceWith, Qt::Key_Delete);
            QTest::keyClicks(d.ReplaceWith, text);
            QTest::mouseClick(d.*button, Qt::LeftButton);
        };
    }
    void answer(std::initializer_list<Answer> list) { answers.insert(answers.end(), list.begin(), list.end()); }

    // Checks the box as the user does: F7 in the box.
    void pressF7() { QTest::keyClick(box, Qt::Key_F7); }

    struct Report {
        QString word;
        QString replaceWith;
        QStringList suggestions;
        bool listEnabled = true;
    };
    QStringList reportedWords() const
    {
        QStringList words;
        for (const Report& r : reports) words << r.word;
        return words;
    }
    bool logged(const QString& source) const { return readFile(QStringLiteral("error.log")).contains(source); }

    std::unique_ptr<spell::Speller> speller;
    std::unique_ptr<spell::Thesaurus> thesaurus;
    std::deque<Answer> answers;
    std::vector<Report> reports;
};
