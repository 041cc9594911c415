#pragma once

#include <QString>

// Hands locations to the desktop: web pages and mail links to their
// programs, the program's sibling programs to be started.
class clsInternet {
public:
    // Opens `location` with the parameter text and does not wait. An empty
    // location opens the maker's home page. A failure puts the location on
    // the clipboard and tells the user.
    void LaunchInternet(const QString& location, const QString& parameters);
};
