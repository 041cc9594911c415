#include "core/StoredVersion.h"

#include <QCryptographicHash>

StoredVersion StoredVersion::Of(const std::vector<db::Value>& fields)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const db::Value& field : fields) {
        // Each field as a marker and its length before its bytes, so that no
        // two lists of fields run together into the same bytes.
        if (field.isNull()) {
            hash.addData(QByteArrayView("N", 1));
            continue;
        }
        const QByteArray bytes = field.kind() == db::Value::Kind::Blob ? field.toBytes() : field.asText().toUtf8();
        const QByteArray length = QByteArray::number(bytes.size());
        hash.addData(QByteArrayView("V", 1));
        hash.addData(length);
        hash.addData(QByteArrayView(":", 1));
        hash.addData(bytes);
    }
    StoredVersion version;
    version.digest_ = hash.result();
    return version;
}
