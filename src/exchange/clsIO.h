#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <variant>

// What SaveFile writes: one entry, or several entries in their order. Each
// entry is a text, usually rich text.
using IOData = std::variant<QString, QStringList>;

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
        ioCommaSeparated = 9,
        ioTemplate = 10,
    };

    // The file's content by the format code (see ReadFile). An empty name
    // gives "". Failures are reported to the user and give "".
    QString OpenFile(long format, const QString& fileName);

    // What OpenFile reads; failures reach the caller.
    //  4: a Word document as rich text, its text converted by a separate
    //  program (fonts, pictures and tables are not kept); a document that is
    //  rich text inside is read as it is.
    //  5: the plain text of an HTML file; nothing it links to is fetched.
    //  Any other code: every line that does not begin with "//", each
    //  followed by CR LF, read as UTF-8 when the file is valid UTF-8, else in
    //  the Windows code page.
    // Throws on a file that cannot be read, holds binary data or cannot be
    // converted.
    QString ReadFile(long format, const QString& fileName);
    // The rich text of an RTF file as its bytes (one character each), for
    // the rich text box; a file that is not rich text must not be binary.
    QString ReadRichTextFile(const QString& fileName);

    // An ANSI text file of the program's own, as OpenFile reads plain text,
    // but always in the Windows code page; failures reach the caller.
    QString ReadTextFile(const QString& fileName);

    // How long the Word document converter may run, in milliseconds.
    static int ConverterTimeLimit();
    static void SetConverterTimeLimit(int milliseconds);

    // Writes `data` in the format of the code and returns 0, or the number of
    // the error that stopped the write (logged silently; the file that was
    // there before is left as it was).
    //  1: the plain text of the entries; 2: rich text, normalised when
    //  `richText` is set. Both are ANSI text ending with CR LF.
    //  3 and 9: the plain text of the entries joined by "," on one line, as
    //  they stand (no quotes); a failure is shown to the user.
    //  10: no file; a new template of the account named `fileName` (a bare
    //  caption) with the entry's rich text and `templateColor`.
    // Any other code writes nothing and tells the user the format cannot be
    // saved yet.
    long SaveFile(long format, const QString& fileName, const IOData& data, bool richText = false,
                  qint32 templateColor = 0);

    // The texts as notes for a desktop organiser (no value: one empty
    // note). Not available yet: the user is told so and nothing is written.
    void ExportToOutlookNotes(const std::optional<QStringList>& notes);

private:
    // Writes the entries as one comma-separated line; throws on failure.
    void SaveToDelimitted(const QString& fileName, const IOData& data);
    // Writes one text file; throws on failure.
    void DoFileSave(const QString& fileName, const IOData& data, bool asRichText, bool asPlainText);
};
