#pragma once

#include <QByteArrayList>

// How the volume a folder is on takes the names of its files, as its kind
// says, or as it answers itself where its kind does not tell (never
// guessed from another file that happens to be there). Asked of the system
// alone: the folder is opened to read its attributes and its listing,
// nothing in it is.
namespace os::VolumeNaming {

struct Naming {
    // A name in another letter case is the same file's: FAT and exFAT,
    // NTFS mounted with "nocase", a folder of ext4 (or another volume that
    // can) made to fold case; a volume served by a program of its own
    // (FUSE) where its mount names FAT or exFAT, or else where it answers
    // so when asked.
    bool ignoresCase = false;
    // ... and each spelling has a number of its own, so that only the name
    // can tell (a volume served by a program of its own).
    bool numbersEachName = false;
};

// How the volume of `folder` names. `filesThere` are names of files in it
// there now: a volume whose kind does not tell is asked about one of them
// in the other case (found, and not listed by that name: it ignores case).
// A folder that is not there, or a volume that cannot be asked, is taken
// to ignore case and number each name, the side on which nothing held is
// missed.
Naming of(const QByteArray& folder, const QByteArrayList& filesThere);

} // namespace os::VolumeNaming
