#pragma once

#include "platform/ui/Interaction.h"

// The program's real message boxes, each in its own modal loop, for a test
// to read and answer as a user would (see FileDialogKeys::whenDialogOpens).
// Everything else the hook records and answers from its script; every box
// is recorded too.
class RealMessageBoxHook : public ui::RecordingHook {
public:
    int msgBox(const QString& prompt, int style, const QString& title) override
    {
        messages.push_back({prompt, style, title});
        return desktop_.msgBox(prompt, style, title);
    }

private:
    ui::DesktopHook desktop_;
};
