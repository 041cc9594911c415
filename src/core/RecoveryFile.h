#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// A text the user typed that could not be saved.
struct UnsavedText {
    // What the field it was typed in holds: the rich text of a rich-text box
    // (its RTF), or the text of a plain field as typed. Said by whoever takes
    // the text from its field, never told from the text itself: a plain text
    // may begin as RTF does. The kind has no default: a text made without
    // it does not compile.
    enum class Kind { Plain, Rich };
    class SaidKind {
    public:
        SaidKind(Kind kind) : kind_(kind) {} // NOLINT: said where the text is made
        operator Kind() const { return kind_; }
    private:
        Kind kind_;
    };

    QString panel;   // the panel it was typed in ("Free-Form Diary")
    QString heading; // which of the panel's texts it is (a day); may be empty
    QString text;    // the text as its field holds it
    SaidKind kind;
};

// The last place of texts that could not be saved: rich-text files in the
// program folder that only the user may read, one per panel, named with the
// date and the panel. A file's name is chosen as it is written: the first
// free one, and the next when another write (of this program or of another
// copy) takes that name first; an existing file is never written over.
// The names a write would choose can be told before it (Paths), and the
// ones it chose after it (Written). Each file appears under its name only
// when whole. The texts of a panel are written once: when this program has
// written every one of them already, exactly as it is now, to files that
// are still there, they are not written again, up to the moment of the
// write (an end that saves twice, or a lock that keeps a text aside while a
// question about it waits, keeps each text in one file). When only some of
// them are, all of them are written again: the file named holds the whole
// of what was typed in the panel, not a part whose rest is in a file named
// before (a safe's entry that the lock kept and the unlock gave back, then
// kept at the end with its details changed).
class RecoveryFile {
public:
    RecoveryFile(std::vector<UnsavedText> texts, const QDateTime& when, const QString& folder);

    // The files that Write would create, one per panel, in the order met,
    // as the names were free when the object was made.
    QStringList Paths() const;
    // The files written earlier that hold the texts not written again
    // (after Write: those it found too).
    QStringList KeptBefore() const { return keptBefore_; }
    // Writes every file (0600), each whole under its name or not there at
    // all. False when one could not be written (a full disk), with the
    // reasons in `failure`: the others are written all the same.
    bool Write(QString* failure);
    // After Write: the files it wrote, under the names it chose.
    QStringList Written() const { return written_; }
    // After Write: the files that hold the texts it was to write, in words
    // for the user: the ones it wrote, and the ones written since the names
    // were chosen that it found holding a text.
    QStringList Holding() const;
    // After Write: the texts it could not write, a line for each file, with
    // why ("Daily Diary (Monday, 1 June 2026): <file>: No space left on device").
    QStringList NotWritten() const { return notWritten_; }
    // After Write, in words for the user: where `subject` ("What you had
    // typed") was written, and the texts that could not be written, with
    // why. `lost` ends the sentence that names those (", and is lost").
    QString Told(const QString& subject, const QString& lost) const;

private:
    struct Panel {
        QString stem; // the name's start in the folder ("recovered-…-daily-diary")
        QString path; // the name it would be written under
        std::vector<UnsavedText> texts;
    };
    // Leaves out of `panel` all of its texts when files hold every one of
    // them by now, and notes those files as kept before (and in `found`,
    // when given); leaves the texts all in when one is in no file.
    void LeaveOutKept(Panel& panel, QStringList* found);
    static QByteArray Content(const Panel& panel);
    QString folder_;
    std::vector<Panel> panels_;
    QStringList keptBefore_;
    QStringList foundAtWrite_;
    QStringList written_;
    QStringList notWritten_;
};
