#pragma once

#include <QByteArray>
#include <QString>

// Text files written for people and their programs: UTF-8 without a
// byte-order mark, lines ended by LF alone.
namespace os {

// The bytes of such a file: CR LF and lone CR line breaks become LF.
QByteArray userTextBytes(const QString& text);

} // namespace os
