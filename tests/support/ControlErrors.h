#pragma once

#include "platform/ui/ControlError.h"

#include <functional>

// The number of the control error `action` raises; 0 when it raises none.
inline long errorNumber(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ui::ControlError& error) {
        return error.number();
    }
    return 0;
}
