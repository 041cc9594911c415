#pragma once

#include <QByteArray>

// How the volume a folder is on takes the names of its files, as its kind
// says (never guessed from the files in it). Asked of the system alone:
// the folder is opened to read its attributes, nothing in it is.
namespace os::VolumeNaming {

struct Naming {
    // A name in another letter case is the same file's: FAT and exFAT,
    // NTFS mounted with "nocase", a folder of ext4 (or another volume that
    // can) made to fold case, and a volume served by a program of its own
    // (FUSE) unless its mount names a kind that tells case apart.
    bool ignoresCase = false;
    // ... and each spelling has a number of its own, so that only the name
    // can tell (a volume served by a program of its own).
    bool numbersEachName = false;
};

// How the volume of `folder` names; a folder that is not there is taken to
// ignore case and number each name, the side on which nothing held is
// missed.
Naming of(const QByteArray& folder);

} // namespace os::VolumeNaming
