#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace spell {

class Dictionary;

// Status values of a check and of a one-word test. Negative values below
// zero report a word; zero means finished (or, for a one-word test, the word
// is right); positive values mean the speller cannot go on.
enum Status : int {
    StatusFinished = 0,      // check: no more words; test: the text is right
    StatusMisspelled = -1,   // check: an unknown word; test: a word of the text is unknown
    StatusOffered = -2,      // check: an unknown word with one replacement offered (a case slip: "monday" for "Monday")
    StatusCancelled = -3,    // written by the caller when the user cancels; the speller never reports it
    StatusChange = -4,       // check: a word of the replace-all list; the caller applies the change, no question asked
    StatusNoDictionary = 1,  // no dictionary is loaded: nothing can be checked
};

// What the check has reached. For StatusMisspelled and StatusOffered the
// caller asks the user and answers with Ignore, IgnoreAll, Replace,
// ReplaceAll or Add before calling Next again. For StatusChange the caller
// selects exactly `length` characters at `offset` of its text, puts
// `replacement` there and calls Next; the speller has already taken the
// change into its own copy of the text.
struct Step {
    int status = StatusFinished;
    QString word;          // the word as it stands in the text
    qsizetype offset = 0;  // index of the word's first character in the text (QString index)
    qsizetype length = 0;  // the word's length (QString units)
    QString replacement;   // StatusOffered: the offered replacement; StatusChange: the new text
};

// A change the caller must make to its text: `length` characters at
// `offset` become `replacement`.
struct Change {
    qsizetype offset = 0;
    qsizetype length = 0;
    QString replacement;
};

// A spelling checker over hunspell dictionaries.
//
// Dictionaries are found by name ("en_US", "en_GB", "da_DK" ...) as
// <name>.aff and <name>.dic, first in a folder the caller gives, then in
// /usr/share/hunspell. A dictionary whose files are missing is never
// loaded; the call reports it and the speller goes on with the others. A
// word is right when any loaded dictionary, the custom word list or the
// ignore-all list accepts it.
//
// A check walks a plain text word by word:
//
//     speller.StartCheck(box.Text());
//     for (Step s = speller.Next(); s.status < 0; s = speller.Next()) {
//         if (s.status == StatusChange) { select s.offset/s.length; SelText = s.replacement; continue; }
//         ask the user, then e.g.  Change c = speller.Replace(word); select c.offset/c.length; SelText = c.replacement;
//     }
//     speller.EndCheck();
//
// Offsets are QString indices into the text given to StartCheck, kept up to
// date after each change so that they always index the caller's current
// text (provided the caller makes exactly the changes the speller returns).
class Speller {
public:
    Speller();
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    // ---- dictionaries -------------------------------------------------

    // The standard folder searched after the caller's folder.
    static QString SystemFolder();  // "/usr/share/hunspell"
    // The .aff path of a dictionary `name`, in `folder` first, then in the
    // system folder; empty when either of its two files is missing in both.
    static QString FindDictionary(const QString& name, const QString& folder = {});

    // Loads the main dictionary (the first one; "en_US" by default). Returns
    // false, loading nothing, when its files are missing or unreadable.
    bool LoadMainDictionary(const QString& folder = {}, const QString& name = QStringLiteral("en_US"));
    // Adds one more dictionary by name. Returns false, loading nothing, when
    // its files are missing or unreadable (already loaded: true, no change).
    bool AddDictionary(const QString& name, const QString& folder = {});
    // Adds several; returns the names that could not be loaded.
    QStringList AddDictionaries(const QStringList& names, const QString& folder = {});
    // Names of the loaded dictionaries, main first.
    QStringList LoadedDictionaries() const;
    bool HasDictionary() const;
    // The character encoding named by a loaded dictionary's SET line
    // ("UTF-8", "ISO8859-1" ...); empty when `name` is not loaded.
    QString DictionaryEncoding(const QString& name) const;

    // ---- custom word list ---------------------------------------------

    // Opens the custom word list (one word a line, UTF-8). A missing file is
    // an empty list that the first Add creates. Returns false, leaving the
    // list closed, when the file exists but cannot be read (so that adding
    // can never overwrite a list it could not read).
    bool LoadCustomList(const QString& path);
    bool HasCustomList() const { return !customPath_.isEmpty(); }
    QString CustomListPath() const { return customPath_; }
    QStringList CustomWords() const { return customWords_; }
    // Adds a word to the list file and then to every loaded dictionary for
    // this session: the whole list is written to a temporary file beside
    // it, which then replaces it. Returns false, with the reason in
    // `failure` when given, when there is no custom list, when the word is
    // empty, or when the file could not be written: the old file stays as it
    // was and the word stays unknown, as the file says. A word already on
    // the list returns true and writes nothing.
    bool AddToCustomList(const QString& word, QString* failure = nullptr);

