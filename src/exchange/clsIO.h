#pragma once

#include <QString>

// Reads and writes files in the program's exchange formats.
class clsIO {
public:
    // The file as text: with the plain-text formats, every line that does not
    // begin with "//", each followed by CR LF. An empty name gives "".
    // Failures are reported to the user and give what was read.
    QString OpenFile(long format, const QString& fileName);

    // The plain-text reading of OpenFile; failures reach the caller.
    QString ReadTextFile(const QString& fileName);
};
