#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// A text the user typed that could not be saved.
struct UnsavedText {
    QString panel;   // the panel it was typed in ("Free-Form Diary")
    QString heading; // which of the panel's texts it is (a day); may be empty
    QString rtf;     // the text as its editor holds it
};

// The last place of texts that could not be saved: rich-text files in the
// program folder that only the user may read, one per panel, named with the
// date and the panel. The names are settled when the object is made, so that
// the user can be told them before anything is written; an existing file is
// never written over. A text is written once: one that this program has
// written already, exactly as it is now, to a file that is still there is
// not written again (an end that saves twice, first for the desktop and then
// as the exit does, keeps each text in one file).
class RecoveryFile {
public:
    RecoveryFile(std::vector<UnsavedText> texts, const QDateTime& when, const QString& folder);

    // The files that Write creates, one per panel, in the order met.
    QStringList Paths() const;
    // The files written earlier that hold the texts not written again.
    QStringList KeptBefore() const { return keptBefore_; }
    // Writes every file (0600). False, with the reason, when one could not
    // be written in full (a full disk): that one is removed, and the files
    // written before it stay.
    bool Write(QString* failure);

private:
    struct Panel {
        QString path;
        std::vector<UnsavedText> texts;
    };
    static QByteArray Content(const Panel& panel);
    std::vector<Panel> panels_;
    QStringList keptBefore_;
};
