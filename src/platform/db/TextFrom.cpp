#include "platform/db/TextFrom.h"

#include "platform/os/TextCut.h"

#include <QString>
#include <sqlcipher/sqlite3.h>

namespace db {

namespace {

void textFrom(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    const QString text = QString::fromUtf8(bytes, size);
    const auto* wantedBytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const QString wanted = wantedBytes ? QString::fromUtf8(wantedBytes, sqlite3_value_bytes(argv[1])) : QString();
    const qsizetype count = sqlite3_value_int64(argv[2]);
    qsizetype start = 0;
    if (!wanted.isEmpty()) {
        const qsizetype at = text.indexOf(wanted, 0, Qt::CaseInsensitive);
        if (at >= 0) start = at;
    }
    const QByteArray part = os::cutToLength(QStringView(text).sliced(start), count).toUtf8();
    sqlite3_result_text(context, part.constData(), static_cast<int>(part.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerTextFromFunction(sqlite3* handle)
{
    sqlite3_create_function_v2(handle, kTextFromFunction, 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, textFrom,
                               nullptr, nullptr, nullptr);
}

} // namespace db
