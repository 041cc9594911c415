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
// date and the panel. The names are settled when the object is made, so that
// the user can be told them before anything is written; an existing file is
// never written over. Each file appears under its name only when whole. A
// text is written once: one that this program has written already, exactly
// as it is now, to a file that is still there is not written again (an end
// that saves twice, first for the desktop and then as the exit does, keeps
// each text in one file).
class RecoveryFile {
public:
    RecoveryFile(std::vector<UnsavedText> texts, const QDateTime& when, const QString& folder);

    // The files that Write creates, one per panel, in the order met.
    QStringList Paths() const;
    // The files written earlier that hold the texts not written again.
    QStringList KeptBefore() const { return keptBefore_; }
    // Writes every file (0600), each whole under its name or not there at
    // all. False when one could not be written (a full disk), with the
    // reasons in `failure`: the others are written all the same.
    bool Write(QString* failure);
    // After Write: the files it wrote.
    QStringList Written() const { return written_; }
    // After Write: the texts it could not write, a line for each file, with
    // why ("Daily Diary (Monday, 1 June 2026): <file>: No space left on device").
    QStringList NotWritten() const { return notWritten_; }
    // After Write, in words for the user: where `subject` ("What you had
    // typed") was written, and the texts that could not be written, with
    // why. `lost` ends the sentence that names those (", and is lost").
    QString Told(const QString& subject, const QString& lost) const;

private:
    struct Panel {
        QString path;
        std::vector<UnsavedText> texts;
    };
    static QByteArray Content(const Panel& panel);
    QString folder_;
    std::vector<Panel> panels_;
    QStringList keptBefore_;
    QStringList written_;
    QStringList notWritten_;
};
