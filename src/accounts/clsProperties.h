#pragma once

// Copies the logged-in account's stored window placement and user-defined
// strings to where the rest of the program reads them.
class clsProperties {
public:
    // PROG_INFO → the window record and the splitter positions.
    void PopulateWinInfo();
    // USER_DEFINED_STRINGS → the user-defined strings array.
    void PopulateUDSArray();
};
