#pragma once

// Writes what the session changed back when the main window closes: the open
// list, biography and scrapbook entries, the tool-bar layouts that were
// used, the window placement and splitter positions, the account's security
// settings (never its password or failsafe answer) and options that the
// session changed and did not store yet, and the auto-correct list; and deletes the welcome page generated at log-in.
// Every step logs its own failures silently and the log-out goes on.
class clsLogout {
public:
    void DoLogout();

private:
    void DeleteWelcomePage();
    void SaveOpenData();
    void SaveToolbarStates();
    void WriteUserProperties();
    void UpdateOptions();
};
