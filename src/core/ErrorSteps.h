#pragma once

#include <QString>
#include <functional>

// Procedures that go on after a failing statement: each statement runs on
// its own, and a failure is logged (or ignored) before the next one runs.
namespace ErrorSteps {

// Runs `statement`; a failure is logged silently under `source`, with
// `code`, or the failure's own number when `code` is 0.
void Logged(const QString& source, const std::function<void()>& statement, long code = 0);
inline void Logged(const char* source, const std::function<void()>& statement, long code = 0)
{
    Logged(QString::fromLatin1(source), statement, code);
}

// Runs `statement`; a failure is logged under `source`, with its own
// number, and shown to the user.
void Shown(const QString& source, const std::function<void()>& statement);

// Runs `statement`; a failure is ignored.
void Quietly(const std::function<void()>& statement);

} // namespace ErrorSteps
