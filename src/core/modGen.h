#pragma once

#include <QString>
#include <functional>

namespace modGen {

// The program's entry: creates the global services in their order, connects
// to the database and hands over to the log-in. `commandLine` is an
// account's user name or empty. Returns the program's exit code.
int Main(const QString& commandLine);

// Copies the default tool-bar layouts named in Bin/Default/chgtb.dat into
// every account folder Bin/1, Bin/2 … up to the first missing one, then
// deletes the list.
void UpdateUserToolbars();

// Sets the high-colour flag: the screen shows more than 16 colours.
void CheckColorDepth();

// Releases the global services, last of all the connection and the error
// reporter. Each release is reported to the observer, when one is set.
void ReleaseGlobals();
void SetReleaseObserver(std::function<void(const char* service)> observer);

} // namespace modGen
