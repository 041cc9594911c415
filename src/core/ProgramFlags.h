#pragma once

// The program-wide flags, all false when the program starts.
struct ProgramFlags {
    // Set first by the start-up; cleared when the main window has finished
    // initialising.
    bool StartingUp = false;
    // Set when the main window starts to close or an exit command runs. Ends
    // the progress window's wait; dialogs may refuse their close box until then.
    bool Closing = false;
    // The screen shows more than 256 colours.
    bool HighColor = false;
    // The account was entered by its failsafe answer.
    bool FailsafeLogin = false;
    // The daily diary panel has been opened once.
    bool DiaryPanelOpened = false;
    // The tool-bar layouts have been restored to their defaults.
    bool ToolbarsRestored = false;
    // The contact editor has been opened once.
    bool ContactEditorOpened = false;
};

extern ProgramFlags gFlags;
