#pragma once

#include "core/ErrorInfo.h"

#include <memory>

// The options dialog's access to the program-wide option objects: one that
// is not there is a failure of the step, as any other.
template <class T>
T& need(const std::unique_ptr<T>& object)
{
    if (!object) throw NumberedError(91, QStringLiteral("Object variable not set"));
    return *object;
}
