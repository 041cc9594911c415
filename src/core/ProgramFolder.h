#pragma once

#include <QString>
#include <functional>

// The program folder holds the database, the error log and every file the
// program ships: $QUILLORY_HOME, else the user's data folder.
QString programFolder();

// The key of quilry.dat: the setting DatabasePassword of quilry.ini in the
// program folder, with the installation's default.
QString databaseKeySetting(const QString& folder);

// Whether `folder` is an installation: quilry.dat in it is a file (or a link
// to one; a folder of that name is not). Only there does the program create,
// write or change anything of its own.
bool isInstallation(const QString& folder);

// On the first start lays the program folder out as a new installation: when
// it does not exist yet, or exists with nothing in it (hidden entries count;
// what a set-up that was cut short left under its own names does not), it
// gets the shipped files, and quilry.dat (keyed) and quotes.dat from the
// database scripts. They are built in a folder of their own inside it and
// moved up when whole, quilry.dat last: a failed set-up leaves the folder as
// it was, and one cut short while moving up is finished by the next start.
// The folder, its folders and its files are the user's alone (0700 and
// 0600). Returns false and the reason when that fails, or when `folder` is
// there but is no folder (it is left as it is).
//
// A folder with content and no quilry.dat is not an installation: nothing in
// it is created, written or changed (a missing quilry.dat is the connection's
// to report). In an installation only the program's own entries are made
// the user's alone: the folder itself (for a link to a folder, that folder),
// the databases with the engine's files beside them, and what the program
// ships or writes there, with what is in its folders; a file of the user's
// beside them keeps its mode, and links are not followed. What a set-up
// killed after it moved quilry.dat up left beside it is cleared: its empty
// folders, and its hold file when nobody holds it. An empty quilry.dat in it
// (nothing beside it) is laid out whole as a new one, under the hold a
// set-up takes: of two starts on an empty quilry.dat, the later one waits
// for the first one's lay-out and uses that database. Only the empty file
// seen is replaced, never a database that took its place meanwhile.
bool layOutProgramFolder(const QString& folder, QString* failure = nullptr);

// The steps of a lay-out, as they come: a new folder's set-up, and the lay-
// out of an empty quilry.dat.
enum class LayOutStep {
    FolderHeld,      // a new folder's set-up holds the set-up hold; it looks at the folder again next
    SeenEmpty,       // quilry.dat was seen empty; the set-up hold is taken next
    WaitingForHold,  // another start holds the set-up hold: this one waits for it
    LayingOut,       // held, and still empty: the new database is made now
};

// Hears of each step of a lay-out in this process, on the thread at work,
// before the step goes on (a test holds a start there). None: nobody hears.
void SetLayOutObserver(std::function<void(LayOutStep)> observer);
