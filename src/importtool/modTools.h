#pragma once

#include <QString>

// The import tool's module: its entry, its shared routines and its globals.
namespace modTools {

// The program's entry after the application object exists: the error
// reporter, the connection to quilry.dat, then the wizard, shown modeless.
// False (after a message giving the error's number and description) when
// the database cannot be opened; the caller then ends the program.
bool Main();

// The plain text of a rich text; a text that is not rich text comes back
// as it is.
QString RTFToText(const QString& richText);

// The text without the import tool's unwanted characters:
// , ! # $ % ^ & * ( ) " ' + =
QString CleanUnwantedChars(const QString& text);

// Closes the progress window; the closing flag set before makes it close at once.
void CloseProgress();

// The password the old databases of editions 97 and 2.0 carry: the setting
// OldDatabasePassword of the section Import of quilry.ini in the program
// folder, with the earlier product's default. Never logged or shown.
QString OldDatabasePassword();

// Copies quilry.dat to quilry.bak through the database's own backup, the
// copy readable by the user alone. False and the reason on failure.
bool BackUpDatabase(QString* failure = nullptr);

} // namespace modTools

// The UserID of the account being written; 0 at start.
extern qint32 CurrentUserID;
