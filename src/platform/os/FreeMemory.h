#pragma once

namespace os {

// Hands the memory the process has freed (on every thread's heap) back to
// the system, so that a large piece of work that is over no longer counts
// in the process's resident size.
void ReturnFreeMemory();

} // namespace os
