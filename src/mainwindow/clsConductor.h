#pragma once

// Which panel is current, the back and forward history, and the forced save of the editor being left.
// One program-wide instance lives from start-up to shutdown.
class clsConductor {
};
