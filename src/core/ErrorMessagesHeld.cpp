/*
 * Keeps a stack of live scopes, linked through outer_, with gCurrent at its top. The constructor
 * pushes and the destructor pops, so scopes must end in the reverse order of their creation.
 */
#include "core/ErrorMessagesHeld.h"

#include <QStringList>

namespace {
ErrorMessagesHeld* gCurrent = nullptr;
} // namespace

ErrorMessagesHeld::ErrorMessagesHeld() : outer_(gCurrent) { gCurrent = this; }

ErrorMessagesHeld::~ErrorMessagesHeld() { gCurrent = outer_; }

ErrorMessagesHeld* ErrorMessagesHeld::Current() { return gCurrent; }

void ErrorMessagesHeld::Add(const QString& userMessage, const QString& engineMessage, bool shown)
{
    messages_.push_back({userMessage, engineMessage, shown});
}

std::vector<ErrorMessagesHeld::Message> ErrorMessagesHeld::Messages() const
{
    std::vector<Message> shown;
    for (const Message& m : messages_)
        if (m.shown) shown.push_back(m);
    return shown;
}

QStringList ErrorMessagesHeld::EngineMessages() const
{
    QStringList causes;
    QStringList wordings;
    for (const Message& m : messages_) {
        const QString engine = m.engineMessage.trimmed();
        const QString user = m.userMessage.trimmed();
        // A blank engine text, or one equal to the user's, is no cause. "Save failed" alone, then
        // "Save failed" with "disk full", returns just "disk full".
        QStringList& list = (engine.isEmpty() || engine == user) ? wordings : causes;
        const QString text = engine.isEmpty() ? user : engine;
        if (!text.isEmpty() && !list.contains(text)) list << text;
    }
    return causes.isEmpty() ? wordings : causes;
}
