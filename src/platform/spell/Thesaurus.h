#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class MyThes;

namespace spell {

// One meaning of a looked-up word: its heading as the thesaurus gives it
// (part of speech and sense, e.g. "(noun) joy"), and its synonyms.
struct Meaning {
    QString definition;
    QStringList synonyms;
};

// A thesaurus over a mythes index/data pair (<name>.idx and <name>.dat).
// Files are looked for in a folder the caller gives, then in
// /usr/share/mythes; a missing pair is reported (Open returns false) and
// the thesaurus stays closed: look-ups then find nothing.
//
// LookUpDialog shows the look-up dialog for a word (modal, through the
// program's interaction hook); when the user presses Replace, the chosen
// word is kept (Chosen) and Changed is emitted with it.
//
// The dialog is the window "ThesaurusDialog" (spell::ThesaurusDialog, a
// ui::Form shown modally, so a test's recording hook can script it by that
// name). Its controls, by object name: "txtWord" (the word looked up),
// "lstMeanings" (the meanings), "lstSynonyms" (the synonyms of the chosen
// meaning), "txtReplace" (the replacement), buttons "cmdReplace" ("&Replace"),
// "cmdLookUp" ("&Look Up": looks up the replacement's text) and "cmdCancel"
// ("Cancel").
class Thesaurus : public QObject {
    Q_OBJECT
public:
    explicit Thesaurus(QObject* parent = nullptr);
    ~Thesaurus() override;

    static QString SystemFolder();  // "/usr/share/mythes"
    // Opens <name>.idx and <name>.dat from `folder`, else from the system
    // folder. Returns false (and closes any open pair) when either is missing
    // or cannot be read.
    bool Open(const QString& folder = {}, const QString& name = QStringLiteral("th_en_US_v2"));
    // Opens an explicit pair of files.
    bool OpenFiles(const QString& idxPath, const QString& datPath);
    bool IsOpen() const { return thes_ != nullptr; }
    void Close();
    // The encoding named on the data file's first line ("UTF-8", "ISO8859-1" ...).
    QString Encoding() const { return encoding_; }

    // The meanings of `word`, looked up in lower case with leading and
    // trailing spaces removed; empty when nothing is found, the word is
    // empty or no thesaurus is open.
    QList<Meaning> LookUp(const QString& word) const;

    // The caption of the look-up dialog (the caller gives it).
    void SetCaption(const QString& caption) { caption_ = caption; }
    QString Caption() const { return caption_; }

    // Shows the look-up dialog for `word` (which may be empty: the dialog
    // then opens with nothing found). Returns true when the user pressed
    // Replace; Changed has then been emitted.
    bool LookUpDialog(const QString& word);
    // The word the user chose with Replace last (empty before any).
    QString Chosen() const { return chosen_; }

signals:
    // The user pressed Replace in the look-up dialog: `replacement` is the
    // word to put in place of the looked-up one.
    void Changed(const QString& replacement);

private:
    std::unique_ptr<MyThes> thes_;
    QString encoding_;
    QString caption_;
    QString chosen_;
};

} // namespace spell
