#pragma once

#include <QByteArray>
#include <QString>

// Text files written for people and their programs: UTF-8 without a
// byte-order mark, lines ended by LF alone.
namespace os {

// The bytes of such a file: CR LF and lone CR line breaks become LF.
QByteArray userTextBytes(const QString& text);
// The text of a text file: UTF-8 when its bytes are valid UTF-8 (a
// byte-order mark is dropped), else the Windows code page, as files written
// by older programs are.
QString userTextOf(const QByteArray& bytes);
// Whether userTextOf takes `bytes` as UTF-8: they are valid UTF-8.
bool isUtf8Text(const QByteArray& bytes);
// The text of bytes that are UTF-8 in places: each valid UTF-8 sequence as
// UTF-8, each byte that is none (a stray or cut one, a letter of the code
// page) as the Windows code page reads it.
QString utf8TextInPlaces(const QByteArray& bytes);

} // namespace os
