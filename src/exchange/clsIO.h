#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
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
        ioTemplate = 10,
    };

    // The file as text: with the plain-text formats, every line that does not
    // begin with "//", each followed by CR LF. An empty name gives "".
    // Failures are reported to the user and give what was read.
    QString OpenFile(long format, const QString& fileName);

    // The plain-text reading of OpenFile; failures reach the caller.
    QString ReadTextFile(const QString& fileName);

    // Writes `data` in the format of the code and returns 0, or the number of
    // the error that stopped the write (logged silently; the file that was
    // there before is left as it was).
    //  1: the plain text of the entries; 2: rich text, normalised when
    //  `richText` is set. Both are ANSI text ending with CR LF.
    //  10: no file; a new template of the account named `fileName` (a bare
    //  caption) with the entry's rich text and `templateColor`.
    // Any other code writes nothing and tells the user the format cannot be
    // saved yet.
    long SaveFile(long format, const QString& fileName, const IOData& data, bool richText = false,
                  qint32 templateColor = 0);

private:
    // Writes one text file; throws on failure.
    void DoFileSave(const QString& fileName, const IOData& data, bool asRichText, bool asPlainText);
};
