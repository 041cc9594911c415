#pragma once

// Items copied between the list panels.
// One program-wide instance lives from start-up to shutdown.
class clsClipboard {
};
