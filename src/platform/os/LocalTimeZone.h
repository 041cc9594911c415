#pragma once

namespace os {

// Reads the system's time zone once for the whole run instead of on every
// conversion of a local time: unless a zone is already chosen, the zone file
// in use now is named explicitly. Each conversion then no longer looks at
// the file again (a change of the system's zone takes effect at the next
// start). Call it once at start-up, before any thread starts.
void PinLocalTimeZone();

} // namespace os
