#pragma once

#include <QString>

// The program folder holds the database, the error log and every file the
// program ships: $QUILLORY_HOME, else the user's data folder.
QString programFolder();

// The key of quilry.dat: the setting DatabasePassword of quilry.ini in the
// program folder, with the installation's default.
QString databaseKeySetting(const QString& folder);

// On the first start, when the program folder does not exist yet, lays it out
// from the shipped files and creates quilry.dat (keyed) and quotes.dat from the
// database scripts. The folder, its folders and its files are the user's
// alone (0700 and 0600). Returns false and the reason when that fails; an
// existing folder keeps its content and is made private, and an empty
// quilry.dat in it (nothing beside it) is laid out whole as a new one.
bool layOutProgramFolder(const QString& folder, QString* failure = nullptr);
