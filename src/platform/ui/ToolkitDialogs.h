#pragma once

namespace ui {

// Every dialog of the process, the toolkit's own ready-made ones included
// (the file chooser behind the print dialog's "...", the colour and font
// choosers), is drawn by the toolkit, never by the desktop's toolkit loaded
// into the process with its theme plugin (GTK on GNOME, Xfce, MATE,
// Cinnamon). The desktop's file chooser tells each file's type by reading
// it beneath the toolkit's file layer, where the guard on the database's
// files does not reach: closing that read drops the locks the process holds
// on the database, and another process may then remove the log the program
// still writes to. Called before the application object is made, by every
// program and by the tests, which run as the programs do.
void UseToolkitDialogsOnly();

} // namespace ui
