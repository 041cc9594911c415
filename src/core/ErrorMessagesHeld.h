#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// While one is alive, the error reporter logs every error as ever but shows
// no message: it keeps the messages it would have shown, and the failures'
// own descriptions of the errors it only logged, so that a sequence of steps
// that all meet the same failure can tell the user once, with the cause.
// Scopes nest; the innermost one keeps the messages.
class ErrorMessagesHeld {
public:
    struct Message {
        QString userMessage;   // what the box would have said
        QString engineMessage; // the failure's own description
        bool shown = true;     // false: the error was only logged
    };

    ErrorMessagesHeld();
    ~ErrorMessagesHeld();
    ErrorMessagesHeld(const ErrorMessagesHeld&) = delete;
    ErrorMessagesHeld& operator=(const ErrorMessagesHeld&) = delete;

    // The messages that would have been shown.
    std::vector<Message> Messages() const;
    bool Empty() const { return Messages().empty(); }
    // The failures' own descriptions, each once, in the order met; those
    // that only repeat a message's wording count only when there is no
    // other.
    QStringList EngineMessages() const;

    // The scope that keeps messages now; none outside every scope.
    static ErrorMessagesHeld* Current();
    void Add(const QString& userMessage, const QString& engineMessage, bool shown);

private:
    ErrorMessagesHeld* outer_;
    std::vector<Message> messages_;
};
