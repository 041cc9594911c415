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
    // failure puts the location on the clipboard and tells the user.
    void LaunchInternet(const QString& location, const QString& parameters);

    // Writes <program folder>/Web/<title>.URL for the location, the title
    // reduced to one safe file name; returns its path, or "" on failure.
    QString MakeInternetShortcut(const QString& location, const QString& title);

    // The title as a file name: no folder separators, control characters or
    // leading dots; "" when nothing is left.
    static QString SafeFileName(const QString& title);
};
