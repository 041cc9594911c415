#pragma once

namespace os {

// The calling thread runs only when a processor has nothing else to do:
// for work done ahead that no one waits for.
void RunThisThreadWhenIdle();

} // namespace os
