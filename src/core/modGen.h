#pragma once

#include <QString>
#include <functional>

namespace modGen {

// What Main returns when an account has logged in and the main window is
// open: the program goes on in the event loop.
constexpr int kKeepRunning = -1;

// The program's entry: creates the global services in their order, connects
// to the database and hands over to the log-in. `commandLine` is an
// account's user name or empty. Returns kKeepRunning, or the exit code when
// no account logged in (the services are then released).
int Main(const QString& commandLine);

// Copies the default tool-bar layouts named in Bin/Default/chgtb.dat into
// every account folder Bin/1, Bin/2 … up to the first missing one, then
// deletes the list.
void UpdateUserToolbars();

// Sets the high-colour flag: the screen shows more than 16 colours.
void CheckColorDepth();

// After a modal dialog: lets the main window's menus and tool bars work again.
void ResetBarHooks();

// Releases the global services, last of all the connection and the error
// reporter. Each release is reported to the observer, when one is set.
void ReleaseGlobals();
void SetReleaseObserver(std::function<void(const char* service)> observer);

} // namespace modGen
