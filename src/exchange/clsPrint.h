#pragma once

// Printing and print preview of the panel in front.
// One program-wide instance lives from start-up to shutdown.
class clsPrint {
public:
    // Prints the panel in front, or previews it, showing the print set-up
    // first when asked. Printing is not built yet: nothing is printed and
    // the pointer is given back.
    void PrintOutput(bool preview, bool showSetup);
    // Shows the print set-up. Not built yet: the pointer is given back.
    void PrintSetupShow();
};
