#pragma once

#include "platform/ui/Interaction.h"

// The program's real input box, in its own modal loop, for a test to type
// into as a user would (see FileDialogKeys::whenDialogOpens). Everything
// else the hook records and answers from its script; every input box is
// recorded too.
class RealInputBoxHook : public ui::RecordingHook {
public:
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    std::optional<int> maxLength = std::nullopt) override
    {
        inputPrompts.push_back(prompt);
        inputLengths.push_back(maxLength);
        return desktop_.inputBox(prompt, title, defaultText, maxLength);
    }

private:
    ui::DesktopHook desktop_;
};
