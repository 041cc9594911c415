#pragma once

#include <QString>

// Where something could be made at a held name (os::HeldFiles): the folder a
// held name is in. The guard beneath the toolkit's files gives that folder,
// and each name in it, an engine that makes nothing at a held name
// (os::HeldFolderEngine), because the toolkit asks its handlers only about
// the folder a folder is made in and about the name a rename or a link
// starts from, never about the name it makes.
namespace os::HeldFolders {

// True when `path` is a name in a folder where a held name is, or is such a
// folder itself by any name (links, the system's names under /proc and
// relative names followed to the folder). Asked of every name the toolkit
// touches: the folder of a name is looked at once, and again when it has
// not been looked at for a twentieth of a second or a name has been held or
// let go since; a name is looked at itself unless many names of its folder
// are being asked about (a listing) and its own does not read as a held
// name's folder. A name relative to the current folder is taken from where
// the current folder is now.
bool near(const QString& path);

} // namespace os::HeldFolders
