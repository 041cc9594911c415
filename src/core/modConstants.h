#pragma once

#include <QString>

namespace modConstants {

// The path with a folder separator at its end.
QString AddBackslash(const QString& path);

} // namespace modConstants
