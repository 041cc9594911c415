#pragma once

#include "core/TextKind.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <variant>

class IORows;

// What SaveFile writes: one entry, or several entries in their order, all of
// the kind the caller says (the panel knows what its texts are).
struct IOData {
    TextKind kind;
    std::variant<QString, QStringList> entries;
};

// Reads and writes files in the program's exchange formats. Each caller
// makes its own object for one call.
class clsIO {
public:
    // Format codes, as the Save As dialog derives them from a file's ending.
    enum FormatCode : long {
        ioPlainText = 1,
        ioRichText = 2,
        ioDelimited = 3,
        ioWordDocument = 4,
        ioHtml = 5,
        ioAccess = 8,
        ioCommaSeparated = 9,
        ioTemplate = 10,
        ioXml = 11,
        ioQlx = 12,
    };

    // The file's content by the format code (see ReadFile). An empty name
    // gives "". Failures are reported to the user and give "".
    QString OpenFile(long format, const QString& fileName);

    // What OpenFile reads; failures reach the caller.
    //  4: a Word document as rich text, its text converted by a separate
    //  program (fonts, pictures and tables are not kept); a document that is
    //  rich text inside is read as it is.
    //  5: the plain text of an HTML file; nothing it links to is fetched.
    //  Any other code: every line, each followed by CR LF, read as UTF-8 when
    //  the file is valid UTF-8, else in the Windows code page.
    // Throws on a file that cannot be read, holds binary data or cannot be
    // converted.
    QString ReadFile(long format, const QString& fileName);
    // The rich text of an RTF file as its bytes (one character each), for
    // the rich text box. A file that is not rich text must not be binary:
    // its text (UTF-8 when valid, else the Windows code page) is made rich
    // text.
    QString ReadRichTextFile(const QString& fileName);

    // A text file of the program's own (contact.dat, chgtb.dat): its lines,
    // each with CR LF, leaving out those that begin with "//" (the files'
    // comments), read as UTF-8 when the file is valid UTF-8, else in the
    // Windows code page (as older files are); failures reach the caller.
    QString ReadTextFile(const QString& fileName);

    // How long the Word document converter may run, in milliseconds.
    static int ConverterTimeLimit();
    static void SetConverterTimeLimit(int milliseconds);

    // Writes every row of `rows`, from its current row to its end, to
    // `fileName`: 12 QLX (root element `tableName`), 11 XML, 9 CSV, 8 an
    // Access database. The rows are read one at a time as they are written.
    // The file appears only once it is complete. Returns 0, or the number of
    // the error that stopped the write (logged silently); a failure to read
    // the rows is thrown to the caller. Any other code writes nothing.
    long SaveFileFromRS(long format, const QString& fileName, IORows& rows, const QString& tableName);

    // Writes `data` in the format of the code and returns 0, or the number of
    // the error that stopped the write (logged silently; the file that was
    // there before is left as it was). The caller tells the user.
    //  1: the plain text of the entries; 2: rich text, normalised when
    //  `richText` is set; 4: the same rich-text document as 2, under the
    //  name given (word processors open it as a document).
    //  3 and 9: the plain text of the entries on one comma-separated line.
    //  5: an HTML page of the entries' plain text.
    //  8: an Access database, one row per entry.
    //  10: no file; a new template of the account named `fileName` (a bare
    //  caption) with the entry's rich text and `templateColor`.
    // Text files are Windows-1252 when every character fits, else UTF-8
    // with a byte order mark. Any other code writes nothing and tells the
    // user that the format cannot be saved.
    long SaveFile(long format, const QString& fileName, const IOData& data, bool richText = false,
                  qint32 templateColor = 0);

    // Files written from now on are readable and writable by their owner
    // only (the safe's details).
    void SetOwnerOnly(bool ownerOnly) { ownerOnly_ = ownerOnly; }

    // The texts as memos of a calendar file (iCalendar), named by the user
    // in a Save dialog. No value: nothing is asked or written.
    void ExportToOutlookNotes(const std::optional<QStringList>& notes);

private:
    // The writers: each throws on failure, leaving any file there before
    // as it was.
    void SaveToDelimitted(const QString& fileName, const IOData& data);
    void SaveToAccess(const QString& fileName, const IOData& data);
    void DoFileSave(const QString& fileName, const IOData& data, bool asRichText, bool asPlainText);
    void DoXMLSave(long format, const QString& tableName, const QString& fileName, IORows& rows);
    void SaveWordFile(const QString& fileName, const IOData& data, bool richText);
    void SaveToHTML(const QString& fileName, const IOData& data);
    // The rows' CSV file, and their Access database (each row's CSV line).
    void SaveRowsToDelimitted(const QString& fileName, IORows& rows);
    void SaveRowsToAccess(const QString& fileName, IORows& rows);

    bool ownerOnly_ = false;
};
