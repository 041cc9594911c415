/*
 * Turns a caught exception into the number and description that error reports use, trying the
 * numbered exception types one after another.
 */
#include "core/ErrorInfo.h"

#include "platform/db/Error.h"
#include "platform/ui/ControlError.h"

namespace {
// The number of a failure that carries none of its own.
constexpr long kUnnumberedFailure = 5;
}

ErrorInfo ErrorInfo::from(const std::exception& error)
{
    if (const auto* dbError = dynamic_cast<const db::Error*>(&error)) return {dbError->number(), dbError->description()};
    if (const auto* own = dynamic_cast<const NumberedError*>(&error)) return {own->number(), own->description()};
    if (const auto* control = dynamic_cast<const ui::ControlError*>(&error))
        return {control->number(), control->description()};
    // Other exceptions have only their what() text, so std::runtime_error("x") becomes number 5
    // with description "x".
    return {kUnnumberedFailure, QString::fromUtf8(error.what())};
}
