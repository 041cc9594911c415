#pragma once

#include <QString>

// The welcome page "Quillory Today", written to a private temporary file of
// this session and shown by the welcome panel.
class clsPlumeToday {
public:
    // Writes the page afresh. For now the page is empty.
    void RefreshWelcomePage();

    // The page's file: made the first time the page is written, readable by
    // the user alone, and under a name no other program can foresee. Empty
    // before the first page.
    static QString PageFile();
};
