#pragma once

#include <QString>

// The colour, save, open and picture-open dialogs with the program's filters;
// remembers the account's last folders and tells the kind of file chosen.
class clsCDLG {
public:
    // The chosen colour; -1 when none was chosen (cancelled or failed).
    long ShowColor();
    // The chosen file, "" when cancelled. `asked` is the file type the
    // caller saves (10 adds the template type to the filter).
    QString ShowSaveAs(long asked);
    // The file type of the file the last ShowSaveAs chose.
    long FileType() const { return fileType_; }
    QString ShowFileOpen();
    QString ShowPictureOpen();

    static QString SaveFilter(long asked);
    static QString OpenFilter();
    static QString PictureFilter();
    // The file type for a file name and the type asked for.
    static long FileTypeOf(const QString& fileName, long asked);

private:
    void SetFileType(const QString& fileName);
    long fileType_ = 0;
    long asked_ = 0;
};
