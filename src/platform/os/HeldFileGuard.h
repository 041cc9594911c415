#pragma once

// The rule beneath the toolkit's files: from its install on, every file the
// toolkit is asked to open by name (the program's own readers and writers,
// the stock dialogs' type detection, pictures named by a text, icons,
// animations, a printer's output, a file saved whole) is asked about first,
// and a held file (os::HeldFiles) is never opened, removed, renamed,
// replaced or cut, by any name or link. Nor is anything made at a held
// name, there now or not, through the folder it is in or a name in that
// folder: a folder made there (a file dialog's New Folder), a rename (its
// rename of an entry) or a link onto it. Looks that open nothing (whether
// it is there, its kind, size and times, a folder's listing) still answer
// for it; it is neither readable nor writable here. Cheap for every other
// name: a folder of many files lists at its own speed.
namespace os::HeldFileGuard {

// Idempotent; HeldFiles::add does it before its first file is held.
void install();

} // namespace os::HeldFileGuard
