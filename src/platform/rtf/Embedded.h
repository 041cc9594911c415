#pragma once

#include "platform/rtf/Sink.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Pictures and embedded objects: reading their RTF groups and making the
// group of an embedded file.
namespace rtf {

// From a whole "{\pict …}" group: its kind, size and, for PNG and JPEG, the
// image bytes.
Embedded readPicture(const QByteArray& group);
// From a whole "{\object …}" group: its class, size and, for an embedded
// file, the file's name.
Embedded readObject(const QByteArray& group);

// The native data of an embedded file: its name, the path it came from and
// its contents.
QByteArray packageData(const QString& label, const QString& sourcePath, const QByteArray& contents);
// The name stored in the native data of an embedded file; empty when the data
// is not that of an embedded file.
QString packageLabel(const QByteArray& objectData);
// The name and contents of the file a whole "{\object …}" group embeds;
// nothing when it embeds no file.
struct Package {
    QString label;
    QByteArray contents;
};
std::optional<Package> readPackage(const QByteArray& group);
// A whole "{\object …}" group embedding a file, shown `widthTwips` by
// `heightTwips`.
QByteArray packageGroup(const QString& label, const QString& sourcePath, const QByteArray& contents,
                        int widthTwips, int heightTwips);

} // namespace rtf
