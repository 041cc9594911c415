#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

struct ErrorInfo;

namespace ui {
class RichTextBox;
}

// The account's auto-correct word list, applied while typing.
// One program-wide instance, created once the account has logged in: it
// reads auto.dat from the account's folder, and the log-out writes the list
// back there.
class clsAutoCorrect {
public:
    // Row 0 holds the typed words, row 1 their replacements; an entry's
    // number is its place in both rows, from 0. An entry whose typed word
    // is empty is blank: it is never looked up, shown or written.
    using WordTable = std::array<QStringList, 2>;

    // The longest line of auto.dat that is read, in bytes; longer ones are
    // skipped.
    static constexpr qsizetype kLongestLine = 64 * 1024;

    clsAutoCorrect();
    ~clsAutoCorrect();
    clsAutoCorrect(const clsAutoCorrect&) = delete;
    clsAutoCorrect& operator=(const clsAutoCorrect&) = delete;

    // Blanks entry `index`.
    void DeleteEntry(long index);
    // A copy of the list; it always has at least one entry.
    WordTable WordList() const;
    // Rewrites auto.dat from the list, through a temporary file: a failed
    // write leaves the file as it was. A file that was there but could not
    // be read is never overwritten. When the write fails and the list holds
    // changes not yet written, its pairs go to a recovery file that the
    // next log-in names, and the user is told why and where (when somebody
    // is there to read it); any other failure is only logged.
    void SaveWordList();
    // Entry `index` ← (word, replacement); an index outside the list
    // changes nothing.
    void ChangeWord(const QString& word, const QString& replacement, long index);
    // Appends each pair of `newWords`, in order.
    void AddWords(const WordTable& newWords);
    // The replacement for `word`, or "" when there is none or auto-correct
    // is off.
    QString CheckThisWord(const QString& word);
    // Called when the space key comes up in `box`: the word just typed
    // before the caret is replaced by its correction. The key code and
    // modifier mask are not used.
    void DoKeyUp(ui::RichTextBox* box, int keyCode, int shift);

    // The list auto.dat's bytes hold: lines beginning with "//" are
    // comments; any other line is split at its first ";" into the typed
    // word and the replacement, and a line without one is a blank entry
    // holding the whole line. Windows-1252, or UTF-8 after a byte-order
    // mark. Lines longer than kLongestLine are skipped. Each line that was
    // not a pair is described in `problems`. The list has at least one entry.
    static WordTable ParseWordList(const QByteArray& bytes, QStringList* problems = nullptr);
    // The bytes of auto.dat for a list: one CR LF line per entry that is not
    // blank, in Windows-1252, or in UTF-8 after a byte-order mark when an
    // entry holds a character that code page lacks.
    static QByteArray WordListBytes(const WordTable& words);
    // The pairs of a list as a recovery file shows them: one line per entry
    // that is not blank, "typed -> replacement".
    static QString WordListLines(const WordTable& words);

private:
    void LoadWordList();
    void WriteWordList() const;
    // The write of a changed list failed: its pairs go to a recovery file,
    // and the user is told.
    void KeepAsideAndTell(const ErrorInfo& failure) const;
    QString FilePath() const;
    // The typed words in upper case, for look-ups.
    void Reindex();

    WordTable words_;
    // auto.dat exists but could not be read: the list does not hold it.
    bool unreadFile_ = false;
    // The list was changed (DeleteEntry, ChangeWord, AddWords) since it was
    // read or last written: a failed write would lose what the user did.
    bool changed_ = false;
    QStringList upperTyped_;
};
