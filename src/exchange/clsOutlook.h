#pragma once

#include "exchange/clsIOText.h"

#include <QString>
#include <QStringList>
#include <memory>

// Writes notes as memos of one calendar file (iCalendar), which organisers
// import: one journal entry per note, yellow, without categories. The file
// is begun when the object is made and appears, complete, only when
// ExportNotes has written every note.
class clsOutlook {
public:
    explicit clsOutlook(const QString& fileName);
    ~clsOutlook();
    clsOutlook(const clsOutlook&) = delete;
    clsOutlook& operator=(const clsOutlook&) = delete;

    // Writes the notes (their plain texts) in their order and finishes the file. Returns 0, or
    // the number of the error that stopped the export (nothing is written
    // then).
    long ExportNotes(const QStringList& items);

    // One note (its plain text) as its calendar component, lines ending with CR LF.
    static QString AddNote(const QString& body, const QString& uid, const QString& stamp);
    // A text property's value as the calendar format escapes it.
    static QString EscapedText(const QString& text);
    // A content line folded after 75 octets (never inside a character),
    // each part ending with CR LF.
    static QByteArray FoldedLine(const QString& line);

private:
    void InitializeOutlook();
    void QuitOutlook();

    QString fileName_;
    std::unique_ptr<clsIOText::TargetFile> file_;
};
