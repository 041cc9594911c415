#pragma once

#include <functional>

class QObject;

// The desktop ends the program with a signal: SIGTERM (a shutdown or a
// log-out), SIGHUP (the terminal that started it closed), SIGINT (Ctrl+C
// there). They are heard from the start of the program to its end, one end
// at a time (os::EndSignals): whatever follows the first is absorbed.
//
// Before a log-in (the log-in window, the password prompt, the New Account
// Wizard, a failed start's message) no account is open and nothing typed
// can be lost: the end closes the program as closing the log-in window
// does, with status 0 (1 once the start has failed), once no code runs
// under the loop (a write under way finishes first). From a good log-in the
// end waits for the main window, which takes it over and ends as File >
// Exit does. Before a log-in an end that is not over within a few seconds
// (the window thread waits on a display that stopped answering) ends the
// process where it stands, with the same status.
namespace DesktopEnd {

// At the program's start: the signals are heard from here on.
void Listen();

// The start has failed (the program folder or the database cannot be
// used): whatever ends the program from here, it ends with status 1.
void StartFailed();
// The start went on after all (a damaged database that its repair mended).
void StartGoesOn();
// A log-in failed, and the program ends after telling so: whatever ends it
// from here, it ends with status 1.
void LogInFailed();

// A good log-in: an end waits for the main window from here on.
void WaitForMainWindow();

// The main window takes the end over: `end` runs for it, in `context`'s
// event loop. An end asked for before is handed on once control is back in
// the loop.
void HandTo(QObject* context, std::function<void()> end);

// The main window is going: the program is ending, and the signals that
// come after are absorbed.
void TakeBack();

// Whether an account's main window has come and gone: its exit has run,
// however soon after the log-in it came.
bool SessionEnded();

} // namespace DesktopEnd
