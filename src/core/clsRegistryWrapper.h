#pragma once

#include <QString>

// Answers where the user's shell folders are.
class clsRegistryWrapper {
public:
    // The folder of shell folder number n (9: the user's documents), or "".
    QString GetShellFolder(long n) const;
    // The registry value name of shell folder n, "" for an unknown number.
    static QString ShellFolderName(long n);
};
