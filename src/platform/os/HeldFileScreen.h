#pragma once

#include <QString>

// The first, cheap question the guard beneath the toolkit's files asks of
// every name it is shown (each entry of a folder being listed, each icon):
// can this name be a held file (os::HeldFiles)? Only a name whose last
// part is a held file's name, a symbolic link (the system's own under /proc
// among them) or another name of a held file can be; the exact question is
// asked of those alone. Names asked about in a burst in one folder are
// answered from one reading of the folder, taken again after a tenth of a
// second; any other name costs one look at the disk. Nothing is opened
// but folders, and nothing of the toolkit's files is asked.
namespace os::HeldFileScreen {

bool mayBeHeld(const QString& path);

} // namespace os::HeldFileScreen
