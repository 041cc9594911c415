/*
 * Points TZ at the system's zone file when TZ is unset and that file exists.
 */
#include "platform/os/LocalTimeZone.h"

#include <QFile>
#include <QtGlobal>
#include <ctime>

namespace os {

void PinLocalTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ")) return;
    if (!QFile::exists(QStringLiteral("/etc/localtime"))) return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}

} // namespace os