    // ---- single words ---------------------------------------------------

    // True when a dictionary, the custom list or the ignore-all list accepts
    // the word. An empty word is never looked up and counts as not right.
    bool IsCorrect(const QString& word) const;
    // Suggestions from every loaded dictionary, in dictionary order, without
    // repeats. Empty for an empty word.
    QStringList Suggest(const QString& word) const;
    // Tests a replacement text: StatusFinished when every word in it is
    // right (an empty text has no word and passes), StatusMisspelled when a
    // word is not, StatusNoDictionary when no dictionary is loaded.
    int TestWord(const QString& text) const;

    // ---- lists of the current check -------------------------------------
    // Words match exactly, case included; an empty word is never listed.

    void AddIgnoreAll(const QString& word);
    void AddReplaceAll(const QString& word, const QString& replacement);
    bool IsIgnoredAll(const QString& word) const;
    // The replacement set for `word` by Replace All; empty when none.
    QString ReplaceAllFor(const QString& word) const;
    void ClearLists();

    // ---- checking a text ---------------------------------------------------

    // Starts a check of `text`: clears the counts and the ignore-all and
    // replace-all lists and puts the position at the start.
    void StartCheck(const QString& text);
    // The next step from the current position (see Step). StatusFinished at
    // the end; StatusNoDictionary at once when no dictionary is loaded. After
    // a reported word, calling Next without an answer is the same as Ignore.
    Step Next();
    // The word reported last (StatusMisspelled / StatusOffered), or an empty
    // step when none is pending.
    const Step& Current() const { return current_; }
    bool HasPending() const { return pending_; }

    // Answers to the reported word. Each clears the pending report.
    void Ignore();
    void IgnoreAll();
    // Replaces this occurrence; returns the change the caller makes to its
    // text. The replacement is not tested here (see TestWord). With no
    // report pending nothing changes and the change has offset -1.
    Change Replace(const QString& replacement);
    // Replaces this occurrence and every later occurrence of the same word
    // (later ones come from Next as StatusChange).
    Change ReplaceAll(const QString& replacement);
    // Adds the reported word to the custom list (see AddToCustomList) and
    // goes on. False, with the reason in `failure` when given, when nothing
    // is pending, or when the word could not be saved or there is no custom
    // list: the word then stays reported, for another answer.
    bool Add(QString* failure = nullptr);
    // Ends the check (the counts stay readable until the next StartCheck).
    void EndCheck();

    // The text as the speller now sees it (the checked text with the
    // changes applied).
    const QString& Text() const { return text_; }
    // Counts of the current (or last) check: words looked at (each word of
    // the text once, a replacement's own words not counted again), words
    // reported and words replaced (each Replace, each Replace All and each
    // later change it makes).
    int WordsChecked() const { return checked_; }
    int ErrorsFound() const { return errors_; }
    int WordsReplaced() const { return replaced_; }

private:
    // Opens the dictionary `name` unless it is open: first among the
    // dictionaries for the main one, else last.
    bool Load(const QString& name, const QString& folder, bool main);
    bool lookUp(const QString& word) const;
    Change applyChange(qsizetype offset, qsizetype length, const QString& replacement);
    bool writeCustomList(const QStringList& words, QString* failure) const;

    std::vector<std::unique_ptr<Dictionary>> dictionaries_;
    QString customPath_;
    QStringList customWords_;
    std::set<QString> customSet_;
    std::set<QString> ignoreAll_;
    std::map<QString, QString> replaceAll_;

    QString text_;
    qsizetype position_ = 0;
    Step current_;
    bool pending_ = false;
    bool checking_ = false;
    int checked_ = 0;
    int errors_ = 0;
    int replaced_ = 0;

    // The last suggestions asked for, so that the dialog's list and the
    // report of the same word cost one look-up.
    mutable QString suggestedWord_;
    mutable QStringList suggestions_;
};

// Splits a plain text into words as the speller sees them: runs of letters
// (with marks), digits and apostrophes or right single quotes between
// letters. Returns (offset, length) pairs as QString indices. A word that
// holds a digit ("3rd", "B52") is counted by a check but never reported.
std::vector<std::pair<qsizetype, qsizetype>> splitWords(const QString& text);

} // namespace spell
