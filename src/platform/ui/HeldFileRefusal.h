#pragma once

#include <QString>

namespace ui {

// The one answer to a file the user names, in a dialog, by a drop or a
// paste, on the command line: when it is one of the files the program keeps
// open for its database (os::HeldFiles), by any name, it is refused before
// anything opens it, and one plain box says which file and why: "… is this
// program's own database, in use: it cannot be <use>." True when refused;
// the caller then opens and writes nothing and ends as if cancelled.
bool refuseHeldFile(const QString& path, const QString& use);

} // namespace ui
