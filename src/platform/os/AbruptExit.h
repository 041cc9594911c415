#pragma once

#include <functional>

namespace os {

// Work that must run when the process ends through exit() while the program
// is still running. The toolkit calls exit() from inside its own event
// handling when the connection to the display breaks (the display server
// ended or died); the work then runs at the toolkit's report of it, before
// exit() is called, with every object of the program still there. Any other
// exit() runs it before the static objects made before it are torn down.
// The work must not draw or show anything: the display may be gone.
// The work runs once, never on _exit; clear it (an empty function) before a
// normal return from main. After it the process ends at once with status 1
// (as the toolkit would have ended it): nothing more of the program is torn
// down, since its windows can no longer be, and what they point into must
// not go before them.
void SetAbruptExitWork(std::function<void()> work);

} // namespace os
