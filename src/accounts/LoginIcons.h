#pragma once

#include <QIcon>

namespace ui {
class ImageList;
}

// The log-in window's pictures: an account with a password ("USER"),
// without one ("NO_PASS"), a new account ("NEW_WIZ") and help ("HELP"),
// from the desktop theme or drawn by us.
namespace LoginIcons {

void Fill(ui::ImageList& images);

} // namespace LoginIcons
