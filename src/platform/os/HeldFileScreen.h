#pragma once

#include <QString>

// The first, cheap question the guard beneath the toolkit's files asks of
// every name it is shown (each entry of a folder being listed, each icon):
// can this name be a held file (os::HeldFiles)? Only a name whose last
// part is a held file's name in any letter case, a symbolic link (the
// system's own under /proc among them) or another name of a held file can
// be; the exact question is asked of those alone. A folder whose names are
// asked about in a burst (a listing) is read once, with what each entry is
// (looked at where the listing does not say), and where each of its links
// leads; from then on its names are answered from that reading, and every
// twentieth of a second the folder, and the folders its links lead into,
// are looked at again, and it is read anew if anything in them was made,
// removed or renamed since, or had just been when it was read, or their
// volume's stamps cannot tell (os::FileStamps::stampsFinely). A link that
// leads to a held file's name in any letter case is suspect. A name that
// was not there when the folder was read, a name relative to the current
// folder and any other name cost one look at the name itself. Nothing is
// opened but folders, and nothing of the toolkit's files is asked.
namespace os::HeldFileScreen {

bool mayBeHeld(const QString& path);

} // namespace os::HeldFileScreen
