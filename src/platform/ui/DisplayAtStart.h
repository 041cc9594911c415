#pragma once

#include <string>

namespace ui {

// The toolkit aborts the process, with a core dump, when it cannot open the
// display it is to draw on. Before it starts (before the application object
// is made), this opens the X display it would use, as it would, and closes
// it again: the program can then say why it cannot run and end as it
// chooses. It waits as long as the display takes to answer. A window system
// other than X, or a choice the toolkit makes for itself (a Wayland session
// without a platform named), is left to the toolkit.
//
// Returns one line that names the display that could not be opened; empty
// when it opened or was not tried. `argc` and `argv` are main()'s.
std::string DisplayFailure(int argc, char** argv);

} // namespace ui
