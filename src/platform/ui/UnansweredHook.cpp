/*
 * Gives dialogs their cancelled result at once and notes each in one list shared by all hooks.
 * Turning the state on empties that list; turning it off keeps it, so the notes can still be read
 * afterwards.
 */
#include "platform/ui/UnansweredHook.h"

#include "platform/ui/Form.h"

#include <QPointer>

namespace ui {

namespace {

bool nobodyAnswering = false;
QStringList unasked;

void note(const QString& title, const QString& prompt)
{
    // Title "Save" with prompt "Replace?" becomes "Save: Replace?"; an empty title leaves the
    // prompt alone.
    unasked << (title.isEmpty() ? prompt : title + QStringLiteral(": ") + prompt);
}

} // namespace

void UnansweredHook::runModal(Form& form)
{
    // A splash screen shows what the program is doing and asks nothing.
    if (form.windowType() != Qt::SplashScreen) note(form.Caption(), QStringLiteral("(window not shown)"));
    QPointer<Form> guard(&form);
    // A form that is not in a modal show is left as it is.
    if (guard && guard->IsModalShown()) guard->Hide();
}

std::optional<QString> UnansweredHook::inputBox(const QString& prompt, const QString& title, const QString&,
                                                std::optional<int>)
{
    note(title, prompt);
    // No value at all, rather than the default text or an empty string, which would pass for an
    // answer.
    return std::nullopt;
}

std::optional<FileDialogAnswer> UnansweredHook::showFileDialog(const FileDialogRequest& request)
{
    note(request.title, QStringLiteral("(file dialog)"));
    return std::nullopt;
}

std::optional<qint32> UnansweredHook::colorDialog(qint32, const QString& title)
{
    note(title, QStringLiteral("(colour dialog)"));
    return std::nullopt;
}

int UnansweredHook::msgBox(const QString& prompt, int style, const QString& title)
{
    note(title, prompt);
    return cancelAnswer(style);
}

void SetNobodyAnswering(bool on)
{
    nobodyAnswering = on;
    if (on) unasked.clear();
}

bool NobodyAnswering() { return nobodyAnswering; }

QStringList UnaskedQuestions() { return unasked; }

} // namespace ui
