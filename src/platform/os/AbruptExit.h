#pragma once

#include <functional>

namespace os {

// The toolkit calls exit() from inside its own event handling when the
// connection to the display breaks (the display server ended or died).
// exit() would then tear down the program's static objects under windows,
// connections and services that still point into them. From the program's
// first line (WatchForLostDisplay) the process ends at once instead, at the
// toolkit's report of the broken connection, before exit() is called, with
// every object still there: with status 1, as the toolkit would have ended
// it, and without tearing anything down. A write into the broken connection
// fails rather than ending the process with SIGPIPE.
void WatchForLostDisplay();

// Work that must run before the process ends that way, while the program is
// still running; any other exit() runs it too, before the static objects
// made before it are torn down, and then ends the process at once with
// status 1. The work must not draw or show anything: the display may be
// gone. The work runs once, never on _exit; clear it (an empty function)
// before a normal return from main. Setting it watches for the lost display
// as WatchForLostDisplay does.
void SetAbruptExitWork(std::function<void()> work);

} // namespace os
