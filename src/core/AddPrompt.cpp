#include "core/AddPrompt.h"

#include "core/EndRecovery.h"
#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/SaveOutcome.h"
#include "core/frmAddRTF.h"
#include "platform/ui/RichTextBox.h"

namespace AddPrompt {

namespace {

// What the prompt gave when it closed; nothing when it was closed from its
// title bar (the window went, and its entries with it).
std::optional<QStringList> shown(const Use& use)
{
    std::optional<QStringList> results;
    ErrorSteps::Logged("AddPrompt.Ask", [&] {
        frmAddRTF& prompt = ui::defaultInstance<frmAddRTF>();
        prompt.Mode(use.mode);
        prompt.KeptAs(use.panel, use.what, use.mode == 2 ? use.text : QString());
        if (use.mode == 2) prompt.rtfEdit->SetText(use.text);
        prompt.Show(ui::vbModal);
    });
    ErrorSteps::Logged("AddPrompt.Ask", [&] {
        if (frmAddRTF* prompt = ui::loadedInstance<frmAddRTF>()) {
            results = prompt->Results();
            prompt->Unload();
        }
    });
    return results;
}

// The entries to store of what the prompt gave.
QStringList toStore(const Use& use, const std::optional<QStringList>& results)
{
    if (!results || results->isEmpty()) return {};
    const QString& first = results->first();
    if (use.mode != 1) {
        if (first.isEmpty() || (use.mode == 2 && first == use.text)) return {};
        return {first};
    }
    if (use.emptyFirstAddsNothing && first.isEmpty()) return {};
    QStringList entries;
    for (const QString& entry : *results)
        if (!entry.isEmpty()) entries << entry;
    return entries;
}

// The entries not stored go to a recovery file before the box tells why, so
// that they outlast the box whatever ends the program meanwhile.
void keepAndTell(const Use& use, const QStringList& notStored, const ErrorInfo& failure)
{
    const QString lead = use.what + (notStored.size() > 1 ? QStringLiteral(" and those typed after it were not saved: ")
                                                           : QStringLiteral(" was not saved: "));
    std::vector<UnsavedText> texts;
    for (const QString& entry : notStored) texts.push_back({use.panel, QString(), entry, UnsavedText::Kind::Plain});
    QString where;
    ErrorSteps::Quietly([&] {
        EndRecovery::ForAFailedSave failed;
        EndRecovery::KeepAside(lead + failure.description, std::move(texts), &where);
    });
    SaveOutcome::Tell({use.code, use.source, lead}, failure, where);
}

} // namespace

std::optional<QStringList> Ask(const Use& use)
{
    const QStringList entries = toStore(use, shown(use));
    if (entries.isEmpty()) return std::nullopt;
    QStringList stored;
    for (const QString& entry : entries) {
        try {
            use.store(entry);
        } catch (const std::exception& e) {
            keepAndTell(use, entries.mid(stored.size()), ErrorInfo::from(e));
            break;
        }
        stored << entry;
    }
    return stored;
}

} // namespace AddPrompt
