/*
 * Runs a statement so that its failure does not stop the caller's next step. Logged and Shown
 * catch only std::exception; Quietly catches whatever is thrown.
 */
#include "core/ErrorSteps.h"

#include "core/Globals.h"
#include "core/clsErrors.h"

namespace ErrorSteps {

void Logged(const QString& source, const std::function<void()>& statement, long code)
{
    try {
        statement();
    } catch (const std::exception& e) {
        if (!gErrors) return;
        const ErrorInfo current = ErrorInfo::from(e);
        // A given code replaces only the reported number; current still carries the failure's own.
        gErrors->ErrorRaise(code != 0 ? code : current.number, source, QString(), true, current);
    }
}

void Shown(const QString& source, const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, source, QString(), false);
    }
}

void Quietly(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (...) {
    }
}

} // namespace ErrorSteps
