/*
 * Ends a folder path in a separator, keeping an existing slash or backslash.
 */
#include "core/modConstants.h"

namespace modConstants {

QString AddBackslash(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) return path;
    return path + QLatin1Char('/');
}

} // namespace modConstants
