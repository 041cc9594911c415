#pragma once

#include <QString>

// Files that only their owner may read: the process's own file-creation mask,
// and the tightening of files and folders that already exist.
namespace os {

// Makes every file and folder this process creates from now on readable and
// writable by its owner only (folders 0700, files 0600), whatever the mask
// the program was started with. Programs it starts inherit the mask.
void restrictNewFiles();

// How far makePrivate reaches.
enum class Reach {
    Itself,       // the path alone
    WithContent   // the path and, for a folder, every file and folder in it
};

// Sets the folder `path` to 0700 or the file `path` to 0600 (0700 for a
// program its owner may run) and, with Reach::WithContent, every folder and
// file in it likewise. Symbolic links are neither followed nor changed,
// `path` itself included. Which paths are to be tightened is the caller's
// to know: nothing beside `path` is touched. Returns false when a mode could
// not be set.
bool makePrivate(const QString& path, Reach reach = Reach::WithContent);

} // namespace os
