#pragma once

#include <QString>

// Hands locations to the desktop: web pages and mail links to their
// programs, files to the programs that open them, the program's sibling
// programs to be started; and writes internet shortcut files.
class clsInternet {
public:
    // Opens `location` with the parameter text and does not wait. An empty
    // location opens the maker's home page. Only web (http, https) and mail
    // links, existing files and the program's sibling programs are opened; a
    // failure puts the location on the clipboard and tells the user. A file
    // of the program's own database is refused with its one box
    // (ui::refuseHeldFile), and the clipboard is left alone.
    void LaunchInternet(const QString& location, const QString& parameters);

    // How a sibling program that cannot be started is reported: to the user
    // (who asked for it), or only in the error log (a start the user did not
    // ask for at that moment, such as the automatic backup at exit).
    enum class SiblingFailure { Show, Log };

    // Starts one of the program's sibling programs ("backup.exe", "compact",
    // …) from the program folder with the parameter text, and does not
    // wait. A missing one is reported by its name, as `failure` says, and
    // its text given in `why` when asked for (for a caller that tells the
    // user in a message of its own); the clipboard is left alone. Returns
    // whether it started.
    bool StartSibling(const QString& program, const QString& parameters,
                      SiblingFailure failure = SiblingFailure::Show, QString* why = nullptr);

    // Whether the sibling program is in the program folder, ready to be
    // started; when it is not, `why` is given the text StartSibling would
    // report.
    static bool HasSibling(const QString& program, QString* why = nullptr);

    // Whether `name` names one of the sibling programs.
    static bool IsSiblingName(const QString& name);

    // Writes <program folder>/Web/<title>.URL for the location, the title
    // reduced to one safe file name; returns its path. The file holds the
    // location in plain ASCII that opens the same page: the host in its
    // IDNA form, the rest percent-encoded. A title that leaves
    // no file name, or a file that cannot be written, throws a
    // NumberedError that says why, for the caller to tell the user.
    QString MakeInternetShortcut(const QString& location, const QString& title);

    // The title as a file name: no folder separators, control characters or
    // leading dots; "" when nothing is left.
    static QString SafeFileName(const QString& title);
};
