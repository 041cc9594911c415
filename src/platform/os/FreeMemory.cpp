/*
 * Has the C library's allocator return unused heap memory, keeping no slack.
 */
#include "platform/os/FreeMemory.h"

#include <malloc.h>

namespace os {

void ReturnFreeMemory() { malloc_trim(0); }

} // namespace os
