#pragma once

#include "platform/ui/Interaction.h"

namespace ui {

// The hook in place while the program ends with nobody at the screen (the
// desktop ends it): nothing is shown and nothing waits for an answer. A
// message box gives its cancel answer, an input box, a file or colour
// dialog is cancelled and a window shown modally returns at once, hidden,
// as if the user had closed it. What would have been asked is kept for the
// log. Programs are still started (the backup at exit) through the hook
// behind it.
class UnansweredHook : public InteractionHook {
public:
    explicit UnansweredHook(InteractionHook& (*behind)()) : behind_(behind) {}

    void runModal(Form& form) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    std::optional<int> maxLength = std::nullopt) override;
    void beep() override {}
    std::optional<FileDialogAnswer> showFileDialog(const FileDialogRequest& request) override;
    std::optional<qint32> colorDialog(qint32 initial, const QString& title) override;
    bool playSound(const QString&) override { return false; }
    void endProgram(int exitCode) override { behind_().endProgram(exitCode); }
    int msgBox(const QString& prompt, int style, const QString& title) override;
    bool openUrl(const QUrl&) override { return false; }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        return behind_().startProgram(program, arguments);
    }
    void cancelDialogs() override { behind_().cancelDialogs(); }

private:
    // The hook that would answer were somebody there.
    InteractionHook& (*behind_)();
};

// While on, every ask goes to the unanswered hook instead of the one
// installed. Set when an end that nobody attends begins.
void SetNobodyAnswering(bool on);
bool NobodyAnswering();
// What was not asked since it was set: titles and prompts, for the log.
QStringList UnaskedQuestions();

} // namespace ui
