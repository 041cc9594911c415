#pragma once

// Printing and print preview of the panel in front.
// One program-wide instance lives from start-up to shutdown.
class clsPrint {
};
