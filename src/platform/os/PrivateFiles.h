#pragma once

#include <QString>

// Files that only their owner may read: the process's own file-creation mask,
// and the tightening of a folder that already exists.
namespace os {

// Makes every file and folder this process creates from now on readable and
// writable by its owner only (folders 0700, files 0600), whatever the mask
// the program was started with. Programs it starts inherit the mask.
void restrictNewFiles();

// Sets `folder` and every folder in it to 0700 and every file in it to 0600.
// Symbolic links are neither followed nor changed. Returns false when a mode
// could not be set.
bool makePrivate(const QString& folder);

} // namespace os
