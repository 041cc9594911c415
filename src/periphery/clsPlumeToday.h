#pragma once

// The welcome page "Quillory Today", written to welcome.rtf in the program
// folder and shown by the welcome panel.
class clsPlumeToday {
public:
    // Writes the page afresh. For now the page is empty.
    void RefreshWelcomePage();
};
